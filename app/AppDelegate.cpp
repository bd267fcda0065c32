#include "app/AppDelegate.h"

#include "engine/events/EventDispatcher.h"
#include "engine/main-loop/Director.h"
#include "engine/main-loop/GLView.h"
#include "game/services/ConfigParser.h"

using engine::Director;

AppDelegate::~AppDelegate() {
    ConfigParser::purge();
}

void AppDelegate::initGLContextAttrs() {
    engine::GLView::setGLContextAttrs(
        {.redBits = 8, .greenBits = 8, .blueBits = 8, .alphaBits = 8, .depthBits = 24, .stencilBits = 8});
}

bool AppDelegate::applicationDidFinishLaunching() {
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    Director* director = Director::getInstance();
    director->stopAnimation();
    director->pause();
    director->getEventDispatcher()->dispatchCustomEvent("APP_ENTER_BACKGROUND_EVENT");
}

void AppDelegate::applicationWillEnterForeground() {
    Director* director = Director::getInstance();
    director->resume();
    director->startAnimation();
    director->getEventDispatcher()->dispatchCustomEvent("APP_ENTER_FOREGROUND_EVENT");
}
