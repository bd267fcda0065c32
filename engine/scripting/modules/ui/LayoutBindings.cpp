/*
 * Declares the layout container, its three box variants and the layout parameters for scripts.
 * Most entries lead directly to C++ members, but margins cross the border as Lua tables with the
 * fields left, top, right and bottom, which setMargin and getMargin read and build by hand.
 * bindLayouts runs the whole sequence, with base classes ahead of those derived from them.
 */
#include "engine/scripting/modules/ui/UIBindings.h"
#include "engine/ui/layouts/Boxes.h"

namespace engine::lua {
namespace {

using namespace ui;

// Takes the raw Arguments because the margin is read field by field from the Lua value. The count
// is checked first, so index 1 is known to be there when the fields are read.
void setMargin(LayoutParameter& parameter, Arguments& args) {
    args.expectCount(1,
                     "'setMargin' function of LayoutParameter has wrong number of arguments: %d, was expecting %d\n");
    // An ordinary read, so what cannot be indexed raises the interpreter's own error.
    const auto side = [&](const char* name) {
        // The field is pushed on top of the stack, where index -1 then finds it. lua_tonumber
        // yields 0 for a value it cannot convert and accepts numeric strings, so {left = 5, top =
        // "7"} gives 5, 7, 0 and 0.
        lua_getfield(args.state(), args.index(1), name);
        return static_cast<float>(lua_tonumber(args.state(), -1));
    };
    // Braces evaluate from left to right and fill the margin by position, so this order has to
    // match the one getMargin unpacks.
    parameter.setMargin({side("left"), side("top"), side("right"), side("bottom")});
}

Results getMargin(LayoutParameter& parameter, Arguments& args) {
    args.expectCount(0,
                     "'getMargin' function of LayoutParameter has wrong number of arguments: %d, was expecting %d\n");
    // The names are bound by position, not by the members' own names. Reordering the fields of the
    // margin type would swap sides here without a compile error.
    const auto [left, top, right, bottom] = parameter.getMargin();
    Table::create(args.state()).set("left", left).set("top", top).set("right", right).set("bottom", bottom);
    // Tells the caller that one value is returned, the table just built.
    return {1};
}

// T is a template parameter, so the compiler needs the template keyword before constructor to read
// the angle brackets as arguments. A box can be created empty or with a size.
template <class T>
void bindBox(const Module& ccui, const char* name) {
    Class<T, Layout>(ccui, name)
        .template constructor<>()
        .functionOverloads("create", reportedCount(0), form<>(&T::create), form<const Size&>(&T::create));
}

// The base comes first because the linear and relative parameters name it. Cloning, copying and
// margins are bound there once, and the derived classes add what is their own.
void bindParameters(const Module& ccui) {
    Class<LayoutParameter, Ref>(ccui, "LayoutParameter")
        .constructor<>()
        .function("create", &LayoutParameter::create)
        .method("clone", &LayoutParameter::clone)
        .method("createCloneInstance", &LayoutParameter::createCloneInstance)
        .method("copyProperties", &LayoutParameter::copyProperties)
        .method("getLayoutType", &LayoutParameter::getLayoutType)
        .method("getMargin", &getMargin)
        .method("setMargin", &setMargin);
    Class<LinearLayoutParameter, LayoutParameter>(ccui, "LinearLayoutParameter")
        .constructor<>()
        .function("create", &LinearLayoutParameter::create)
        .method("getGravity", &LinearLayoutParameter::getGravity)
        .method("setGravity", &LinearLayoutParameter::setGravity);
    // Besides the alignment there are two names: one for the parameter itself and one for the
    // widget it is placed relative to.
    Class<RelativeLayoutParameter, LayoutParameter>(ccui, "RelativeLayoutParameter")
        .constructor<>()
        .function("create", &RelativeLayoutParameter::create)
        .method("getAlign", &RelativeLayoutParameter::getAlign)
        .method("setAlign", &RelativeLayoutParameter::setAlign)
        .method("getRelativeName", &RelativeLayoutParameter::getRelativeName)
        .method("setRelativeName", &RelativeLayoutParameter::setRelativeName)
        .method("getRelativeToWidgetName", &RelativeLayoutParameter::getRelativeToWidgetName)
        .method("setRelativeToWidgetName", &RelativeLayoutParameter::setRelativeToWidgetName);
}

}  // namespace

void bindLayouts(const Module& ccui) {
    // setBackGroundColor is chosen by the number of colours: one for a plain background, two for a
    // start and an end colour, which getBackGroundStartColor and getBackGroundEndColor read back.
    // The image setter falls back to TextureType::File when no type is given.
    Class<Layout, Widget>(ccui, "Layout")
        .constructor<>()
        .function("create", &Layout::create)
        .function("createInstance", &Layout::createInstance)
        .method("getLayoutType", &Layout::getLayoutType)
        .method("setLayoutType", &Layout::setLayoutType)
        .method("requestDoLayout", &Layout::requestDoLayout)
        .method("forceDoLayout", &Layout::forceDoLayout)
        .method("isClippingEnabled", &Layout::isClippingEnabled)
        .method("setClippingEnabled", &Layout::setClippingEnabled)
        .method("getClippingType", &Layout::getClippingType)
        .method("setClippingType", &Layout::setClippingType)
        .method("isLoopFocus", &Layout::isLoopFocus)
        .method("setLoopFocus", &Layout::setLoopFocus)
        .method("isPassFocusToChild", &Layout::isPassFocusToChild)
        .method("setPassFocusToChild", &Layout::setPassFocusToChild)
        .method("getBackGroundColorType", &Layout::getBackGroundColorType)
        .method("setBackGroundColorType", &Layout::setBackGroundColorType)
        .method("getBackGroundColor", &Layout::getBackGroundColor)
        .method("getBackGroundStartColor", &Layout::getBackGroundStartColor)
        .method("getBackGroundEndColor", &Layout::getBackGroundEndColor)
        .overloads("setBackGroundColor", reportedCount(1), form<const Color3B&>(&Layout::setBackGroundColor),
                   form<const Color3B&, const Color3B&>(&Layout::setBackGroundColor))
        .method("getBackGroundColorVector", &Layout::getBackGroundColorVector)
        .method("setBackGroundColorVector", &Layout::setBackGroundColorVector)
        .method("getBackGroundColorOpacity", &Layout::getBackGroundColorOpacity)
        .method("setBackGroundColorOpacity", &Layout::setBackGroundColorOpacity)
        .method("setBackGroundImage", &Layout::setBackGroundImage, defaults(TextureType::File))
        .method("removeBackGroundImage", &Layout::removeBackGroundImage)
        .method("getBackGroundImageTextureSize", &Layout::getBackGroundImageTextureSize)
        .method("isBackGroundImageScale9Enabled", &Layout::isBackGroundImageScale9Enabled)
        .method("setBackGroundImageScale9Enabled", &Layout::setBackGroundImageScale9Enabled)
        .method("getBackGroundImageCapInsets", &Layout::getBackGroundImageCapInsets)
        .method("setBackGroundImageCapInsets", &Layout::setBackGroundImageCapInsets)
        .method("getBackGroundImageColor", &Layout::getBackGroundImageColor)
        .method("setBackGroundImageColor", &Layout::setBackGroundImageColor)
        .method("getBackGroundImageOpacity", &Layout::getBackGroundImageOpacity)
        .method("setBackGroundImageOpacity", &Layout::setBackGroundImageOpacity);
    // The boxes have Layout as their base, so they follow its declaration.
    bindBox<HBox>(ccui, "HBox");
    bindBox<VBox>(ccui, "VBox");
    bindBox<RelativeBox>(ccui, "RelativeBox");
    // These classes descend from Ref and not from Layout, so they do not depend on the
    // declarations above.
    bindParameters(ccui);
}

}  // namespace engine::lua
