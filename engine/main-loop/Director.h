#pragma once

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "engine/foundation/Ref.h"
#include "engine/foundation/RefPtr.h"
#include "engine/math/Mat4.h"
#include "engine/math/Size.h"
#include "engine/math/Vec2.h"
#include "engine/scene/Projection.h"

namespace engine {

class ActionManager;
class EventCustom;
class EventDispatcher;
class GLView;
class Node;
class Renderer;
class Scene;
class Scheduler;
class StatsDisplay;
class TextureCache;

/// The Director's three matrix stacks. Scripts pass the numbers.
enum class MatrixStack { ModelView, Projection, Texture };

/// Owns the frame: the view, the stack of scenes, the matrices, the clock and the services that every frame needs.
///
/// Changing scene and ending are requests. The main loop carries them out at fixed points, so a node may ask for
/// either from any of its own callbacks. Main thread only; other threads come in through
/// `Scheduler::performFunctionInMainThread`.
class Director final : public Ref {
public:
    using Projection = engine::Projection;

    /// The moments at which a service that the Director does not know can ask to be called.
    enum class Hook {
        EveryLoop,    ///< At the start of each `mainLoop`, also while paused or stopped.
        LowMemory,    ///< From `purgeCachedData`, before unused textures are dropped.
        StopThreads,  ///< The first step of the shutdown, while the whole engine still stands.
        Shutdown,     ///< Once the scenes are gone, while the caches and the GL context remain.
    };

    /// Answers seconds since any fixed moment.
    using Clock = std::function<double()>;

    // Custom events, each with the Director as its user data.
    static constexpr const char* kAfterUpdateEvent = "director_after_update";
    static constexpr const char* kAfterVisitEvent = "director_after_visit";
    static constexpr const char* kAfterDrawEvent = "director_after_draw";
    static constexpr const char* kProjectionChangedEvent = "director_projection_changed";

    /// Makes the Director on first use, and a new one after a shutdown.
    static Director* getInstance() { return _shared ? _shared : makeInstance(); }
    /// Null when there is no Director. For destructors and other code that may run after the shutdown.
    static Director* getExistingInstance() { return _shared; }

    ~Director() override;

    /// Reads the configuration and makes whichever services are missing. `getInstance` has already called it.
    bool init();
    /// Takes the frame rate, the projection and the texture defaults from the configuration.
    void setDefaultValues();

    // Frames

    /// One turn of the loop: draws a frame and empties the autorelease pool, or shuts down if `end` was called.
    void mainLoop();
    /// Updates, switches scene, draws and presents. Does nothing when no time has passed, or from inside a frame.
    void drawScene();
    /// Asks for the shutdown, which the next `mainLoop` performs.
    void end() { _endRequested = true; }
    /// Stops and joins the threads of the engine and the game, as the shutdown does first, for a process that ends
    /// at once: none of them may outlive the process's static objects. A landing of files under way leaves the rest
    /// to the next start rather than be waited for. Everything else stays as it is.
    void stopThreads();

    /// The frame after a start is skipped, so that time spent stopped never reaches the scheduler.
    void startAnimation();
    void stopAnimation() { _animating = false; }
    double getAnimationInterval() const { return _animationInterval; }
    void setAnimationInterval(double seconds);

    /// Holds the scheduler still, and keeps drawing at four frames a second.
    void pause();
    void resume();
    bool isPaused() const { return _paused; }

    float getDeltaTime() const { return _deltaTime; }
    unsigned getTotalFrames() const { return _totalFrames; }
    bool isNextDeltaTimeZero() const { return _nextDeltaTimeZero; }
    void setNextDeltaTimeZero(bool zero) { _nextDeltaTimeZero = zero; }
    /// Times frames by another clock than the system's monotonic one.
    void setClock(Clock clock);

    // Scenes. The switch happens in the next frame drawn, between its update and its drawing. Null is ignored.

    Scene* getRunningScene() const { return _runningScene; }
    /// Pushes the first scene and starts the animation.
    void runWithScene(Scene* scene);
    /// Suspends the running scene: it exits, but keeps its actions and timers.
    void pushScene(Scene* scene);
    void replaceScene(Scene* scene);
    /// Popping the last scene ends the Director.
    void popScene();
    void popToRootScene() { popToSceneStackLevel(1); }
    /// Pops until `level` scenes remain. Level 0 ends the Director.
    void popToSceneStackLevel(int level);
    /// Whether the scene that leaves at the next switch is gone for good.
    bool isSendCleanupToScene() const { return _sendCleanupToScene; }

    /// A node drawn over every scene.
    Node* getNotificationNode() const { return _notificationNode; }
    void setNotificationNode(Node* node);

    // The view and its geometry. Sizes are in points of the design resolution.

    GLView* getOpenGLView() const { return _view; }
    void setOpenGLView(GLView* view);
    /// Called by a view whose design resolution has been recomputed.
    void designResolutionChanged(const Size& size);

    const Size& getWinSize() const { return _winSize; }
    Size getWinSizeInPixels() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    /// Pixels of artwork for each point.
    float getContentScaleFactor() const { return _contentScaleFactor; }
    void setContentScaleFactor(float factor);

    /// The distance from which the perspective projection sees the whole window.
    float getZEye() const;
    /// From view coordinates, whose origin is at the top left, to GL coordinates, whose origin is at the bottom left.
    Vec2 convertToGL(const Vec2& point) const;
    Vec2 convertToUI(const Vec2& point) const;

    // GL state

    void setGLDefaultValues();
    void setAlphaBlending(bool on);
    void setDepthTest(bool on);
    void setViewport();
    Projection getProjection() const { return _projection; }
    void setProjection(Projection projection);

    // Matrices. A stack never loses its last matrix. `ScopedMatrix` pairs a push with its pop.

    void pushMatrix(MatrixStack stack);
    /// A push and a load in one step, without a copy: `matrix` must stay alive and unchanged until
    /// `popMatrixReference`.
    void pushMatrixReference(MatrixStack stack, const Mat4& matrix) {
        auto* matrices = findStack(stack);
        if (!matrices) return;
        // Growing the stack is a call apart, so that the push itself keeps to a few registers.
        if (matrices->size() == matrices->capacity()) [[unlikely]]
            return pushGrowing(*matrices, matrix);
        matrices->emplace_back(&matrix);
    }
    /// The pop of a `pushMatrixReference`. Should a script have left the stack uneven meanwhile, the entries take
    /// copies, so that none outlives the matrix it refers to.
    void popMatrixReference(MatrixStack stack, const Mat4& matrix) {
        auto* matrices = findStack(stack);
        if (!matrices) return;
        if (!matrices->back().refersTo(matrix)) [[unlikely]]
            ownMatrices(*matrices);
        if (matrices->size() > 1) matrices->pop_back();
    }
    void popMatrix(MatrixStack stack) {
        if (auto* matrices = findStack(stack); matrices && matrices->size() > 1) matrices->pop_back();
    }
    void loadIdentityMatrix(MatrixStack stack);
    void loadMatrix(MatrixStack stack, const Mat4& matrix);
    void multiplyMatrix(MatrixStack stack, const Mat4& matrix);
    /// The top of the stack, valid until that stack changes.
    const Mat4& getMatrix(MatrixStack stack) const;
    void resetMatrixStack();

    // Services. The setters ignore null.

    Scheduler* getScheduler() const { return _scheduler; }
    void setScheduler(Scheduler* scheduler);
    ActionManager* getActionManager() const { return _actionManager; }
    void setActionManager(ActionManager* actionManager);
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }
    void setEventDispatcher(EventDispatcher* dispatcher);
    Renderer* getRenderer() const { return _renderer.get(); }
    TextureCache* getTextureCache() const { return _textureCache; }

    /// Drops whatever is cached and unused; the answer to a memory warning.
    void purgeCachedData();

    /// Calls `callback` at that moment for as long as this Director lives, or until `owner` removes its hooks.
    /// Adding again for the same moment and owner replaces the callback, so a cache may do it whenever it is used.
    void addHook(Hook moment, const void* owner, std::function<void()> callback);
    void removeHooks(const void* owner);

    // Statistics

    bool isDisplayStats() const { return _displayStats; }
    void setDisplayStats(bool display) { _displayStats = display; }
    /// Both are smoothed, and measured only while the statistics are displayed.
    float getFrameRate() const;
    float getSecondsPerFrame() const;

private:
    static Director* makeInstance();
    static inline Director* _shared = nullptr;

    struct HookEntry {
        Hook moment;
        const void* owner;
        std::function<void()> callback;  ///< Empty once removed.
    };

    Director();

    void calculateDeltaTime();
    void updateFrame();
    void renderFrame();
    void setNextScene();
    void announce(EventCustom& event);
    void runHooks(Hook moment);
    void createStatsLabel();
    /// An entry of a matrix stack: a matrix of its own, or one that whoever pushed it keeps until the pop.
    struct StackedMatrix {
        explicit StackedMatrix(const Mat4& matrix) : _own(matrix) {}
        /// Made in place, since a copy would read the whole union.
        explicit StackedMatrix(const Mat4* borrowed) : _borrowed(borrowed) {}

        const Mat4& get() const { return _borrowed ? *_borrowed : _own; }
        bool refersTo(const Mat4& matrix) const { return _borrowed == &matrix; }

    private:
        const Mat4* _borrowed = nullptr;
        union {
            Mat4 _own;  ///< Left unwritten while borrowing: a visit pushes one entry for each node.
        };
    };

    static void ownMatrices(std::vector<StackedMatrix>& matrices);
    [[gnu::noinline]] static void pushGrowing(std::vector<StackedMatrix>& matrices, const Mat4& borrowed);
    std::vector<StackedMatrix>* findStack(MatrixStack stack) {
        const auto index = static_cast<size_t>(stack);
        return index < _matrices.size() ? &_matrices[index] : nullptr;
    }

    void purgeDirector();
    void releaseScenes();
    void destroyCaches();

    RefPtr<Scheduler> _scheduler;
    RefPtr<ActionManager> _actionManager;
    RefPtr<EventDispatcher> _eventDispatcher;
    RefPtr<TextureCache> _textureCache;
    std::unique_ptr<Renderer> _renderer;
    std::unique_ptr<StatsDisplay> _stats;
    std::vector<HookEntry> _hooks;

    // Made once, so that a frame allocates nothing.
    RefPtr<EventCustom> _afterUpdate;
    RefPtr<EventCustom> _afterVisit;
    RefPtr<EventCustom> _afterDraw;
    RefPtr<EventCustom> _projectionChanged;

    std::vector<RefPtr<Scene>> _sceneStack;  ///< Its top is the scene that runs once the pending switch is done.
    RefPtr<Scene> _runningScene;
    RefPtr<Scene> _nextScene;
    RefPtr<Node> _notificationNode;
    bool _sendCleanupToScene = false;

    RefPtr<GLView> _view;
    Size _winSize;
    float _contentScaleFactor = 1;
    Projection _projection = Projection::Perspective;
    std::array<std::vector<StackedMatrix>, 3> _matrices;

    Clock _clock;
    double _frameStart = 0;
    float _deltaTime = 0;
    unsigned _totalFrames = 0;
    double _animationInterval = 0;
    double _intervalBeforePause = 0;
    bool _nextDeltaTimeZero = false;
    bool _animating = true;
    bool _paused = false;
    bool _busy = false;  ///< Inside a frame or the shutdown, neither of which may be entered again.
    bool _endRequested = false;
    bool _displayStats = false;
};

}  // namespace engine
