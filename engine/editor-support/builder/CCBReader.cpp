#include "engine/editor-support/builder/CCBReader.h"

#include "engine/editor-support/builder/loaders/NodeLoaderLibrary.h"
#include "engine/foundation/FileUtils.h"
#include "engine/foundation/Log.h"
#include "engine/main-loop/Director.h"
#include "engine/renderer/textures/SpriteFrame.h"
#include "engine/renderer/textures/SpriteFrameCache.h"
#include "engine/renderer/textures/Texture2D.h"
#include "engine/renderer/textures/TextureCache.h"

using namespace engine;

namespace builder {

namespace {

constexpr std::string_view kMagic = "ibcc";
constexpr int kVersion = 5;
constexpr const char* kSuffix = ".ccbi";

float resolutionScale = 1;

std::shared_ptr<Data> loadFile(const std::string& name) {
    FileUtils* files = FileUtils::getInstance();
    return std::make_shared<Data>(files->getDataFromFile(files->fullPathForFilename(name)));
}

/// Drops the lists of extra properties that roots carry during a read.
void cleanUpNodeGraph(Node& node) {
    node.setUserObject(nullptr);
    for (Node* child : node.getChildren()) {
        cleanUpNodeGraph(*child);
    }
}

template <class List>
void append(List& list, const List& more) {
    list.insert(list.end(), more.begin(), more.end());
}

void append(Vector<Node*>& list, const Vector<Node*>& more) {
    for (Node* node : more) {
        list.pushBack(node);
    }
}

}  // namespace

float CCBReader::getResolutionScale() {
    return resolutionScale;
}

void CCBReader::setResolutionScale(float scale) {
    resolutionScale = scale;
}

CCBReader::CCBReader(NodeLoaderLibrary* library, CCBMemberVariableAssigner* assigner, CCBSelectorResolver* resolver,
                     NodeLoaderListener* listener)
    : _library(library), _assigner(assigner), _resolver(resolver), _listener(listener) {
    init();
}

/// Without a parent, a reader as the default one.
CCBReader::CCBReader(CCBReader* parent)
    : CCBReader(parent ? parent->_library : nullptr, parent ? parent->_assigner : nullptr,
                parent ? parent->_resolver : nullptr, parent ? parent->_listener : nullptr) {
    if (!parent) return;
    _rootPath = parent->_rootPath;
    _loadedSpriteSheets = parent->_loadedSpriteSheets;
}

CCBReader::~CCBReader() = default;

bool CCBReader::init() {
    setAnimationManager(makeRef<CCBAnimationManager>());
    _manager->setRootContainerSize(Director::getInstance()->getWinSize());
    return true;
}

void CCBReader::setAnimationManager(CCBAnimationManager* manager) {
    if (!manager || manager == _manager) return;
    _manager = manager;
    _managerFilled = false;
}

Node* CCBReader::readNodeGraphFromFile(const std::string& name, Ref* owner) {
    return readNodeGraphFromFile(name, owner, Director::getInstance()->getWinSize());
}

Node* CCBReader::readNodeGraphFromFile(const std::string& name, Ref* owner, const Size& parentSize) {
    if (name.empty()) return nullptr;
    return readNodeGraphFromData(loadFile(endsWith(name, kSuffix) ? name : name + kSuffix), owner, parentSize);
}

Node* CCBReader::readNodeGraphFromData(std::shared_ptr<Data> data, Ref* owner, const Size& parentSize) {
    if (_depth > 0) return nullptr;  // Called from a delegate, in the middle of another document.
    begin(std::move(data), owner, parentSize);
    _managers = std::make_shared<AnimationManagers>();
    Node* root = readFileWithCleanUp(true, _managers);
    if (!root) {
        abandonDocument();
        return nullptr;
    }
    autoPlay();
    handOutManagers();
    return root;
}

void CCBReader::begin(std::shared_ptr<Data> data, Ref* owner, const Size& containerSize) {
    _owner = owner;
    if (_managerFilled) init();
    if (_hasRead) _lists = {};
    _managerFilled = _hasRead = true;
    setData(std::move(data));
    _manager->setRootContainerSize(containerSize);
    _manager->setOwner(owner);
}

void CCBReader::autoPlay() {
    const int id = _manager->getAutoPlaySequenceId();
    if (id != kNoSequence) _manager->runAnimationsForSequenceIdTweenDuration(id, 0);
}

void CCBReader::handOutManagers() {
    for (const auto& [root, manager] : *_managers) {
        root->setUserObject(manager);
        if (!_jsControlled) continue;
        _lists.roots.pushBack(root);
        _lists.managers.pushBack(manager);
    }
}

// Sub-documents are playing already, and their actions would hold their nodes for ever.
void CCBReader::abandonDocument() {
    for (const auto& [root, manager] : *_managers) {
        manager->stopAnimations();
    }
    _managers->clear();
    _lists = {};
}

Node* CCBReader::readFileWithCleanUp(bool cleanUp, std::shared_ptr<AnimationManagers> managers) {
    if (!readHeader() || !readStringCache() || !readSequences()) return nullptr;
    _managers = std::move(managers);
    Node* root = readNodeGraph(nullptr);
    if (!root) return nullptr;
    if (_managers) _managers->insert(root, _manager);
    if (cleanUp) cleanUpNodeGraph(*root);
    return root;
}

bool CCBReader::readHeader() {
    if (!readMagic(kMagic)) return false;
    const int version = readInt(false);
    if (version != kVersion) {
        if (ok()) engine::log("WARNING! Incompatible ccbi file version (file: %d reader: %d)", version, kVersion);
        return false;
    }
    _jsControlled = readBool();
    _manager->setJSControlled(_jsControlled);
    return ok();
}

bool CCBReader::readSequences() {
    for (unsigned left = readCount(); left > 0 && ok(); --left) {
        auto* sequence = makeAutoreleased<CCBSequence>();
        sequence->setDuration(readFloat());
        sequence->setName(readCachedString());
        sequence->setSequenceId(readInt(false));
        sequence->setChainedSequenceId(readInt(true));
        readCallbackKeyframesForSeq(sequence);
        readSoundKeyframesForSeq(sequence);
        _manager->getSequences().pushBack(sequence);
    }
    _manager->setAutoPlaySequenceId(readInt(true));
    return ok();
}

template <class ReadValue>
CCBSequenceProperty* CCBReader::readChannel(ReadValue readValue) {
    unsigned left = readCount();
    auto* channel = left > 0 ? makeAutoreleased<CCBSequenceProperty>() : nullptr;
    for (; left > 0 && ok(); --left) {
        auto* keyframe = makeAutoreleased<CCBKeyframe>();
        keyframe->setTime(readFloat());
        keyframe->setValue(Value(readValue()));
        channel->getKeyframes().pushBack(keyframe);
    }
    return channel;
}

bool CCBReader::readCallbackKeyframesForSeq(CCBSequence* sequence) {
    sequence->setCallbackChannel(readChannel([this] {
        const std::string name = readCachedString();
        const auto target = readEnum<TargetType>();
        if (_jsControlled)
            _manager->getKeyframeCallbacks().emplace_back(CCBAnimationManager::callbackKey(target, name));
        return ValueVector{Value(name), Value(static_cast<int>(target))};
    }));
    return ok();
}

bool CCBReader::readSoundKeyframesForSeq(CCBSequence* sequence) {
    sequence->setSoundChannel(readChannel([this] {
        return ValueVector{Value(readCachedString()), Value(readFloat()), Value(readFloat()), Value(readFloat())};
    }));
    return ok();
}

SpriteFrame* CCBReader::loadSpriteFrame(const std::string& sheet, const std::string& name) {
    if (name.empty()) return nullptr;
    if (sheet.empty()) {
        Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(_rootPath + name);
        if (!texture) return nullptr;
        const Size size = texture->getContentSize();
        return SpriteFrame::createWithTexture(texture, Rect(0, 0, size.width, size.height));
    }
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    if (_loadedSpriteSheets.insert(_rootPath + sheet).second) cache->addSpriteFramesWithFile(_rootPath + sheet);
    return cache->getSpriteFrameByName(name);
}

Node* CCBReader::loadSubDocument(const std::string& name, const Size& containerSize) {
    if (name.empty()) return nullptr;
    std::shared_ptr<Data> data = loadFile(deletePathExtension(_rootPath + name) + kSuffix);
    if (data->isNull()) return nullptr;

    // The reader ends here. When the sub-document is our root, our manager displaces its manager, whose destructor
    // stops the root's actions: that must happen before ours start.
    const auto child = makeRef<CCBReader>(this);
    child->_depth = _depth;
    child->begin(std::move(data), _owner, containerSize);
    Node* root = child->readFileWithCleanUp(false, _managers);
    if (!root) {
        fail();
        return nullptr;
    }
    child->autoPlay();
    if (child->_jsControlled && _jsControlled && !_owner) takeOwnerLists(child->_lists);
    return root;
}

void CCBReader::dropSubDocument(Node& root) {
    if (!_managers) return;
    for (Node* node : _managers->keys()) {
        const Node* above = node;
        while (above && above != &root)
            above = above->getParent();
        if (!above) continue;
        _managers->at(node)->stopAnimations();
        _managers->erase(node);
    }
}

void CCBReader::takeOwnerLists(const ScriptLists& lists) {
    append(_lists.callbackNames, lists.callbackNames);
    append(_lists.callbackNodes, lists.callbackNodes);
    append(_lists.callbackEvents, lists.callbackEvents);
    append(_lists.outletNames, lists.outletNames);
    append(_lists.outletNodes, lists.outletNodes);
}

}  // namespace builder
