/*
 * Plays a transition between two scenes it holds but does not adopt as children. The Director
 * enters it, onEnter starts the incoming scene and then the subclass's animation, and draw shows
 * both views in order. finish restores the scenes and schedules switchToInScene, which replaces
 * this scene in the Director; that leads to onExit, where everything is taken down. Event dispatch
 * stays off from onEnter to onExit, so the two must pair up through _underway.
 */
#include "engine/transitions/TransitionScene.h"

#include <utility>

#include "engine/actions/ActionManager.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/composite/Sequence.h"
#include "engine/events/EventDispatcher.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/NumberCast.h"
#include "engine/main-loop/Director.h"
#include "engine/scene/drawing/RenderTexture.h"

namespace engine {
namespace {

// Above zero, so the overlay is visited after draw has shown the two scenes.
constexpr int kOverlayZ = 2;

}  // namespace

TransitionScene::TransitionScene() = default;

TransitionScene::~TransitionScene() = default;

bool TransitionScene::initWithDuration(float duration, Scene* scene) {
    if (!scene || scene->isTransition()) {
        log("A transition needs an incoming scene that is no transition");
        return false;
    }
    if (_underway || !Scene::init()) return false;
    // A negative duration, or one that is not a number, becomes 0.
    _duration = duration > 0 ? duration : 0;
    _inScene = scene;
    Scene* running = Director::getInstance()->getRunningScene();
    // If another transition is running, its incoming scene is taken as the outgoing one here, so
    // transitions do not nest.
    setOutScene(running && running->isTransition() ? running->getInScene() : running);
    orderScenes();
    return true;
}

// An empty scene stands in for null, for instance when nothing is running yet, so the other
// methods can use _outScene unchecked after initialization.
void TransitionScene::setOutScene(Scene* scene) {
    _outScene = scene ? scene : Scene::create();
}

Size TransitionScene::windowSize() {
    return Director::getInstance()->getWinSize();
}

void TransitionScene::onEnter() {
    // The handlers called below may drop the last outside reference to this transition.
    const RefPtr<TransitionScene> self(this);
    const Director& director = *Director::getInstance();
    const bool starting = _inScene && !_underway && director.getRunningScene() == this;
    // The flag tells whether this transition was pushed only until a handler asks for another scene.
    if (starting) _sendCleanupToOutScene = director.isSendCleanupToScene();
    Scene::onEnter();
    if (!starting) return;

    // Set before the handlers run, so that an exit caused by one of them does the full teardown.
    _underway = true;
    _finished = false;
    _inView = _inScene.get();
    _outView = _outScene.get();
    _eventDispatcher->setEnabled(false);
    _outScene->onExitTransitionDidStart();
    _inScene->onEnter();
    // The scenes' handlers may already have ended or finished the transition; starting actions
    // then would leave them running with nobody to stop them.
    if (_underway && !_finished) startAnimation();
}

void TransitionScene::onExit() {
    const RefPtr<TransitionScene> self(this);
    // Clearing the flag first makes the teardown run once. Entered as a child, the transition has
    // nothing to take down.
    if (!std::exchange(_underway, false)) return Scene::onExit();

    endAnimation();
    if (const RefPtr<Node> overlay = std::move(_overlay)) removeChild(overlay);
    _inView.reset();
    _outView.reset();
    // finish has done this already unless the transition was cut short.
    if (!_finished) resetScenes();
    _outScene->setVisible(true);  // For whoever shows it next.

    Scene::onExit();
    _eventDispatcher->setEnabled(true);
    // The Director ends a scene at once when it drops off the stack, so either may have exited already.
    if (const RefPtr<Scene> out = _outScene; out->isRunning()) out->onExit();
    if (const RefPtr<Scene> in = _inScene; in->isRunning()) in->onEnterTransitionDidFinish();
}

void TransitionScene::cleanup() {
    const RefPtr<TransitionScene> self(this);
    Scene::cleanup();
    // The flag recorded in onEnter is used up here, so the outgoing scene is cleaned up once at
    // most. A scene that a push left on the stack keeps its actions and timers.
    if (!_underway && std::exchange(_sendCleanupToOutScene, false)) _outScene->cleanup();
}

void TransitionScene::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    if (_parent) return;  // It could be inside one of its own scenes.
    // The views are held while they draw. One may be null, as when a single grid shows both
    // scenes.
    const RefPtr<Node> lower = _inSceneOnTop ? _outView : _inView;
    const RefPtr<Node> upper = _inSceneOnTop ? _inView : _outView;
    if (lower) lower->visit(renderer, transform, flags);
    if (upper) upper->visit(renderer, transform, flags);
}

void TransitionScene::finish() {
    if (!_inScene) return;
    _finished = true;
    resetScenes();
    // Not from here: this usually runs inside an action's step.
    schedule(&TransitionScene::switchToInScene);
}

void TransitionScene::resetScenes() {
    // The list is moved out first, so a second reset finds it empty. Actions are stopped before
    // the values are set, or a later step could overwrite them.
    const Vector<Action*> actions = std::move(_sceneActions);
    for (Scene* scene : {_inScene.get(), _outScene.get()}) {
        for (Action* action : actions) {
            if (action->getOriginalTarget() == scene) scene->stopAction(action);
        }
        // The anchor stays as the animation has left it; shipped scripts may rely on that.
        scene->setPosition(0, 0);
        scene->setScale(1);
        scene->setRotation(0);
        scene->setAdditionalTransform(nullptr);
    }
    hideOutShowIn();
}

void TransitionScene::hideOutShowIn() {
    if (!_inScene) return;
    _outScene->setVisible(false);
    _inScene->setVisible(true);
}

void TransitionScene::switchToInScene(float) {
    unschedule(&TransitionScene::switchToInScene);
    // The transition may have exited between finish and this update; the Director is then left
    // alone.
    if (_underway) Director::getInstance()->replaceScene(_inScene);
}

void TransitionScene::animate(Scene& scene, Action* action) {
    _sceneActions.pushBack(action);
    scene.runAction(action);
}

FiniteTimeAction* TransitionScene::thenFinish(FiniteTimeAction* action) {
    return Sequence::create(action, call([this] { finish(); }));
}

// The weak reference guards callbacks that capture this. A strong one could form a cycle, since
// the transition itself keeps the actions run by animate.
FiniteTimeAction* TransitionScene::call(std::function<void()> callback) {
    return CallFunc::create([self = WeakRef<TransitionScene>(this), callback = std::move(callback)] {
        if (self) callback();
    });
}

void TransitionScene::addOverlay(Node* overlay, int tag) {
    _overlay = overlay;
    addChild(overlay, kOverlayZ, tag);
}

// Visits the scene itself, not its view, so it must be visible at this moment. The depth and
// stencil buffer serves nodes that rely on depth tests or stencil clipping.
RenderTexture* TransitionScene::capture(Scene& scene, const Color4F& background) {
    const auto [width, height] = windowSize();
    RenderTexture* picture = RenderTexture::create(numberCast<int>(width), numberCast<int>(height),
                                                   PixelFormat::RGBA8888, GL_DEPTH24_STENCIL8_OES);
    if (!picture) return nullptr;
    picture->setPosition(width / 2, height / 2);
    picture->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    picture->beginWithClear(background.r, background.g, background.b, background.a, 1, 0);
    scene.visit();
    picture->end();
    return picture;
}

}  // namespace engine
