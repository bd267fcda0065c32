// The reader's part in a node record; the loaders read the properties.

#include "engine/editor-support/builder/CCBFile.h"
#include "engine/editor-support/builder/CCBReader.h"
#include "engine/editor-support/builder/loaders/NodeLoaderLibrary.h"
#include "engine/foundation/Log.h"
#include "engine/renderer/textures/SpriteFrame.h"

using namespace engine;

namespace builder {

namespace {
constexpr int kMaxDepth = 128;
}

Node* CCBReader::readNodeGraph(Node* parent) {
    ++_depth;
    Node* node = _depth <= kMaxDepth ? readNodeRecord(parent) : nullptr;
    --_depth;
    if (!node) fail();
    return node;
}

Node* CCBReader::readNodeRecord(Node* parent) {
    const std::string className = readCachedString();
    const std::string controllerName = _jsControlled ? readCachedString() : "";
    const auto outletTarget = readEnum<TargetType>();
    const std::string outletName = outletTarget != TargetType::None ? readCachedString() : "";
    if (!ok()) return nullptr;

    const RefPtr<NodeLoader> loader = _library ? _library->getNodeLoader(className) : nullptr;
    if (!loader) {
        engine::log("no corresponding node loader for %s", engine::printable(className).c_str());
        return nullptr;
    }
    Node* node = loader->loadNode(parent, *this);
    if (!node) return nullptr;
    if (!_manager->getRootNode()) _manager->setRootNode(node);
    if (_jsControlled && node == _manager->getRootNode()) _manager->setDocumentControllerName(controllerName);

    readTracks(node);
    loader->parseProperties(node, parent, *this);
    _animatedProperties.clear();
    if (!ok()) return nullptr;
    const ValueMap customProperties = loader->getCustomProperties();

    auto* placeholder = dynamic_cast<CCBFile*>(node);
    const bool spliced = placeholder && placeholder->getCCBFileNode();
    if (spliced) node = splice(*placeholder);
    if (outletTarget != TargetType::None) assignOutlet(node, outletTarget, outletName);
    if (!_jsControlled) assignCustomProperties(node, customProperties);

    for (unsigned left = readCount(); left > 0 && ok(); --left) {
        if (Node* child = readNodeGraph(node)) node->addChild(child);
    }
    if (!ok()) return nullptr;

    // A spliced root has been announced by its own reader.
    auto* ownListener = dynamic_cast<NodeLoaderListener*>(node);
    NodeLoaderListener* listener = ownListener ? ownListener : _listener;
    if (listener && !spliced) listener->onNodeLoaded(node, loader);
    return node;
}

void CCBReader::readTracks(Node* node) {
    CCBAnimationManager::TracksBySequence bySequence;
    for (unsigned sequences = readCount(); sequences > 0 && ok(); --sequences) {
        CCBAnimationManager::Tracks& tracks = bySequence[readInt(false)];
        tracks.clear();
        for (unsigned properties = readCount(); properties > 0 && ok(); --properties) {
            auto* track = makeAutoreleased<CCBSequenceProperty>();
            track->setName(readCachedString());
            track->setType(readEnum<PropertyType>());
            for (unsigned keyframes = readCount(); keyframes > 0 && ok(); --keyframes) {
                track->getKeyframes().pushBack(readKeyframe(track->getType()));
            }
            _animatedProperties.insert(track->getName());
            tracks.insert(track->getName(), track);
        }
    }
    if (!bySequence.empty()) _manager->setNodeSequences(node, bySequence);
}

CCBKeyframe* CCBReader::readKeyframe(PropertyType type) {
    auto* keyframe = makeAutoreleased<CCBKeyframe>();
    keyframe->setTime(readFloat());
    const auto easing = readEnum<EasingType>();
    keyframe->setEasingType(easing);
    if (easing >= EasingType::RateIn && easing <= EasingType::ElasticInOut) keyframe->setEasingOpt(readFloat());
    readKeyframeValue(*keyframe, type);
    return keyframe;
}

void CCBReader::readKeyframeValue(CCBKeyframe& keyframe, PropertyType type) {
    switch (type) {
        case PropertyType::Position:
        case PropertyType::Scale:
        case PropertyType::FloatXY:
            return keyframe.setValue(Value(ValueVector{Value(readFloat()), Value(readFloat())}));
        case PropertyType::Degrees: return keyframe.setValue(Value(readFloat()));
        case PropertyType::Boolean: return keyframe.setValue(Value(readBool()));
        case PropertyType::Byte: return keyframe.setValue(Value(readByte()));
        case PropertyType::Color3: return keyframe.setValue(colorValue(readColor()));
        case PropertyType::SpriteFrame: {
            const std::string sheet = readCachedString();
            return keyframe.setObject(loadSpriteFrame(sheet, readCachedString()));
        }
        default: return;
    }
}

Node* CCBReader::splice(CCBFile& placeholder) {
    Node* embedded = placeholder.getCCBFileNode();
    embedded->setPosition(placeholder.getPosition());
    embedded->setRotation(placeholder.getRotation());
    embedded->setScaleX(placeholder.getScaleX());
    embedded->setScaleY(placeholder.getScaleY());
    embedded->setTag(placeholder.getTag());
    embedded->setVisible(true);  // Even for a hidden placeholder; stored documents rely on it.
    _manager->moveAnimationsFromNode(&placeholder, embedded);
    if (_manager->getRootNode() == &placeholder) _manager->setRootNode(embedded);
    placeholder.setCCBFileNode(nullptr);
    return embedded;
}

void CCBReader::assignOutlet(Node* node, TargetType type, const std::string& name) {
    if (_jsControlled && type == TargetType::DocumentRoot) {
        _manager->addDocumentOutletName(name);
        _manager->addDocumentOutletNode(node);
    } else if (_jsControlled) {
        addOwnerOutletName(name);
        addOwnerOutletNode(node);
    } else if (Ref* target = _manager->getTarget(type)) {
        auto* own = dynamic_cast<CCBMemberVariableAssigner*>(target);
        const bool assigned = own && own->onAssignCCBMemberVariable(target, name.c_str(), node);
        if (!assigned && _assigner) _assigner->onAssignCCBMemberVariable(target, name.c_str(), node);
    }
}

void CCBReader::assignCustomProperties(Node* node, const ValueMap& properties) {
    auto* own = dynamic_cast<CCBMemberVariableAssigner*>(node);
    if (!own) return;
    for (const auto& [name, value] : properties) {
        const bool assigned = own->onAssignCCBCustomProperty(node, name.c_str(), value);
        if (!assigned && _assigner) _assigner->onAssignCCBCustomProperty(node, name.c_str(), value);
    }
}

}  // namespace builder
