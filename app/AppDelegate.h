#pragma once

#include "engine/main-loop/Application.h"

/// The game's application object: starts the game, and holds it still while it is in the background.
class AppDelegate : public engine::Application {
public:
    ~AppDelegate() override;

    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};
