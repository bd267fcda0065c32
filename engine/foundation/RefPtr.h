#pragma once

#include <concepts>
#include <cstddef>
#include <functional>
#include <utility>

#include "engine/foundation/Ref.h"

namespace engine {

/// Owns one reference on an object, or is null. It converts to and from a plain pointer, so members can be RefPtrs
/// while interfaces stay plain. Destroying or assigning one needs the complete type T.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* object) : _object(object) {
        if (_object) _object->retain();
    }
    RefPtr(const RefPtr& other) : RefPtr(other._object) {}
    RefPtr(RefPtr&& other) noexcept : _object(std::exchange(other._object, nullptr)) {}
    template <class U>
    requires std::convertible_to<U*, T*> RefPtr(const RefPtr<U>& other) : RefPtr(other.get()) {}
    ~RefPtr() { reset(); }

    /// The old object goes last, so its destructor finds the new one in place.
    RefPtr& operator=(RefPtr other) noexcept {
        std::swap(_object, other._object);
        return *this;
    }

    /// Takes over a reference that the caller holds, such as the one a new object is born with.
    static RefPtr adopt(T* object) {
        RefPtr owner;
        owner._object = object;
        return owner;
    }

    void reset() {
        if (T* object = std::exchange(_object, nullptr)) object->release();
    }

    T* get() const { return _object; }
    operator T*() const { return _object; }
    T* operator->() const { return _object; }
    T& operator*() const { return *_object; }

private:
    T* _object = nullptr;
};

/// Constructs a T that never enters a pool; the result is its only owner.
template <class T, class... Args>
RefPtr<T> makeRef(Args&&... args) {
    return RefPtr<T>::adopt(new T(std::forward<Args>(args)...));
}

}  // namespace engine

template <class T>
struct std::hash<engine::RefPtr<T>> : std::hash<T*> {};
