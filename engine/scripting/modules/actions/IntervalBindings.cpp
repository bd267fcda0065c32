/*
 * Declares the actions that take time: composites, moves, transforms and changes of appearance.
 * Where the C++ create fits a script call, bindAction or a list of forms exposes it as it is;
 * composites, Bezier curves and splines read their arguments by hand, because a script passes
 * lists of actions or points. Bad values there often give no result instead of an error, while a
 * wrong count is an error. Each class follows the base it names, which fixes the order inside the
 * groups.
 */
#include "engine/actions/ActionTween.h"
#include "engine/actions/Animate.h"
#include "engine/actions/AppearanceActions.h"
#include "engine/actions/CameraActions.h"
#include "engine/actions/MoveActions.h"
#include "engine/actions/ProgressActions.h"
#include "engine/actions/SplineActions.h"
#include "engine/actions/TransformActions.h"
#include "engine/actions/composite/DelayTime.h"
#include "engine/actions/composite/Repeat.h"
#include "engine/actions/composite/Sequence.h"
#include "engine/actions/composite/Spawn.h"
#include "engine/actions/composite/TargetedAction.h"
#include "engine/scene/Node.h"
#include "engine/scene/sprites/Animation.h"
#include "engine/scripting/modules/actions/Bindings.h"

namespace engine::lua {
namespace {

using Points = std::vector<Vec2>;

/// Takes the actions one by one, or in a table.
template <class Composite>
Composite* createComposite(Arguments& args) {
    // Only a call without arguments fails here. An empty table counts as one argument, so
    // Composite::create then gets an empty list.
    if (args.count() < 1) args.failCount(1);
    using Actions = Vector<FiniteTimeAction*>;
    // A table is taken as the list only when it stands alone. create(a, b) and create({a, b}) both
    // yield the list a, b, and create(a) with a single action goes the second way, as an action is
    // not a table.
    return Composite::create(args.count() == 1 && args.table(1) ? args.get<Actions>(1)
                                                                : args.objects<FiniteTimeAction>());
}

void bindComposites(const Module& cc) {
    Class<Sequence, ActionInterval>(cc, "Sequence").function("create", &createComposite<Sequence>);
    Class<Spawn, ActionInterval>(cc, "Spawn").function("create", &createComposite<Spawn>);
    bindAction<DelayTime, ActionInterval>(cc, "DelayTime");
    // Repeat and RepeatForever are separate classes under ActionInterval, so each binds its own
    // pair of inner action accessors.
    bindAction<Repeat, ActionInterval>(cc, "Repeat")
        .method("getInnerAction", &Repeat::getInnerAction)
        .method("setInnerAction", &Repeat::setInnerAction);
    bindAction<RepeatForever, ActionInterval>(cc, "RepeatForever")
        .method("getInnerAction", &RepeatForever::getInnerAction)
        .method("setInnerAction", &RepeatForever::setInnerAction);
    bindAction<TargetedAction, ActionInterval>(cc, "TargetedAction")
        .method("getForcedTarget", &TargetedAction::getForcedTarget)
        .method("setForcedTarget", &TargetedAction::setForcedTarget, nullable(1));
}

/// The points are the two control points, then the end.
template <class Bezier>
Results createBezier(Arguments& args) {
    // Two arguments are required, a duration and a table of points. The count is strict, but the
    // values are not: an unreadable one ends in an empty result below.
    args.expectCount(2);
    const auto duration = args.find<float>(1);
    const Points points = args.find<Points>(2).value_or(Points());
    // Points that can't be read became an empty list above, so this one size check covers both a
    // bad table and a short one. Points after the third are ignored.
    if (!duration || points.size() < 3) return {};
    // The C++ config starts with the end point, while the script lists it last. From the points a,
    // b, c the config becomes c, a, b.
    return args.results(Bezier::create(*duration, {points[2], points[0], points[1]}));
}

// Builds a spline from a duration, a table of points and, for CardinalSplineBy only, a tension. An
// unreadable value gives no result, but an empty table of points is an error.
template <class Spline>
Results createSpline(Arguments& args) {
    // The test is for the exact class. CatmullRomBy derives from CardinalSplineBy and still takes
    // two arguments, without a tension.
    constexpr bool kHasTension = std::is_same_v<Spline, CardinalSplineBy>;
    args.expectCount(kHasTension ? 3 : 2);
    const auto duration = args.find<float>(1);
    const auto points = args.find<Points>(2);
    const auto tension = args.find<float>(3);
    if (!duration || !points || (kHasTension && !tension)) return {};
    // An empty list is reported through the count error, with the number of arguments that was
    // passed.
    if (points->empty()) args.failCount(args.count());

    // This reference is given up when the function returns, so the spline must hold its own to use
    // the points later.
    const RefPtr<PointArray> path = makeRef<PointArray>(*points);
    // The choice has to be made at compile time: CatmullRomTo and CatmullRomBy are called without
    // a tension, and an ordinary if would compile both calls for each class.
    if constexpr (kHasTension) {
        return args.results(Spline::create(*duration, path, *tension));
    } else {
        return args.results(Spline::create(*duration, path));
    }
}

void bindMoves(const Module& cc) {
    bindAction<MoveBy, ActionInterval>(cc, "MoveBy");
    // The direction of derivation varies, so check the C++ class before adding a pair: MoveTo and
    // JumpTo stand under their By forms, while ScaleBy, SkewBy and CardinalSplineBy stand under
    // their To forms.
    bindAction<MoveTo, MoveBy>(cc, "MoveTo");
    bindAction<JumpBy, ActionInterval>(cc, "JumpBy");
    bindAction<JumpTo, JumpBy>(cc, "JumpTo");
    bindAction<CircleBy, ActionInterval>(cc, "CircleBy");
    Class<BezierBy, ActionInterval>(cc, "BezierBy").function("create", &createBezier<BezierBy>);
    Class<BezierTo, BezierBy>(cc, "BezierTo").function("create", &createBezier<BezierTo>);

    // Point arrays have no Lua class: they read as nil, and only nil passes for one.
    Class<CardinalSplineTo, ActionInterval>(cc, "CardinalSplineTo")
        .constructor<>()
        .method("initWithDuration", &CardinalSplineTo::initWithDuration, nullable(2))
        .method("getPoints", &CardinalSplineTo::getPoints)
        .method("updatePosition", &CardinalSplineTo::updatePosition);
    // Unlike its base, this class has a create that takes the points as a table, so a script needs
    // no point array.
    Class<CardinalSplineBy, CardinalSplineTo>(cc, "CardinalSplineBy")
        .constructor<>()
        .function("create", &createSpline<CardinalSplineBy>);
    Class<CatmullRomTo, CardinalSplineTo>(cc, "CatmullRomTo")
        .function("create", &createSpline<CatmullRomTo>)
        .method("initWithDuration", &CatmullRomTo::initWithDuration, nullable(2));
    Class<CatmullRomBy, CardinalSplineBy>(cc, "CatmullRomBy")
        .function("create", &createSpline<CatmullRomBy>)
        .method("initWithDuration", &CatmullRomBy::initWithDuration, nullable(2));
}

// Declares RotateTo or RotateBy with the three ways to call create. Two of them take two
// arguments, so the count alone can't decide: the second argument is either a number or a vector.
// The types given to form also tell the compiler which C++ overload is meant.
template <class Rotation>
void bindRotation(const Module& cc, const char* name) {
    Class<Rotation, ActionInterval>(cc, name).functionOverloads(
        "create", reportedCount(2), form<float, float>(&Rotation::create), form<float, const Vec3&>(&Rotation::create),
        form<float, float, float>(&Rotation::create));
}

// Declares ScaleTo or ScaleBy. Here the forms differ in length, with two, three or four arguments,
// so the count tells them apart. The error for a wrong count names the longest form.
template <class Scale, class Base>
void bindScale(const Module& cc, const char* name) {
    Class<Scale, Base>(cc, name).functionOverloads("create", reportedCount(4), form<float, float>(&Scale::create),
                                                   form<float, float, float>(&Scale::create),
                                                   form<float, float, float, float>(&Scale::create));
}

// Turns the three out pointers of the C++ method into three Lua results. A script still has to
// pass three arguments, whose values are not read: camera:sphericalRadius(0, 0, 0) returns radius,
// zenith and azimuth.
Results sphericalRadius(OrbitCamera& camera, Arguments& args) {
    args.expectCount(3, kMethodCountText);
    float radius = 0, zenith = 0, azimuth = 0;
    camera.sphericalRadius(&radius, &zenith, &azimuth);
    return args.results(radius, zenith, azimuth);
}

void bindTransforms(const Module& cc) {
    bindRotation<RotateTo>(cc, "RotateTo");
    bindRotation<RotateBy>(cc, "RotateBy");
    bindScale<ScaleTo, ActionInterval>(cc, "ScaleTo");
    bindScale<ScaleBy, ScaleTo>(cc, "ScaleBy");
    bindAction<SkewTo, ActionInterval>(cc, "SkewTo");
    bindAction<SkewBy, SkewTo>(cc, "SkewBy");

    // setEye takes one vector or three numbers, and a wrong count is reported against the vector
    // form. OrbitCamera inherits these accessors, so it is declared afterwards.
    Class<ActionCamera, ActionInterval>(cc, "ActionCamera")
        .constructor<>()
        .overloads("setEye", reportedCount(1), form<const Vec3&>(&ActionCamera::setEye),
                   form<float, float, float>(&ActionCamera::setEye))
        .method("getEye", &ActionCamera::getEye)
        .method("getCenter", &ActionCamera::getCenter)
        .method("setCenter", &ActionCamera::setCenter)
        .method("getUp", &ActionCamera::getUp)
        .method("setUp", &ActionCamera::setUp)
        .method("reverse", &ActionCamera::reverse);
    bindAction<OrbitCamera, ActionCamera>(cc, "OrbitCamera").method("sphericalRadius", &sphericalRadius);
}

void bindAppearance(const Module& cc) {
    bindAction<Blink, ActionInterval>(cc, "Blink");
    bindAction<FadeTo, ActionInterval>(cc, "FadeTo");
    // The reverse action may be nil, for FadeIn and FadeOut alike.
    bindAction<FadeIn, FadeTo>(cc, "FadeIn").method("setReverseAction", &FadeIn::setReverseAction, nullable(1));
    bindAction<FadeOut, FadeTo>(cc, "FadeOut").method("setReverseAction", &FadeOut::setReverseAction, nullable(1));
    bindAction<TintTo, ActionInterval>(cc, "TintTo");
    bindAction<TintBy, ActionInterval>(cc, "TintBy");
    bindAction<Animate, ActionInterval>(cc, "Animate")
        .method("getAnimation", &Animate::getAnimation)
        .method("setAnimation", &Animate::setAnimation);
    bindAction<ProgressTo, ActionInterval>(cc, "ProgressTo");
    bindAction<ProgressFromTo, ActionInterval>(cc, "ProgressFromTo");
    bindAction<ActionTween, ActionInterval>(cc, "ActionTween");
}

}  // namespace

void bindIntervalActions(const Module& cc) {
    bindComposites(cc);
    bindMoves(cc);
    bindTransforms(cc);
    bindAppearance(cc);
}

}  // namespace engine::lua
