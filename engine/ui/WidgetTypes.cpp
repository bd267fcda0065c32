/*
 * Pairs the name of each widget class with the function that creates it, and hands the pairs to
 * the object factory.
 */
#include "engine/ui/WidgetTypes.h"

#include "engine/foundation/ObjectFactory.h"
#include "engine/ui/controls/Button.h"
#include "engine/ui/controls/CheckBox.h"
#include "engine/ui/controls/ImageView.h"
#include "engine/ui/controls/LoadingBar.h"
#include "engine/ui/controls/Slider.h"
#include "engine/ui/layouts/Layout.h"
#include "engine/ui/scrolling/ListView.h"
#include "engine/ui/scrolling/PageView.h"
#include "engine/ui/text/Text.h"
#include "engine/ui/text/TextAtlas.h"
#include "engine/ui/text/TextBMFont.h"
#include "engine/ui/text/TextField.h"

namespace engine::ui {

void registerWidgetTypes() {
    // The strings are the keys for creation by name, so renaming a class must leave its string
    // alone as long as files use it. `ScrollView` has no include of its own here and relies on one
    // of the headers above to declare it.
    const ObjectFactory::TypeInfo types[] = {
        {"Button", &Button::createInstance},         {"CheckBox", &CheckBox::createInstance},
        {"ImageView", &ImageView::createInstance},   {"LoadingBar", &LoadingBar::createInstance},
        {"Slider", &Slider::createInstance},         {"Layout", &Layout::createInstance},
        {"ListView", &ListView::createInstance},     {"PageView", &PageView::createInstance},
        {"ScrollView", &ScrollView::createInstance}, {"Text", &Text::createInstance},
        {"TextAtlas", &TextAtlas::createInstance},   {"TextBMFont", &TextBMFont::createInstance},
        {"TextField", &TextField::createInstance},
    };
    // The entries do not depend on one another, so their order is free.
    for (const ObjectFactory::TypeInfo& type : types) {
        ObjectFactory::getInstance()->registerType(type);
    }
}

}  // namespace engine::ui
