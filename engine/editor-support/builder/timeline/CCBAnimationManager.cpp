/*
 * Plays one sequence at a time by turning its keyframes into engine actions. The setters first
 * fill an entry per node with its tracks and base values. Starting a sequence then stops the old
 * actions, puts each node that has tracks at its first keyframes or base values, and runs the
 * later keyframes of each property as one `Sequence` on the node. The root runs the callbacks, the
 * sounds and a timer for the end. When the timer fires, the manager records the finished name and
 * starts the chained sequence, if there is one.
 */
#include "engine/editor-support/builder/timeline/CCBAnimationManager.h"

#include <span>

#include "engine/actions/composite/DelayTime.h"
#include "engine/editor-support/builder/Delegates.h"
#include "engine/editor-support/builder/timeline/AnimatedProperties.h"
#include "engine/editor-support/builder/timeline/KeyframeActions.h"

using namespace engine;

namespace builder {

namespace {

/// Also turns NaN into 0.
float notNegative(float seconds) {
    return seconds > 0 ? seconds : 0;
}

// A missing element reads as null, so callers need not check the length. The result refers into
// the list, which must outlive its use.
const Value& elementOf(const Value& list, std::size_t index) {
    const ValueVector& elements = list.asValueVector();
    return index < elements.size() ? elements[index] : Value::Null;
}

// Needs at least one step, as an empty span would recurse without end. The order is kept: five
// steps split into two and three, and the three into one and two.
FiniteTimeAction* joinHalves(std::span<FiniteTimeAction* const> steps) {
    if (steps.size() == 1) return steps.front();
    const std::size_t half = steps.size() / 2;
    return Sequence::createWithTwoActions(joinHalves(steps.first(half)), joinHalves(steps.subspan(half)));
}

/// Null for no steps. The pairs are balanced, since a chain as deep as a long track would overflow the stack.
Sequence* join(const Vector<FiniteTimeAction*>& steps) {
    if (steps.size() < 2) return Sequence::create(steps);
    return static_cast<Sequence*>(joinHalves({steps.data(), steps.size()}));
}

/// Runs what `makeStep` makes of each keyframe's value, at the keyframe's time.
template <class MakeStep>
Sequence* actionForChannel(CCBSequenceProperty* channel, MakeStep makeStep) {
    if (!channel) return nullptr;
    Vector<FiniteTimeAction*> steps;
    float lastTime = 0;
    for (const CCBKeyframe* keyframe : channel->getKeyframes()) {
        // Keyframes are expected in order of time. Those at 0.5, 0.5 and 2 s become a wait of 0.5
        // s, two steps in a row, a wait of 1.5 s and the third step.
        const float wait = keyframe->getTime() - lastTime;
        lastTime = keyframe->getTime();
        if (wait > 0) steps.pushBack(DelayTime::create(wait));
        steps.pushBack(makeStep(keyframe->getValue()));
    }
    return join(steps);
}

}  // namespace

std::string CCBAnimationManager::callbackKey(TargetType target, const std::string& name) {
    return std::to_string(static_cast<int>(target)) + ':' + name;
}

// Stops all actions of a root that is still alive, not just those started here.
CCBAnimationManager::~CCBAnimationManager() {
    if (const RefPtr<Node> root = getRootNode()) root->stopAllActions();
}

void CCBAnimationManager::setRootNode(Node* node) {
    // Dropping a hold below could release the last reference to the new root, so one is kept until
    // the loop ends.
    const RefPtr<Node> held(node);
    _rootNode = node;
    for (auto* listed : {&_outletNodes, &_callbackNodes}) {
        for (ListedNode& entry : *listed) {
            // Decided anew for each listed node: the new root is only watched, while a former root
            // that still lives becomes held.
            entry.hold = entry.node.get() == node ? nullptr : entry.node.get();
        }
    }
}

Ref* CCBAnimationManager::getTarget(TargetType type) const {
    if (type == TargetType::DocumentRoot) return getRootNode();
    return type == TargetType::Owner ? _owner.get() : nullptr;
}

const Size& CCBAnimationManager::getContainerSize(Node* node) const {
    return node ? node->getContentSize() : _rootContainerSize;
}

void CCBAnimationManager::list(std::vector<ListedNode>& listed, Node* node) {
    if (node) listed.push_back({node, node == getRootNode() ? nullptr : node});
}

std::vector<Node*> CCBAnimationManager::nodesOf(const std::vector<ListedNode>& listed) {
    std::vector<Node*> nodes;
    for (const ListedNode& entry : listed) {
        // A dead root adds null instead of being skipped, so the later nodes keep their positions.
        nodes.push_back(entry.node);
    }
    return nodes;
}

CCBSequence* CCBAnimationManager::sequenceForId(int id) const {
    const auto found = std::ranges::find(_sequences, id, &CCBSequence::getSequenceId);
    return found == _sequences.end() ? nullptr : *found;
}

CCBSequence* CCBAnimationManager::sequenceNamed(const std::string& name) const {
    const auto found = std::ranges::find_if(_sequences, [&](CCBSequence* each) { return name == each->getName(); });
    return found == _sequences.end() ? nullptr : *found;
}

int CCBAnimationManager::getSequenceId(const std::string& name) const {
    const CCBSequence* sequence = sequenceNamed(name);
    return sequence ? sequence->getSequenceId() : kNoSequence;
}

float CCBAnimationManager::getSequenceDuration(const std::string& name) const {
    const CCBSequence* sequence = sequenceNamed(name);
    return sequence ? sequence->getDuration() : 0;
}

CCBAnimationManager::AnimatedNode& CCBAnimationManager::entryOf(Node& node) {
    AnimatedNode& entry = _nodes[node.getObjectId()];
    entry.node = &node;
    return entry;
}

void CCBAnimationManager::setNodeSequences(Node* node, const TracksBySequence& tracks) {
    if (node) entryOf(*node).tracks = tracks;
}

void CCBAnimationManager::setBaseValue(const Value& value, Node* node, const std::string& property) {
    if (node) entryOf(*node).baseValues[property] = value;
}

void CCBAnimationManager::setObject(Ref* object, Node* node, const std::string& property) {
    if (node) entryOf(*node).baseObjects.insert(property, object);
}

Ref* CCBAnimationManager::objectForProperty(Node* node, const std::string& property) const {
    const auto found = node ? _nodes.find(node->getObjectId()) : _nodes.end();
    return found == _nodes.end() ? nullptr : found->second.baseObjects.at(property);
}

// Each kind of data moves whole: a source with tracks replaces all tracks of the target, while a
// source without base values leaves the target's in place. Nothing is merged by property.
void CCBAnimationManager::moveAnimationsFromNode(Node* from, Node* to) {
    if (!from || !to) return;
    // Taken out before the target's entry is looked up, so moving a node onto itself gives back
    // what it had.
    auto taken = _nodes.extract(from->getObjectId());
    if (!taken) return;
    AnimatedNode& source = taken.mapped();
    AnimatedNode& target = entryOf(*to);
    if (!source.baseValues.empty()) target.baseValues = std::move(source.baseValues);
    if (!source.baseObjects.empty()) target.baseObjects = std::move(source.baseObjects);
    if (!source.tracks.empty()) target.tracks = std::move(source.tracks);
}

// Nodes with only base values are left out, so no sequence applies those. A node with tracks in
// some other sequence counts, since it has to return to its base values.
Vector<Node*> CCBAnimationManager::keyframedNodes() const {
    Vector<Node*> nodes;
    for (const auto& [id, entry] : _nodes) {
        if (!entry.tracks.empty()) nodes.pushBack(entry.node);
    }
    return nodes;
}

void CCBAnimationManager::runAnimationsForSequenceNamedTweenDuration(const std::string& name, float tween) {
    if (const CCBSequence* sequence = sequenceNamed(name)) {
        runAnimationsForSequenceIdTweenDuration(sequence->getSequenceId(), tween);
    }
}

void CCBAnimationManager::stopAnimations() {
    const RefPtr<Node> root = getRootNode();
    const Vector<Node*> nodes = keyframedNodes();
    _runningSequence.reset();
    if (root) root->stopAllActions();
    for (Node* node : nodes) {
        node->stopAllActions();
    }
}

void CCBAnimationManager::runAnimationsForSequenceIdTweenDuration(int id, float tween) {
    // Actions may be all that holds a node, and the root all that holds us.
    const RefPtr<Node> root = getRootNode();
    const RefPtr<CCBSequence> sequence = sequenceForId(id);
    if (!root || !sequence) return;
    const Vector<Node*> nodes = keyframedNodes();

    stopAnimations();
    for (Node* node : nodes) {
        startNode(entryOf(*node), id, tween);
    }

    // The root may outlive the manager, so the action only watches it. The strong reference lasts
    // for the call, in which a chained sequence may stop this very action.
    CallFunc* finish = CallFunc::create([watched = WeakRef(this)] {
        if (const RefPtr<CCBAnimationManager> manager = watched.get()) manager->onSequenceFinished();
    });
    DelayTime* wait = DelayTime::create(notNegative(sequence->getDuration() + tween));
    root->runAction(Sequence::createWithTwoActions(wait, finish));
    // The tween does not shift the channels.
    root->runAction(actionForCallbackChannel(sequence->getCallbackChannel()));
    // With a tween of 0.5 s, a sound at 1 s still plays at 1 s, whereas a property keyframe at 1 s
    // is reached at 1.5 s.
    root->runAction(actionForSoundChannel(sequence->getSoundChannel()));
    // Set after `stopAnimations`, which clears it. While it is empty, `onSequenceFinished` returns
    // early and no chained sequence starts.
    _runningSequence = sequence;
}

void CCBAnimationManager::startNode(const AnimatedNode& entry, int id, float tween) {
    const auto found = entry.tracks.find(id);
    const Tracks tracks = found == entry.tracks.end() ? Tracks() : found->second;
    for (const auto& [name, track] : tracks) {
        applyFirstKeyframe(entry, *track, tween);
        runPropertyKeyframes(entry, *track, tween);
    }
    for (const auto& [name, value] : entry.baseValues) {
        if (!tracks.contains(name)) applyPropertyValue(entry, name, value, nullptr, tween);
    }
    for (const auto& [name, object] : entry.baseObjects) {
        if (!tracks.contains(name)) applyPropertyValue(entry, name, Value::Null, object, tween);
    }
}

PropertyGoal CCBAnimationManager::goalOf(const AnimatedNode& entry, const std::string& name, const Value& value,
                                         Ref* object) const {
    // The unit comes from the base value, even for keyframes: with a base position of [50, 50,
    // unit], a keyframe of [80, 20] is read in that same unit.
    const int unit = elementOf(valueAt(entry.baseValues, name), 2).asInt();
    return {*entry.node, value, object, unit, getContainerSize(entry.node->getParent())};
}

void CCBAnimationManager::applyPropertyValue(const AnimatedNode& entry, const std::string& name, const Value& value,
                                             Ref* object, float tween) {
    const PropertyGoal goal = goalOf(entry, name, value, object);
    // Zero, a negative number and NaN all set the value at once.
    if (tween > 0) {
        goal.node.runAction(tweenProperty(name, goal, tween));
    } else {
        setProperty(name, goal);
    }
}

void CCBAnimationManager::applyFirstKeyframe(const AnimatedNode& entry, CCBSequenceProperty& track, float tween) {
    const std::string name = track.getName();
    // Applied at the start whatever its time: an opacity of 0 first keyed at 1 s already holds
    // from 0 s.
    if (const CCBKeyframe* first = track.getKeyframes().at(0)) {
        applyPropertyValue(entry, name, first->getValue(), first->getObject(), tween);
    } else {
        applyPropertyValue(entry, name, valueAt(entry.baseValues, name), entry.baseObjects.at(name), tween);
    }
}

ActionInterval* CCBAnimationManager::actionForKeyframes(const AnimatedNode& entry, const std::string& name,
                                                        const CCBKeyframe& from, const CCBKeyframe& to) const {
    // The segment takes its easing from the keyframe where it starts, and its value and object
    // from the one where it ends.
    const float duration = notNegative(to.getTime() - from.getTime());
    ActionInterval* action = tweenProperty(name, goalOf(entry, name, to.getValue(), to.getObject()), duration);
    return action ? wrapWithEasing(action, from.getEasingType(), from.getEasingOpt()) : nullptr;
}

void CCBAnimationManager::runPropertyKeyframes(const AnimatedNode& entry, CCBSequenceProperty& track, float tween) {
    const Vector<CCBKeyframe*>& keyframes = track.getKeyframes();
    if (keyframes.size() < 2) return;

    const std::string name = track.getName();
    Vector<FiniteTimeAction*> steps;
    // Keyframes at 1, 3 and 4 s with a tween of 0.5 s give a wait of 1.5 s and segments of 2 and 1
    // s, ending at 4.5 s.
    if (const float start = keyframes[0]->getTime() + tween; start > 0) steps.pushBack(DelayTime::create(start));
    for (std::size_t i = 1; i < keyframes.size(); ++i) {
        steps.pushBack(actionForKeyframes(entry, name, *keyframes[i - 1], *keyframes[i]));
    }
    entry.node->runAction(join(steps));
}

void CCBAnimationManager::onSequenceFinished() {
    // Moving it out leaves none running, even if the chained id turns out to be unknown, and keeps
    // the sequence alive while it is read.
    const RefPtr<CCBSequence> finished = std::move(_runningSequence);
    if (!finished) return;
    _lastCompletedSequenceName = finished->getName();
    const int next = finished->getChainedSequenceId();
    if (next != kNoSequence) runAnimationsForSequenceIdTweenDuration(next, 0);
}

CallFunc* CCBAnimationManager::actionForCallback(const std::string& name, TargetType type) const {
    if (_jsControlled) {
        // Cloned, since one registered action may serve several keyframes and runs, and each needs
        // its own running state.
        const CallFunc* registered = _keyframeCallFuncs.at(callbackKey(type, name));
        return registered ? registered->clone() : nullptr;
    }
    const RefPtr<Ref> target = getTarget(type);
    auto* resolver = dynamic_cast<CCBSelectorResolver*>(target.get());
    if (!resolver || name.empty()) return nullptr;
    // Resolved when the channel's actions are built, not when the keyframe is reached.
    const CallFuncHandler handler = resolver->onResolveCCBCCCallFuncSelector(target, name.c_str());
    if (!handler) return nullptr;
    // The action holds the target, so the handler's object is still alive when the call comes.
    return CallFuncN::create([target, handler](Node* sender) { (target.get()->*handler)(sender); });
}

Sequence* CCBAnimationManager::actionForCallbackChannel(CCBSequenceProperty* channel) {
    return actionForChannel(channel, [this](const Value& callback) {
        return actionForCallback(elementOf(callback, 0).asString(),
                                 static_cast<TargetType>(elementOf(callback, 1).asInt()));
    });
}

// The effects are built now and play once the waits before them have passed.
Sequence* CCBAnimationManager::actionForSoundChannel(CCBSequenceProperty* channel) {
    return actionForChannel(channel, [](const Value& sound) {
        return CCBSoundEffect::create(elementOf(sound, 0).asString(), elementOf(sound, 1).asFloat(),
                                      elementOf(sound, 2).asFloat(), elementOf(sound, 3).asFloat());
    });
}

}  // namespace builder
