/*
 * Drives the frame loop, the shutdown and the hooks by which other services join in. Each mainLoop
 * runs the EveryLoop hooks, then either shuts down or draws. A frame measures the time, updates
 * the scheduler unless paused, carries out a pending scene switch, renders and presents. The _busy
 * flag keeps callbacks from entering a frame or the shutdown a second time. The shutdown works
 * from threads through scenes to caches, and ends by giving up the Director's own reference.
 */
#include "engine/main-loop/Director.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include "engine/actions/ActionManager.h"
#include "engine/events/EventCustom.h"
#include "engine/events/EventDispatcher.h"
#include "engine/foundation/AutoreleasePool.h"
#include "engine/foundation/Configuration.h"
#include "engine/foundation/FileUtils.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/UserDefault.h"
#include "engine/foundation/files/FileTransaction.h"
#include "engine/main-loop/Application.h"
#include "engine/main-loop/GLView.h"
#include "engine/main-loop/Scheduler.h"
#include "engine/main-loop/ScopedMatrix.h"
#include "engine/main-loop/StatsDisplay.h"
#include "engine/renderer/DrawPrimitives.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/programs/GLProgramCache.h"
#include "engine/renderer/programs/GLProgramState.h"
#include "engine/renderer/textures/SpriteFrameCache.h"
#include "engine/renderer/textures/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/sprites/AnimationCache.h"

namespace engine {
namespace {

constexpr double kPausedInterval = 0.25;

double monotonicSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void emptyAutoreleasePool() {
    PoolManager::getInstance()->getCurrentPool()->clear();
}

RefPtr<EventCustom> makeEvent(const char* name, Director* director) {
    RefPtr<EventCustom> event = makeRef<EventCustom>(name);
    event->setUserData(director);
    return event;
}

}  // namespace

Director* Director::makeInstance() {
    _shared = new Director();  // The shutdown releases it.
    _shared->init();
    return _shared;
}

Director::Director()
    : _stats(std::make_unique<StatsDisplay>()),
      _afterUpdate(makeEvent(kAfterUpdateEvent, this)),
      _afterVisit(makeEvent(kAfterVisitEvent, this)),
      _afterDraw(makeEvent(kAfterDrawEvent, this)),
      _projectionChanged(makeEvent(kProjectionChangedEvent, this)) {
    setClock(monotonicSeconds);
    resetMatrixStack();
}

Director::~Director() = default;

bool Director::init() {
    setDefaultValues();
    // A repeated call only reads the defaults again; services already made or set are kept.
    if (_scheduler) return true;

    _scheduler = makeRef<Scheduler>();
    _actionManager = makeRef<ActionManager>();
    // Nodes go on using this manager after `setActionManager`, so its callback keeps it alive.
    _scheduler->schedulePerFrame([manager = _actionManager](float dt) { manager->update(dt); }, _actionManager,
                                 Scheduler::kSystemPriority, false);
    _eventDispatcher = makeRef<EventDispatcher>();
    _textureCache = makeRef<TextureCache>();
    _renderer = std::make_unique<Renderer>();
    return true;
}

void Director::setScheduler(Scheduler* scheduler) {
    if (scheduler) _scheduler = scheduler;
}

void Director::setActionManager(ActionManager* actionManager) {
    if (actionManager) _actionManager = actionManager;
}

void Director::setEventDispatcher(EventDispatcher* dispatcher) {
    if (dispatcher) _eventDispatcher = dispatcher;
}

// Frames

void Director::mainLoop() {
    if (_busy) return;
    // A hook may reach a script, and a turn of the loop from there could end the Director under our feet.
    _busy = true;
    // The place where removed hooks really leave the vector, since removeHooks only empties them.
    std::erase_if(_hooks, [](const HookEntry& hook) { return !hook.callback; });
    runHooks(Hook::EveryLoop);
    // Must be cleared before drawing, as drawScene returns at once while it is set.
    _busy = false;
    if (_endRequested) {
        // This may delete the Director, so nothing after it may touch a member.
        purgeDirector();
    } else if (_animating) {
        drawScene();
        emptyAutoreleasePool();
    }
}

void Director::drawScene() {
    if (_busy) return;
    calculateDeltaTime();
    if (_deltaTime < std::numeric_limits<float>::epsilon()) return;

    _busy = true;
    if (_view) _view->pollEvents();
    if (!_paused) updateFrame();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (_nextScene) setNextScene();
    renderFrame();
    ++_totalFrames;
    if (_view) _view->swapBuffers();
    // Taken after the swap, so the time includes presenting the frame.
    if (_displayStats) _stats->measure(static_cast<float>(_clock() - _frameStart));
    _busy = false;
}

void Director::calculateDeltaTime() {
    const double now = _clock();
    // The flag is used up by one frame. If the clock reads 10.5 with the flag set, the delta is 0
    // and drawScene skips the frame, but _frameStart still moves to 10.5; a next reading of 10.52
    // then gives 0.02. A clock that runs backwards gives 0, never a negative delta.
    _deltaTime = std::exchange(_nextDeltaTimeZero, false) ? 0 : static_cast<float>(std::max(now - _frameStart, 0.0));
    _frameStart = now;
}

void Director::updateFrame() {
    const RefPtr<Scheduler> scheduler = _scheduler;  // A callback may replace it.
    scheduler->update(_deltaTime);
    announce(*_afterUpdate);
}

void Director::renderFrame() {
    const ScopedMatrix modelView(MatrixStack::ModelView);
    if (_runningScene) {
        _renderer->clearDrawStats();
        _runningScene->render(_renderer.get());
        announce(*_afterVisit);
    }
    {
        const Node::FrameVisit frame(*_renderer);
        // A counted reference, so the node survives a visit that replaces or clears the
        // notification node.
        const RefPtr<Node> overlay = _notificationNode;
        if (overlay) overlay->visit(_renderer.get(), Mat4::IDENTITY, 0);
        if (_displayStats) _stats->show(*_renderer, _deltaTime);
    }
    _renderer->render();
    announce(*_afterDraw);
}

void Director::announce(EventCustom& event) {
    // The event objects are reused from frame to frame, so a stop set in an earlier dispatch must
    // not carry over.
    event._stopped = false;
    _eventDispatcher->dispatchEvent(&event);
}

void Director::setClock(Clock clock) {
    _clock = std::move(clock);
    // Two clocks may count from different moments. Without a new start, going from a clock at 100
    // to one at 5000 would give a delta of 4900 seconds.
    _frameStart = _clock();
}

void Director::startAnimation() {
    _frameStart = _clock();
    _animating = true;
    _nextDeltaTimeZero = true;
    if (Application* application = Application::getInstance()) application->setAnimationInterval(_animationInterval);
}

void Director::setAnimationInterval(double seconds) {
    _animationInterval = seconds;
    // Starting again is what passes the new interval to the application. While stopped, the value
    // is only stored, and the next startAnimation passes it on.
    if (_animating) startAnimation();
}

void Director::pause() {
    // A second pause would otherwise save the paused interval of 0.25 as the one to restore, and
    // resume would stay at the slow rate.
    if (_paused) return;
    _intervalBeforePause = _animationInterval;
    setAnimationInterval(kPausedInterval);
    _paused = true;
}

void Director::resume() {
    if (!_paused) return;
    setAnimationInterval(_intervalBeforePause);
    _paused = false;
    _deltaTime = 0;
    // Set here too, because setAnimationInterval reaches startAnimation only while animating.
    _nextDeltaTimeZero = true;
}

// Statistics

void Director::createStatsLabel() {
    _stats->rebuild();
}

float Director::getFrameRate() const {
    return _stats->getFrameRate();
}

float Director::getSecondsPerFrame() const {
    return _stats->getSecondsPerFrame();
}

// Hooks

void Director::addHook(Hook moment, const void* owner, std::function<void()> callback) {
    const auto existing = std::ranges::find_if(
        _hooks, [&](const HookEntry& hook) { return hook.moment == moment && hook.owner == owner; });
    if (existing != _hooks.end()) {
        // This may also fill an entry that was removed but not yet erased, which then keeps its
        // old place in the order.
        existing->callback = std::move(callback);
    } else {
        _hooks.push_back({moment, owner, std::move(callback)});
    }
}

void Director::removeHooks(const void* owner) {
    for (HookEntry& hook : _hooks) {
        // Emptied rather than erased, because runHooks may be walking the vector by index when a
        // callback calls this.
        if (hook.owner == owner) hook.callback = nullptr;
    }
}

void Director::runHooks(Hook moment) {
    // By index and on a copy, because a hook may add and remove hooks.
    for (size_t i = 0; i < _hooks.size(); ++i) {
        if (_hooks[i].moment != moment) continue;
        if (const std::function<void()> callback = _hooks[i].callback) callback();
    }
}

// Memory and the shutdown

void Director::purgeCachedData() {
    runHooks(Hook::LowMemory);
    if (_view) {
        SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
        _textureCache->removeUnusedTextures();
        log("%s\n", _textureCache->getCachedTextureInfo().c_str());
    }
    FileUtils::getInstance()->purgeCachedEntries();
}

void Director::purgeDirector() {
    // Never cleared again, so no callback during the teardown can start a frame on this Director.
    _busy = true;
    // Threads are joined before anything is dismantled, since their work may still use the
    // scheduler.
    stopThreads();

    _scheduler->unscheduleAll();
    _eventDispatcher->setEnabled(false);
    releaseScenes();
    stopAnimation();
    // Destroys the old display while the GL context is still there, and leaves a fresh one so that
    // getFrameRate stays callable.
    _stats = std::make_unique<StatsDisplay>();

    // Exit handlers may have scheduled more, and callbacks hold objects that must go while the GL context is there.
    _scheduler->unscheduleAll();
    _actionManager->removeAllActions();
    _eventDispatcher->removeAllEventListeners();
    emptyAutoreleasePool();

    runHooks(Hook::Shutdown);
    destroyCaches();
    if (_view) _view->end();
    Configuration::destroyInstance();

    // Cleared before the release, so destructors that it sets off get null from
    // getExistingInstance.
    _shared = nullptr;
    release();  // The reference that `getInstance` made.
}

void Director::stopThreads() {
    FileTransaction::stopLandings();
    runHooks(Hook::StopThreads);
    if (_textureCache) _textureCache->waitForQuit();
}

void Director::destroyCaches() {
    // No pass follows, so nothing need be kept for what waits in one: textures go while the GL context is there.
    if (_renderer) _renderer->clean();
    DrawPrimitives::free();
    AnimationCache::destroyInstance();
    SpriteFrameCache::destroyInstance();
    // Emptied once more, so that objects autoreleased since the last time are let go before the
    // texture cache and the renderer.
    emptyAutoreleasePool();
    _textureCache.reset();
    _renderer.reset();
    GLProgramStateCache::destroyInstance();
    GLProgramCache::destroyInstance();
    GLStateCache::invalidateStateCache();
    UserDefault::destroyInstance();
    FileUtils::destroyInstance();
}

}  // namespace engine
