/*
 * Passes engine events to the current script engine and answers 0 for them when none is set. Node
 * events, plain or held back by the called-from-script flag, are wrapped in a record and end in
 * the one private send. Owners of handler ids give them back to whichever engine is current at
 * that time.
 */
#include "engine/foundation/ScriptEngine.h"

namespace engine {
namespace {

ScriptEngineProtocol* currentEngine() {
    return ScriptEngineManager::getInstance()->getScriptEngine();
}

int sendNodeAction(Ref* node, NodeEventAction action) {
    return ScriptEngineManager::sendEvent(ScriptEventType::Node, ScriptEventData{node, &action});
}

bool isCalledFromScript() {
    return currentEngine() && currentEngine()->isCalledFromScript();
}

}  // namespace

ScriptEngineManager* ScriptEngineManager::getInstance() {
    static auto* const instance = new ScriptEngineManager;  // Never destroyed: every dying object asks for it.
    return instance;
}

void ScriptEngineManager::destroyInstance() {
    getInstance()->setScriptEngine(nullptr);
}

void ScriptEngineManager::setScriptEngine(ScriptEngineProtocol* engine) {
    // Setting the current engine again must do nothing, or the steps below would delete it and
    // then store the dead pointer.
    if (engine == _engine.get()) return;
    // In two steps, so that what dies with the old engine is not reported to the new one.
    _engine.reset();
    _engine.reset(engine);
}

void ScriptEngineManager::forgetObject(const void* object) {
    if (currentEngine()) currentEngine()->removeScriptObjectByAddress(object);
}

int ScriptEngineManager::send(ScriptEvent event) {
    return currentEngine() ? currentEngine()->sendEvent(&event) : 0;
}

void ScriptEngineManager::sendNodeEvent(Ref* node, NodeEventAction action) {
    sendNodeAction(node, action);
}

bool ScriptEngineManager::sendNodeEventChecked(Ref* node, NodeEventAction action) {
    return !isCalledFromScript() && sendNodeAction(node, action) != 0;
}

bool ScriptEngineManager::sendNodeEventResetting(Ref* node, NodeEventAction action) {
    if (!isCalledFromScript()) return sendNodeAction(node, action) != 0;
    // The flag reads true only when an engine is set, so the pointer needs no check here.
    currentEngine()->setCalledFromScript(false);
    return false;
}

void ScriptHandler::reset(int id) {
    // The new id is in place before the old function is let go. Going from 5 to 7 gives back 5,
    // while 7 to 7 gives back nothing.
    const int previous = std::exchange(_id, id);
    if (previous != 0 && previous != id && currentEngine()) currentEngine()->removeScriptHandler(previous);
}

ScriptHandler ScriptHandler::clone() const {
    return ScriptHandler(_id != 0 && currentEngine() ? currentEngine()->reallocateScriptHandler(_id) : 0);
}

}  // namespace engine
