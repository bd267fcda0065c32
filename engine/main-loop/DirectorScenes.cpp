// The Director's stack of scenes.

#include <algorithm>
#include <utility>

#include "engine/main-loop/Director.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

/// Ends a scene that leaves outside a switch.
void abandon(Scene& scene) {
    if (scene.isRunning()) scene.onExit();
    scene.cleanup();
}

RefPtr<Scene> takeTop(std::vector<RefPtr<Scene>>& stack) {
    RefPtr<Scene> top = std::move(stack.back());
    stack.pop_back();
    return top;
}

/// Ends a transition, whether its time is up or not. Its incoming scene takes its place on the stack, and is the answer
/// unless it has been ended meanwhile.
RefPtr<Scene> concludeTransition(RefPtr<Scene> transition, std::vector<RefPtr<Scene>>& stack) {
    const RefPtr<Scene> incoming = transition->getInScene();
    if (incoming) std::ranges::replace(stack, transition, incoming);
    if (transition->isRunning()) transition->onExitTransitionDidStart();
    abandon(*transition);
    return incoming && incoming->isRunning() ? incoming : nullptr;
}

}  // namespace

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    pushScene(scene);
    startAnimation();
}

void Director::pushScene(Scene* scene) {
    if (!scene) return;
    _sendCleanupToScene = false;
    _sceneStack.emplace_back(scene);
    _nextScene = scene;
}

void Director::replaceScene(Scene* scene) {
    if (!_runningScene) return runWithScene(scene);
    if (!scene || scene == _nextScene) return;
    // The hand-over at the end of a transition must not undo a switch that was asked for in the same frame.
    if (_nextScene && scene == _runningScene->getInScene()) return;

    const RefPtr<Scene> incoming = scene;
    if (const RefPtr<Scene> pending = std::move(_nextScene)) abandon(*pending);
    if (!_sceneStack.empty()) takeTop(_sceneStack);
    pushScene(incoming);
    _sendCleanupToScene = true;
}

void Director::popScene() {
    if (_sceneStack.empty()) return;
    takeTop(_sceneStack);
    if (_sceneStack.empty()) return end();
    _sendCleanupToScene = true;
    _nextScene = _sceneStack.back();
}

void Director::popToSceneStackLevel(int level) {
    if (level == 0) return end();
    if (level < 0 || std::cmp_greater_equal(level, _sceneStack.size())) return;

    // The running scene exits at the switch.
    if (_sceneStack.back() == _runningScene) takeTop(_sceneStack);
    while (std::cmp_greater(_sceneStack.size(), level)) {
        abandon(*takeTop(_sceneStack));
    }
    if (_sceneStack.empty()) return;  // A cleanup handler popped the rest.
    _sendCleanupToScene = true;
    _nextScene = _sceneStack.back();
}

void Director::setNotificationNode(Node* node) {
    _notificationNode = node;
}

void Director::setNextScene() {
    if (_runningScene && _runningScene->isTransition()) {
        if (_nextScene == _runningScene->getInScene() || _nextScene == _runningScene) _nextScene.reset();
        _runningScene = concludeTransition(_runningScene, _sceneStack);
        // Anything still pending has cut the transition short, and now takes over from its incoming scene.
        if (!_nextScene) return;
    }

    // A transition exits the scene before it by itself.
    if (_runningScene && (!_nextScene->isTransition() || _nextScene->getInScene() == _runningScene)) {
        _runningScene->onExitTransitionDidStart();
        _runningScene->onExit();
        if (_sendCleanupToScene) _runningScene->cleanup();
    }

    if (_nextScene)
        _nextScene->setOutScene(_runningScene && _runningScene->isRunning() ? _runningScene.get() : nullptr);
    _runningScene = std::move(_nextScene);
    if (!_runningScene) return;
    _runningScene->onEnter();
    _runningScene->onEnterTransitionDidFinish();
}

void Director::releaseScenes() {
    if (_runningScene && _runningScene->isTransition()) _runningScene = concludeTransition(_runningScene, _sceneStack);
    if (_runningScene) {
        _runningScene->onExit();
        _runningScene->cleanup();
    }
    _runningScene.reset();
    _nextScene.reset();
    while (!_sceneStack.empty()) {
        takeTop(_sceneStack);
    }
    _notificationNode.reset();
}

}  // namespace engine
