#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class RenderCommand;

/// Commands in drawing order: by ascending order, and as they arrived where that is equal.
/// Nearly all commands have order 0; those are kept apart and never sorted.
class RenderQueue {
public:
    void push(RenderCommand* command, float order) {
        if (order < 0 || order > 0) {
            pushOrdered(command, order);
        } else {
            _zero.push_back(command);
        }
    }

    std::size_t size() const { return _negative.size() + _zero.size() + _positive.size(); }

    /// Null past the end and where a command was withdrawn.
    RenderCommand* operator[](std::size_t index) const {
        if (index < _negative.size()) return _negative[index].command;
        index -= _negative.size();
        if (index < _zero.size()) return _zero[index];
        index -= _zero.size();
        return index < _positive.size() ? _positive[index].command : nullptr;
    }

    /// Whether every command has order 0, as nearly always; `unorderedAt` then finds them more cheaply.
    bool isUnordered() const { return _negative.empty() && _positive.empty(); }
    RenderCommand* unorderedAt(std::size_t index) const { return index < _zero.size() ? _zero[index] : nullptr; }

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
