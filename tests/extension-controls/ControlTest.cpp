#include "engine/extension-controls/Control.h"

#include "engine/extension-controls/ControlUtils.h"
#include "tests/support/EngineTest.h"

namespace engine::test {
namespace {

using namespace extension;
using enum Control::EventType;
using ControlTest = EngineTest;

struct Target : Ref {
    void hear(Ref*, Control::EventType event) { heard.push_back(event); }
    std::vector<Control::EventType> heard;
};

TEST_F(ControlTest, TargetsHearTheirOwnEventsUntilRemovedOrDestroyed) {
    const auto hear = static_cast<Control::Handler>(&Target::hear);
    Control* control = Control::create();
    RefPtr<Target> target = makeRef<Target>();
    control->addTargetForControlEvents(target, hear, TOUCH_DOWN | VALUE_CHANGED);

    control->sendActionsForControlEvents(TOUCH_DOWN | TOUCH_CANCEL | VALUE_CHANGED);
    control->removeTargetForControlEvents(nullptr, hear, TOUCH_DOWN);
    control->sendActionsForControlEvents(TOUCH_DOWN | VALUE_CHANGED);
    EXPECT_EQ(target->heard, (std::vector{TOUCH_DOWN, VALUE_CHANGED, VALUE_CHANGED}));

    target.reset();
    control->sendActionsForControlEvents(VALUE_CHANGED);
}

TEST(ControlUtilsTest, ColoursSurviveTheWayThroughHSV) {
    for (const RGBA& color : {RGBA{0, 0, 0}, RGBA{0.5, 0.5, 0.5}, RGBA{1, 0.2, 0}, RGBA{0.3, 0.9, 0.1},
                              RGBA{0.1, 0.9, 0.4}, RGBA{0, 0.3, 0.8}, RGBA{0.4, 0.1, 0.8}, RGBA{0.7, 0, 0.2}}) {
        const RGBA back = ControlUtils::RGBfromHSV(ControlUtils::HSVfromRGB(color));
        EXPECT_NEAR(back.r, color.r, 1e-9);
        EXPECT_NEAR(back.g, color.g, 1e-9);
        EXPECT_NEAR(back.b, color.b, 1e-9);
    }
    EXPECT_EQ(ControlUtils::RGBfromHSV({120, 0, 1}).toColor3B(), Color3B::WHITE);
}

}  // namespace
}  // namespace engine::test
