/*
 * Backs the scripts' object list with a `Vector` that keeps the references. Adding goes through
 * `insertObject`, order-keeping removal through `removeObjectAtIndex`, and replacing through both;
 * a bad index ends there without a change. `_capacity` is a number kept beside the list, so the
 * code adjusts it by hand.
 */
#include "engine/foundation/legacy/Array.h"

#include <algorithm>
#include <cstdlib>

#include "engine/foundation/FileUtils.h"
#include "engine/foundation/legacy/Boxes.h"
#include "engine/foundation/legacy/String.h"

namespace engine {

__Array* __Array::createWithObject(Ref* object) {
    __Array* array = create();
    array->addObject(object);
    return array;
}

__Array* __Array::createWithContentsOfFile(const std::string& filename) {
    const ValueVector values = FileUtils::getInstance()->getValueVectorFromFile(filename);
    __Array* array = createWithCapacity(std::ssize(values));
    for (const Value& value : values) {
        array->addObject(__String::create(value.asString()));
    }
    return array;
}

Ref* __Array::randomObject() const {
    // The fraction can be exactly 1, which would give `count()`, one past the end, so that case
    // takes index 0. Otherwise 4 objects and 0.8 give 3.2, cut to index 3.
    const float fraction = static_cast<float>(std::rand()) / static_cast<float>(RAND_MAX);
    return objectAtIndex(fraction == 1 ? 0 : static_cast<Index>(static_cast<double>(count()) * fraction));
}

bool __Array::isEqualToArray(const __Array* other) const {
    // Compares pointers, not contents. The count check comes first because `std::equal` reads
    // `count()` elements of `other` unchecked.
    return other && other->count() >= count() && std::equal(begin(), end(), other->begin());
}

void __Array::addObjectsFromArray(const __Array* other) {
    // By index and with the count taken first, since the other array may be this one.
    for (Index index = 0, added = other ? other->count() : 0; index < added; ++index) {
        addObject(other->objectAtIndex(index));
    }
}

void __Array::insertObject(Ref* object, Index index) {
    if (!object || index < 0 || index > count()) return;
    // The capacity is never below 1, so doubling always raises it: the eighth object turns 7 into
    // 14.
    if (count() == _capacity) _capacity *= 2;
    _objects.insert(index, object);
}

void __Array::replaceObjectAtIndex(Index index, Ref* object) {
    if (!object || !isValid(index)) return;
    // Inserting first keeps the object referenced when it replaces itself; the old one has then
    // moved to `index + 1`.
    insertObject(object, index);
    removeObjectAtIndex(index + 1);
}

void __Array::removeObjectAtIndex(Index index, bool releaseObject) {
    if (!isValid(index)) return;
    if (!releaseObject) _objects[index]->retain();  // The caller's from now on.
    _objects.erase(index);
}

void __Array::removeObjectsInArray(const __Array* other) {
    if (!other) return;
    // Walks a copy, since `other` may be this array and shrink meanwhile.
    for (const Ref* object : Vector<Ref*>(other->_objects)) {
        removeObject(object);
    }
}

void __Array::removeAllObjects() {
    while (!_objects.empty()) {
        _objects.popBack();
    }
}

void __Array::fastRemoveObjectAtIndex(Index index) {
    if (!isValid(index)) return;
    exchangeObjectAtIndex(index, count() - 1);
    _objects.popBack();
}

void __Array::exchangeObjectAtIndex(Index first, Index second) {
    if (isValid(first) && isValid(second)) std::iter_swap(_objects.begin() + first, _objects.begin() + second);
}

void __Array::reverseObjects() {
    std::reverse(_objects.begin(), _objects.end());
}

void __Array::reduceMemoryFootprint() {
    _capacity = std::max<Index>(count(), 1);
    _objects = Vector<Ref*>(_objects);
}

__Array* __Array::clone() const {
    __Array* copy = createWithCapacity(std::max<Index>(count(), 1));
    if (_cloning) return copy;
    _cloning = true;
    for (const Ref* object : _objects) {
        // An object that cannot copy itself gives null, which `addObject` ignores, so the copy may
        // be shorter.
        copy->addObject(cloneOf(object));
    }
    _cloning = false;
    return copy;
}

}  // namespace engine
