/*
 * Builds a trigger from its scene record and runs it on events. Reading creates the conditions and
 * actions through the ObjectFactory, then adds one listener per event number to the TriggerMng's
 * dispatcher. When such an event arrives, detect decides and done runs the actions. removeAll
 * undoes this and needs the manager to be reachable still.
 */
#include "engine/editor-support/studio/scene/TriggerObj.h"

#include "engine/editor-support/studio/formats/DocLoader.h"
#include "engine/editor-support/studio/scene/TriggerMng.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerCustom.h"
#include "engine/foundation/ObjectFactory.h"
#include "engine/main-loop/Director.h"

using namespace engine;

namespace studio {
namespace {

constexpr std::size_t kFirst = 0;
constexpr int kListenerPriority = 1;

template <class Element, class Record>
void addElement(Vector<Element*>& list, const std::string& className, const Record& record) {
    auto* element = dynamic_cast<Element*>(ObjectFactory::getInstance()->createObject(className));
    // A class that is not registered, or is of the wrong kind, drops this element; the others are
    // still read.
    if (!element) return;
    element->serialize(record);
    element->init();
    list.pushBack(element);
}

template <class Element>
void readElements(Vector<Element*>& list, JsonValue entries) {
    for (const JsonValue entry : entries.elements()) {
        addElement(list, entry["classname"].asString(), entry);
    }
}

template <class Element>
void readElements(Vector<Element*>& list, const DocNode& entries) {
    for (const DocNode& entry : entries.getChildren()) {
        // The element gets only its data items, the second child, whereas the JSON form passes the
        // whole entry.
        addElement(list, std::string(entry[kFirst].getValue()), entry[1]);
    }
}

}  // namespace

TriggerObj* TriggerObj::create() {
    return makeInitialized<TriggerObj>(&TriggerObj::init);
}

void TriggerObj::serialize(JsonValue trigger) {
    _id = trigger["id"].asInt();
    readElements(_conditions, trigger["conditions"]);
    readElements(_actions, trigger["actions"]);
    // Listeners come last, so no event can reach a trigger whose conditions are still being read.
    for (const JsonValue event : trigger["events"].elements()) {
        listenTo(event["id"].asInt());
    }
}

void TriggerObj::serialize(const DocNode& trigger) {
    // Without a value, the id keeps its initial maximum.
    if (const DocNode& id = trigger["id"]; !id.getValue().empty()) _id = id.asInt();
    readElements(_conditions, trigger["conditions"]);
    readElements(_actions, trigger["actions"]);
    for (const DocNode& event : trigger["events"].getChildren()) {
        if (!event[kFirst].getValue().empty()) listenTo(event[kFirst].asInt());
    }
}

void TriggerObj::listenTo(int eventNumber) {
    if (eventNumber < 0) return;
    // The trigger owns its listeners, so a strong reference here would form a cycle. The RefPtr
    // inside keeps the trigger alive while its conditions and actions run.
    const auto onEvent = [watched = WeakRef<TriggerObj>(this)](EventCustom*) {
        if (const RefPtr<TriggerObj> trigger = watched.get(); trigger && trigger->detect()) trigger->done();
    };
    // The event name is the plain decimal number, so event 12 is "12".
    EventListenerCustom* listener = EventListenerCustom::create(std::to_string(eventNumber), onEvent);
    _listeners.pushBack(listener);
    TriggerMng::getInstance()->addEventListenerWithFixedPriority(listener, kListenerPriority);
}

// Both go through a copy, since a condition or an action may remove every trigger.

bool TriggerObj::detect() {
    const auto conditions = _conditions;
    return !_enabled || conditions.empty() || std::ranges::any_of(conditions, &BaseTriggerCondition::detect);
}

void TriggerObj::done() {
    if (_enabled) std::ranges::for_each(Vector<BaseTriggerAction*>(_actions), &BaseTriggerAction::done);
}

void TriggerObj::removeAll() {
    // The lists are emptied first, so a repeated call finds nothing left to remove.
    std::ranges::for_each(std::exchange(_conditions, {}), &TriggerElement::removeAll);
    std::ranges::for_each(std::exchange(_actions, {}), &TriggerElement::removeAll);
    for (EventListener* listener : std::exchange(_listeners, {})) {
        TriggerMng::getInstance()->removeEventListener(listener);
    }
}

}  // namespace studio
