/*
 * Exposes the engine's extension controls to Lua as classes of the module it is given.
 * bindExtensionControls runs one binder after another, Control first, because the other classes
 * name it as their base; Control itself builds on Layer, which has to be declared before. Most
 * entries are plain pointers to C++ members. Hand-written code is kept for the event handlers,
 * which read their arguments themselves and pass a bit mask to the helpers in ControlHandlers.h,
 * and for the switch, whose shorter calls need wrappers. The binders hold no state of their own.
 */
#include "engine/events/Event.h"
#include "engine/events/Touch.h"
#include "engine/extension-controls/ControlButton.h"
#include "engine/extension-controls/ControlPotentiometer.h"
#include "engine/extension-controls/ControlSlider.h"
#include "engine/extension-controls/ControlStepper.h"
#include "engine/extension-controls/ControlSwitch.h"
#include "engine/extension-controls/pickers/ControlColourPicker.h"
#include "engine/renderer/textures/SpriteFrame.h"
#include "engine/scripting/modules/extension-controls/ControlHandlers.h"
#include "engine/scripting/modules/extension-controls/ExtensionBindings.h"
#include "engine/ui/Scale9Sprite.h"

namespace engine::lua {
namespace {

using namespace extension;
using Text = const std::string&;
using ui::Scale9Sprite;

// Stores one script function for each event of a mask. Script argument 1 is the function and
// argument 2 the mask, in which bit n stands for the handler type n places after
// CONTROL_TOUCH_DOWN. Mask 5 has bits 0 and 2 set, so the function is stored for
// CONTROL_TOUCH_DOWN and for the type two places after it, both under one id.
void registerControlEventHandler(Control& control, Arguments& args) {
    // The count is checked before an argument is read. The text takes the method's name, the count
    // given and the count expected, in that order, so a changed text has to keep these three
    // placeholders.
    args.expectCount(2, "%s function of Control has wrong number of arguments: %d, was expecting %d\n");
    // A mask that can't be read as an integer becomes 0, which has no event bit set.
    setControlHandlers(control, args.get<LuaHandler>(1), args.find<int>(2).value_or(0));
}

// Removes at most one handler per call, the one for the lowest bit set in the mask. Mask 6 has
// bits 1 and 2 set, so only the entry one place after CONTROL_TOUCH_DOWN is removed and the entry
// for bit 2 stays. If both were registered together they share an id, so the function is gone for
// both all the same.
void unregisterControlEventHandler(Control& control, Arguments& args) {
    args.expectCount(1, "%s function of Control  has wrong number of arguments: %d, was expecting %d\n");
    // Without a readable mask the value is 0; the search then finds no set bit and removes
    // nothing.
    removeLowestControlHandler(control, args.find<int>(1).value_or(0));
}

// Binds what the controls share. Some names, such as setEnabled and needsLayout, are bound again
// by derived classes with pointers to their own members, so a change of signature here has to be
// checked there too.
void bindControl(const Module& cc) {
    // The positions in nullable count the script's arguments from 1, without self, and mark those
    // that may be nil. In the four touch methods that is the second one, the event, so a script
    // can call them with a touch alone and nil after it, but the touch has to be an object.
    Class<Control, Layer>(cc, "Control")
        .function("create", &Control::create)
        .method("isEnabled", &Control::isEnabled)
        .method("setEnabled", &Control::setEnabled)
        .method("isSelected", &Control::isSelected)
        .method("setSelected", &Control::setSelected)
        .method("isHighlighted", &Control::isHighlighted)
        .method("setHighlighted", &Control::setHighlighted)
        .method("getState", &Control::getState)
        .method("needsLayout", &Control::needsLayout)
        .method("sendActionsForControlEvents", &Control::sendActionsForControlEvents)
        .method("hasVisibleParents", &Control::hasVisibleParents)
        .method("isTouchInside", &Control::isTouchInside)
        .method("getTouchLocation", &Control::getTouchLocation)
        .method("onTouchBegan", &Control::onTouchBegan, nullable(2))
        .method("onTouchMoved", &Control::onTouchMoved, nullable(2))
        .method("onTouchEnded", &Control::onTouchEnded, nullable(2))
        .method("onTouchCancelled", &Control::onTouchCancelled, nullable(2))
        .method("registerControlEventHandler", &registerControlEventHandler)
        .method("unregisterControlEventHandler", &unregisterControlEventHandler);
}

// Binds the button. The setters that take a label, sprite or sprite frame allow nil for it; in
// those ending in ForState the object is argument 1, so the state that follows it still has to be
// given.
void bindButton(const Module& cc) {
    // A plain pointer to the overloaded create would be ambiguous, so each form names the
    // parameter types of one overload. The forms take 0, 1, 2 and 3 arguments, so the count alone
    // tells them apart: create(nil, sprite) has two and fits the Node and Scale9Sprite form, where
    // either may be nil. A further overload with one of these counts would have to be told apart
    // by type.
    Class<ControlButton, Control>(cc, "ControlButton")
        .functionOverloads("create", reportedCount(3), form<>(&ControlButton::create),
                           form<Scale9Sprite*>(&ControlButton::create, nullable(1)),
                           form<Node*, Scale9Sprite*>(&ControlButton::create, nullable(1, 2)),
                           form<Text, Text, float>(&ControlButton::create))
        .method("setEnabled", &ControlButton::setEnabled)
        .method("setSelected", &ControlButton::setSelected)
        .method("setHighlighted", &ControlButton::setHighlighted)
        .method("isPushed", &ControlButton::isPushed)
        .method("needsLayout", &ControlButton::needsLayout)
        .method("getTitleForState", &ControlButton::getTitleForState)
        .method("setTitleForState", &ControlButton::setTitleForState)
        .method("getTitleColorForState", &ControlButton::getTitleColorForState)
        .method("setTitleColorForState", &ControlButton::setTitleColorForState)
        .method("getTitleLabelForState", &ControlButton::getTitleLabelForState)
        .method("setTitleLabelForState", &ControlButton::setTitleLabelForState, nullable(1))
        .method("getTitleTTFForState", &ControlButton::getTitleTTFForState)
        .method("setTitleTTFForState", &ControlButton::setTitleTTFForState)
        .method("getTitleTTFSizeForState", &ControlButton::getTitleTTFSizeForState)
        .method("setTitleTTFSizeForState", &ControlButton::setTitleTTFSizeForState)
        .method("getTitleBMFontForState", &ControlButton::getTitleBMFontForState)
        .method("setTitleBMFontForState", &ControlButton::setTitleBMFontForState)
        .method("getBackgroundSpriteForState", &ControlButton::getBackgroundSpriteForState)
        .method("setBackgroundSpriteForState", &ControlButton::setBackgroundSpriteForState, nullable(1))
        .method("setBackgroundSpriteFrameForState", &ControlButton::setBackgroundSpriteFrameForState, nullable(1))
        .method("getCurrentTitle", &ControlButton::getCurrentTitle)
        .method("getCurrentTitleColor", &ControlButton::getCurrentTitleColor)
        .method("getTitleLabel", &ControlButton::getTitleLabel)
        .method("setTitleLabel", &ControlButton::setTitleLabel, nullable(1))
        .method("getBackgroundSprite", &ControlButton::getBackgroundSprite)
        .method("setBackgroundSprite", &ControlButton::setBackgroundSprite, nullable(1))
        .method("doesAdjustBackgroundImage", &ControlButton::doesAdjustBackgroundImage)
        .method("setAdjustBackgroundImage", &ControlButton::setAdjustBackgroundImage)
        .method("getPreferredSize", &ControlButton::getPreferredSize)
        .method("setPreferredSize", &ControlButton::setPreferredSize)
        .method("getHorizontalOrigin", &ControlButton::getHorizontalOrigin)
        .method("getVerticalMargin", &ControlButton::getVerticalMargin)
        .method("setMargins", &ControlButton::setMargins)
        .method("getLabelAnchorPoint", &ControlButton::getLabelAnchorPoint)
        .method("setLabelAnchorPoint", &ControlButton::setLabelAnchorPoint)
        .method("getZoomOnTouchDown", &ControlButton::getZoomOnTouchDown)
        .method("setZoomOnTouchDown", &ControlButton::setZoomOnTouchDown)
        .method("getScaleRatio", &ControlButton::getScaleRatio)
        .method("setScaleRatio", &ControlButton::setScaleRatio);
}

// Binds the slider. A script either gets one from create, or constructs it without arguments and
// then calls initWithSprites.
void bindSlider(const Module& cc) {
    // Two forms of create take three arguments and two take four, so here the types have to
    // decide: three strings fit the text form, three sprites the sprite form. Only the sprite
    // forms are marked to allow nil, and they do so in every position. initWithSprites has no text
    // forms, so a count of 3 or 4 settles it. reportedCount holds a single number, 4 for create
    // and 3 for initWithSprites, though both names accept either count.
    Class<ControlSlider, Control>(cc, "ControlSlider")
        .constructor<>()
        .functionOverloads(
            "create", reportedCount(4), form<Sprite*, Sprite*, Sprite*>(&ControlSlider::create, nullable(1, 2, 3)),
            form<Text, Text, Text>(&ControlSlider::create), form<Text, Text, Text, Text>(&ControlSlider::create),
            form<Sprite*, Sprite*, Sprite*, Sprite*>(&ControlSlider::create, nullable(1, 2, 3, 4)))
        .overloads("initWithSprites", reportedCount(3),
                   form<Sprite*, Sprite*, Sprite*>(&ControlSlider::initWithSprites, nullable(1, 2, 3)),
                   form<Sprite*, Sprite*, Sprite*, Sprite*>(&ControlSlider::initWithSprites, nullable(1, 2, 3, 4)))
        .method("getValue", &ControlSlider::getValue)
        .method("setValue", &ControlSlider::setValue)
        .method("getMinimumValue", &ControlSlider::getMinimumValue)
        .method("setMinimumValue", &ControlSlider::setMinimumValue)
        .method("getMaximumValue", &ControlSlider::getMaximumValue)
        .method("setMaximumValue", &ControlSlider::setMaximumValue)
        .method("getMinimumAllowedValue", &ControlSlider::getMinimumAllowedValue)
        .method("setMinimumAllowedValue", &ControlSlider::setMinimumAllowedValue)
        .method("getMaximumAllowedValue", &ControlSlider::getMaximumAllowedValue)
        .method("setMaximumAllowedValue", &ControlSlider::setMaximumAllowedValue)
        .method("getBackgroundSprite", &ControlSlider::getBackgroundSprite)
        .method("setBackgroundSprite", &ControlSlider::setBackgroundSprite, nullable(1))
        .method("getProgressSprite", &ControlSlider::getProgressSprite)
        .method("setProgressSprite", &ControlSlider::setProgressSprite, nullable(1))
        .method("getThumbSprite", &ControlSlider::getThumbSprite)
        .method("setThumbSprite", &ControlSlider::setThumbSprite, nullable(1))
        .method("getSelectedThumbSprite", &ControlSlider::getSelectedThumbSprite)
        .method("setSelectedThumbSprite", &ControlSlider::setSelectedThumbSprite, nullable(1))
        .method("setEnabled", &ControlSlider::setEnabled)
        .method("needsLayout", &ControlSlider::needsLayout)
        .method("isTouchInside", &ControlSlider::isTouchInside)
        .method("locationFromTouch", &ControlSlider::locationFromTouch);
}

// Binds the potentiometer. The drag steps potentiometerBegan, potentiometerMoved and
// potentiometerEnded and the two geometry helpers are open to scripts as well, so changing their
// parameters changes the script interface.
void bindPotentiometer(const Module& cc) {
    using Knob = ControlPotentiometer;
    // The init method allows nil for all three of its objects, whereas create has no nullable
    // list. Both are bound as plain pointers, which works only while neither name is overloaded;
    // once one is, the wanted overload has to be picked with form.
    Class<Knob, Control>(cc, "ControlPotentiometer")
        .constructor<>()
        .method("initWithTrackSprite_ProgressTimer_ThumbSprite", &Knob::initWithTrackSprite_ProgressTimer_ThumbSprite,
                nullable(1, 2, 3))
        .function("create", &Knob::create)
        .method("getValue", &Knob::getValue)
        .method("setValue", &Knob::setValue)
        .method("getMinimumValue", &Knob::getMinimumValue)
        .method("setMinimumValue", &Knob::setMinimumValue)
        .method("getMaximumValue", &Knob::getMaximumValue)
        .method("setMaximumValue", &Knob::setMaximumValue)
        .method("getThumbSprite", &Knob::getThumbSprite)
        .method("setThumbSprite", &Knob::setThumbSprite, nullable(1))
        .method("getProgressTimer", &Knob::getProgressTimer)
        .method("setProgressTimer", &Knob::setProgressTimer, nullable(1))
        .method("getPreviousLocation", &Knob::getPreviousLocation)
        .method("setPreviousLocation", &Knob::setPreviousLocation)
        .method("distanceBetweenPointAndPoint", &Knob::distanceBetweenPointAndPoint)
        .method("angleInDegreesBetweenLineFromPoint_toPoint_toLineFromPoint_toPoint",
                &Knob::angleInDegreesBetweenLineFromPoint_toPoint_toLineFromPoint_toPoint)
        .method("potentiometerBegan", &Knob::potentiometerBegan)
        .method("potentiometerMoved", &Knob::potentiometerMoved)
        .method("potentiometerEnded", &Knob::potentiometerEnded);
}

// Binds the stepper. The minimum, maximum, step and wrapping have setters but no getters here, so
// a script that needs them later has to remember what it set.
void bindStepper(const Module& cc) {
    // Creation and initialisation take the same pair, the minus sprite and then the plus sprite,
    // and either may be nil. The four setters for sprites and labels allow nil too.
    Class<ControlStepper, Control>(cc, "ControlStepper")
        .constructor<>()
        .function("create", &ControlStepper::create, nullable(1, 2))
        .method("initWithMinusSpriteAndPlusSprite", &ControlStepper::initWithMinusSpriteAndPlusSprite, nullable(1, 2))
        .method("getValue", &ControlStepper::getValue)
        .method("setValue", &ControlStepper::setValue)
        .method("setValueWithSendingEvent", &ControlStepper::setValueWithSendingEvent)
        .method("setMinimumValue", &ControlStepper::setMinimumValue)
        .method("setMaximumValue", &ControlStepper::setMaximumValue)
        .method("setStepValue", &ControlStepper::setStepValue)
        .method("setWraps", &ControlStepper::setWraps)
        .method("isContinuous", &ControlStepper::isContinuous)
        .method("getMinusSprite", &ControlStepper::getMinusSprite)
        .method("setMinusSprite", &ControlStepper::setMinusSprite, nullable(1))
        .method("getPlusSprite", &ControlStepper::getPlusSprite)
        .method("setPlusSprite", &ControlStepper::setPlusSprite, nullable(1))
        .method("getMinusLabel", &ControlStepper::getMinusLabel)
        .method("setMinusLabel", &ControlStepper::setMinusLabel, nullable(1))
        .method("getPlusLabel", &ControlStepper::getPlusLabel)
        .method("setPlusLabel", &ControlStepper::setPlusLabel, nullable(1))
        .method("startAutorepeat", &ControlStepper::startAutorepeat)
        .method("stopAutorepeat", &ControlStepper::stopAutorepeat)
        .method("update", &ControlStepper::update)
        .method("updateLayoutUsingTouchLocation", &ControlStepper::updateLayoutUsingTouchLocation);
}

// Binds the switch, which scripts can build with four arguments or with six.
void bindSwitch(const Module& cc) {
    // A function pointer carries no default arguments, so calling ControlSwitch::create through
    // one needs all six. This wrapper calls it by name with four and lets C++ fill in the other
    // two.
    const auto create = [](Sprite* mask, Sprite* on, Sprite* off, Sprite* thumb) {
        return ControlSwitch::create(mask, on, off, thumb);
    };
    // The same wrapper for the init method. The switch comes first because the lambda is no
    // member; it is not counted among the script's arguments, so nullable(1, 2, 3, 4) below means
    // the four sprites.
    const auto init = [](ControlSwitch& self, Sprite* mask, Sprite* on, Sprite* off, Sprite* thumb) {
        return self.initWithMaskSprite(mask, on, off, thumb);
    };
    // Both creation and initialisation accept 4 or 6 arguments, told apart by the count; 5 fits
    // neither form. setOn has a single form, whose last argument is filled by defaults(false): a
    // script's setOn(true) arrives as setOn(true, false).
    Class<ControlSwitch, Control>(cc, "ControlSwitch")
        .constructor<>()
        .functionOverloads("create", reportedCount(6), formOf(&ControlSwitch::create, nullable(1, 2, 3, 4, 5, 6)),
                           formOf(create, nullable(1, 2, 3, 4)))
        .overloads("initWithMaskSprite", reportedCount(4), formOf(init, nullable(1, 2, 3, 4)),
                   formOf(&ControlSwitch::initWithMaskSprite, nullable(1, 2, 3, 4, 5, 6)))
        .overloads("setOn", reportedCount(2), formOf(&ControlSwitch::setOn, defaults(false)))
        .method("isOn", &ControlSwitch::isOn)
        .method("hasMoved", &ControlSwitch::hasMoved)
        .method("setEnabled", &ControlSwitch::setEnabled)
        .method("locationFromTouch", &ControlSwitch::locationFromTouch);
}

// Binds the three pickers. Each derives directly from Control and none from another, so their
// order here is free.
void bindPickers(const Module& cc) {
    // The target, argument 1 of create and initWithTargetAndPos, may be nil, but the position
    // after it has to be given.
    Class<ControlHuePicker, Control>(cc, "ControlHuePicker")
        .constructor<>()
        .function("create", &ControlHuePicker::create, nullable(1))
        .method("initWithTargetAndPos", &ControlHuePicker::initWithTargetAndPos, nullable(1))
        .method("getHue", &ControlHuePicker::getHue)
        .method("setHue", &ControlHuePicker::setHue)
        .method("getHuePercentage", &ControlHuePicker::getHuePercentage)
        .method("setHuePercentage", &ControlHuePicker::setHuePercentage)
        .method("getBackground", &ControlHuePicker::getBackground)
        .method("setBackground", &ControlHuePicker::setBackground, nullable(1))
        .method("getSlider", &ControlHuePicker::getSlider)
        .method("setSlider", &ControlHuePicker::setSlider, nullable(1))
        .method("getStartPos", &ControlHuePicker::getStartPos)
        .method("setEnabled", &ControlHuePicker::setEnabled);

    using SquarePicker = ControlSaturationBrightnessPicker;
    // Saturation and brightness can only be read here: once the picker is initialised, setEnabled
    // is the one setter this class binds.
    Class<SquarePicker, Control>(cc, "ControlSaturationBrightnessPicker")
        .constructor<>()
        .function("create", &SquarePicker::create, nullable(1))
        .method("initWithTargetAndPos", &SquarePicker::initWithTargetAndPos, nullable(1))
        .method("getSaturation", &SquarePicker::getSaturation)
        .method("getBrightness", &SquarePicker::getBrightness)
        .method("getBackground", &SquarePicker::getBackground)
        .method("getOverlay", &SquarePicker::getOverlay)
        .method("getShadow", &SquarePicker::getShadow)
        .method("getSlider", &SquarePicker::getSlider)
        .method("getStartPos", &SquarePicker::getStartPos)
        .method("setEnabled", &SquarePicker::setEnabled);

    // Scripts call these methods by the quoted names, so the lower-case c in getcolourPicker and
    // setcolourPicker is part of the script interface. The two ValueChanged methods can be called
    // by a script as well, with nil as their first argument.
    Class<ControlColourPicker, Control>(cc, "ControlColourPicker")
        .constructor<>()
        .function("create", &ControlColourPicker::create)
        .method("init", &ControlColourPicker::init)
        .method("setColor", &ControlColourPicker::setColor)
        .method("setEnabled", &ControlColourPicker::setEnabled)
        .method("getcolourPicker", &ControlColourPicker::getcolourPicker)
        .method("setcolourPicker", &ControlColourPicker::setcolourPicker, nullable(1))
        .method("getHuePicker", &ControlColourPicker::getHuePicker)
        .method("setHuePicker", &ControlColourPicker::setHuePicker, nullable(1))
        .method("getBackground", &ControlColourPicker::getBackground)
        .method("setBackground", &ControlColourPicker::setBackground, nullable(1))
        .method("hueSliderValueChanged", &ControlColourPicker::hueSliderValueChanged, nullable(1))
        .method("colourSliderValueChanged", &ControlColourPicker::colourSliderValueChanged, nullable(1));
}

}  // namespace

// The one entry point of these bindings; the binders above are local to this source file.
void bindExtensionControls(const Module& cc) {
    // Control has to come first, as the base of every class that follows. The remaining calls
    // don't depend on each other, since none of their classes derives from another's.
    bindControl(cc);
    bindButton(cc);
    bindSlider(cc);
    bindPotentiometer(cc);
    bindStepper(cc);
    bindSwitch(cc);
    bindPickers(cc);
}

}  // namespace engine::lua
