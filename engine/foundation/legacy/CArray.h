#pragma once

#include <cstdint>

#include "engine/foundation/Ref.h"

/// The growable C arrays of the older containers: `ccArray` holds objects and a reference to each, `ccCArray` holds
/// pointer-sized values and owns nothing. Storage comes from the C heap. An index outside the array, which the older
/// callers never pass, changes nothing here.
namespace engine {

struct ccArray {
    std::int64_t count = 0;
    std::int64_t capacity = 0;
    Ref** elements = nullptr;
};

struct ccCArray {
    std::int64_t count = 0;
    std::int64_t capacity = 0;
    void** values = nullptr;
};

/// A capacity of 0 asks for 7. Null when the storage cannot be had.
ccArray* ccArrayNew(std::int64_t capacity);
/// Releases the elements, last first, and frees the array; null is ignored.
void ccArrayFree(ccArray*& array);
void ccArrayDoubleCapacity(ccArray* array);
/// Doubles the capacity until `extra` more elements fit.
void ccArrayEnsureExtraCapacity(ccArray* array, std::int64_t extra);
/// Down to the count, or 1 when empty.
void ccArrayShrink(ccArray* array);

/// The first index that holds the object, or -1.
std::int64_t ccArrayGetIndexOfObject(const ccArray* array, const Ref* object);
bool ccArrayContainsObject(const ccArray* array, const Ref* object);

/// The appends and inserts retain what they store.
void ccArrayAppendObject(ccArray* array, Ref* object);
void ccArrayAppendObjectWithResize(ccArray* array, Ref* object);
void ccArrayAppendArray(ccArray* array, const ccArray* other);
void ccArrayAppendArrayWithResize(ccArray* array, const ccArray* other);
void ccArrayInsertObjectAtIndex(ccArray* array, Ref* object, std::int64_t index);
void ccArraySwapObjectsAtIndexes(ccArray* array, std::int64_t first, std::int64_t second);

/// Releases the elements from the last to the first, the count falling with each.
void ccArrayRemoveAllObjects(ccArray* array);
/// Keeps the order of the rest; the object is released only when asked.
void ccArrayRemoveObjectAtIndex(ccArray* array, std::int64_t index, bool releaseObject = true);
/// Releases the element and moves the last one into its place.
void ccArrayFastRemoveObjectAtIndex(ccArray* array, std::int64_t index);
void ccArrayFastRemoveObject(ccArray* array, const Ref* object);
void ccArrayRemoveObject(ccArray* array, const Ref* object, bool releaseObject = true);
/// Removes, in order and with a release, the first occurrence of each element of `other`.
void ccArrayRemoveArray(ccArray* array, const ccArray* other);

/// A capacity of 0 asks for 7. The storage is not cleared.
ccCArray* ccCArrayNew(std::int64_t capacity);
void ccCArrayFree(ccCArray*& array);
/// Doubles the capacity first when the value would fill it.
void ccCArrayInsertValueAtIndex(ccCArray* array, void* value, std::int64_t index);
void ccCArrayRemoveValueAtIndex(ccCArray* array, std::int64_t index);

}  // namespace engine
