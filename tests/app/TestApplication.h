#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>

#include "app/AppController.h"
#include "engine/foundation/UserDefault.h"
#include "engine/foundation/files/AppFolders.h"
#include "engine/main-loop/Application.h"
#include "engine/main-loop/Director.h"
#include "game/publisher-kit/ZAZovadude.h"
#include "tests/support/Patience.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/Transcript.h"

namespace engine::test {

/// A fixture that is the application object, under the real shell and the real clock.
class TestApplication : public ::testing::Test, public Application {
protected:
    void launch(const Size& size) {
        UserDefault::destroyInstance();
        AppFolders::setCurrent(AppFolders::below(folder.path(), folder.path()));
        std::string error;
        ASSERT_TRUE(controller.emplace(*this).launch({.title = "test", .size = size}, error)) << error;
    }
    /// False when the game ends, or the tests' patience runs out, first.
    bool runUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline || !controller->runRefresh()) return false;
        }
        return true;
    }

    bool applicationDidFinishLaunching() override {
        note(ZAZovadude::hasLaunched() && Director::getInstance()->getOpenGLView() ? "launch" : "too-early");
        return true;
    }
    void applicationDidEnterBackground() override { note("background"); }
    void applicationWillEnterForeground() override { note("foreground"); }

    TemporaryFolder folder;
    Transcript lifecycle;  ///< Each call, with the kit's count of activations and whether the Director was paused.
    std::optional<AppController> controller;

private:
    void note(const std::string& call) {
        lifecycle.add(call + std::to_string(ZAZovadude::getActivationCount()) +
                      (Director::getInstance()->isPaused() ? "-paused" : ""));
    }
};

}  // namespace engine::test
