#include "engine/actions/ProgressActions.h"

#include "engine/scene/drawing/ProgressTimer.h"

namespace engine {

void ProgressAction::update(float t) {
    if (auto* timer = dynamic_cast<ProgressTimer*>(getTarget())) timer->setPercentage(_from + (_to - _from) * t);
}

void ProgressTo::startWithTarget(Node* target) {
    ProgressAction::startWithTarget(target);
    if (auto* timer = dynamic_cast<ProgressTimer*>(target)) _from = timer->getPercentage();
}

}  // namespace engine
