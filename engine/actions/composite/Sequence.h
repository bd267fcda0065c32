#pragma once

#include "engine/actions/composite/ActionPair.h"

namespace engine {

/// Runs actions one after another.
class Sequence : public ActionPair<Sequence> {
public:
    Sequence(FiniteTimeAction& first, FiniteTimeAction& second);

    Sequence* clone() const override;
    Sequence* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    void switchTo(InnerAction& part);

    float _split = 0;  ///< The first action's share of the duration.
    InnerAction* _current = nullptr;
};

}  // namespace engine
