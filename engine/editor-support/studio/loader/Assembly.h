#pragma once

#include <string>

#include "engine/foundation/Json.h"
#include "engine/ui/Widget.h"

/// The steps that the loaders of all forms share.
namespace studio {

/// Up to and including the last slash.
std::string folderOf(const std::string& fileName);

/// Where a file measures a widget's position from, when the parent is a widget but no layout.
enum class ChildOrigin { Corner, ParentAnchor };

/// A page view takes only layouts, as pages, and a list view only widgets, as items.
void attachChild(engine::Node& parent, engine::Node* child, ChildOrigin origin);

/// Null unless the name is that of a widget class, built in or a script's.
engine::ui::Widget* createWidgetByClassName(const std::string& className);
/// The same with its options applied. A class without a reader is read as its base, and gets its custom properties.
engine::ui::Widget* createWidgetFromJson(const std::string& className, engine::JsonValue options);
/// A widget and its children from a UI file older than version 250.
engine::ui::Widget* createLegacyWidgetTree(engine::JsonValue object, const std::string& folder);

bool bindWidgetCallback(const std::string& name, const std::string& type, engine::ui::Widget& sender,
                        engine::Node* handler);

/// Restores the folders that the readers work in, around anything that may load another file.
class KeptFolders {
public:
    KeptFolders();
    ~KeptFolders();
    KeptFolders(const KeptFolders&) = delete;
    KeptFolders& operator=(const KeptFolders&) = delete;

private:
    std::string _jsonPath;
    std::string _filePath;
};

/// Marks a file as being loaded, so that one that includes itself is noticed.
class OpenLayout {
public:
    explicit OpenLayout(const std::string& fileName);
    ~OpenLayout();
    OpenLayout(const OpenLayout&) = delete;
    OpenLayout& operator=(const OpenLayout&) = delete;

    bool includesItself() const { return _includesItself; }

private:
    bool _includesItself;
};

}  // namespace studio
