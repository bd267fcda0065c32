/*
 * Puts the scene transitions into the cc module, so that scripts can create them and call a few of
 * their methods. The templates cover the recurring shapes: a plain create, a create with easing,
 * and the flips with their overloaded create. registerTransitions declares the common base and the
 * easing interface, then hands the same Module to one function per family. Within a family, a
 * class that serves as a base is declared ahead of the classes that name it.
 */
#include "engine/scripting/modules/transitions/TransitionsModule.h"

#include "engine/actions/Action.h"
#include "engine/scripting/binding/Binding.h"
#include "engine/transitions/FadeTransitions.h"
#include "engine/transitions/FlipTransitions.h"
#include "engine/transitions/GridTransitions.h"
#include "engine/transitions/MoveTransitions.h"
#include "engine/transitions/ProgressTransitions.h"

namespace engine::lua {
namespace {

// Hands back the Class, so a caller can go on chaining methods. T::create is named without a
// signature and therefore has to be a single function; an overloaded one needs spelled-out forms,
// as in bindFlip. A T with no create of its own would compile too and bind the inherited one.
template <class T, class Base = TransitionScene>
Class<T, Base> bindTransition(const Module& cc, const char* name) {
    return Class<T, Base>(cc, name).function("create", &T::create);
}

// The base is fixed to TransitionScene, so a transition derived from another transition goes
// through bindTransition with that base instead.
template <class T>
Class<T, TransitionScene> bindEasedTransition(const Module& cc, const char* name) {
    return bindTransition<T>(cc, name).method("easeActionWithAction", &T::easeActionWithAction);
}

// Each form spells out one signature and so selects one overload of T::create. A call with a
// number and a scene fits the first, and a further integer, as in create(0.5, scene, 1), fits the
// second.
template <class T>
void bindFlip(const Module& cc, const char* name) {
    Class<T, TransitionSceneOriented>(cc, name).functionOverloads(
        "create", reportedCount(3), form<float, Scene*>(&T::create), form<float, Scene*, int>(&T::create));
}

/// No Lua class derives from the interface, so self arrives as a transition and is cast across.
ActionInterval* easeThroughInterface(Arguments& args) {
    // A self that is not found becomes null, and dynamic_cast turns null into null. A transition
    // without the easing interface gives null as well, so one test covers both cases.
    auto* self = dynamic_cast<TransitionEaseScene*>(args.find<TransitionScene*>(0).value_or(nullptr));
    if (!self) args.fail("invalid 'self' in function 'lua_engine_TransitionEaseScene_easeActionWithAction'");
    // Index 0 is self and is not counted, so the single expected argument is the action at index
    // 1. As self is tested first, a call wrong in both ways reports self.
    args.expectCount(1, kMethodCountText);
    return self->easeActionWithAction(args.get<ActionInterval*>(1));
}

void bindMoves(const Module& cc) {
    bindTransition<TransitionRotoZoom>(cc, "TransitionRotoZoom");
    bindTransition<TransitionJumpZoom>(cc, "TransitionJumpZoom");
    bindEasedTransition<TransitionShrinkGrow>(cc, "TransitionShrinkGrow");

    using Move = TransitionMoveInL;
    bindEasedTransition<Move>(cc, "TransitionMoveInL").method("action", &Move::action);
    // The other three directions add their own create; action and easeActionWithAction are
    // declared once, on their base Move.
    bindTransition<TransitionMoveInR, Move>(cc, "TransitionMoveInR");
    bindTransition<TransitionMoveInT, Move>(cc, "TransitionMoveInT");
    bindTransition<TransitionMoveInB, Move>(cc, "TransitionMoveInB");

    using Slide = TransitionSlideInL;
    bindEasedTransition<Slide>(cc, "TransitionSlideInL").method("action", &Slide::action);
    // Unlike the moves, each slide declares action again, with the pointer taken from Slide.
    bindTransition<TransitionSlideInR, Slide>(cc, "TransitionSlideInR").method("action", &Slide::action);
    bindTransition<TransitionSlideInT, Slide>(cc, "TransitionSlideInT").method("action", &Slide::action);
    bindTransition<TransitionSlideInB, Slide>(cc, "TransitionSlideInB").method("action", &Slide::action);
}

void bindFlips(const Module& cc) {
    // Stands ahead of the six flips because bindFlip names it as their base.
    bindTransition<TransitionSceneOriented>(cc, "TransitionSceneOriented");
    bindFlip<TransitionFlipX>(cc, "TransitionFlipX");
    bindFlip<TransitionFlipY>(cc, "TransitionFlipY");
    bindFlip<TransitionFlipAngular>(cc, "TransitionFlipAngular");
    bindFlip<TransitionZoomFlipX>(cc, "TransitionZoomFlipX");
    bindFlip<TransitionZoomFlipY>(cc, "TransitionZoomFlipY");
    bindFlip<TransitionZoomFlipAngular>(cc, "TransitionZoomFlipAngular");
}

void bindFades(const Module& cc) {
    // The colour is the last parameter and may be left out, so create(1, scene) runs as create(1,
    // scene, Color3B::BLACK).
    Class<TransitionFade, TransitionScene>(cc, "TransitionFade")
        .functionOverloads("create", reportedCount(3), formOf(&TransitionFade::create, defaults(Color3B::BLACK)));
    bindTransition<TransitionCrossFade>(cc, "TransitionCrossFade");
}

void bindGrids(const Module& cc) {
    bindEasedTransition<TransitionTurnOffTiles>(cc, "TransitionTurnOffTiles");
    bindEasedTransition<TransitionSplitCols>(cc, "TransitionSplitCols").method("action", &TransitionSplitCols::action);
    // Splitting by rows has the column class as its base, which is why the columns are declared
    // first.
    bindTransition<TransitionSplitRows, TransitionSplitCols>(cc, "TransitionSplitRows");

    using Tiles = TransitionFadeTR;
    bindEasedTransition<Tiles>(cc, "TransitionFadeTR").method("actionWithSize", &Tiles::actionWithSize);
    bindTransition<TransitionFadeBL, Tiles>(cc, "TransitionFadeBL");
    bindTransition<TransitionFadeUp, Tiles>(cc, "TransitionFadeUp");
    bindTransition<TransitionFadeDown, Tiles>(cc, "TransitionFadeDown");

    bindTransition<TransitionPageTurn>(cc, "TransitionPageTurn")
        .method("initWithDuration", &TransitionPageTurn::initWithDuration)
        .method("actionWithSize", &TransitionPageTurn::actionWithSize);
}

void bindWipes(const Module& cc) {
    using Progress = TransitionProgress;
    bindTransition<Progress>(cc, "TransitionProgress");
    bindTransition<TransitionProgressRadialCCW, Progress>(cc, "TransitionProgressRadialCCW");
    bindTransition<TransitionProgressRadialCW, Progress>(cc, "TransitionProgressRadialCW");
    bindTransition<TransitionProgressHorizontal, Progress>(cc, "TransitionProgressHorizontal");
    bindTransition<TransitionProgressVertical, Progress>(cc, "TransitionProgressVertical");
    bindTransition<TransitionProgressInOut, Progress>(cc, "TransitionProgressInOut");
    bindTransition<TransitionProgressOutIn, Progress>(cc, "TransitionProgressOutIn");
}

}  // namespace

void registerTransitions(lua_State* L) {
    const Module cc(L, "cc", "lua_engine");
    // Has to stay ahead of the groups below, whose classes have it as a direct or indirect base.
    bindTransition<TransitionScene, Scene>(cc, "TransitionScene")
        .method("finish", &TransitionScene::finish)
        .method("hideOutShowIn", &TransitionScene::hideOutShowIn);
    // Bound as a plain function, so self gets no check from a method binding; easeThroughInterface
    // looks it up and casts it itself.
    Class<TransitionEaseScene>(cc, "TransitionEaseScene").function("easeActionWithAction", &easeThroughInterface);
    bindMoves(cc);
    bindFlips(cc);
    bindFades(cc);
    bindGrids(cc);
    bindWipes(cc);
}

}  // namespace engine::lua
