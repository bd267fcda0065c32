#pragma once

#include <functional>
#include <map>
#include <string>

#include "engine/foundation/Ref.h"
#include "engine/math/Size.h"

namespace engine {
class JsonValue;
namespace ui {
class Widget;
}
}  // namespace engine

namespace studio {

/// Builds widget trees from the editor's UI files, in JSON or as binary documents, and registers their animations.
class GUIReader : public engine::Ref {
public:
    using CustomCallback =
        std::function<void(const std::string& className, engine::ui::Widget* widget, engine::JsonValue options)>;

    static GUIReader* getInstance();
    static void destroyInstance();

    GUIReader();

    /// Null for a missing or damaged file.
    engine::ui::Widget* widgetFromJsonFile(const std::string& fileName);
    engine::ui::Widget* widgetFromBinaryFile(const std::string& fileName);
    /// "0.2.5.0" is 250.
    int getVersionInteger(const std::string& version) const;

    /// The folder of the file being read, with its slash.
    const std::string& getFilePath() const { return _filePath; }
    void setFilePath(const std::string& path) { _filePath = path; }

    void recordDesignSize(const std::string& fileName, const engine::Size& size) { _designSizes[fileName] = size; }
    /// Zero for a file that has not been read.
    engine::Size getDesignSize(const std::string& fileName) const;

    /// Names who receives the "customProperty" of widgets of a class; an empty callback withdraws it.
    void setCustomReader(const std::string& className, CustomCallback callback);
    /// The same withdrawal, which makes no reader when there is none.
    static void forgetCustomReader(const std::string& className);
    void applyCustomProperties(const std::string& className, engine::ui::Widget& widget, std::string_view json) const;

private:
    std::string _filePath;
    std::map<std::string, engine::Size> _designSizes;
    std::map<std::string, CustomCallback> _customReaders;
};

}  // namespace studio
