#pragma once

#include <string>

namespace studio::timeline {
class ActionTimeline;
}

namespace engine {

class Node;
namespace ui {
class Widget;
}

/// Builds node trees from the editor's layouts: JSON exports, flat binaries and the editor's own XML documents. A file
/// that is missing or damaged gives null, and a node that cannot be made is left out with its children.
class CSLoader {
public:
    static CSLoader* getInstance();
    /// Ends the timeline cache too.
    static void destroyInstance();

    /// Both choose by the suffix: "csb", or "json" and "ExportJson".
    static Node* createNode(const std::string& fileName);
    static studio::timeline::ActionTimeline* createTimeline(const std::string& fileName);

    CSLoader();
    ~CSLoader();
    CSLoader(const CSLoader&) = delete;
    CSLoader& operator=(const CSLoader&) = delete;

    /// Until this has run, the loader knows no class of a JSON layout.
    void init() { _initialized = true; }
    /// The loader caches nothing; scripts still call this.
    void purge() {}

    Node* createNodeFromJson(const std::string& fileName);
    /// Leaves the JSON path alone, and hands the file's timeline to the cache.
    Node* loadNodeWithFile(const std::string& fileName);
    Node* loadNodeWithContent(const std::string& text);
    Node* createNodeWithFlatBuffersFile(const std::string& fileName);
    /// From an XML document of the editor.
    Node* createNodeWithFlatBuffersForSimulator(const std::string& fileName);

    /// Installs the callback that `handler`, a `WidgetCallBackHandlerProtocol`, has under the name. The type is
    /// "Click", "Touch" or "Event".
    bool bindCallback(const std::string& name, const std::string& type, ui::Widget* sender, Node* handler);

    bool isRecordJsonPath() const { return _recordJsonPath; }
    void setRecordJsonPath(bool record) { _recordJsonPath = record; }
    /// The folder that is put before the sheets and images of a JSON layout.
    const std::string& getJsonPath() const { return _jsonPath; }
    void setJsonPath(const std::string& path) { _jsonPath = path; }

private:
    bool _initialized = false;
    bool _recordJsonPath = true;
    std::string _jsonPath;
};

}  // namespace engine
