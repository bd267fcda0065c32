#pragma once

#include <functional>

#include "engine/events/EventListener.h"
#include "engine/foundation/RefPtr.h"
#include "engine/foundation/WeakRef.h"
#include "engine/scene/layers/Layer.h"

namespace engine::lua {

/// The input that a script has asked a layer for, with the listeners that bring it to the layer's script handlers. It
/// is separate from the layer's own input, and ends with the layer.
class LayerInput : public Ref {
public:
    struct TouchSettings {
        bool enabled = false;
        int mode = 0;      ///< 0 is all touches at once; anything else, one by one.
        int priority = 0;  ///< 0 follows the scene graph.
        bool swallows = false;

        bool operator==(const TouchSettings&) const = default;
    };

    /// Null until `of` has been asked.
    static LayerInput* find(const Layer& layer) { return static_cast<LayerInput*>(layer.getScriptInput()); }
    static LayerInput& of(Layer& layer);

    explicit LayerInput(Layer& layer) : _layer(&layer) {}

    const TouchSettings& touch() const { return _touch; }
    /// Renews the listener even when nothing changes.
    void setTouchEnabled(bool enabled);
    void changeTouch(const TouchSettings& settings);

    bool isKeyboardEnabled() const { return _keyboardEnabled; }
    void setKeyboardEnabled(bool enabled);
    bool isAccelerometerEnabled() const { return _accelerometerEnabled; }
    void setAccelerometerEnabled(bool enabled);

    /// A listener, for as long as this holds it.
    class Subscription {
    public:
        ~Subscription() { end(); }
        void begin(Layer& layer, EventListener* listener, int priority = 0);
        void end();

    private:
        RefPtr<EventListener> _listener;
        WeakRef<EventDispatcher> _dispatcher;
    };

    Subscription touches;
    Subscription keys;
    Subscription acceleration;

private:
    EventListener* makeTouchListener() const;

    Layer* _layer;
    TouchSettings _touch;
    bool _keyboardEnabled = false;
    bool _accelerometerEnabled = false;
};

}  // namespace engine::lua
