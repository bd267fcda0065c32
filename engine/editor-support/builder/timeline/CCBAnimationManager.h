#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/actions/InstantActions.h"
#include "engine/actions/composite/Sequence.h"
#include "engine/editor-support/builder/timeline/CCBSequence.h"
#include "engine/foundation/Map.h"
#include "engine/scene/Node.h"

namespace builder {

struct PropertyGoal;

/// Plays the timelines of one document, and keeps the outlets and callbacks that scripts bind by name. The root holds
/// the manager as its user object, so the manager only watches the root, the owner and the animated nodes.
class CCBAnimationManager : public engine::Ref {
public:
    using Node = engine::Node;
    using Tracks = engine::Map<std::string, CCBSequenceProperty*>;
    using TracksBySequence = std::unordered_map<int, Tracks>;

    /// The name under which scripts register the action of a callback keyframe, such as "2:onHit".
    static std::string callbackKey(TargetType target, const std::string& name);

    ~CCBAnimationManager() override;
    virtual bool init() { return true; }
    void debug() {}

    // The document
    bool isJSControlled() const { return _jsControlled; }
    void setJSControlled(bool controlled) { _jsControlled = controlled; }
    void setOwner(Ref* owner) { _owner = owner; }
    Node* getRootNode() const { return _rootNode; }
    void setRootNode(Node* node);
    /// The root, the owner or null.
    Ref* getTarget(TargetType type) const;
    const engine::Size& getRootContainerSize() const { return _rootContainerSize; }
    void setRootContainerSize(const engine::Size& size) { _rootContainerSize = size; }
    /// The node's content size; for null, the root container size.
    const engine::Size& getContainerSize(Node* node) const;
    const std::string& getDocumentControllerName() const { return _documentControllerName; }
    void setDocumentControllerName(const std::string& name) { _documentControllerName = name; }

    // Sequences
    engine::Vector<CCBSequence*>& getSequences() { return _sequences; }
    void setSequences(const engine::Vector<CCBSequence*>& sequences) { _sequences = sequences; }
    int getAutoPlaySequenceId() const { return _autoPlaySequenceId; }
    void setAutoPlaySequenceId(int id) { _autoPlaySequenceId = id; }
    int getSequenceId(const std::string& name) const;
    float getSequenceDuration(const std::string& name) const;

    // What is animated, and the values to which it returns in a sequence that leaves it alone
    void setNodeSequences(Node* node, const TracksBySequence& tracks);
    void setBaseValue(const engine::Value& value, Node* node, const std::string& property);
    void setObject(Ref* object, Node* node, const std::string& property);
    Ref* objectForProperty(Node* node, const std::string& property) const;
    void moveAnimationsFromNode(Node* from, Node* to);

    // Playing. Without a root or such a sequence, nothing starts and nothing stops
    void runAnimationsForSequenceNamed(const std::string& name) { runAnimationsForSequenceNamedTweenDuration(name, 0); }
    void runAnimationsForSequenceNamedTweenDuration(const std::string& name, float tween);
    void runAnimationsForSequenceIdTweenDuration(int id, float tween);
    /// Stops every action of the root and of the nodes with keyframes.
    void stopAnimations();
    /// Null when none runs.
    const char* getRunningSequenceName() const { return _runningSequence ? _runningSequence->getName() : nullptr; }
    const std::string& getLastCompletedSequenceName() const { return _lastCompletedSequenceName; }
    engine::Sequence* actionForCallbackChannel(CCBSequenceProperty* channel);
    engine::Sequence* actionForSoundChannel(CCBSequenceProperty* channel);

    // Parallel lists for scripts. A root that is listed and has died reads as null
    void addDocumentOutletName(const std::string& name) { _outletNames.emplace_back(name); }
    void addDocumentOutletNode(Node* node) { list(_outletNodes, node); }
    void addDocumentCallbackName(const std::string& name) { _callbackNames.emplace_back(name); }
    void addDocumentCallbackNode(Node* node) { list(_callbackNodes, node); }
    void addDocumentCallbackControlEvents(int events) { _callbackControlEvents.emplace_back(events); }
    engine::ValueVector& getDocumentOutletNames() { return _outletNames; }
    std::vector<Node*> getDocumentOutletNodes() const { return nodesOf(_outletNodes); }
    engine::ValueVector& getDocumentCallbackNames() { return _callbackNames; }
    std::vector<Node*> getDocumentCallbackNodes() const { return nodesOf(_callbackNodes); }
    engine::ValueVector& getDocumentCallbackControlEvents() { return _callbackControlEvents; }
    engine::ValueVector& getKeyframeCallbacks() { return _keyframeCallbacks; }
    void setCallFuncForLuaCallbackNamed(engine::CallFunc* action, const std::string& key) {
        _keyframeCallFuncs.insert(key, action);
    }

private:
    struct AnimatedNode {
        engine::WeakRef<Node> node;
        TracksBySequence tracks;
        engine::ValueMap baseValues;
        engine::Map<std::string, Ref*> baseObjects;
    };

    struct ListedNode {
        engine::WeakRef<Node> node;
        engine::RefPtr<Node> hold;  ///< Null for the root, which would never be freed otherwise.
    };

    static std::vector<Node*> nodesOf(const std::vector<ListedNode>& listed);
    void list(std::vector<ListedNode>& listed, Node* node);

    AnimatedNode& entryOf(Node& node);
    /// The living nodes that have keyframes in any sequence.
    engine::Vector<Node*> keyframedNodes() const;
    CCBSequence* sequenceForId(int id) const;
    CCBSequence* sequenceNamed(const std::string& name) const;

    void startNode(const AnimatedNode& entry, int id, float tween);
    PropertyGoal goalOf(const AnimatedNode& entry, const std::string& name, const engine::Value& value,
                        Ref* object) const;
    void applyPropertyValue(const AnimatedNode& entry, const std::string& name, const engine::Value& value, Ref* object,
                            float tween);
    void applyFirstKeyframe(const AnimatedNode& entry, CCBSequenceProperty& track, float tween);
    engine::ActionInterval* actionForKeyframes(const AnimatedNode& entry, const std::string& name,
                                               const CCBKeyframe& from, const CCBKeyframe& to) const;
    void runPropertyKeyframes(const AnimatedNode& entry, CCBSequenceProperty& track, float tween);
    engine::CallFunc* actionForCallback(const std::string& name, TargetType type) const;
    void onSequenceFinished();

    bool _jsControlled = false;
    engine::WeakRef<Ref> _owner;
    engine::WeakRef<Node> _rootNode;
    engine::Size _rootContainerSize;
    std::string _documentControllerName;

    engine::Vector<CCBSequence*> _sequences;
    int _autoPlaySequenceId = 0;
    std::map<unsigned, AnimatedNode> _nodes;  ///< By object id: a new node may get a dead one's address.
    engine::RefPtr<CCBSequence> _runningSequence;
    std::string _lastCompletedSequenceName;

    engine::ValueVector _outletNames;
    std::vector<ListedNode> _outletNodes;
    engine::ValueVector _callbackNames;
    std::vector<ListedNode> _callbackNodes;
    engine::ValueVector _callbackControlEvents;
    engine::ValueVector _keyframeCallbacks;
    engine::Map<std::string, engine::CallFunc*> _keyframeCallFuncs;
};

}  // namespace builder
