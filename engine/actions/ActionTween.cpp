#include "engine/actions/ActionTween.h"

#include "engine/scene/Node.h"

namespace engine {

void ActionTween::update(float t) {
    if (auto* delegate = dynamic_cast<ActionTweenDelegate*>(getTarget())) {
        delegate->updateTweenAction(_to - (_to - _from) * (1 - t), _key);
    }
}

}  // namespace engine
