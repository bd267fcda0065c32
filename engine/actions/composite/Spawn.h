#pragma once

#include "engine/actions/composite/ActionPair.h"

namespace engine {

/// Runs actions side by side. They start together, and the spawn lasts as long as the longest.
class Spawn : public ActionPair<Spawn> {
public:
    Spawn(FiniteTimeAction& first, FiniteTimeAction& second);

    Spawn* clone() const override;
    /// In the reverse the actions end together instead.
    Spawn* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
};

}  // namespace engine
