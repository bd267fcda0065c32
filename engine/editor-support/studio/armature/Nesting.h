#pragma once

namespace studio {

/// Counts how often an operation is under way, for those that scripts can make recur without end.
class Nesting {
public:
    explicit Nesting(int& depth) : _depth(depth) { ++_depth; }
    ~Nesting() { --_depth; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;

    bool exceeds(int limit) const { return _depth > limit; }

private:
    int& _depth;
};

}  // namespace studio
