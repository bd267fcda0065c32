/*
 * Implements two growable arrays over `realloc`, one that retains objects and one that stores bare
 * pointers. Both are made by `makeArray` and change their storage through `resize`, which updates
 * pointer and capacity together or leaves both alone. Growth reports no failure to the caller, so
 * the code that stores an element compares count and capacity again before it writes. Elements sit
 * packed from index 0 to `count - 1`, and inserts and ordered removals shift the tail to keep them
 * so.
 */
#include "engine/foundation/legacy/CArray.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace engine {
namespace {

constexpr std::int64_t kDefaultCapacity = 7;

/// Answers whether the storage now holds `capacity` elements; on failure the array is as it was.
template <class Array, class Element>
bool resize(Array* array, Element*& storage, std::int64_t capacity) {
    // The division keeps the byte count below from wrapping round to a small block. Zero is
    // refused as well, since `realloc` with no bytes may free the storage.
    if (capacity <= 0 || static_cast<std::uint64_t>(capacity) > SIZE_MAX / sizeof(Element)) return false;
    // The result goes into its own variable because a failed `realloc` returns null and leaves the
    // old block alive. With null storage, as in a new array, it allocates afresh.
    auto* grown = static_cast<Element*>(std::realloc(storage, static_cast<std::size_t>(capacity) * sizeof(Element)));
    if (!grown) return false;
    storage = grown;
    array->capacity = capacity;
    return true;
}

// The pointer to member picks the storage field, `elements` or `values`, so that one function
// makes both kinds of array.
template <class Array, class Element>
Array* makeArray(Element* Array::*storage, std::int64_t capacity, bool cleared) {
    capacity = capacity > 0 ? capacity : kDefaultCapacity;
    auto* array = new (std::nothrow) Array;
    if (!array || !resize(array, array->*storage, capacity)) {
        // Only the struct needs freeing here: either it is null itself, or its storage was never
        // allocated.
        delete array;
        return nullptr;
    }
    if (cleared) std::memset(array->*storage, 0, static_cast<std::size_t>(capacity) * sizeof(Element));
    return array;
}

bool isIndex(const ccArray* array, std::int64_t index) {
    return index >= 0 && index < array->count;
}

}  // namespace

ccArray* ccArrayNew(std::int64_t capacity) {
    return makeArray(&ccArray::elements, capacity, true);
}

// Takes the pointer by reference and nulls it, so a second call with the same variable does
// nothing. The elements are released before the storage that lists them goes.
void ccArrayFree(ccArray*& array) {
    if (!array) return;
    ccArrayRemoveAllObjects(array);
    std::free(array->elements);
    delete array;
    array = nullptr;
}

void ccArrayDoubleCapacity(ccArray* array) {
    resize(array, array->elements, array->capacity * 2);
}

void ccArrayEnsureExtraCapacity(ccArray* array, std::int64_t extra) {
    std::int64_t capacity = array->capacity;
    // Needs a capacity of at least 1, which `ccArrayNew` and `ccArrayShrink` keep, as doubling 0
    // would never end. With 7 of 7 in use and 10 more wanted, it goes 7, 14, 28.
    while (capacity < array->count + extra) {
        capacity *= 2;
    }
    if (capacity != array->capacity) resize(array, array->elements, capacity);
}

void ccArrayShrink(ccArray* array) {
    // An empty array of capacity 1 is already as small as it gets, so it is not reallocated again.
    if (array->capacity <= array->count || (array->count == 0 && array->capacity == 1)) return;
    resize(array, array->elements, std::max<std::int64_t>(array->count, 1));
}

std::int64_t ccArrayGetIndexOfObject(const ccArray* array, const Ref* object) {
    // Compares pointers only. A null argument finds the first null element, since null can be
    // stored.
    const auto found = std::find(array->elements, array->elements + array->count, object);
    return found == array->elements + array->count ? -1 : found - array->elements;
}

bool ccArrayContainsObject(const ccArray* array, const Ref* object) {
    return ccArrayGetIndexOfObject(array, object) != -1;
}

void ccArrayAppendObject(ccArray* array, Ref* object) {
    // The callers make room first; one that did not gets it here rather than a write past the storage.
    if (array->count == array->capacity) ccArrayEnsureExtraCapacity(array, 1);
    // Still full means that growth failed: the object is dropped before it is retained, so no
    // reference leaks.
    if (array->count == array->capacity) return;
    if (object) object->retain();
    array->elements[array->count++] = object;
}

void ccArrayAppendObjectWithResize(ccArray* array, Ref* object) {
    ccArrayEnsureExtraCapacity(array, 1);
    ccArrayAppendObject(array, object);
}

void ccArrayAppendArray(ccArray* array, const ccArray* other) {
    // The count is taken first, since the other array may be this one.
    for (std::int64_t index = 0, count = other->count; index < count; ++index) {
        // `other->elements` is read anew each round, because an array appended to itself may move
        // its storage as it grows.
        ccArrayAppendObject(array, other->elements[index]);
    }
}

void ccArrayAppendArrayWithResize(ccArray* array, const ccArray* other) {
    // Makes room in one step rather than by repeated growth during the appends.
    ccArrayEnsureExtraCapacity(array, other->count);
    ccArrayAppendArray(array, other);
}

void ccArrayInsertObjectAtIndex(ccArray* array, Ref* object, std::int64_t index) {
    if (index < 0 || index > array->count) return;
    ccArrayEnsureExtraCapacity(array, 1);
    if (array->count == array->capacity) return;
    // The ranges overlap, hence `memmove`. Inserting at 1 among 4 elements shifts 3; inserting at
    // the count shifts none.
    std::memmove(array->elements + index + 1, array->elements + index,
                 static_cast<std::size_t>(array->count - index) * sizeof(Ref*));
    if (object) object->retain();
    array->elements[index] = object;
    ++array->count;
}

void ccArraySwapObjectsAtIndexes(ccArray* array, std::int64_t first, std::int64_t second) {
    if (isIndex(array, first) && isIndex(array, second)) std::swap(array->elements[first], array->elements[second]);
}

void ccArrayRemoveAllObjects(ccArray* array) {
    while (array->count > 0) {
        // The count drops before the release, so code run by the object's destructor no longer
        // finds it in the array.
        Ref* last = array->elements[--array->count];
        if (last) last->release();
    }
}

void ccArrayRemoveObjectAtIndex(ccArray* array, std::int64_t index, bool releaseObject) {
    if (!isIndex(array, index)) return;
    Ref* removed = array->elements[index];
    // Lowered first, so that `count - index` below is the number of elements after the removed
    // one: removing index 1 of 5 moves 3.
    --array->count;
    std::memmove(array->elements + index, array->elements + index + 1,
                 static_cast<std::size_t>(array->count - index) * sizeof(Ref*));
    // Comes last, when the array is whole again, as the release may destroy the object and run its
    // destructor.
    if (releaseObject && removed) removed->release();
}

void ccArrayFastRemoveObjectAtIndex(ccArray* array, std::int64_t index) {
    if (!isIndex(array, index)) return;
    Ref* removed = array->elements[index];
    // Removing index 1 of a, b, c, d leaves a, d, c. For the last element this assigns the slot to
    // itself.
    array->elements[index] = array->elements[--array->count];
    if (removed) removed->release();
}

void ccArrayFastRemoveObject(ccArray* array, const Ref* object) {
    // An object that is not found gives -1, which the index check turns away.
    ccArrayFastRemoveObjectAtIndex(array, ccArrayGetIndexOfObject(array, object));
}

void ccArrayRemoveObject(ccArray* array, const Ref* object, bool releaseObject) {
    ccArrayRemoveObjectAtIndex(array, ccArrayGetIndexOfObject(array, object), releaseObject);
}

void ccArrayRemoveArray(ccArray* array, const ccArray* other) {
    for (std::int64_t index = 0; index < other->count; ++index) {
        ccArrayRemoveObject(array, other->elements[index]);
    }
}

ccCArray* ccCArrayNew(std::int64_t capacity) {
    return makeArray(&ccCArray::values, capacity, false);
}

void ccCArrayFree(ccCArray*& array) {
    if (!array) return;
    std::free(array->values);
    delete array;
    array = nullptr;
}

void ccCArrayInsertValueAtIndex(ccCArray* array, void* value, std::int64_t index) {
    if (index < 0 || index > array->count) return;
    // Grows one element early: with capacity 7, the seventh value already doubles it to 14.
    if (array->count + 1 == array->capacity) resize(array, array->values, array->capacity * 2);
    // If that growth failed, the last free slot is still used, and only a value beyond it is
    // refused.
    if (array->count + 1 > array->capacity) return;
    std::memmove(array->values + index + 1, array->values + index,
                 static_cast<std::size_t>(array->count - index) * sizeof(void*));
    array->values[index] = value;
    ++array->count;
}

void ccCArrayRemoveValueAtIndex(ccCArray* array, std::int64_t index) {
    if (index < 0 || index >= array->count) return;
    --array->count;
    // Closes the gap and nothing more: the array owns no values, so what the removed pointer
    // refers to is left to the caller.
    std::memmove(array->values + index, array->values + index + 1,
                 static_cast<std::size_t>(array->count - index) * sizeof(void*));
}

}  // namespace engine
