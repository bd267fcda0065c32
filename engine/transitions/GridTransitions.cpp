/*
 * Runs the transitions that break up or bend a scene. A view of the base class is swapped for a
 * grid node that draws the same scene, and a timed grid effect runs on that node. A subclass picks
 * the effect in startAnimation, and runToFinish chains it with finish and the stop of the grid.
 * When the transition exits, the base calls endAnimation, which undoes by hand what
 * viewThroughGrid set up.
 */
#include "engine/transitions/GridTransitions.h"

#include <cmath>
#include <utility>

#include "engine/actions/InstantActions.h"
#include "engine/actions/composite/ReverseTime.h"
#include "engine/actions/composite/Sequence.h"
#include "engine/actions/easing/EaseActions.h"
#include "engine/actions/grid/SurfaceEffects.h"
#include "engine/actions/grid/TileEffects.h"
#include "engine/scene/grids/NodeGrid.h"

namespace engine {
namespace {

constexpr float kTileRows = 12;
constexpr unsigned kStripCount = 3;
constexpr float kStripEaseRate = 3;

}  // namespace

GridTransition::GridTransition() = default;

GridTransition::~GridTransition() = default;

// The target must be set before view is overwritten, since view still names the scene until then.
// The entry in _grids lets endAnimation find the grid again.
NodeGrid& GridTransition::viewThroughGrid(RefPtr<Node>& view) {
    NodeGrid* grid = NodeGrid::create();
    _grids.pushBack(grid);
    grid->setTarget(view);
    grid->onEnter();  // It is nobody's child.
    view = grid;
    return *grid;
}

void GridTransition::runToFinish(NodeGrid& grid, FiniteTimeAction* effect) {
    // finish only schedules the hand-over, so the sequence can still go on to StopGrid.
    grid.runAction(Sequence::create(thenFinish(effect), StopGrid::create()));
}

// The column count follows the shape of the window and is cut to a whole number: 1136 by 640 gives
// 1136 / 640 * 12 = 21.3, so 21 columns.
Size GridTransition::tileGridSize() {
    const auto [width, height] = windowSize();
    return {std::trunc(width / height * kTileRows), kTileRows};
}

void GridTransition::endAnimation() {
    // The member is emptied before the loop, so a repeated call finds nothing to take down.
    for (NodeGrid* grid : std::exchange(_grids, {})) {
        grid->setTarget(nullptr);
        grid->onExit();
        grid->cleanup();
    }
}

void TransitionTurnOffTiles::startAnimation() {
    runToFinish(viewThroughGrid(_outView), easeActionWithAction(TurnOffTiles::create(_duration, tileGridSize())));
}

ActionInterval* TransitionSplitCols::action() {
    if (_strips == Strips::Rows) return SplitRows::create(_duration / 2, kStripCount);
    return SplitCols::create(_duration / 2, kStripCount);
}

ActionInterval* TransitionSplitCols::easeActionWithAction(ActionInterval* action) {
    return EaseInOut::create(action, kStripEaseRate);
}

void TransitionSplitCols::startAnimation() {
    // draw skips a null view. Left in place, the incoming scene would be drawn on top and hide the
    // split.
    _inView.reset();  // One grid shows the two scenes in turn.
    ActionInterval* split = action();
    Sequence* apartAndTogether = Sequence::create(split, call([this] { retargetToInScene(); }), split->reverse());
    // The ease wraps the whole sequence, not the halves, so the motion does not slow down at the
    // swap in the middle.
    runToFinish(viewThroughGrid(_outView), easeActionWithAction(apartAndTogether));
}

// The cast relies on viewThroughGrid having put a grid into _outView. The view is null again once
// the transition has exited.
void TransitionSplitCols::retargetToInScene() {
    if (auto* grid = static_cast<NodeGrid*>(_outView.get())) grid->setTarget(_inScene);
}

ActionInterval* TransitionFadeTR::actionWithSize(const Size& gridSize) {
    switch (_toward) {
        case Toward::BottomLeft: return FadeOutBLTiles::create(_duration, gridSize);
        case Toward::Top: return FadeOutUpTiles::create(_duration, gridSize);
        case Toward::Bottom: return FadeOutDownTiles::create(_duration, gridSize);
        case Toward::TopRight: break;
    }
    return FadeOutTRTiles::create(_duration, gridSize);
}

void TransitionFadeTR::startAnimation() {
    runToFinish(viewThroughGrid(_outView), easeActionWithAction(actionWithSize(tileGridSize())));
}

TransitionPageTurn* TransitionPageTurn::create(float duration, Scene* scene, bool backwards) {
    return makeInitialized<TransitionPageTurn>(&TransitionPageTurn::initWithDuration, duration, scene, backwards);
}

bool TransitionPageTurn::initWithDuration(float duration, Scene* scene, bool backwards) {
    if (!TransitionScene::initWithDuration(duration, scene)) return false;
    _backwards = backwards;
    // The base has already called orderScenes, but while _backwards was still false, so the order
    // must be worked out again.
    orderScenes();
    return true;
}

ActionInterval* TransitionPageTurn::actionWithSize(const Size& gridSize) {
    ActionInterval* turn = PageTurn3D::create(_duration, gridSize);
    return _backwards ? ReverseTime::create(turn) : turn;
}

void TransitionPageTurn::startAnimation() {
    NodeGrid& inGrid = viewThroughGrid(_inView);
    NodeGrid& outGrid = viewThroughGrid(_outView);
    const auto [width, height] = windowSize();
    // The longer side gets 16 cells; a square window counts as upright and gets 12 by 16.
    ActionInterval* turn = actionWithSize(width > height ? Size(16, 12) : Size(12, 16));
    if (!_backwards) return runToFinish(outGrid, turn);

    // Until the first step has folded the page away, it would cover the window.
    inGrid.setVisible(false);
    runToFinish(inGrid, Sequence::create(Show::create(), turn));
}

}  // namespace engine
