/*
 * Copies layout parameters in two steps: clone has createCloneInstance make the new object, then
 * copyProperties fills it level by level, from the base class down.
 */
#include "engine/ui/layouts/LayoutParameter.h"

namespace engine::ui {

LayoutParameter* LayoutParameter::clone() {
    LayoutParameter* copy = createCloneInstance();
    copy->copyProperties(this);
    return copy;
}

void LayoutParameter::copyProperties(LayoutParameter* model) {
    if (model) _margin = model->_margin;
}

void LinearLayoutParameter::copyProperties(LayoutParameter* model) {
    LayoutParameter::copyProperties(model);
    // A model of another kind still passes on its margin, and the gravity stays as it was.
    if (const auto* linear = dynamic_cast<LinearLayoutParameter*>(model)) _gravity = linear->_gravity;
}

void RelativeLayoutParameter::copyProperties(LayoutParameter* model) {
    LayoutParameter::copyProperties(model);
    const auto* relative = dynamic_cast<RelativeLayoutParameter*>(model);
    if (!relative) return;
    _align = relative->_align;
    _relativeName = relative->_relativeName;
    _relativeToWidgetName = relative->_relativeToWidgetName;
}

}  // namespace engine::ui
