/*
 * Binds the classes that run the frame loop to names scripts can call: director, views, timers,
 * scheduler, application and device. Most entries pair a script name directly with a C++ member,
 * while small adapters stand in where arguments or results need converting. `registerMainLoop`
 * opens the `cc` module once and passes it to the four bind functions, which keep no state of
 * their own.
 */
#include "engine/scripting/modules/main-loop/MainLoopModule.h"

#include "engine/actions/ActionManager.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/Touch.h"
#include "engine/main-loop/Application.h"
#include "engine/main-loop/Director.h"
#include "engine/main-loop/GLViewImpl.h"
#include "engine/main-loop/Scheduler.h"
#include "engine/main-loop/Timer.h"
#include "engine/platform/Device.h"
#include "engine/renderer/textures/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scripting/binding/Binding.h"
#include "engine/scripting/modules/foundation/ObjectHandlers.h"

namespace engine::lua {
namespace {

// The entries pass bare member addresses, so each method named here must have a single overload:
// the address of an overloaded one does not say which is meant. `end` is a keyword in Lua and
// `director:end()` does not parse, whereas `director:endToLua()` does; failures are still reported
// under `end`.
void bindDirector(const Module& cc) {
    // `setNotificationNode` is the one entry marked nullable, so nil is let through as a null
    // node. The other setters that take an object, such as `setScheduler` and `setOpenGLView`,
    // carry no such mark.
    Class<Director>(cc, "Director")
        .function("getInstance", &Director::getInstance)
        .method("init", &Director::init)
        .method("setDefaultValues", &Director::setDefaultValues)
        .method("mainLoop", &Director::mainLoop)
        .method("drawScene", &Director::drawScene)
        .method("endToLua", &Director::end, reportedAs("end"))
        .method("startAnimation", &Director::startAnimation)
        .method("stopAnimation", &Director::stopAnimation)
        .method("getAnimationInterval", &Director::getAnimationInterval)
        .method("setAnimationInterval", &Director::setAnimationInterval)
        .method("pause", &Director::pause)
        .method("resume", &Director::resume)
        .method("isPaused", &Director::isPaused)
        .method("getDeltaTime", &Director::getDeltaTime)
        .method("getTotalFrames", &Director::getTotalFrames)
        .method("isNextDeltaTimeZero", &Director::isNextDeltaTimeZero)
        .method("setNextDeltaTimeZero", &Director::setNextDeltaTimeZero)
        .method("getRunningScene", &Director::getRunningScene)
        .method("runWithScene", &Director::runWithScene)
        .method("pushScene", &Director::pushScene)
        .method("replaceScene", &Director::replaceScene)
        .method("popScene", &Director::popScene)
        .method("popToRootScene", &Director::popToRootScene)
        .method("popToSceneStackLevel", &Director::popToSceneStackLevel)
        .method("isSendCleanupToScene", &Director::isSendCleanupToScene)
        .method("getNotificationNode", &Director::getNotificationNode)
        .method("setNotificationNode", &Director::setNotificationNode, nullable(1))
        .method("getOpenGLView", &Director::getOpenGLView)
        .method("setOpenGLView", &Director::setOpenGLView)
        .method("getWinSize", &Director::getWinSize)
        .method("getWinSizeInPixels", &Director::getWinSizeInPixels)
        .method("getVisibleSize", &Director::getVisibleSize)
        .method("getVisibleOrigin", &Director::getVisibleOrigin)
        .method("getContentScaleFactor", &Director::getContentScaleFactor)
        .method("setContentScaleFactor", &Director::setContentScaleFactor)
        .method("getZEye", &Director::getZEye)
        .method("convertToGL", &Director::convertToGL)
        .method("convertToUI", &Director::convertToUI)
        .method("setGLDefaultValues", &Director::setGLDefaultValues)
        .method("setAlphaBlending", &Director::setAlphaBlending)
        .method("setDepthTest", &Director::setDepthTest)
        .method("setViewport", &Director::setViewport)
        .method("setProjection", &Director::setProjection)
        .method("pushMatrix", &Director::pushMatrix)
        .method("popMatrix", &Director::popMatrix)
        .method("loadIdentityMatrix", &Director::loadIdentityMatrix)
        .method("loadMatrix", &Director::loadMatrix)
        .method("multiplyMatrix", &Director::multiplyMatrix)
        .method("getMatrix", &Director::getMatrix)
        .method("resetMatrixStack", &Director::resetMatrixStack)
        .method("getScheduler", &Director::getScheduler)
        .method("setScheduler", &Director::setScheduler)
        .method("getActionManager", &Director::getActionManager)
        .method("setActionManager", &Director::setActionManager)
        .method("getEventDispatcher", &Director::getEventDispatcher)
        .method("setEventDispatcher", &Director::setEventDispatcher)
        .method("getTextureCache", &Director::getTextureCache)
        .method("purgeCachedData", &Director::purgeCachedData)
        .method("isDisplayStats", &Director::isDisplayStats)
        .method("setDisplayStats", &Director::setDisplayStats)
        .method("getFrameRate", &Director::getFrameRate)
        .method("getSecondsPerFrame", &Director::getSecondsPerFrame);
}

// The result is a function that puts its own value on the Lua stack. Nothing is converted until
// the binding runs it with the state.
auto getGLContextAttrs() {
    return Pushed{[](lua_State* L) {
        // The attributes are read when the result is pushed, into a local copy that the table is
        // then filled from.
        const GLContextAttrs attrs = GLView::getGLContextAttrs();
        // The table stays on the stack as the result; the lambda itself returns nothing. The keys
        // are what scripts index, so with 24 depth bits `attrs.depthBits` is 24. Renaming a key
        // breaks scripts without any error at compile time.
        Table::create(L)
            .set("redBits", attrs.redBits)
            .set("greenBits", attrs.greenBits)
            .set("blueBits", attrs.blueBits)
            .set("alphaBits", attrs.alphaBits)
            .set("depthBits", attrs.depthBits)
            .set("stencilBits", attrs.stencilBits);
    }};
}

// `function` entries are called on the class, `method` entries on a view. `setGLContextAttrs` has
// an empty body, so a call leaves the attributes that `getGLContextAttrs` reads as they were. The
// entry `end` is a Lua keyword, so scripts reach it by index, as in `view["end"](view)`.
void bindViews(const Module& cc) {
    Class<GLView, Ref>(cc, "GLView")
        .function("getGLContextAttrs", &getGLContextAttrs)
        .function("setGLContextAttrs", [](Unconvertible) {})
        .method("end", &GLView::end)
        .method("isOpenGLReady", &GLView::isOpenGLReady)
        .method("swapBuffers", &GLView::swapBuffers)
        .method("setIMEKeyboardState", &GLView::setIMEKeyboardState)
        .method("windowShouldClose", &GLView::windowShouldClose)
        .method("pollEvents", &GLView::pollEvents)
        .method("getFrameZoomFactor", &GLView::getFrameZoomFactor)
        .method("setFrameZoomFactor", &GLView::setFrameZoomFactor)
        .method("getContentScaleFactor", &GLView::getContentScaleFactor)
        .method("setContentScaleFactor", &GLView::setContentScaleFactor)
        .method("getRetinaFactor", &GLView::getRetinaFactor)
        .method("isRetinaDisplay", &GLView::isRetinaDisplay)
        .method("getViewName", &GLView::getViewName)
        .method("setViewName", &GLView::setViewName)
        .method("getFrameSize", &GLView::getFrameSize)
        .method("setFrameSize", &GLView::setFrameSize)
        .method("getDesignResolutionSize", &GLView::getDesignResolutionSize)
        .method("setDesignResolutionSize", &GLView::setDesignResolutionSize)
        .method("getResolutionPolicy", &GLView::getResolutionPolicy)
        .method("getScaleX", &GLView::getScaleX)
        .method("getScaleY", &GLView::getScaleY)
        .method("getViewPortRect", &GLView::getViewPortRect)
        .method("getVisibleRect", &GLView::getVisibleRect)
        .method("getVisibleSize", &GLView::getVisibleSize)
        .method("getVisibleOrigin", &GLView::getVisibleOrigin)
        .method("setViewPortInPoints", &GLView::setViewPortInPoints)
        .method("setScissorInPoints", &GLView::setScissorInPoints)
        .method("isScissorEnabled", &GLView::isScissorEnabled)
        .method("getScissorRect", &GLView::getScissorRect)
        .method("getAllTouches", &GLView::getAllTouches);
    // Declared after GLView, which it names as its base. It adds just the three ways to create a
    // view; scripts use the result through the methods above. If the last argument of
    // `createWithRect` is left out, 1 is passed.
    Class<GLViewImpl, GLView>(cc, "GLViewImpl")
        .function("createWithRect", &GLViewImpl::createWithRect, defaults(1))
        .function("create", &GLViewImpl::create)
        .function("createWithFullScreen", &GLViewImpl::createWithFullScreen);
}

// Adapter between a Lua function and the scheduler, which knows script callbacks by number. A call
// with (callback, 0.5, false) schedules a new handler id with an interval of 0.5 and false as the
// last argument. The scheduler's own number for the entry goes back to the script, which needs it
// for `unscheduleScriptEntry`; it is not the handler id.
unsigned scheduleScriptFunc(Scheduler& scheduler, Arguments& args) {
    // The count is checked ahead of `newHandlerId`, so that a call with the wrong number of
    // arguments is caught before an id is made for it.
    args.expectCount(3);
    const int handler = newHandlerId(args.get<LuaHandler>(1).id());
    // The interval is read leniently: a second argument that is not a number becomes 0 instead of
    // an error. The function in the first place is fetched with `get` and has no such fallback.
    return scheduler.scheduleScriptFunc(handler, args.find<float>(2).value_or(0), args.isTrue(3));
}

// Timer has no constructor entry, so this declaration gives scripts no way to make one. Scheduler
// has an empty constructor, and scripts can own one besides the director's.
void bindScheduler(const Module& cc) {
    Class<Timer, Ref>(cc, "Timer")
        .method("setupTimerWithInterval", &Timer::setupTimerWithInterval)
        .method("getInterval", &Timer::getInterval)
        .method("setInterval", &Timer::setInterval)
        .method("update", &Timer::update)
        .method("trigger", &Timer::trigger)
        .method("cancel", &Timer::cancel);
    // `scheduleScriptFunc` is the free function above, not a member: its leading `Scheduler&`
    // takes the object the script calls it on, and the rest arrives as `Arguments`.
    Class<Scheduler, Ref>(cc, "Scheduler")
        .constructor<>()
        .method("getTimeScale", &Scheduler::getTimeScale)
        .method("setTimeScale", &Scheduler::setTimeScale)
        .method("scheduleScriptFunc", &scheduleScriptFunc)
        .method("unscheduleScriptEntry", &Scheduler::unscheduleScriptEntry, countText(kPlainCountText), quiet());
}

// Scripts call this as `isIOS64bit`. The answer depends on the target platform alone, true for
// Phone and Tablet and false for any other value; the width of a pointer plays no part.
bool isHandheld(Application& application) {
    const TargetPlatform platform = application.getTargetPlatform();
    return platform == TargetPlatform::Phone || platform == TargetPlatform::Tablet;
}

// Application is reached through `getInstance`, and its other entries need that object.
void bindApplication(const Module& cc) {
    Class<Application>(cc, "Application")
        .function("getInstance", &Application::getInstance)
        .method("openURL", &Application::openURL)
        .method("getTargetPlatform", &Application::getTargetPlatform)
        .method("getCurrentLanguage", &Application::getCurrentLanguage)
        .method("getCurrentLanguageCode", &Application::getCurrentLanguageCode)
        .method("setAnimationInterval", &Application::setAnimationInterval)
        .method("isIOS64bit", &isHandheld);
    // Device has no object at all: its four entries are functions on the class.
    Class<Device>(cc, "Device")
        .function("getDPI", &Device::getDPI)
        .function("setKeepScreenOn", &Device::setKeepScreenOn)
        .function("setAccelerometerEnabled", &Device::setAccelerometerEnabled)
        .function("setAccelerometerInterval", &Device::setAccelerometerInterval);
}

}  // namespace

// None of the four groups extends a class from another group. The one dependency between classes
// declared here is GLViewImpl on GLView, and `bindViews` keeps that order itself.
void registerMainLoop(lua_State* L) {
    const Module cc(L, "cc", "lua_engine");
    bindDirector(cc);
    bindViews(cc);
    bindScheduler(cc);
    bindApplication(cc);
}

}  // namespace engine::lua
