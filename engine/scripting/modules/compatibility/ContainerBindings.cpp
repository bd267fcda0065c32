#include <stdexcept>

#include "engine/foundation/legacy/Array.h"
#include "engine/foundation/legacy/String.h"
#include "engine/scripting/modules/compatibility/Bindings.h"

namespace engine::lua {
namespace {

using Array = __Array;
using String = __String;

/// The index, provided that it is below `limit`.
Array::Index checked(unsigned index, Array::Index limit) {
    if (index >= limit) throw std::out_of_range("index out of range");
    return index;
}

/// Without `release` the script inherits the array's reference, and may release it later.
void removeAt(Array& array, unsigned index, bool release) {
    Ref* object = array.objectAtIndex(checked(index, array.count()));
    array.removeObjectAtIndex(index, release);
    if (release) return;
    const StackScope scope(mainState());
    push(mainState(), ScriptOwned<Ref>{RefPtr<Ref>::adopt(object)});
}

void removeObject(Array& array, Ref* object, bool release) {
    if (array.containsObject(object)) removeAt(array, array.indexOfObject(object), release);
}

void bindArray(const Module& globals) {
    Class<Array, Ref>(globals, "CCArray")
        .style({typeErrors()})
        .function("createWithCapacity", [](unsigned capacity) { return Array::createWithCapacity(capacity); })
        .function("create", &Array::create)
        .function("createWithObject", &Array::createWithObject)
        .function("createWithArray", &Array::createWithArray)
        .function("createWithContentsOfFile", &Array::createWithContentsOfFile)
        .method("count", &Array::count)
        .method("capacity", &Array::capacity)
        .method("lastObject", &Array::lastObject)
        .method("randomObject", &Array::randomObject)
        .method("containsObject", &Array::containsObject)
        .method("isEqualToArray", &Array::isEqualToArray)
        .method("addObject", &Array::addObject)
        .method("addObjectsFromArray", &Array::addObjectsFromArray)
        .method("removeObjectsInArray", &Array::removeObjectsInArray)
        .method("removeAllObjects", &Array::removeAllObjects)
        .method("fastRemoveObject", &Array::fastRemoveObject)
        .method("exchangeObject", &Array::exchangeObject)
        .method("reverseObjects", &Array::reverseObjects)
        .method("reduceMemoryFootprint", &Array::reduceMemoryFootprint)
        .method("indexOfObject",
                [](Array& array, Ref* object) { return static_cast<unsigned>(array.indexOfObject(object)); })
        .method("objectAtIndex",
                [](Array& array, unsigned index) { return array.objectAtIndex(checked(index, array.count())); })
        .method("insertObject", [](Array& array, Ref* object,
                                   unsigned index) { array.insertObject(object, checked(index, array.count() + 1)); })
        .method(
            "replaceObjectAtIndex",
            [](Array& array, unsigned index, Ref* object, bool) {
                array.replaceObjectAtIndex(checked(index, array.count()), object);
            },
            defaults(true))
        .method("exchangeObjectAtIndex",
                [](Array& array, unsigned first, unsigned second) {
                    array.exchangeObjectAtIndex(checked(first, array.count()), checked(second, array.count()));
                })
        .method("fastRemoveObjectAtIndex",
                [](Array& array, unsigned index) { array.fastRemoveObjectAtIndex(checked(index, array.count())); })
        .method("removeObjectAtIndex", &removeAt, defaults(true))
        .method("removeObject", &removeObject, defaults(true))
        .method(
            "removeLastObject", [](Array& array, bool release) { removeAt(array, array.count() - 1, release); },
            defaults(true));
}

String* createWithData(const std::optional<std::string>& text, unsigned length) {
    return text ? String::createWithData(asBytes(*text).data(), std::min<std::size_t>(length, text->size())) : nullptr;
}

void bindString(const Module& globals) {
    Class<String, Ref>(globals, "CCString")
        .style({typeErrors()})
        .function("createWithData", &createWithData)
        .function("create", &String::create)
        .function("createWithContentsOfFile", &String::createWithContentsOfFile)
        .method("intValue", &String::intValue)
        .method("uintValue", &String::uintValue)
        .method("floatValue", &String::floatValue)
        .method("doubleValue", &String::doubleValue)
        .method("boolValue", &String::boolValue)
        .method("getCString", &String::getCString)
        .method("length", &String::length)
        .method("compare", &String::compare)
        .method("isEqual", &String::isEqual, nullable(1));
}

}  // namespace

void bindOldContainers(const Module& globals) {
    bindArray(globals);
    bindString(globals);
}

}  // namespace engine::lua
