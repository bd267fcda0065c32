#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/foundation/Ref.h"

namespace engine {

/// An ordered list of `Ref` pointers that holds one reference for each entry. Entries are never null: adding null does
/// nothing. An entry always leaves the list before it is released, so its destructor finds the list whole.
template <class T>
class Vector {
    static_assert(std::is_pointer_v<T>, "Write Vector<Node*>");

public:
    using value_type = T;
    /// Writable, for algorithms that only reorder.
    using iterator = typename std::vector<T>::iterator;
    using const_iterator = typename std::vector<T>::const_iterator;

    Vector() = default;
    Vector(std::initializer_list<T> objects) {
        for (T object : objects) {
            pushBack(object);
        }
    }
    Vector(const Vector& other) : _objects(other._objects) {
        for (T object : _objects) {
            object->retain();
        }
    }
    Vector(Vector&& other) noexcept = default;
    ~Vector() { clear(); }

    Vector& operator=(Vector other) noexcept {
        _objects.swap(other._objects);
        return *this;
    }

    size_t size() const { return _objects.size(); }
    bool empty() const { return _objects.empty(); }
    void reserve(size_t count) { _objects.reserve(count); }

    /// Null outside the list.
    T at(std::ptrdiff_t index) const { return static_cast<size_t>(index) < size() ? _objects[index] : nullptr; }
    T operator[](size_t index) const { return _objects[index]; }
    T front() const { return _objects.front(); }
    T back() const { return _objects.back(); }
    const T* data() const { return _objects.data(); }

    iterator begin() { return _objects.begin(); }
    iterator end() { return _objects.end(); }
    const_iterator begin() const { return _objects.begin(); }
    const_iterator end() const { return _objects.end(); }
    auto rbegin() const { return _objects.rbegin(); }
    auto rend() const { return _objects.rend(); }

    /// The first position of the object, or -1.
    std::ptrdiff_t getIndex(const std::remove_pointer_t<T>* object) const {
        const auto found = std::find(begin(), end(), object);
        return found == end() ? -1 : found - begin();
    }
    bool contains(const std::remove_pointer_t<T>* object) const { return getIndex(object) >= 0; }

    void pushBack(T object) {
        if (!object) return;
        _objects.push_back(object);
        object->retain();
    }

    /// Inserts before the entry at `index`, which is at most `size()`.
    void insert(size_t index, T object) {
        if (!object) return;
        _objects.insert(begin() + index, object);
        object->retain();
    }

    void erase(size_t index) {
        T object = _objects[index];
        _objects.erase(begin() + index);
        object->release();
    }

    /// Gives the position of the following entry.
    iterator erase(const_iterator position) {
        const size_t index = position - _objects.cbegin();
        erase(index);
        return begin() + std::min(index, size());
    }

    void popBack() { erase(size() - 1); }

    void eraseObject(const std::remove_pointer_t<T>* object, bool removeAll = false) {
        for (auto index = getIndex(object); index >= 0; index = removeAll ? getIndex(object) : -1) {
            erase(index);
        }
    }

    /// Releases from the first entry to the last, and keeps the capacity.
    void clear() {
        if (empty()) return;
        std::vector<T> released;
        released.swap(_objects);
        for (T object : released) {
            object->release();
        }
        released.clear();
        if (empty()) _objects.swap(released);
    }

private:
    std::vector<T> _objects;
};

}  // namespace engine
