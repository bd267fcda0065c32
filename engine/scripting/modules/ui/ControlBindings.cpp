/*
 * Declares the button, check box, image view, loading bar and slider for scripts, each as a class
 * of the ccui module with Widget as its base. bindControls is the way in: it binds the button
 * itself and passes the same Module to a helper for each other control. The chains pair a script
 * name with a C++ member and add defaults for trailing parameters, so a script may leave out the
 * texture type and get TextureType::File. Where create is overloaded, each accepted argument list
 * is written out as a form.
 */
#include "engine/scripting/modules/ui/UIBindings.h"
#include "engine/ui/controls/Button.h"
#include "engine/ui/controls/CheckBox.h"
#include "engine/ui/controls/ImageView.h"
#include "engine/ui/controls/LoadingBar.h"
#include "engine/ui/controls/Slider.h"

namespace engine::lua {
namespace {

using namespace ui;

// Changes of state reach scripts through setEventHandler, the template that the slider uses too,
// instantiated here for CheckBox. The count text has two number places, first for the arguments
// passed and then for those expected, so a new wording must keep both in that order.
void bindCheckBox(const Module& ccui) {
    // The long create takes five texture names, and just the type after them has a default. Five
    // names give TextureType::File, a sixth argument replaces it, and one to four names fit
    // neither form.
    Class<CheckBox, Widget>(ccui, "CheckBox")
        .constructor<>()
        .functionOverloads(
            "create", reportedCount(0), form<>(&CheckBox::create),
            form<String, String, String, String, String, TextureType>(&CheckBox::create, defaults(TextureType::File)))
        .function("createInstance", &CheckBox::createInstance)
        .method("loadTextures", &CheckBox::loadTextures, defaults(TextureType::File))
        .method("loadTextureBackGround", &CheckBox::loadTextureBackGround, defaults(TextureType::File))
        .method("loadTextureBackGroundSelected", &CheckBox::loadTextureBackGroundSelected, defaults(TextureType::File))
        .method("loadTextureBackGroundDisabled", &CheckBox::loadTextureBackGroundDisabled, defaults(TextureType::File))
        .method("loadTextureFrontCross", &CheckBox::loadTextureFrontCross, defaults(TextureType::File))
        .method("loadTextureFrontCrossDisabled", &CheckBox::loadTextureFrontCrossDisabled, defaults(TextureType::File))
        .method("isSelected", &CheckBox::isSelected)
        .method("setSelected", &CheckBox::setSelected)
        .method(
            "addEventListener", &setEventHandler<CheckBox>,
            countText("'addEventListener' function of CheckBox has wrong number of arguments: %d, was expecting %d\n"));
}

// An image view has a single texture, so its create needs no more than one name.
void bindImageView(const Module& ccui) {
    // Both create and loadTexture end in an optional type: create("a.png") runs as create("a.png",
    // TextureType::File), while create() takes the empty form.
    Class<ImageView, Widget>(ccui, "ImageView")
        .constructor<>()
        .functionOverloads("create", reportedCount(0), form<>(&ImageView::create),
                           form<String, TextureType>(&ImageView::create, defaults(TextureType::File)))
        .function("createInstance", &ImageView::createInstance)
        .method("loadTexture", &ImageView::loadTexture, defaults(TextureType::File))
        .method("setTextureRect", &ImageView::setTextureRect)
        .method("isScale9Enabled", &ImageView::isScale9Enabled)
        .method("setScale9Enabled", &ImageView::setScale9Enabled)
        .method("getCapInsets", &ImageView::getCapInsets)
        .method("setCapInsets", &ImageView::setCapInsets);
}

// The create forms have no place for a texture type. A script that needs one other than
// TextureType::File creates the bar and then passes the type to loadTexture.
void bindLoadingBar(const Module& ccui) {
    // The default of the second form stands for its float, so create("bar.png") runs as
    // create("bar.png", 0). The forms are needed because create is overloaded and its bare name
    // would not say which function is meant.
    Class<LoadingBar, Widget>(ccui, "LoadingBar")
        .constructor<>()
        .functionOverloads("create", reportedCount(0), form<>(&LoadingBar::create),
                           form<String, float>(&LoadingBar::create, defaults(0)))
        .function("createInstance", &LoadingBar::createInstance)
        .method("loadTexture", &LoadingBar::loadTexture, defaults(TextureType::File))
        .method("getPercent", &LoadingBar::getPercent)
        .method("setPercent", &LoadingBar::setPercent)
        .method("getDirection", &LoadingBar::getDirection)
        .method("setDirection", &LoadingBar::setDirection)
        .method("isScale9Enabled", &LoadingBar::isScale9Enabled)
        .method("setScale9Enabled", &LoadingBar::setScale9Enabled)
        .method("getCapInsets", &LoadingBar::getCapInsets)
        .method("setCapInsets", &LoadingBar::setCapInsets);
}

// Slider::create is bound without forms, so it has to remain a single function. Adding a C++
// overload means listing the signatures here, as the other controls do.
void bindSlider(const Module& ccui) {
    // The quoted names are what scripts look up, including getCapInsetsProgressBarRebderer and
    // setCapInsetProgressBarRebderer, spelled as in the C++ members. Renaming a member in C++ is
    // caught when this compiles, but changing a string is not: it shows when a script calls the
    // old name. For the texture loaders the type is the one parameter with a default, so the names
    // before it must be given.
    Class<Slider, Widget>(ccui, "Slider")
        .constructor<>()
        .function("create", &Slider::create)
        .function("createInstance", &Slider::createInstance)
        .method("loadBarTexture", &Slider::loadBarTexture, defaults(TextureType::File))
        .method("loadProgressBarTexture", &Slider::loadProgressBarTexture, defaults(TextureType::File))
        .method("loadSlidBallTextures", &Slider::loadSlidBallTextures, defaults(TextureType::File))
        .method("loadSlidBallTextureNormal", &Slider::loadSlidBallTextureNormal, defaults(TextureType::File))
        .method("loadSlidBallTexturePressed", &Slider::loadSlidBallTexturePressed, defaults(TextureType::File))
        .method("loadSlidBallTextureDisabled", &Slider::loadSlidBallTextureDisabled, defaults(TextureType::File))
        .method("isScale9Enabled", &Slider::isScale9Enabled)
        .method("setScale9Enabled", &Slider::setScale9Enabled)
        .method("setCapInsets", &Slider::setCapInsets)
        .method("getCapInsetsBarRenderer", &Slider::getCapInsetsBarRenderer)
        .method("setCapInsetsBarRenderer", &Slider::setCapInsetsBarRenderer)
        .method("getCapInsetsProgressBarRebderer", &Slider::getCapInsetsProgressBarRebderer)
        .method("setCapInsetProgressBarRebderer", &Slider::setCapInsetProgressBarRebderer)
        .method("getPercent", &Slider::getPercent)
        .method("setPercent", &Slider::setPercent)
        .method(
            "addEventListener", &setEventHandler<Slider>,
            countText("'addEventListener' function of Slider has wrong number of arguments: %d, was expecting %d\n"));
}

}  // namespace

// Needs a Module for the table that is to hold the controls. The helpers receive it by reference
// and keep no state between them.
void bindControls(const Module& ccui) {
    // Defaults fill the parameters from the end. The long create has four parameters and three
    // defaults, so one texture name is enough, and the two other names and the type are filled in;
    // loadTextures has defaults for its last two. The lambda gives setCapInsets one fixed
    // signature, a button and a rectangle with no result, so the binding does not depend on how
    // the member itself is declared.
    Class<Button, Widget>(ccui, "Button")
        .constructor<>()
        .functionOverloads(
            "create", reportedCount(0), form<>(&Button::create),
            form<String, String, String, TextureType>(&Button::create, defaults("", "", TextureType::File)))
        .function("createInstance", &Button::createInstance)
        .method("loadTextures", &Button::loadTextures, defaults("", TextureType::File))
        .method("loadTextureNormal", &Button::loadTextureNormal, defaults(TextureType::File))
        .method("loadTexturePressed", &Button::loadTexturePressed, defaults(TextureType::File))
        .method("loadTextureDisabled", &Button::loadTextureDisabled, defaults(TextureType::File))
        .method("isScale9Enabled", &Button::isScale9Enabled)
        .method("setScale9Enabled", &Button::setScale9Enabled)
        .method("setCapInsets", [](Button& button, const Rect& insets) { button.setCapInsets(insets); })
        .method("getCapInsetsNormalRenderer", &Button::getCapInsetsNormalRenderer)
        .method("setCapInsetsNormalRenderer", &Button::setCapInsetsNormalRenderer)
        .method("getCapInsetsPressedRenderer", &Button::getCapInsetsPressedRenderer)
        .method("setCapInsetsPressedRenderer", &Button::setCapInsetsPressedRenderer)
        .method("getCapInsetsDisabledRenderer", &Button::getCapInsetsDisabledRenderer)
        .method("setCapInsetsDisabledRenderer", &Button::setCapInsetsDisabledRenderer)
        .method("setPressedActionEnabled", &Button::setPressedActionEnabled)
        .method("getZoomScale", &Button::getZoomScale)
        .method("setZoomScale", &Button::setZoomScale)
        .method("getTitleRenderer", &Button::getTitleRenderer)
        .method("getTitleText", &Button::getTitleText)
        .method("setTitleText", &Button::setTitleText)
        .method("getTitleColor", &Button::getTitleColor)
        .method("setTitleColor", &Button::setTitleColor)
        .method("getTitleFontName", &Button::getTitleFontName)
        .method("setTitleFontName", &Button::setTitleFontName)
        .method("getTitleFontSize", &Button::getTitleFontSize)
        .method("setTitleFontSize", &Button::setTitleFontSize);
    // None of these four names another control as its base, so their order among themselves is
    // free.
    bindCheckBox(ccui);
    bindImageView(ccui);
    bindLoadingBar(ccui);
    bindSlider(ccui);
}

}  // namespace engine::lua
