// Real mouse and key events, from xdotool through an X server of our own.

#include <SDL.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouch.h"
#include "engine/main-loop/GLView.h"
#include "engine/scene/Scene.h"
#include "engine/ui/text/EditBox.h"
#include "tests/app/TestApplication.h"
#include "tests/support/TextSink.h"

namespace engine::test {
namespace {

/// Starts a server whose screen is exactly the window, and which ends with this process. Answers its display name.
std::string startXvfb() {
    // The server writes its display number and a line feed into this pipe; without a pipe the name
    // stays empty.
    int channel[2];
    if (pipe(channel) != 0) return {};
    const std::string descriptor = std::to_string(channel[1]);
    if (fork() == 0) {
        // The setting outlasts the exec, so the server itself gets the signal once its parent
        // ends.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        execlp("Xvfb", "Xvfb", "-displayfd", descriptor.c_str(), "-screen", "0", "400x200x24", "-noreset", nullptr);
        _exit(EXIT_FAILURE);
    }
    // Were this end still open here, the read below would wait forever on a server that failed to
    // start, instead of finding the end of the pipe.
    close(channel[1]);
    std::string display = ":";
    for (char digit; read(channel[0], &digit, 1) == 1 && digit != '\n';) {
        display += digit;
    }
    close(channel[0]);
    return display;
}

class DesktopTest : public TestApplication {
protected:
    void SetUp() override {
        // Started at the first setup and shared by the later ones. The variables must be set
        // before the launch, as SDL reads them when it starts its video.
        static const std::string display = startXvfb();
        setenv("DISPLAY", display.c_str(), true);
        setenv("SDL_VIDEODRIVER", "x11", true);
        setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", true);  // Keeps out the input method of a real desktop.
        launch(Size(400, 200));
    }

    // A failed assertion returns from this helper alone; the calling test goes on.
    static void xdotool(const std::string& commands) { ASSERT_EQ(std::system(("xdotool " + commands).c_str()), 0); }
    static GLView& view() { return *Director::getInstance()->getOpenGLView(); }
};

TEST_F(DesktopTest, ClicksAndDragsArriveInDesignCoordinatesUnderEachPolicy) {
    std::vector<Vec2> began, moved, ended;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch* touch, Event*) {
        began.push_back(touch->getLocation());
        return true;
    };
    listener->onTouchMoved = [&](Touch* touch, Event*) { moved.push_back(touch->getLocation()); };
    listener->onTouchEnded = [&](Touch* touch, Event*) { ended.push_back(touch->getLocation()); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);

    struct Case {
        ResolutionPolicy policy;
        Vec2 from;
        Vec2 to;
    };
    // The pointer goes from pixel (120, 40) to (280, 160), counted from the top; design heights
    // count from the bottom. STRETCH scales by 4 and 2: 120 / 4 = 30 and (200 - 40) / 2 = 80. FIT
    // scales by 2 and centres 200 pixels: (120 - 100) / 2 = 10. COVER scales by 4 and cuts 25
    // units off below: 160 / 4 + 25 = 65.
    const Case cases[] = {
        {ResolutionPolicy::STRETCH, {30, 80}, {70, 20}},     {ResolutionPolicy::COVER, {30, 65}, {70, 35}},
        {ResolutionPolicy::FIT, {10, 80}, {90, 20}},         {ResolutionPolicy::MATCH_HEIGHT, {60, 80}, {140, 20}},
        {ResolutionPolicy::MATCH_WIDTH, {30, 40}, {70, 10}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(static_cast<int>(each.policy));
        began = moved = ended = {};
        view().setDesignResolutionSize(100, 100, each.policy);
        xdotool("mousemove 120 40 click 3 click 1 mousedown 1 mousemove 280 160 mouseup 1");
        ASSERT_TRUE(runUntil([&] { return ended.size() >= 2; }));

        // The left click and the drag make two touches; a third would be the right click's.
        ASSERT_EQ(began.size(), 2u);
        ASSERT_FALSE(moved.empty());
        for (const Vec2& point : {began[0], ended[0], began[1]}) {
            EXPECT_LT(point.distance(each.from), 0.2f);
        }
        EXPECT_LT(moved.back().distance(each.to), 0.2f);
        EXPECT_LT(ended[1].distance(each.to), 0.2f);
    }
}

TEST_F(DesktopTest, KeysFeedTheAttachedField) {
    TextSink field;
    field.attachWithIME();
    view().setIMEKeyboardState(true);
    controller->runRefresh();

    xdotool("mousemove 10 10 type 'Hi 5!'");
    xdotool("key BackSpace Left Return");
    // Return is sent last, so its line feed shows that the keys before it have been handled.
    EXPECT_TRUE(runUntil([&] { return field.text.ends_with('\n'); }));
    EXPECT_EQ(field.text, "Hi 5!<\n");
}

TEST_F(DesktopTest, AClickedEditBoxTakesTypedText) {
    Scene* scene = Scene::create();
    const RefPtr<ui::EditBox> box = ui::EditBox::create({200, 40}, nullptr);
    box->setPosition({200, 100});
    scene->addChild(box);
    Director::getInstance()->pushScene(scene);
    ASSERT_TRUE(runUntil([&] { return box->isRunning(); }));

    xdotool("mousemove 200 100 click 1");
    // SDL sends no text events until its text input is active, so typing sooner would lose
    // letters.
    ASSERT_TRUE(runUntil([] { return SDL_IsTextInputActive(); }));
    xdotool("type 'Lamps'");
    xdotool("key BackSpace exclam");
    EXPECT_TRUE(runUntil([&] { return box->getText() == "Lamp!"; })) << box->getText();
}

}  // namespace
}  // namespace engine::test
