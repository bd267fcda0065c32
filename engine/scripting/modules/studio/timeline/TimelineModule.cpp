/*
 * Binds two generations of studio animation into the Lua module ccs: timelines made of frames,
 * with the cache that creates their actions, and the older action objects with their own frame
 * classes and manager. The entry function opens the module once and passes it to four helpers, one
 * for each group of classes. Most names are tied directly to C++ members; small free functions and
 * a lambda step in where an overload must be picked, a failure reported or a script handler passed
 * on. Base classes such as Ref and Action come from registrations that have to run earlier.
 */
#include "engine/scripting/modules/studio/timeline/TimelineModule.h"

#include "engine/actions/InstantActions.h"
#include "engine/editor-support/studio/timeline/ActionTimelineCache.h"
#include "engine/editor-support/studio/timeline/ActionTimelineData.h"
#include "engine/editor-support/studio/ui-animation/ActionManagerEx.h"
#include "engine/scene/Node.h"
#include "engine/scripting/binding/Binding.h"

using namespace studio;
using namespace studio::timeline;

namespace engine::lua {
namespace {

// Declares one kind of frame with what the kinds have in common, a constructor without arguments
// and create, and returns the declaration so that the caller can chain the methods of that kind.
// Base is Frame unless the caller names another, as RotationSkewFrame does. A new kind needs a
// static create that is not overloaded, since its address is taken here without a cast.
template <class Kind, class Base = Frame>
Class<Kind, Base> frameClass(const Module& ccs, const char* name) {
    Class<Kind, Base> declared(ccs, name);
    // The type of declared depends on the template parameters, so the keyword template is needed
    // for the compiler to read constructor<> as a member template and not as a comparison.
    declared.template constructor<>().function("create", &Kind::create);
    return declared;
}

// Frame is declared first because the kinds below build on it. It gets neither a constructor nor
// create, so scripts make frames through a concrete kind or by cloning one. The setters for the
// node and the timeline are marked to accept nil.
void bindFrames(const Module& ccs) {
    Class<Frame, Ref>(ccs, "Frame")
        .method("clone", &Frame::clone)
        .method("apply", &Frame::apply)
        .method("getNode", &Frame::getNode)
        .method("setNode", &Frame::setNode, nullable(1))
        .method("getTimeline", &Frame::getTimeline)
        .method("setTimeline", &Frame::setTimeline, nullable(1))
        .method("getFrameIndex", &Frame::getFrameIndex)
        .method("setFrameIndex", &Frame::setFrameIndex)
        .method("isTween", &Frame::isTween)
        .method("setTween", &Frame::setTween)
        .method("isEnterWhenPassed", &Frame::isEnterWhenPassed);
    frameClass<VisibleFrame>(ccs, "VisibleFrame")
        .method("isVisible", &VisibleFrame::isVisible)
        .method("setVisible", &VisibleFrame::setVisible);
    // setNode is declared again although Frame already has it, which ties the name to
    // TextureFrame::setNode for objects of this kind. Dropping the line would leave them with the
    // entry made for Frame.
    frameClass<TextureFrame>(ccs, "TextureFrame")
        .method("setNode", &TextureFrame::setNode, nullable(1))
        .method("getTextureName", &TextureFrame::getTextureName)
        .method("setTextureName", &TextureFrame::setTextureName);
    frameClass<RotationFrame>(ccs, "RotationFrame")
        .method("getRotation", &RotationFrame::getRotation)
        .method("setRotation", &RotationFrame::setRotation);
    frameClass<SkewFrame>(ccs, "SkewFrame")
        .method("getSkewX", &SkewFrame::getSkewX)
        .method("setSkewX", &SkewFrame::setSkewX)
        .method("getSkewY", &SkewFrame::getSkewY)
        .method("setSkewY", &SkewFrame::setSkewY);
    // Adds no methods of its own: the skew getters and setters come from SkewFrame, so that class
    // has to be declared before this line.
    frameClass<RotationSkewFrame, SkewFrame>(ccs, "RotationSkewFrame");
    frameClass<PositionFrame>(ccs, "PositionFrame")
        .method("getPosition", &PositionFrame::getPosition)
        .method("setPosition", &PositionFrame::setPosition)
        .method("getX", &PositionFrame::getX)
        .method("setX", &PositionFrame::setX)
        .method("getY", &PositionFrame::getY)
        .method("setY", &PositionFrame::setY);
    frameClass<ScaleFrame>(ccs, "ScaleFrame")
        .method("setScale", &ScaleFrame::setScale)
        .method("getScaleX", &ScaleFrame::getScaleX)
        .method("setScaleX", &ScaleFrame::setScaleX)
        .method("getScaleY", &ScaleFrame::getScaleY)
        .method("setScaleY", &ScaleFrame::setScaleY);
    frameClass<AnchorPointFrame>(ccs, "AnchorPointFrame")
        .method("getAnchorPoint", &AnchorPointFrame::getAnchorPoint)
        .method("setAnchorPoint", &AnchorPointFrame::setAnchorPoint);
    frameClass<InnerActionFrame>(ccs, "InnerActionFrame")
        .method("getInnerActionType", &InnerActionFrame::getInnerActionType)
        .method("setInnerActionType", &InnerActionFrame::setInnerActionType)
        .method("getStartFrameIndex", &InnerActionFrame::getStartFrameIndex)
        .method("setStartFrameIndex", &InnerActionFrame::setStartFrameIndex);
    frameClass<ColorFrame>(ccs, "ColorFrame")
        .method("getAlpha", &ColorFrame::getAlpha)
        .method("setAlpha", &ColorFrame::setAlpha)
        .method("getColor", &ColorFrame::getColor)
        .method("setColor", &ColorFrame::setColor);
    frameClass<EventFrame>(ccs, "EventFrame")
        .method("init", &EventFrame::init)
        .method("getEvent", &EventFrame::getEvent)
        .method("setEvent", &EventFrame::setEvent);
    frameClass<ZOrderFrame>(ccs, "ZOrderFrame")
        .method("getZOrder", &ZOrderFrame::getZOrder)
        .method("setZOrder", &ZOrderFrame::setZOrder);
}

// Wraps Timeline::insertFrame so that its false answer becomes an argument error; on success the
// script gets nothing back. The script passes the frame first and the position second, and the
// count is checked before either is read.
void insertFrame(Timeline& timeline, Arguments& args) {
    args.expectCount(2, kMethodCountText);
    // Converting the position in a statement of its own puts it before the frame. As two
    // conversions inside one argument list, their order would be unspecified.
    const int position = args.get<int>(2);
    if (!timeline.insertFrame(args.get<Frame*>(1), position)) args.failInvalid();
}

// Covers the chain from a Timeline up to its ActionTimeline, and the cache that creates such
// actions. Scripts can walk it both ways: getTimelines and getFrames lead down, getActionTimeline
// and Frame's getTimeline lead back up. The setters for the upward links accept nil; addFrame,
// removeFrame, addTimeline and removeTimeline carry no such mark.
void bindTimelines(const Module& ccs) {
    Class<Timeline, Ref>(ccs, "Timeline")
        .constructor<>()
        .function("create", &Timeline::create)
        .method("clone", &Timeline::clone)
        .method("gotoFrame", &Timeline::gotoFrame)
        .method("stepToFrame", &Timeline::stepToFrame)
        .method("getFrames", &Timeline::getFrames)
        .method("addFrame", &Timeline::addFrame)
        .method("insertFrame", insertFrame)
        .method("removeFrame", &Timeline::removeFrame)
        .method("getActionTag", &Timeline::getActionTag)
        .method("setActionTag", &Timeline::setActionTag)
        .method("getNode", &Timeline::getNode)
        .method("setNode", &Timeline::setNode, nullable(1))
        .method("getActionTimeline", &Timeline::getActionTimeline)
        .method("setActionTimeline", &Timeline::setActionTimeline, nullable(1));

    Class<ActionTimelineData, Ref>(ccs, "ActionTimelineData")
        .function("create", &ActionTimelineData::create)
        .method("getActionTag", &ActionTimelineData::getActionTag)
        .method("setActionTag", &ActionTimelineData::setActionTag);

    // The four forms of gotoFrameAndPlay take one, two, three and four arguments, so the count
    // alone tells them apart: (0, 60, true) can only be the form with two ints and a bool. Keep
    // the counts distinct when adding a form. setFrameEventCallFunc goes through a lambda that
    // receives the script's function as a LuaHandler, and it brings its own count message, whose
    // two %d stand for the number received and the number expected, in that order.
    Class<ActionTimeline, Action>(ccs, "ActionTimeline")
        .constructor<>()
        .function("create", &ActionTimeline::create)
        .method("init", &ActionTimeline::init)
        .overloads("gotoFrameAndPlay", reportedCount(4), form<int>(&ActionTimeline::gotoFrameAndPlay),
                   form<int, bool>(&ActionTimeline::gotoFrameAndPlay),
                   form<int, int, bool>(&ActionTimeline::gotoFrameAndPlay),
                   form<int, int, int, bool>(&ActionTimeline::gotoFrameAndPlay))
        .method("gotoFrameAndPause", &ActionTimeline::gotoFrameAndPause)
        .method("pause", &ActionTimeline::pause)
        .method("resume", &ActionTimeline::resume)
        .method("isPlaying", &ActionTimeline::isPlaying)
        .method("getTimeSpeed", &ActionTimeline::getTimeSpeed)
        .method("setTimeSpeed", &ActionTimeline::setTimeSpeed)
        .method("getDuration", &ActionTimeline::getDuration)
        .method("setDuration", &ActionTimeline::setDuration)
        .method("getStartFrame", &ActionTimeline::getStartFrame)
        .method("getEndFrame", &ActionTimeline::getEndFrame)
        .method("getCurrentFrame", &ActionTimeline::getCurrentFrame)
        .method("setCurrentFrame", &ActionTimeline::setCurrentFrame)
        .method("getTimelines", &ActionTimeline::getTimelines)
        .method("addTimeline", &ActionTimeline::addTimeline)
        .method("removeTimeline", &ActionTimeline::removeTimeline)
        .method(
            "setFrameEventCallFunc",
            [](ActionTimeline& action, LuaHandler handler) { action.setFrameEventCallFunc(handler); },
            countText("'setFrameEventCallFunc' function of ActionTimeline has wrong number of arguments: %d, was "
                      "expecting %d\n"))
        .method("clearFrameEventCallFunc", &ActionTimeline::clearFrameEventCallFunc)
        .method("setLastFrameCallFunc", &ActionTimeline::setLastFrameCallFunc)  // From a script it only clears.
        .method("clearLastFrameCallFunc", &ActionTimeline::clearLastFrameCallFunc);

    using Cache = ActionTimelineCache;
    // createAction is a function on the class and needs no object, while createActionFromJson and
    // the FlatBuffers variants are methods, so a script has to call getInstance before using them.
    // The class is declared without a base.
    Class<Cache>(ccs, "ActionTimelineCache")
        .function("getInstance", &Cache::getInstance)
        .function("destroyInstance", &Cache::destroyInstance)
        .function("createAction", &Cache::createAction)
        .method("init", &Cache::init)
        .method("purge", &Cache::purge)
        .method("removeAction", &Cache::removeAction)
        .method("createActionFromJson", &Cache::createActionFromJson)
        .method("loadAnimationActionWithFile", &Cache::loadAnimationActionWithFile)
        .method("loadAnimationActionWithContent", &Cache::loadAnimationActionWithContent)
        .method("createActionWithFlatBuffersFile", &Cache::createActionWithFlatBuffersFile)
        .method("loadAnimationActionWithFlatBuffersFile", &Cache::loadAnimationActionWithFlatBuffersFile)
        .method("createActionWithFlatBuffersForSimulator", &Cache::createActionWithFlatBuffersForSimulator);
}

// ActionFrame::getAction is overloaded, so its bare address would be ambiguous in a binding; this
// function and the next give each overload a name of its own. The call is made on an ActionFrame
// reference, so the version of a subclass runs only where getAction is virtual.
ActionInterval* getAction(ActionFrame& frame, float duration) {
    return frame.getAction(duration);
}

// The form with a source frame. When a script passes nil for the source, the pointer is null here
// and goes on to the frame as it is.
ActionInterval* getActionFrom(ActionFrame& frame, float duration, ActionFrame* source) {
    return frame.getAction(duration, source);
}

// The base class offers both ways to build an action: getAction(0.5) uses the wrapper with the
// duration alone, getAction(0.5, other) the one with a source. The frame on which the method is
// called is not counted, so the duration is argument 1 and nullable(2) marks the source.
void bindActionFrames(const Module& ccs) {
    Class<ActionFrame, Ref>(ccs, "ActionFrame")
        .constructor<>()
        .overloads("getAction", reportedCount(1), getAction, formOf(getActionFrom, nullable(2)))
        .method("getFrameType", &ActionFrame::getFrameType)
        .method("setFrameType", &ActionFrame::setFrameType)
        .method("getFrameTime", &ActionFrame::getFrameTime)
        .method("setFrameTime", &ActionFrame::setFrameTime)
        .method("getFrameIndex", &ActionFrame::getFrameIndex)
        .method("setFrameIndex", &ActionFrame::setFrameIndex)
        .method("getEasingType", &ActionFrame::getEasingType)
        .method("setEasingType", &ActionFrame::setEasingType)
        .method("setEasingParameter", &ActionFrame::setEasingParameter);
    // getAction is declared again for this subclass, with the duration as its one argument; the
    // scale, fade and tint frames do the same. One wrapper can serve them all because each of
    // these classes converts to ActionFrame.
    Class<ActionMoveFrame, ActionFrame>(ccs, "ActionMoveFrame")
        .constructor<>()
        .method("getAction", getAction)
        .method("getPosition", &ActionMoveFrame::getPosition)
        .method("setPosition", &ActionMoveFrame::setPosition);
    Class<ActionScaleFrame, ActionFrame>(ccs, "ActionScaleFrame")
        .constructor<>()
        .method("getAction", getAction)
        .method("getScaleX", &ActionScaleFrame::getScaleX)
        .method("setScaleX", &ActionScaleFrame::setScaleX)
        .method("getScaleY", &ActionScaleFrame::getScaleY)
        .method("setScaleY", &ActionScaleFrame::setScaleY);
    // Repeats both forms of getAction, where the other subclasses repeat just one, so a rotation
    // frame also takes a source frame, or nil, after the duration.
    Class<ActionRotationFrame, ActionFrame>(ccs, "ActionRotationFrame")
        .constructor<>()
        .overloads("getAction", reportedCount(1), getAction, formOf(getActionFrom, nullable(2)))
        .method("getRotation", &ActionRotationFrame::getRotation)
        .method("setRotation", &ActionRotationFrame::setRotation);
    Class<ActionFadeFrame, ActionFrame>(ccs, "ActionFadeFrame")
        .constructor<>()
        .method("getAction", getAction)
        .method("getOpacity", &ActionFadeFrame::getOpacity)
        .method("setOpacity", &ActionFadeFrame::setOpacity);
    Class<ActionTintFrame, ActionFrame>(ccs, "ActionTintFrame")
        .constructor<>()
        .method("getAction", getAction)
        .method("getColor", &ActionTintFrame::getColor)
        .method("setColor", &ActionTintFrame::setColor);
}

// For ActionObject, play() and play(nil) are different calls: the first reaches the overload
// without parameters, the second the CallFunc overload with a null pointer.
void bindUIAnimations(const Module& ccs) {
    // Tracks have no Lua class, so nil is all that scripts can pass for one.
    Class<ActionObject, Ref>(ccs, "ActionObject")
        .constructor<>()
        .method("getName", &ActionObject::getName)
        .method("setName", &ActionObject::setName)
        .method("getLoop", &ActionObject::getLoop)
        .method("setLoop", &ActionObject::setLoop)
        .method("getUnitTime", &ActionObject::getUnitTime)
        .method("setUnitTime", &ActionObject::setUnitTime)
        .method("getCurrentTime", &ActionObject::getCurrentTime)
        .method("setCurrentTime", &ActionObject::setCurrentTime)
        .method("getTotalTime", &ActionObject::getTotalTime)
        .method("isPlaying", &ActionObject::isPlaying)
        .method("addActionNode", &ActionObject::addActionNode, nullable(1))
        .method("removeActionNode", &ActionObject::removeActionNode, nullable(1))
        .overloads("play", reportedCount(0), form<>(&ActionObject::play),
                   form<CallFunc*>(&ActionObject::play, nullable(1)))
        .method("pause", &ActionObject::pause)
        .method("stop", &ActionObject::stop)
        .method("updateToFrameByTime", &ActionObject::updateToFrameByTime)
        .method("simulationActionUpdate", &ActionObject::simulationActionUpdate);

    using Name = const std::string&;
    // The two forms of playActionByName differ in count: two texts, or two texts and a CallFunc,
    // which is argument 3 and may be nil. reportedCount(2) sets the number named in a count error,
    // although three arguments fit as well.
    Class<ActionManagerEx, Ref>(ccs, "ActionManagerEx")
        .function("getInstance", &ActionManagerEx::getInstance)
        .function("destroyInstance", &ActionManagerEx::destroyInstance)
        .method("getActionByName", &ActionManagerEx::getActionByName)
        .overloads("playActionByName", reportedCount(2), form<Name, Name>(&ActionManagerEx::playActionByName),
                   form<Name, Name, CallFunc*>(&ActionManagerEx::playActionByName, nullable(3)))
        .method("releaseActions", &ActionManagerEx::releaseActions);
}

}  // namespace

void registerTimelines(lua_State* L) {
    Module ccs(L, "ccs", "lua_engine_studio");
    ccs.familyStyle({nilIsNull()});
    // No helper uses a class of another helper as a base, so the order that matters lies inside
    // them: Frame, SkewFrame and ActionFrame each come ahead of the classes that derive from them.
    bindFrames(ccs);
    bindTimelines(ccs);
    bindActionFrames(ccs);
    bindUIAnimations(ccs);
}

}  // namespace engine::lua
