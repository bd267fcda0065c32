#pragma once

#include <algorithm>
#include <cstddef>
#include <span>
#include <vector>

namespace engine {

class RenderCommand;

/// Commands in drawing order: by ascending order, and as they arrived where that is equal.
/// Nearly all commands have order 0; those are kept apart and never sorted.
class RenderQueue {
public:
    [[gnu::always_inline]] void push(RenderCommand* command, float order) {
        if (order < 0 || order > 0) {
            pushOrdered(command, order);
        } else {
            _zero.push_back(command);
        }
    }

    std::size_t size() const { return _negative.size() + _zero.size() + _positive.size(); }

    /// The length of each part of the queue when a pass over it began. A command that a running command adds lies
    /// past these, in whichever part, and waits for the next pass; the commands already queued keep their places.
    struct Extent {
        std::size_t negative;
        std::size_t zero;
        std::size_t positive;

        std::size_t size() const { return negative + zero + positive; }
        /// Whether every command has order 0, as nearly always; `RenderQueue::unorderedAt` then finds them more
        /// cheaply.
        bool isUnordered() const { return negative == 0 && positive == 0; }
    };
    Extent extent() const { return {_negative.size(), _zero.size(), _positive.size()}; }

    /// The command at `index` of a pass that began at `extent`. Null where a command was withdrawn and where the
    /// queue has since been cleared.
    RenderCommand* at(const Extent& extent, std::size_t index) const {
        if (index < extent.negative) return index < _negative.size() ? _negative[index].command : nullptr;
        index -= extent.negative;
        if (index < extent.zero) return unorderedAt(index);
        index -= extent.zero;
        return index < extent.positive && index < _positive.size() ? _positive[index].command : nullptr;
    }
    RenderCommand* unorderedAt(std::size_t index) const { return index < _zero.size() ? _zero[index] : nullptr; }
    /// The commands of order 0 from `first` on, in the order they came.
    std::span<RenderCommand* const> unorderedFrom(std::size_t first) const {
        return std::span(_zero).subspan(std::min(first, _zero.size()));
    }
    /// Queues commands of order 0 after those already there.
    void pushUnordered(std::span<RenderCommand* const> commands) {
        _zero.insert(_zero.end(), commands.begin(), commands.end());
    }

    void sort();
    /// Leaves a gap, so that a visit under way keeps its place.
    void withdraw(const RenderCommand* command);
    void clear();

private:
    struct Ordered {
        float order;
        std::size_t arrival;  ///< Breaks ties, because a stable sort would allocate in every frame.
        RenderCommand* command;
    };

    void pushOrdered(RenderCommand* command, float order);

    std::vector<Ordered> _negative;
    std::vector<RenderCommand*> _zero;
    std::vector<Ordered> _positive;
};

}  // namespace engine
