#pragma once

#include <cstddef>
#include <string>

#include "engine/foundation/Vector.h"

namespace engine {

/// The ordered list of objects that scripts know as CCArray. An index outside the list, or a null argument, reads as
/// null and changes nothing.
class __Array : public Ref, public Clonable {
public:
    using Index = std::ptrdiff_t;
    static constexpr Index kDefaultCapacity = 7;

    static __Array* create() { return makeAutoreleased<__Array>(); }
    static __Array* createWithCapacity(Index capacity) { return makeAutoreleased<__Array>(capacity); }
    static __Array* createWithObject(Ref* object);
    static __Array* createWithArray(const __Array* other) { return other ? other->clone() : nullptr; }
    /// The elements of a property-list array, each as a `__String`.
    static __Array* createWithContentsOfFile(const std::string& filename);

    explicit __Array(Index capacity = 0) : _capacity(capacity > 0 ? capacity : kDefaultCapacity) {}
    ~__Array() override { removeAllObjects(); }

    Index count() const { return static_cast<Index>(_objects.size()); }
    Index capacity() const { return _capacity; }
    auto begin() const { return _objects.begin(); }
    auto end() const { return _objects.end(); }

    Ref* objectAtIndex(Index index) const { return _objects.at(index); }
    Ref* lastObject() const { return objectAtIndex(count() - 1); }
    Ref* randomObject() const;
    Index indexOfObject(const Ref* object) const { return _objects.getIndex(object); }
    bool containsObject(const Ref* object) const { return _objects.contains(object); }
    /// Also true for a longer array that starts with these objects; shipped scripts rely on it.
    bool isEqualToArray(const __Array* other) const;

    void addObject(Ref* object) { insertObject(object, count()); }
    void addObjectsFromArray(const __Array* other);
    void insertObject(Ref* object, Index index);
    void replaceObjectAtIndex(Index index, Ref* object);

    /// With `releaseObject` false, the array's reference passes to the caller.
    void removeObjectAtIndex(Index index, bool releaseObject = true);
    void removeObject(const Ref* object, bool releaseObject = true) {
        removeObjectAtIndex(indexOfObject(object), releaseObject);
    }
    void removeLastObject(bool releaseObject = true) { removeObjectAtIndex(count() - 1, releaseObject); }
    void removeObjectsInArray(const __Array* other);
    void removeAllObjects();
    /// The last object takes the place of the removed one.
    void fastRemoveObjectAtIndex(Index index);
    void fastRemoveObject(const Ref* object) { fastRemoveObjectAtIndex(indexOfObject(object)); }

    void exchangeObject(const Ref* first, const Ref* second) {
        exchangeObjectAtIndex(indexOfObject(first), indexOfObject(second));
    }
    void exchangeObjectAtIndex(Index first, Index second);
    void reverseObjects();
    void reduceMemoryFootprint();

    /// Holds copies of the objects that can copy themselves.
    __Array* clone() const override;

private:
    bool isValid(Index index) const { return index >= 0 && index < count(); }

    Vector<Ref*> _objects;
    Index _capacity;                ///< What scripts are told; storage is taken only for objects that are really there.
    mutable bool _cloning = false;  ///< An array met again inside itself is copied empty.
};

}  // namespace engine
