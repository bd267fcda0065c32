#pragma once

#include <memory>
#include <set>
#include <string>

#include "engine/editor-support/builder/Delegates.h"
#include "engine/editor-support/builder/PrimitiveReader.h"
#include "engine/editor-support/builder/timeline/CCBAnimationManager.h"

namespace engine {
class SpriteFrame;
}

namespace builder {

class CCBFile;
class NodeLoaderLibrary;

/// Turns a ".ccbi" document into a tree of nodes in one pass, and wires the tree to its root and owner: through the
/// interfaces of Delegates.h or, when the document is "JS-controlled", as lists of names that a script binds. A
/// document that is damaged anywhere, in a sub-document too, gives no node.
class CCBReader : public engine::Ref, public PrimitiveReader {
public:
    using Node = engine::Node;
    using AnimationManagers = engine::Map<Node*, CCBAnimationManager*>;

    /// Shared by all readers; it applies to values that are decoded afterwards.
    static float getResolutionScale();
    static void setResolutionScale(float scale);

    static std::string lastPathComponent(const std::string& path) { return path.substr(path.rfind('/') + 1); }
    static std::string deletePathExtension(const std::string& path) { return path.substr(0, path.rfind('.')); }
    static bool endsWith(std::string_view text, std::string_view suffix) { return text.ends_with(suffix); }

    /// A reader without a library can make no node.
    explicit CCBReader(NodeLoaderLibrary* library = nullptr, CCBMemberVariableAssigner* assigner = nullptr,
                       CCBSelectorResolver* resolver = nullptr, NodeLoaderListener* listener = nullptr);
    /// Takes over the parent's library, fallbacks, root path and loaded sheets.
    explicit CCBReader(CCBReader* parent);
    ~CCBReader() override;
    bool init();

    // Reading. The root is autoreleased, and has its animation manager as user object. A further document starts
    // afresh, with a new manager and empty lists
    Node* readNodeGraphFromFile(const std::string& name, Ref* owner = nullptr);
    Node* readNodeGraphFromFile(const std::string& name, Ref* owner, const engine::Size& parentSize);
    Node* readNodeGraphFromData(std::shared_ptr<engine::Data> data, Ref* owner, const engine::Size& parentSize);

    // The steps of a read
    Node* readFileWithCleanUp(bool cleanUp, std::shared_ptr<AnimationManagers> managers);
    bool readHeader();
    bool readSequences();
    bool readCallbackKeyframesForSeq(CCBSequence* sequence);
    bool readSoundKeyframesForSeq(CCBSequence* sequence);
    Node* readNodeGraph(Node* parent);
    CCBKeyframe* readKeyframe(PropertyType type);

    // For loaders
    /// A frame of the sheet or, without a sheet, the whole of the image that is named.
    engine::SpriteFrame* loadSpriteFrame(const std::string& sheet, const std::string& name);
    /// Null when the file is missing. One that is damaged fails this document too.
    Node* loadSubDocument(const std::string& name, const engine::Size& containerSize);
    /// For a sub-document that no property took: its paused actions would hold it for ever.
    void dropSubDocument(Node& root);
    /// The names with keyframes in the node record that is being read.
    const std::set<std::string>& getAnimatedProperties() const { return _animatedProperties; }
    const std::set<std::string>& getLoadedSpriteSheet() const { return _loadedSpriteSheets; }
    CCBSelectorResolver* getCCBSelectorResolver() const { return _resolver; }
    Ref* getOwner() const { return _owner; }
    bool isJSControlled() const { return _jsControlled; }

    const std::string& getCCBRootPath() const { return _rootPath; }
    void setCCBRootPath(const std::string& path) { _rootPath = path; }
    CCBAnimationManager* getAnimationManager() const { return _manager; }
    /// Ignores null.
    void setAnimationManager(CCBAnimationManager* manager);
    std::shared_ptr<AnimationManagers> getAnimationManagers() const { return _managers; }
    void setAnimationManagers(std::shared_ptr<AnimationManagers> managers) { _managers = std::move(managers); }

    // Parallel lists for scripts
    void addOwnerOutletName(const std::string& name) { _lists.outletNames.emplace_back(name); }
    void addOwnerOutletNode(Node* node) { _lists.outletNodes.pushBack(node); }
    void addOwnerCallbackName(const std::string& name) { _lists.callbackNames.emplace_back(name); }
    void addOwnerCallbackNode(Node* node) { _lists.callbackNodes.pushBack(node); }
    void addOwnerCallbackControlEvents(int events) { _lists.callbackEvents.emplace_back(events); }
    void addDocumentCallbackName(const std::string& name) { _manager->addDocumentCallbackName(name); }
    void addDocumentCallbackNode(Node* node) { _manager->addDocumentCallbackNode(node); }
    void addDocumentCallbackControlEvents(int events) { _manager->addDocumentCallbackControlEvents(events); }
    const engine::ValueVector& getOwnerOutletNames() const { return _lists.outletNames; }
    const engine::Vector<Node*>& getOwnerOutletNodes() const { return _lists.outletNodes; }
    const engine::ValueVector& getOwnerCallbackNames() const { return _lists.callbackNames; }
    const engine::Vector<Node*>& getOwnerCallbackNodes() const { return _lists.callbackNodes; }
    const engine::ValueVector& getOwnerCallbackControlEvents() const { return _lists.callbackEvents; }
    const engine::Vector<Node*>& getNodesWithAnimationManagers() const { return _lists.roots; }
    const engine::Vector<CCBAnimationManager*>& getAnimationManagersForNodes() const { return _lists.managers; }

private:
    struct ScriptLists {
        engine::ValueVector outletNames;
        engine::Vector<Node*> outletNodes;
        engine::ValueVector callbackNames;
        engine::Vector<Node*> callbackNodes;
        engine::ValueVector callbackEvents;
        engine::Vector<Node*> roots;
        engine::Vector<CCBAnimationManager*> managers;
    };

    void begin(std::shared_ptr<engine::Data> data, Ref* owner, const engine::Size& containerSize);
    void autoPlay();
    void handOutManagers();
    void abandonDocument();
    void takeOwnerLists(const ScriptLists& lists);
    template <class ReadValue>
    CCBSequenceProperty* readChannel(ReadValue readValue);

    Node* readNodeRecord(Node* parent);
    void readTracks(Node* node);
    void readKeyframeValue(CCBKeyframe& keyframe, PropertyType type);
    Node* splice(CCBFile& placeholder);
    void assignOutlet(Node* node, TargetType type, const std::string& name);
    void assignCustomProperties(Node* node, const engine::ValueMap& properties);

    engine::RefPtr<NodeLoaderLibrary> _library;
    CCBMemberVariableAssigner* _assigner;
    CCBSelectorResolver* _resolver;
    NodeLoaderListener* _listener;
    std::string _rootPath;
    std::set<std::string> _loadedSpriteSheets;

    engine::RefPtr<Ref> _owner;
    engine::RefPtr<CCBAnimationManager> _manager;
    std::shared_ptr<AnimationManagers> _managers;  ///< Of every root in this read; sub-documents share it.
    std::set<std::string> _animatedProperties;
    ScriptLists _lists;
    int _depth = 0;  ///< The node records that are open, in the enclosing documents too.
    bool _jsControlled = false;
    bool _managerFilled = false;
    bool _hasRead = false;
};

}  // namespace builder
