#pragma once

#include "engine/ui/layouts/Layout.h"

namespace engine::ui {

/// A layout that starts with a given type. Its clone is a plain layout of that type.
template <Layout::Type kType>
class Box : public Layout {
public:
    static Box* create() { return makeInitialized<Box>(); }
    static Box* create(const Size& size) { return makeInitialized<Box>(&Box::initWithSize, size); }

    bool init() override {
        if (!Layout::init()) return false;
        setLayoutType(kType);
        return true;
    }

    virtual bool initWithSize(const Size& size) {
        if (!init()) return false;
        setContentSize(size);
        return true;
    }
};

using HBox = Box<Layout::Type::Horizontal>;
using VBox = Box<Layout::Type::Vertical>;
using RelativeBox = Box<Layout::Type::Relative>;

}  // namespace engine::ui
