#pragma once

#include <utility>

#include "engine/foundation/Ref.h"

namespace engine {

/// Watches an object without owning it, and reads as null from the object's last release on: also inside the object's
/// own destructors. Only setting one needs the complete type T.
template <class T>
class WeakRef {
public:
    WeakRef() = default;
    WeakRef(T* object) : _object(object), _watch(object ? static_cast<const Ref*>(object)->addWatcher() : nullptr) {}
    WeakRef(const WeakRef& other) : _object(other._object), _watch(other._watch) {
        if (_watch) ++_watch->holders;
    }
    WeakRef(WeakRef&& other) noexcept
        : _object(std::exchange(other._object, nullptr)), _watch(std::exchange(other._watch, nullptr)) {}
    ~WeakRef() {
        if (_watch) _watch->drop();
    }

    WeakRef& operator=(WeakRef other) noexcept {
        std::swap(_object, other._object);
        std::swap(_watch, other._watch);
        return *this;
    }

    void reset() { *this = WeakRef(); }

    T* get() const { return _watch && _watch->alive ? _object : nullptr; }
    /// Asks the cache for what `get` reads besides this. Only a hint.
    void prefetch() const { __builtin_prefetch(_watch); }
    operator T*() const { return get(); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }

private:
    T* _object = nullptr;
    Ref::Watch* _watch = nullptr;
};

}  // namespace engine
