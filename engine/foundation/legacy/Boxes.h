#pragma once

#include "engine/foundation/Ref.h"

namespace engine {

/// One scalar as a reference-counted object, for the containers that hold nothing else.
template <class T>
class Box : public Ref, public Clonable {
public:
    static Box* create(T value) { return makeAutoreleased<Box>(value); }
    explicit Box(T value) : _value(value) {}

    T getValue() const { return _value; }
    Box* clone() const override { return create(_value); }

private:
    T _value;
};

using __Bool = Box<bool>;
using __Integer = Box<int>;
using __Double = Box<double>;

/// An autoreleased copy, or null for an object that cannot copy itself.
inline Ref* cloneOf(const Ref* object) {
    const auto* clonable = dynamic_cast<const Clonable*>(object);
    return clonable ? dynamic_cast<Ref*>(clonable->clone()) : nullptr;
}

}  // namespace engine
