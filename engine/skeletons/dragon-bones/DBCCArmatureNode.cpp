/*
 * Puts an armature's display into the scene graph and moves it on from one of two sources of time.
 * A node given a clock joins that clock's list and waits for its advance, while a node without one
 * schedules its own update. Both paths end in the node's `advanceTime`, which passes the seconds
 * to the armature. The clock refers to its nodes weakly, whereas each node shares ownership of its
 * clock and armature.
 */
#include "engine/skeletons/dragon-bones/DBCCArmatureNode.h"

#include "engine/main-loop/Director.h"

namespace dragonBones {

using engine::Director;
using engine::RefPtr;
using engine::skeletons::usableTime;

std::shared_ptr<WorldClock> WorldClock::getInstance() {
    static std::shared_ptr<WorldClock> shared;
    if (!shared) {
        shared = std::make_shared<WorldClock>();
        Director::getInstance()->addHook(Director::Hook::Shutdown, &shared, [] { shared.reset(); });
    }
    return shared;
}

WorldClock::WorldClock(float time, float timeScale) : _time(usableTime(time)), _timeScale(timeScale) {}

void WorldClock::add(DBCCArmatureNode* node) {
    // Erasing shifts the entries that a running `advanceTime` reaches by index, so dead ones stay
    // until an add between advances.
    if (!_advancing) std::erase_if(_nodes, [](const auto& other) { return !other.get(); });
    _nodes.emplace_back(node);
}

void WorldClock::advanceTime(float seconds) {
    // A stopped clock also keeps its time, and a listener that advances the clock again returns
    // here.
    if (!_playing || std::exchange(_advancing, true)) return;
    const double step = usableTime(seconds * _timeScale);
    _time += step;
    // Listeners may add nodes, which wait for the next advance, or dispose of the clock.
    for (std::size_t i = 0, count = _nodes.size(); i < std::min(count, _nodes.size()); ++i) {
        if (DBCCArmatureNode* node = _nodes[i]) node->advanceTime(static_cast<float>(step));
    }
    _advancing = false;
}

DBCCArmatureNode* DBCCArmatureNode::create(std::shared_ptr<DBCCArmature> armature) {
    return engine::makeInitialized<DBCCArmatureNode>(
        [&](auto& node) { return node.initWithDBCCArmature(armature, nullptr); });
}

DBCCArmatureNode* DBCCArmatureNode::createWithWorldClock(std::shared_ptr<DBCCArmature> armature,
                                                         std::shared_ptr<WorldClock> clock) {
    if (!clock) clock = WorldClock::getInstance();
    return engine::makeInitialized<DBCCArmatureNode>(
        [&](auto& node) { return node.initWithDBCCArmature(armature, clock); });
}

DBCCArmatureNode::~DBCCArmatureNode() {
    // Others may still share the armature, so it is emptied here and not left to its last owner.
    if (_armature) _armature->dispose();
}

bool DBCCArmatureNode::initWithDBCCArmature(std::shared_ptr<DBCCArmature> armature, std::shared_ptr<WorldClock> clock) {
    if (_armature || !armature || !canAdopt(armature->getDisplay())) return false;
    _armature = std::move(armature);
    _clock = std::move(clock);
    _armature->setArmatureNode(this);
    if (_clock) _clock->add(this);
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    addChild(_armature->getDisplay());
    return true;
}

void DBCCArmatureNode::advanceTime(float seconds) {
    // A listener may drop the last other reference to the node while its armature is still
    // advancing.
    const RefPtr<Node> self(this);
    if (_armature) _armature->advanceTime(seconds);
}

engine::Rect DBCCArmatureNode::getBoundingBox() const {
    return _armature ? RectApplyTransform(_armature->getBoundingBox(), getNodeToParentTransform())
                     : Node::getBoundingBox();
}

void DBCCArmatureNode::onEnter() {
    if (!_clock) scheduleUpdate();
    Node::onEnter();
}

void DBCCArmatureNode::update(float delta) {
    const RefPtr<Node> self(this);
    Node::update(delta);
    // A node on a clock may still be updated by other code, and would then advance twice.
    if (!_clock) advanceTime(delta);
}

}  // namespace dragonBones
