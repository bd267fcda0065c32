#include "engine/physics/EventListenerPhysicsContact.h"
#include "engine/scripting/modules/foundation/ObjectHandlers.h"
#include "engine/scripting/modules/physics/Bindings.h"

namespace engine::lua {

template <>
struct Convert<const PhysicsContactData*> {
    static void push(lua_State* L, const PhysicsContactData* data) {
        if (!data) return lua_pushnil(L);
        Table::create(L)
            .set("points", std::span(data->points).first(std::min(data->count, PhysicsContactData::POINT_MAX)))
            .set("normal", data->normal)
            .set("POINT_MAX", PhysicsContactData::POINT_MAX);
    }
};

namespace {

using enum ScriptHandlerMgr::HandlerType;
using Listener = EventListenerPhysicsContact;

/// The callback of any phase. A handler that answers nothing rejects the contact.
struct Relay {
    template <class... Records>
    bool operator()(Records&... records) const {
        return callHandler(ScriptHandlerMgr::getInstance()->getObjectHandler(listener, type), &records...) != 0;
    }

    const Ref* listener;
    HandlerType type;
};

/// False for a type that is no contact phase.
bool installRelay(Listener& listener, HandlerType type) {
    const Relay relay{&listener, type};
    switch (type) {
        case EVENT_PHYSICS_CONTACT_BEGIN: listener.contactBeginCallback = relay; return true;
        case EVENT_PHYSICS_CONTACT_PRESOLVE: listener.contactPreSolveCallback = relay; return true;
        case EVENT_PHYSICS_CONTACT_POSTSOLVE: listener.contactPostSolveCallback = relay; return true;
        case EVENT_PHYSICS_CONTACT_SEPARATE: listener.contactSeparateCallback = relay; return true;
        default: return false;
    }
}

void registerScriptHandler(Listener& listener, LuaHandler handler, HandlerType type) {
    if (installRelay(listener, type)) setObjectHandler(listener, type, handler);
}

/// The copy gets handlers of its own, since the original's go when that dies.
Listener* clone(Listener& source) {
    Listener* copy = source.clone();
    for (const HandlerType type : {EVENT_PHYSICS_CONTACT_BEGIN, EVENT_PHYSICS_CONTACT_PRESOLVE,
                                   EVENT_PHYSICS_CONTACT_POSTSOLVE, EVENT_PHYSICS_CONTACT_SEPARATE}) {
        if (copyObjectHandler(source, *copy, type)) installRelay(*copy, type);
    }
    return copy;
}

template <class Solve>
Class<Solve> bindSolve(const Module& cc, const char* name) {
    return Class<Solve>(cc, name)
        .method("getRestitution", &Solve::getRestitution)
        .method("getFriction", &Solve::getFriction)
        .method("getSurfaceVelocity", &Solve::getSurfaceVelocity);
}

template <class Filtered, class... Options>
void bindFiltered(const Module& cc, const char* name, const Options&... options) {
    Class<Filtered, Listener>(cc, name)
        .function("create", &Filtered::create, options...)
        .method("hitTest", &Filtered::hitTest);
}

}  // namespace

void bindContacts(const Module& cc) {
    Class<PhysicsContact, EventCustom>(cc, "PhysicsContact")
        .method("getShapeA", &PhysicsContact::getShapeA)
        .method("getShapeB", &PhysicsContact::getShapeB)
        .method("getEventCode", &PhysicsContact::getEventCode)
        .method("getContactData", &PhysicsContact::getContactData)
        .method("getPreContactData", &PhysicsContact::getPreContactData);
    bindSolve<PhysicsContactPostSolve>(cc, "PhysicsContactPostSolve");
    bindSolve<PhysicsContactPreSolve>(cc, "PhysicsContactPreSolve")
        .method("setRestitution", &PhysicsContactPreSolve::setRestitution)
        .method("setFriction", &PhysicsContactPreSolve::setFriction)
        .method("setSurfaceVelocity", &PhysicsContactPreSolve::setSurfaceVelocity)
        .method("ignore", &PhysicsContactPreSolve::ignore);

    Class<Listener, EventListenerCustom>(cc, "EventListenerPhysicsContact")
        .function("create", &Listener::create)
        .method("clone", &clone)
        .method("registerScriptHandler", &registerScriptHandler, quiet(),
                countText("'registerScriptHandler' has wrong number of arguments: %d, was expecting %d\n"));
    bindFiltered<EventListenerPhysicsContactWithBodies>(cc, "EventListenerPhysicsContactWithBodies", nullable(1, 2));
    bindFiltered<EventListenerPhysicsContactWithShapes>(cc, "EventListenerPhysicsContactWithShapes", nullable(1, 2));
    bindFiltered<EventListenerPhysicsContactWithGroup>(cc, "EventListenerPhysicsContactWithGroup");
}

}  // namespace engine::lua
