#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "engine/foundation/Ref.h"

namespace engine {

/// Holds what its owner has let go of until the frame has been drawn, when the main loop empties the autorelease
/// pool: a command queued before, into a render texture's pass for one, still reads it as the pass is rendered.
template <class T>
void keepUntilDrawn(T kept) {
    class Kept : public Ref {
    public:
        explicit Kept(T value) : _value(std::move(value)) {}

    private:
        T _value;
    };
    (new Kept(std::move(kept)))->autorelease();
}

/// Gives `items` room for `count`, keeping the memory it outgrows until the frame has been drawn. It grows as a vector
/// grows, by as much again, so that what a text lengthened letter by letter within one frame leaves waiting stays
/// small.
template <class T, class Allocator>
void reserveKeepingOutgrown(std::vector<T, Allocator>& items, std::size_t count) {
    if (count <= items.capacity()) return;
    std::vector<T, Allocator> grown;
    grown.reserve(std::max(count, 2 * items.size()));
    grown.assign(items.begin(), items.end());
    std::vector<T, Allocator> outgrown = std::exchange(items, std::move(grown));
    if (outgrown.capacity() > 0) keepUntilDrawn(std::move(outgrown));
}

}  // namespace engine
