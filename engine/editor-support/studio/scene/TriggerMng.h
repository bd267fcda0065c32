#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/editor-support/studio/armature/ArmatureAnimation.h"
#include "engine/editor-support/studio/scene/TriggerObj.h"
#include "engine/foundation/RefPtr.h"

namespace engine {
class EventDispatcher;
class EventListener;
}  // namespace engine

namespace studio {

/// The movement callbacks that triggers hang on one armature. The engine itself makes none.
struct ArmatureMovementDispatcher {
    std::vector<ArmatureAnimation::MovementListener> listeners;
};

/// Receives the triggers of every scene that is read. With a script engine they go to the scripts as JSON text; without
/// one the manager builds and keeps them, by id.
class TriggerMng {
public:
    static TriggerMng* getInstance();
    static void destroyInstance();
    ~TriggerMng();

    /// Both take the root of a scene file.
    void parse(engine::JsonValue scene);
    void parse(const DocNode& scene);
    /// Ends every trigger that was built, and lets go of them.
    void removeAll();
    void removeAllArmatureMovementCallBack();

    /// Through the dispatcher that was current when the manager was made.
    void addEventListenerWithFixedPriority(engine::EventListener* listener, int priority);
    void removeEventListener(engine::EventListener* listener);

private:
    TriggerMng();

    template <class Records>
    void build(const Records& triggers);

    std::unordered_map<unsigned, engine::RefPtr<TriggerObj>> _triggers;
    /// Those whose id an earlier trigger had: they are not found by id, but they listen until `removeAll` all the same.
    std::vector<engine::RefPtr<TriggerObj>> _sharingIds;
    std::unordered_map<const Armature*, std::unique_ptr<ArmatureMovementDispatcher>> _movementDispatches;
    engine::RefPtr<engine::EventDispatcher> _eventDispatcher;
    bool _leaving = false;  ///< `destroyInstance` is under way.
};

}  // namespace studio
