#pragma once

#include <gmock/gmock.h>

#include "engine/actions/ActionManager.h"
#include "engine/actions/InstantActions.h"
#include "engine/scene/Scene.h"
#include "tests/support/EngineTest.h"

namespace engine::test {

/// Writes down what is done to it.
class Probe : public ActionInterval {
public:
    static Probe* create(float duration = 1) { return makeAutoreleased<Probe>(duration); }

    using ActionInterval::ActionInterval;

    Probe* clone() const override { return create(_duration); }
    Probe* reverse() const override { return clone(); }
    void update(float t) override { updates.push_back(t); }
    void stop() override {
        ++stops;
        ActionInterval::stop();
    }

    std::vector<float> updates;
    int stops = 0;
};

/// A node and a manager of its own. No frame passes, so autoreleased actions last for the whole test.
class ActionTest : public EngineTest {
protected:
    template <class T>
    T* run(T* action) {
        manager->addAction(action, node, /*paused*/ false);
        return action;
    }

    void tick(std::initializer_list<float> frameTimes) {
        for (const float dt : frameTimes)
            manager->update(dt);
    }

    /// Answers the number of steps that the action took.
    int runToEnd(Action* action, float dt = 0.25f) {
        run(action);
        int steps = 0;
        for (; running() > 0 && steps < 10'000; ++steps)
            manager->update(dt);
        return steps;
    }

    std::ptrdiff_t running() const { return manager->getNumberOfRunningActionsInTarget(node); }
    CallFunc* countCall() {
        return CallFunc::create([this] { ++calls; });
    }

    int calls = 0;
    RefPtr<Node> node = makeRef<Node>();
    RefPtr<ActionManager> manager = makeRef<ActionManager>();
};

inline auto near(const std::vector<float>& values, float tolerance = 1e-4f) {
    return testing::Pointwise(testing::FloatNear(tolerance), values);
}

inline std::vector<float> xy(const Vec2& v) {
    return {v.x, v.y};
}
inline std::vector<float> xyz(const Vec3& v) {
    return {v.x, v.y, v.z};
}

}  // namespace engine::test
