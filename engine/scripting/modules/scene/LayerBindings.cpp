/*
 * Registers Layer and the layers built on it in the module passed in, and connects a layer's input
 * methods to the LayerInput that belongs to it. Setters reach that object through LayerInput::of,
 * which yields a reference, while queries and unregistering use LayerInput::find, which may yield
 * null. Touch settings are read and replaced as a whole set, so changing one leaves the others as
 * they were. Handlers are stored apart from these settings, by layer and handler type. The
 * remaining layer classes are bound directly, apart from the creation of LayerMultiplex.
 */
#include "engine/platform/Device.h"
#include "engine/scene/layers/LayerGradient.h"
#include "engine/scene/layers/LayerMultiplex.h"
#include "engine/scripting/modules/foundation/ObjectHandlers.h"
#include "engine/scripting/modules/scene/Bindings.h"
#include "engine/scripting/modules/scene/BlendBinding.h"
#include "engine/scripting/modules/scene/LayerInput.h"

namespace engine::lua {
namespace {

using enum ScriptHandlerMgr::HandlerType;
using Settings = LayerInput::TouchSettings;

/// (function [, multi-touch [, priority [, swallows]]]). It does not turn touches on.
void registerScriptTouchHandler(Layer& layer, Arguments& args) {
    if (args.count() < 1 || args.count() > 4) args.failCount(1);
    LayerInput& input = LayerInput::of(layer);
    // The whole set is rebuilt, with enabled carried over from before. The second argument is
    // inverted: true gives mode 0, and false or nothing gives mode 1. A call with the function
    // alone yields mode 1, priority 0 and swallowing on; (f, true, 5, false) yields mode 0,
    // priority 5 and swallowing off. The count is checked for swallows because isTrue alone could
    // not tell a missing fourth argument from false.
    input.changeTouch({.enabled = input.touch().enabled,
                       .mode = args.isTrue(2) ? 0 : 1,
                       .priority = args.find<int>(3).value_or(0),
                       .swallows = args.count() < 4 || args.isTrue(4)});
    setObjectHandler(layer, TOUCHES, args.get<LuaHandler>(1));
}

// Ends the subscription first and then drops the handler, so events stop before there is nothing
// left to call. The lookup uses find, so a layer without input state skips the first step; the
// handler is removed either way.
template <HandlerType type, LayerInput::Subscription LayerInput::*subscription>
void unregister(Layer& layer) {
    if (LayerInput* input = LayerInput::find(layer)) (input->*subscription).end();
    unregisterHandler<type>(layer);
}

// A setter for one on/off switch, chosen by the template argument. It goes through of, so it also
// works on a layer that had no input state before.
template <void (LayerInput::*set)(bool)>
void enable(Layer& layer, Arguments& args) {
    args.expectCount(1);
    (LayerInput::of(layer).*set)(args.isTrue(1));
}

template <class T, T Settings::*setting>
void setTouchSetting(Layer& layer, Arguments& args) {
    args.expectCount(1);
    // Works on a copy, changes the one field and hands the full set back through changeTouch, so
    // the other settings survive. For a bool the argument is read by truth; otherwise it is read
    // as an int, with 0 when it is unreadable.
    Settings settings = LayerInput::of(layer).touch();
    settings.*setting = std::is_same_v<T, bool> ? args.isTrue(1) : args.find<int>(1).value_or(0);
    LayerInput::of(layer).changeTouch(settings);
}

/// A layer that has never been set up for input answers nothing at all.
template <auto member>
Results ask(Layer& layer, Arguments& args) {
    args.expectCount(0);
    const LayerInput* input = LayerInput::find(layer);
    if (!input) return {};
    // The template argument is either a member function of LayerInput, which is called, or a field
    // of the touch settings, which is read. The choice is made at compile time, since only one of
    // the two expressions is valid for a given member.
    if constexpr (std::is_member_function_pointer_v<decltype(member)>) {
        return args.results((input->*member)());
    } else {
        return args.results(input->touch().*member);
    }
}

void bindLayer(const Module& cc) {
    // The style is set ahead of the input methods and holds how argument errors are reported for
    // them. Registering a keypad or accelerometer handler uses the general registerHandler and
    // does not touch LayerInput, whereas unregistering one also ends its subscription. The
    // accelerometer interval ignores the layer and applies to the device, so the last value set by
    // any layer counts.
    Class<Layer, Node>(cc, "Layer")
        .function("create", &Layer::create)
        .style({countText(kPlainCountText), quiet()})
        .method("registerScriptTouchHandler", &registerScriptTouchHandler)
        .method("unregisterScriptTouchHandler", &unregister<TOUCHES, &LayerInput::touches>)
        .method("isTouchEnabled", &ask<&Settings::enabled>)
        .method("setTouchEnabled", &enable<&LayerInput::setTouchEnabled>)
        .method("getTouchMode", &ask<&Settings::mode>)
        .method("setTouchMode", &setTouchSetting<int, &Settings::mode>)
        .method("isSwallowsTouches", &ask<&Settings::swallows>)
        .method("setSwallowsTouches", &setTouchSetting<bool, &Settings::swallows>)
        .method("registerScriptKeypadHandler", &registerHandler<KEYPAD>)
        .method("unregisterScriptKeypadHandler", &unregister<KEYPAD, &LayerInput::keys>)
        .method("isKeyboardEnabled", &ask<&LayerInput::isKeyboardEnabled>)
        .method("setKeyboardEnabled", &enable<&LayerInput::setKeyboardEnabled>)
        .method("registerScriptAccelerateHandler", &registerHandler<ACCELEROMETER>)
        .method("unregisterScriptAccelerateHandler", &unregister<ACCELEROMETER, &LayerInput::acceleration>)
        .method("isAccelerometerEnabled", &ask<&LayerInput::isAccelerometerEnabled>)
        .method("setAccelerometerEnabled", &enable<&LayerInput::setAccelerometerEnabled>)
        .method("setAccelerometerInterval", [](Layer&, float seconds) { Device::setAccelerometerInterval(seconds); });
}

// Accepts one or more layers as separate arguments, gathers them into an array and creates the
// multiplex from it. A call without layers is reported as expecting 1.
LayerMultiplex* createMultiplex(Arguments& args) {
    if (args.count() < 1) args.failCount(1);
    return LayerMultiplex::createWithArray(args.objects<Layer>("error in tolua_engine_LayerMultiplex_create \n"));
}

}  // namespace

void bindLayers(const Module& cc) {
    using Color = const Color4B&;
    bindLayer(cc);

    // Takes no arguments, a colour, or a colour with width and height; a colour with a width alone
    // matches no form. Layer is bound before this class, which names it as its base.
    Class<LayerColor, Layer>(cc, "LayerColor")
        .functionOverloads("create", reportedCount(1), form<>(&LayerColor::create), form<Color>(&LayerColor::create),
                           form<Color, float, float>(&LayerColor::create))
        .method("setBlendFunc", &setBlendFactors<LayerColor>)
        .method("changeWidth", &LayerColor::changeWidth)
        .method("changeHeight", &LayerColor::changeHeight)
        .method("changeWidthAndHeight", &LayerColor::changeWidthAndHeight);

    // Creation takes no colours or both, with the direction vector as an optional third argument.
    // A single colour fits no form here, although it does for LayerColor. The blend setter is not
    // repeated, since LayerColor is the base and already has one.
    Class<LayerGradient, LayerColor>(cc, "LayerGradient")
        .functionOverloads("create", reportedCount(3), form<>(&LayerGradient::create),
                           form<Color, Color>(&LayerGradient::create),
                           form<Color, Color, const Vec2&>(&LayerGradient::create))
        .method("getStartColor", &LayerGradient::getStartColor)
        .method("setStartColor", &LayerGradient::setStartColor)
        .method("getEndColor", &LayerGradient::getEndColor)
        .method("setEndColor", &LayerGradient::setEndColor)
        .method("getStartOpacity", &LayerGradient::getStartOpacity)
        .method("setStartOpacity", &LayerGradient::setStartOpacity)
        .method("getEndOpacity", &LayerGradient::getEndOpacity)
        .method("setEndOpacity", &LayerGradient::setEndOpacity)
        .method("getVector", &LayerGradient::getVector)
        .method("setVector", &LayerGradient::setVector)
        .method("isCompressedInterpolation", &LayerGradient::isCompressedInterpolation)
        .method("setCompressedInterpolation", &LayerGradient::setCompressedInterpolation);

    // Here create goes through the function above because it takes a varying number of layers,
    // which a fixed parameter list cannot express.
    Class<LayerMultiplex, Layer>(cc, "LayerMultiplex")
        .function("create", &createMultiplex)
        .method("addLayer", &LayerMultiplex::addLayer)
        .method("switchTo", &LayerMultiplex::switchTo)
        .method("switchToAndReleaseMe", &LayerMultiplex::switchToAndReleaseMe);
}

}  // namespace engine::lua
