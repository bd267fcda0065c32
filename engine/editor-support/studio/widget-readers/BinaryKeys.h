#pragma once

#include <functional>
#include <span>
#include <vector>

#include "engine/editor-support/studio/widget-readers/OptionValues.h"

namespace studio {

/// What a reader does when it meets a key of a binary document.
struct BinaryKey {
    using Action = std::function<void(const DocNode&)>;

    std::string_view name;
    Action read;
};
using BinaryKeys = std::vector<BinaryKey>;

/// A flag is true only for 1.
template <class T>
T valueOf(const DocNode& node) {
    if constexpr (std::is_same_v<T, bool>) {
        return node.asInt() == 1;
    } else if constexpr (std::is_same_v<T, float>) {
        return node.asFloat();
    } else if constexpr (std::is_same_v<T, std::string>) {
        return std::string(node.getValue());
    } else {
        return static_cast<T>(node.asInt());
    }
}

/// Keeps the value until the walk is over.
template <class T>
BinaryKey::Action store(T& variable) {
    return [&variable](const DocNode& node) { variable = valueOf<T>(node); };
}

/// Hands the value to a setter at once.
template <class Object, class Owner, class Value>
BinaryKey::Action pass(Object& object, void (Owner::*setter)(Value)) {
    return [&object, setter](const DocNode& node) { (object.*setter)(valueOf<std::remove_cvref_t<Value>>(node)); };
}

/// Acts on the keys that are there, in the document's order.
void readKeys(const DocNode& options, const BinaryKeys& keys);

/// One walk over a widget's options. Geometry and colour depend on the images and modes among them, so they are
/// gathered and applied by `finish`.
class BasicProperties {
public:
    explicit BasicProperties(engine::ui::Widget& widget);

    /// The pass of a plain widget, which has no colour keys. Some kinds run it before their own.
    static void readPlain(engine::ui::Widget& widget, const DocNode& options);

    /// The common keys, the colour keys and the kind's own. The cap insets are gathered for every kind.
    void read(const DocNode& options, BinaryKeys keys);
    void finish();

    engine::Color3B color = engine::Color3B::WHITE;
    std::uint8_t opacity;
    bool adaptScreen = false;
    engine::Rect capInsets;

private:
    BinaryKeys basicKeys();

    engine::ui::Widget& _widget;
    engine::Vec2 _position;
    engine::Vec2 _anchor;
    engine::Vec2 _sizePercent;
    engine::Vec2 _positionPercent;
    engine::Size _size;
};

}  // namespace studio
