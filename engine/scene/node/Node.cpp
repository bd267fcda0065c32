#include "engine/scene/Node.h"

#include <cstdint>

#include "engine/actions/ActionManager.h"
#include "engine/events/EventDispatcher.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/StringUtils.h"
#include "engine/main-loop/Director.h"
#include "engine/main-loop/Scheduler.h"
#include "engine/renderer/programs/GLProgramState.h"
#include "engine/scene/node/NodeExtras.h"

namespace engine {

// A node is placed on a line within a block a line longer than itself, and the block's start is kept just before it.
// The library's aligned allocation spaces nodes of one size a power of two apart and hands the bytes before each node
// to the next small blocks, such as its userdata: a frame of moved sprites took half as long again with it.
// The block and the allocator's word before it span an odd number of lines. Nodes made one after another then lie a
// steady distance apart, at the same place in their blocks, which the processor's prefetchers follow: where the
// distances alternated, as blocks of 992 bytes made them, a frame of moved sprites took half as long again. And an odd
// distance spreads the same fields of many nodes over all of a cache's sets rather than a few.
void* Node::operator new(std::size_t size) {
    constexpr std::size_t kAllocatorWord = sizeof(std::size_t);
    const std::size_t lines = ((size + kAlignment + kAllocatorWord + kAlignment - 1) / kAlignment) | 1;
    const std::size_t bytes = lines * kAlignment - kAllocatorWord;
    void* block = ::operator new(bytes);
    const auto start = reinterpret_cast<std::uintptr_t>(block) + sizeof(void*);
    void** node = reinterpret_cast<void**>((start + kAlignment - 1) & ~(kAlignment - 1));
    node[-1] = block;
    return node;
}

void Node::operator delete(void* node) {
    if (node) ::operator delete(static_cast<void**>(node)[-1]);
}

Node* Node::create() {
    return makeInitialized<Node>();
}

Node::Node() : _nameHash(std::hash<std::string>()(_name)) {
    const Director* director = Director::getInstance();
    _scheduler = director->getScheduler();
    _actionManager = director->getActionManager();
    _eventDispatcher = director->getEventDispatcher();

    const ScriptEngineProtocol* scripts = ScriptEngineManager::getInstance()->getScriptEngine();
    _scripted = scripts && scripts->getScriptType() != ScriptType::None;
}

Node::~Node() {
    if (_extras) _extras->updateHandler.reset();
    if (ScriptEngineProtocol* scripts = ScriptEngineManager::getInstance()->getScriptEngine()) {
        scripts->removeLuaEventNode(this);
    }
    _userObject.reset();

    forgetParent();
    orphanChildren(_children);
    if (_extras) {
        _extras->components.removeAll();
        setPhysicsBody(nullptr);
        while (!_extras->looseChildren.empty()) {
            _extras->looseChildren.back()->Node::setParent(nullptr);
        }
    }
    _scheduler->unscheduleAllForTarget(this);
    _eventDispatcher->removeEventListenersForTarget(this);
}

std::string Node::getDescription() const {
    return StringUtils::format("<Node | Tag = %d", _tag);
}

void Node::setUserObject(Ref* object) {
    if (object == this) return log("Node: a node cannot be its own user object");
    _userObject = object;
}

void Node::setName(const std::string& name) {
    _name = name;
    _nameHash = std::hash<std::string>()(_name);
}

Node::Extras& Node::extras() const {
    if (!_extras) _extras = std::make_unique<Extras>(const_cast<Node*>(this));
    return *_extras;
}

}  // namespace engine
