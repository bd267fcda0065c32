/*
 * Feeds SDL events to a launched application and checks how its controller turns them into
 * lifecycle calls, text input and touches. An event is queued and then handled by one refresh,
 * whose result says whether the main loop should go on. Shutdown is tested from several sides,
 * including what is saved and when the director disappears.
 */
#include <SDL.h>

#include "engine/main-loop/GLView.h"
#include "tests/app/TestApplication.h"
#include "tests/support/TextSink.h"

namespace engine::test {
namespace {

class AppControllerTest : public TestApplication {
protected:
    void SetUp() override {
        // Has to come before the launch, since SDL chooses its video driver when video starts;
        // this one needs no display.
        setenv("SDL_VIDEODRIVER", "offscreen", true);
        launch(Size(64, 32));
    }

    bool deliver(SDL_Event event) {
        SDL_PushEvent(&event);
        return controller->runRefresh();
    }
    void deliverWindowEvent(Uint8 what) { deliver({.window = {.type = SDL_WINDOWEVENT, .event = what}}); }
    void compose(const char* text) {
        SDL_Event event{.edit = {.type = SDL_TEXTEDITING}};
        // Cuts text that does not fit the event's fixed buffer and always terminates it.
        SDL_strlcpy(event.edit.text, text, sizeof event.edit.text);
        deliver(event);
    }
    bool hasSavedDefaults() const {
        const std::filesystem::path preferences = AppFolders::current().preferences;
        return exists(preferences) && !is_empty(preferences);
    }
};

TEST_F(AppControllerTest, MinimisingAndRestoringStandForBackgroundAndForeground) {
    EXPECT_EQ(lifecycle.take(), "launch0");
    EXPECT_TRUE(runUntil([] { return Director::getInstance()->getTotalFrames() > 1; }));

    UserDefault::getInstance()->setIntegerForKey("score", 7);
    // Being restored without having been minimised, losing the focus and a second minimising must
    // all pass unnoticed: one background and one foreground remain.
    for (const Uint8 what : {SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED,
                             SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED}) {
        deliverWindowEvent(what);
    }
    EXPECT_EQ(lifecycle.take(), "background1-paused foreground1-paused");
    EXPECT_EQ(ZAZovadude::getActivationCount(), 2);
    EXPECT_FALSE(Director::getInstance()->isPaused());
    EXPECT_TRUE(hasSavedDefaults());
}

TEST_F(AppControllerTest, ClosingTheWindowShutsDownEvenWhileStopped) {
    UserDefault::getInstance()->setIntegerForKey("score", 7);
    Director::getInstance()->stopAnimation();
    EXPECT_FALSE(deliver({.type = SDL_QUIT}));
    // Refusing to go on saves nothing yet; destroying the controller does, and also ends the
    // director.
    EXPECT_FALSE(hasSavedDefaults());
    controller.reset();
    EXPECT_TRUE(hasSavedDefaults());
    EXPECT_EQ(Director::getExistingInstance(), nullptr);
}

TEST_F(AppControllerTest, EndingTheDirectorEndsTheLoop) {
    Director::getInstance()->end();
    EXPECT_FALSE(controller->runRefresh());
    EXPECT_EQ(Director::getExistingInstance(), nullptr);
}

TEST_F(AppControllerTest, ADirectorMadeAfterTheShutdownDoesNotKeepTheLoopGoing) {
    Director::getInstance()->end();
    // Carries out the requested end, so the next getInstance makes a new director, which must not
    // revive the loop.
    Director::getInstance()->mainLoop();
    Director::getInstance()->startAnimation();
    EXPECT_FALSE(controller->runRefresh());
}

TEST_F(AppControllerTest, ComposedTextArrivesOnceItIsCommitted) {
    TextSink field;
    field.attachWithIME();
    Director::getInstance()->getOpenGLView()->setIMEKeyboardState(true);
    controller->runRefresh();

    compose("n");
    deliver({.key = {.type = SDL_KEYDOWN, .keysym = {.sym = SDLK_BACKSPACE}}});
    deliver({.text = {.type = SDL_TEXTINPUT, .text = "你"}});
    compose("h");
    compose("hao");
    EXPECT_EQ(field.text, "你");
    // Touching the window commits the pending "hao". The position is a fraction of the 64 × 32
    // window: 0.5 × 64 = 32 and 0.25 × 32 = 8.
    deliver({.tfinger = {.type = SDL_FINGERDOWN, .fingerId = 9, .x = 0.5f, .y = 0.25f}});
    EXPECT_EQ(field.text, "你hao");
    EXPECT_EQ(Director::getInstance()->getOpenGLView()->getAllTouches().at(0)->getLocationInView(), Vec2(32, 8));
}

TEST_F(AppControllerTest, TheLanguageComesFromTheLocale) {
    struct Case {
        const char* locale;
        const char* code;
        int number;
    };
    // Only the first entry of a list such as "zh:en" counts. The code is the first two letters, so
    // "frr" gives "fr", but the number does not take it for French and stays 0.
    for (const Case& each : {Case{"pt_BR.UTF-8", "pt", 11},
                             {"zh:en", "zh", 1},
                             {"pl", "pl", 14},
                             {"sv_SE", "sv", 0},
                             {"frr_DE", "fr", 0},
                             {"C.UTF-8", "en", 0}}) {
        setenv("LANGUAGE", each.locale, true);
        EXPECT_EQ(getCurrentLanguageCode(), each.code);
        EXPECT_EQ(static_cast<int>(getCurrentLanguage()), each.number) << each.locale;
    }
    unsetenv("LANGUAGE");
}

}  // namespace
}  // namespace engine::test
