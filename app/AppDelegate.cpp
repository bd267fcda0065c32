/*
 * Starts the game's scripts and moves the game in and out of the background. Launching makes sure
 * that there is a view, builds up the Lua side and then runs the entry script, so whatever a
 * script relies on has to be set up before that point. The two background methods mirror each
 * other over the Director, the sound and a custom event by which the rest of the game hears of the
 * change.
 */
#include "app/AppDelegate.h"

#include "app/ScriptModules.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/events/EventDispatcher.h"
#include "engine/foundation/Log.h"
#include "engine/main-loop/Director.h"
#include "engine/main-loop/GLViewImpl.h"
#include "engine/scripting/host/LuaEngine.h"
#include "game/scripting/GameModule.h"
#include "game/services/ConfigParser.h"
#include "game/threads/Dispatcher.h"

using engine::Director;
using simpleaudio::SimpleAudioEngine;

namespace {

/// The shell has normally made the view already.
void ensureView() {
    Director* director = Director::getInstance();
    // A view set by the shell is kept; only without one is a view made from the configuration.
    if (director->getOpenGLView()) return;
    const ConfigParser& config = *ConfigParser::getInstance();
    director->setOpenGLView(engine::GLViewImpl::createWithRect(config.viewName(), {{}, config.viewSize()}, 1));
    director->startAnimation();
}

}  // namespace

AppDelegate::~AppDelegate() {
    SimpleAudioEngine::end();
    ConfigParser::purge();
}

void AppDelegate::initGLContextAttrs() {
    engine::GLView::setGLContextAttrs(
        {.redBits = 8, .greenBits = 8, .blueBits = 8, .alphaBits = 8, .depthBits = 24, .stencilBits = 8});
}

bool AppDelegate::applicationDidFinishLaunching() {
    ensureView();

    engine::LuaEngine* lua = engine::LuaEngine::getInstance();
    engine::ScriptEngineManager::getInstance()->setScriptEngine(lua);
    // Scripts can use only what is registered by the time they run, so this precedes
    // executeScriptFile.
    registerScriptModules(*lua->getLuaStack());
    // The stack needs the key and sign before it loads a script encrypted with them, the entry
    // script included.
    lua->getLuaStack()->setXXTEAKeyAndSign(LANTERN_SCRIPT_KEY, LANTERN_SCRIPT_SIGN);

    getUptime();  // Counts from its first call.
    Dispatcher::getInstance();
    if (const std::optional<std::string> script = ConfigParser::getInstance()->entryScriptPath()) {
        lua->executeScriptFile(*script);
    }
    // Launching succeeds even without an entry script; main refuses that case before it creates
    // this object.
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    Director* director = Director::getInstance();
    director->stopAnimation();
    director->pause();
    SimpleAudioEngine::getInstance()->pauseBackgroundMusic();
    SimpleAudioEngine::getInstance()->pauseAllEffects();
    // Sent last, so listeners find the loop and the sound already stopped.
    director->getEventDispatcher()->dispatchCustomEvent("APP_ENTER_BACKGROUND_EVENT");
}

void AppDelegate::applicationWillEnterForeground() {
    Director* director = Director::getInstance();
    director->resume();
    director->startAnimation();
    SimpleAudioEngine::getInstance()->resumeBackgroundMusic();
    SimpleAudioEngine::getInstance()->resumeAllEffects();
    // Sent last here too: listeners run with the Director resumed and the sound playing again.
    director->getEventDispatcher()->dispatchCustomEvent("APP_ENTER_FOREGROUND_EVENT");
}
