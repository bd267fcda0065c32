#include "engine/scene/Node.h"

#include "engine/actions/ActionManager.h"
#include "engine/events/EventDispatcher.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/StringUtils.h"
#include "engine/main-loop/Director.h"
#include "engine/main-loop/Scheduler.h"
#include "engine/renderer/programs/GLProgramState.h"
#include "engine/scene/node/NodeExtras.h"

namespace engine {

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
