/*
 * Fills, sorts, blanks and empties the three lists of a queue. Entries are not erased singly, so
 * `size()`, from which arrival numbers are taken, only grows until `clear`.
 */
#include "engine/renderer/RenderQueue.h"

#include <algorithm>

namespace engine {

void RenderQueue::pushOrdered(RenderCommand* command, float order) {
    (order < 0 ? _negative : _positive).push_back({order, size(), command});
}

void RenderQueue::sort() {
    const auto drawnEarlier = [](const Ordered& a, const Ordered& b) {
        return a.order != b.order ? a.order < b.order : a.arrival < b.arrival;
    };
    for (std::vector<Ordered>* list : {&_negative, &_positive}) {
        // A list already in order, as when nothing was added since the last sort, costs one walk
        // over it.
        if (!std::ranges::is_sorted(*list, drawnEarlier)) std::ranges::sort(*list, drawnEarlier);
    }
}

void RenderQueue::withdraw(const RenderCommand* command) {
    std::ranges::replace(_zero, command, nullptr);
    for (std::vector<Ordered>* list : {&_negative, &_positive}) {
        for (Ordered& entry : *list) {
            if (entry.command == command) entry.command = nullptr;
        }
    }
}

void RenderQueue::clear() {
    _negative.clear();
    _zero.clear();
    _positive.clear();
}

}  // namespace engine
