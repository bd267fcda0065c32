#pragma once

#include "engine/scene/Scene.h"

namespace engine {

class ActionInterval;
class FiniteTimeAction;
class RenderTexture;

/// A scene that runs for a while between two others: it draws both while a subclass animates them, keeps events from
/// being dispatched meanwhile, and then hands the Director over to the incoming one. This base animates nothing, and
/// waits for a call of `finish`.
///
/// Every `create` of the family answers null when the incoming scene is null or is a transition itself.
class TransitionScene : public Scene {
public:
    static TransitionScene* create(float duration, Scene* scene) { return make<TransitionScene>(duration, scene); }

    TransitionScene();
    ~TransitionScene() override;

    /// Fails while the transition is running.
    bool initWithDuration(float duration, Scene* scene);

    /// Puts both scenes back in place, with only the incoming one visible. The hand-over follows in a later update.
    void finish();
    void hideOutShowIn();

    bool isTransition() const override { return true; }
    Scene* getInScene() const override { return _inScene; }
    void setOutScene(Scene* scene) override;

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    using Node::draw;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

protected:
    template <class Transition>
    static Transition* make(float duration, Scene* scene) {
        return makeInitialized<Transition>(&TransitionScene::initWithDuration, duration, scene);
    }

    /// Sets `_inSceneOnTop`.
    virtual void orderScenes() { _inSceneOnTop = true; }
    /// Places the scenes, once both are running, and starts actions of which the last calls `finish`.
    virtual void startAnimation() {}
    /// Takes down what `startAnimation` has put up, also when the transition is cut short.
    virtual void endAnimation() {}

    /// Runs an action on one of the two scenes. It is stopped when the transition finishes or is cut short.
    void animate(Scene& scene, Action* action);
    FiniteTimeAction* thenFinish(FiniteTimeAction* action);
    /// An action that calls back unless the transition is gone.
    FiniteTimeAction* call(std::function<void()> callback);
    /// Shows a node over both scenes until the transition exits.
    void addOverlay(Node* overlay, int tag);
    /// A picture of the scene as it is now, placed to cover the window. Null when there is no room for one.
    static RenderTexture* capture(Scene& scene, const Color4F& background);
    static Size windowSize();

    RefPtr<Scene> _inScene;
    RefPtr<Scene> _outScene;
    /// What is drawn for each scene: the scene itself, unless `startAnimation` puts another node or null here.
    RefPtr<Node> _inView;
    RefPtr<Node> _outView;
    float _duration = 0;
    bool _inSceneOnTop = false;

private:
    void resetScenes();
    void switchToInScene(float delta);

    Vector<Action*> _sceneActions;
    RefPtr<Node> _overlay;
    bool _underway = false;  ///< Entered by the Director, and not as somebody's child.
    bool _finished = false;
    bool _sendCleanupToOutScene = false;
};

/// A transition with two directions to turn in.
class TransitionSceneOriented : public TransitionScene {
public:
    static TransitionSceneOriented* create(float duration, Scene* scene, int orientation) {
        return make<TransitionSceneOriented>(duration, scene, orientation);
    }

protected:
    template <class Transition>
    static Transition* make(float duration, Scene* scene, int orientation) {
        auto* transition = TransitionScene::make<Transition>(duration, scene);
        if (transition) transition->_orientation = orientation;
        return transition;
    }

    int _orientation = 0;
};

/// The side of a transition whose main action runs inside an ease.
class TransitionEaseScene {
public:
    virtual ~TransitionEaseScene() = default;

    /// The action to run in the place of the given one, which may be that very action.
    virtual ActionInterval* easeActionWithAction(ActionInterval* action) = 0;
};

/// A member of a family of transitions. It differs from the family's base only in the constructor's argument, but
/// scripts know each as a class of its own.
template <class Base, auto kVariant>
class TransitionVariant : public Base {
public:
    static TransitionVariant* create(float duration, Scene* scene) {
        return TransitionScene::make<TransitionVariant>(duration, scene);
    }

    TransitionVariant() : Base(kVariant) {}
};

}  // namespace engine
