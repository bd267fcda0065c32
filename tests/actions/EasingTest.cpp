/*
 * Samples easing curves at fixed progress values and compares them with tables. The eases are
 * driven directly over a move of length 1, so the node's x is the eased value itself. The same
 * table checks clones, the type of each reverse and `easeByType`, while later tests cover
 * parameters, duration and odd type codes.
 */
#include "engine/actions/MoveActions.h"
#include "engine/actions/easing/EaseActions.h"
#include "tests/actions/ActionTest.h"

namespace engine::test {
namespace {

// One value lies below 0.5 and three above, so both halves of the in-out curves are met. Each
// table has one column for each of these times.
constexpr float kTimes[] = {0.3f, 0.6f, 0.8f, 0.95f};

class EasingTest : public ActionTest {
protected:
    // `values` match `kTimes` one to one. The reverse is kept as a type because some eases turn
    // into their counterpart, such as sine in to sine out, and others, such as the quadratic ones,
    // keep their own type.
    struct Row {
        ActionEase* ease;
        const std::type_info& reverseType;
        std::vector<float> values;
    };

    static MoveBy* unitMove() { return MoveBy::create(2, {1, 0}); }

    template <class Ease, class Reverse>
    static Row row(std::vector<float> values) {
        return {Ease::create(unitMove()), typeid(Reverse), values};
    }

    std::vector<float> valuesOf(Action* ease) {
        // The node is shared by all the eases, so each run has to begin at 0 again.
        node->setPosition(Vec2::ZERO);
        ease->startWithTarget(node);
        std::vector<float> values;
        for (const float t : kTimes) {
            ease->update(t);
            values.push_back(node->getPositionX());
        }
        return values;
    }
};

TEST_F(EasingTest, EachEaseAndTypeCodeFollowsItsCurve) {
    // The position of a row is its type code, from 1 to 30, so inserting a row shifts the codes of
    // all that follow. As an example of the values, cubic in at 0.3 is 0.3 * 0.3 * 0.3 = 0.027.
    const Row inOrderOfCode[] = {
        row<EaseSineIn, EaseSineOut>({0.10899f, 0.41221f, 0.69098f, 0.92154f}),
        row<EaseSineOut, EaseSineIn>({0.45399f, 0.80902f, 0.95106f, 0.99692f}),
        row<EaseSineInOut, EaseSineInOut>({0.20611f, 0.65451f, 0.90451f, 0.99384f}),
        row<EaseQuadraticActionIn, EaseQuadraticActionIn>({0.09000f, 0.36000f, 0.64000f, 0.90250f}),
        row<EaseQuadraticActionOut, EaseQuadraticActionOut>({0.51000f, 0.84000f, 0.96000f, 0.99750f}),
        row<EaseQuadraticActionInOut, EaseQuadraticActionInOut>({0.18000f, 0.68000f, 0.92000f, 0.99500f}),
        row<EaseCubicActionIn, EaseCubicActionIn>({0.02700f, 0.21600f, 0.51200f, 0.85737f}),
        row<EaseCubicActionOut, EaseCubicActionOut>({0.65700f, 0.93600f, 0.99200f, 0.99987f}),
        row<EaseCubicActionInOut, EaseCubicActionInOut>({0.10800f, 0.74400f, 0.96800f, 0.99950f}),
        row<EaseQuarticActionIn, EaseQuarticActionIn>({0.00810f, 0.12960f, 0.40960f, 0.81451f}),
        row<EaseQuarticActionOut, EaseQuarticActionOut>({0.75990f, 0.97440f, 0.99840f, 0.99999f}),
        row<EaseQuarticActionInOut, EaseQuarticActionInOut>({0.06480f, 0.79520f, 0.98720f, 0.99995f}),
        row<EaseQuinticActionIn, EaseQuinticActionIn>({0.00243f, 0.07776f, 0.32768f, 0.77378f}),
        row<EaseQuinticActionOut, EaseQuinticActionOut>({0.83193f, 0.98976f, 0.99968f, 1.00000f}),
        row<EaseQuinticActionInOut, EaseQuinticActionInOut>({0.03888f, 0.83616f, 0.99488f, 0.99999f}),
        row<EaseExponentialIn, EaseExponentialOut>({0.00681f, 0.06150f, 0.24900f, 0.70611f}),
        row<EaseExponentialOut, EaseExponentialIn>({0.87500f, 0.98438f, 0.99609f, 0.99862f}),
        row<EaseExponentialInOut, EaseExponentialInOut>({0.03125f, 0.87500f, 0.99219f, 0.99902f}),
        row<EaseCircleActionIn, EaseCircleActionIn>({0.04606f, 0.20000f, 0.40000f, 0.68775f}),
        row<EaseCircleActionOut, EaseCircleActionOut>({0.71414f, 0.91652f, 0.97980f, 0.99875f}),
        row<EaseCircleActionInOut, EaseCircleActionInOut>({0.10000f, 0.80000f, 0.95826f, 0.99749f}),
        row<EaseElasticIn, EaseElasticOut>({-0.00391f, -0.03125f, -0.12500f, 0.35355f}),
        row<EaseElasticOut, EaseElasticIn>({0.87500f, 0.98438f, 1.00195f, 0.99931f}),
        row<EaseElasticInOut, EaseElasticInOut>({-0.01563f, 1.06250f, 0.99219f, 0.99902f}),
        row<EaseBackIn, EaseBackOut>({-0.08020f, -0.02903f, 0.29420f, 0.78059f}),
        row<EaseBackOut, EaseBackIn>({0.90713f, 1.09935f, 1.04645f, 1.00392f}),
        row<EaseBackInOut, EaseBackInOut>({-0.07883f, 0.91007f, 1.09256f, 1.01118f}),
        row<EaseBounceIn, EaseBounceOut>({0.06937f, 0.09000f, 0.69750f, 0.98109f}),
        row<EaseBounceOut, EaseBounceIn>({0.68062f, 0.77250f, 0.94000f, 0.98453f}),
        row<EaseBounceInOut, EaseBounceInOut>({0.04500f, 0.65125f, 0.88625f, 0.99406f}),
    };
    int code = 0;
    for (const auto& [ease, reverseType, values] : inOrderOfCode) {
        // This also moves on to the code of the row, which the check of `easeByType` below needs.
        SCOPED_TRACE(++code);
        EXPECT_THAT(valuesOf(ease), near(values));
        EXPECT_THAT(valuesOf(ease->clone()), near(values));
        // Only the type is compared here; the next test looks at reversed values.
        const ActionEase* reverse = ease->reverse();
        EXPECT_TRUE(typeid(*reverse) == reverseType);
        for (size_t i = 0; i < values.size(); ++i)
            EXPECT_NEAR(easeByType(kTimes[i], code, nullptr), values[i], 1e-4);
    }
}

TEST_F(EasingTest, ParametersSurviveCloningAndReversing) {
    EaseBezierAction* bezier = EaseBezierAction::create(unitMove());
    // The four control values give 3 * t * t * (1 - t) + t * t * t, which at 0.3 is 0.189 + 0.027
    // = 0.216.
    bezier->setBezierParamer(0, 0, 1, 1);
    // At rate 2, easing in squares the time: 0.3 gives 0.09. Its reverse uses the rate 1 / 2, the
    // square root 0.54772, with a minus sign because the inner move is reversed too.
    const std::tuple<ActionEase*, std::vector<float>, std::vector<float>> cases[] = {
        {EaseIn::create(unitMove(), 2), {0.09f, 0.36f, 0.64f, 0.9025f}, {-0.54772f, -0.7746f, -0.89443f, -0.97468f}},
        {EaseOut::create(unitMove(), 2), {0.54772f, 0.7746f, 0.89443f, 0.97468f}, {-0.09f, -0.36f, -0.64f, -0.9025f}},
        {EaseInOut::create(unitMove(), 2), {0.18f, 0.68f, 0.92f, 0.995f}, {-0.18f, -0.68f, -0.92f, -0.995f}},
        {bezier, {0.216f, 0.648f, 0.896f, 0.99275f}, {-0.784f, -0.352f, -0.104f, -0.00725f}},
    };
    for (const auto& [ease, forward, backward] : cases) {
        EXPECT_THAT(valuesOf(ease->clone()), near(forward));
        EXPECT_THAT(valuesOf(ease->reverse()), near(backward));
    }
    EXPECT_EQ(EaseElasticIn::create(unitMove(), 0.6f)->clone()->reverse()->getPeriod(), 0.6f);
}

TEST_F(EasingTest, AnEaseTakesTheDurationOfItsActionAndStopsIt) {
    Probe* probe = Probe::create(2);
    // Two steps of 2 seconds suffice only if the ease has the probe's duration of 2: the first
    // step counts as 0 and the second completes it.
    EXPECT_EQ(runToEnd(EaseExponentialIn::create(probe), 2), 2);
    // The curve ends at 1 - 0.001, so the inner action finishes without ever seeing 1.
    EXPECT_THAT(probe->updates, near({0, 0.999f}));
    EXPECT_EQ(probe->stops, 1);
}

TEST(EasingCurvesTest, TypeCodesReadTheirParameters) {
    // Only the elements at odd positions count: 0, 0, 1, 1. A 9 that was read by mistake would
    // spoil the result.
    const float points[] = {9, 0, 9, 0, 9, 1, 9, 1};
    const float noPeriod = 0;
    EXPECT_FLOAT_EQ(easeByType(0.3f, -1, points), 0.216f);
    // Without control values the time comes back unchanged, as it does for code 0 even with them.
    EXPECT_EQ(easeByType(0.3f, -1, nullptr), 0.3f);
    EXPECT_EQ(easeByType(0.3f, 0, points), 0.3f);
    // A period of 0 is replaced, here by 0.45, because the elastic curves divide by it.
    EXPECT_NEAR(easeByType(0.3f, 24, &noPeriod), easeElasticInOut(0.3f, 0.45f), 1e-6);
    EXPECT_TRUE(std::isfinite(easeByType(0.3f, 22, &noPeriod)));
    // Codes outside the table follow the sine in-out curve: (1 - cos(45 degrees)) / 2 = 0.1464 at
    // 0.25.
    for (const int unknown : {-2, 31, INT_MAX})
        EXPECT_NEAR(easeByType(0.25f, unknown, nullptr), 0.1464f, 1e-4);
}

}  // namespace
}  // namespace engine::test
