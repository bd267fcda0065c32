#include "engine/editor-support/studio/widget-readers/ReaderRegistry.h"

#include "engine/editor-support/studio/widget-readers/ReaderProtocols.h"
#include "engine/ui/WidgetTypes.h"
#include "engine/ui/controls/Button.h"
#include "engine/ui/controls/CheckBox.h"
#include "engine/ui/controls/ImageView.h"
#include "engine/ui/controls/LoadingBar.h"
#include "engine/ui/controls/Slider.h"
#include "engine/ui/scrolling/ListView.h"
#include "engine/ui/scrolling/PageView.h"
#include "engine/ui/text/Text.h"
#include "engine/ui/text/TextAtlas.h"
#include "engine/ui/text/TextBMFont.h"
#include "engine/ui/text/TextField.h"

namespace studio {

using namespace engine;

namespace {

Ref* readerOf(std::string_view className) {
    return ObjectFactory::getInstance()->createObject(mapGUIClassName(className) + "Reader");
}

template <class Kind>
bool is(const ui::Widget& widget) {
    return dynamic_cast<const Kind*>(&widget) != nullptr;
}

}  // namespace

void registerReaders() {
    ui::registerWidgetTypes();
    registerNodeReaders();
    registerControlReaders();
    registerTextReaders();
    registerContainerReaders();
}

std::string mapGUIClassName(std::string_view className) {
    static constexpr std::pair<std::string_view, std::string_view> kRenamed[] = {
        {"Panel", "Layout"}, {"TextArea", "Text"},        {"TextButton", "Button"},
        {"Label", "Text"},   {"LabelAtlas", "TextAtlas"}, {"LabelBMFont", "TextBMFont"},
    };
    for (const auto& [former, present] : kRenamed) {
        if (className == former) return std::string(present);
    }
    return std::string(className);
}

const NodeReaderProtocol* findNodeReader(std::string_view className) {
    return dynamic_cast<const NodeReaderProtocol*>(readerOf(className));
}

const WidgetReaderProtocol* findWidgetReader(std::string_view className) {
    return dynamic_cast<const WidgetReaderProtocol*>(readerOf(className));
}

const WidgetReaderProtocol* findWidgetReader(const ui::Widget& widget) {
    // A class stands before its bases.
    static constexpr std::pair<bool (*)(const ui::Widget&), std::string_view> kKinds[] = {
        {is<ui::Button>, "Button"},         {is<ui::CheckBox>, "CheckBox"},     {is<ui::ImageView>, "ImageView"},
        {is<ui::TextAtlas>, "TextAtlas"},   {is<ui::TextBMFont>, "TextBMFont"}, {is<ui::Text>, "Text"},
        {is<ui::LoadingBar>, "LoadingBar"}, {is<ui::Slider>, "Slider"},         {is<ui::TextField>, "TextField"},
        {is<ui::ListView>, "ListView"},     {is<ui::PageView>, "PageView"},     {is<ui::ScrollView>, "ScrollView"},
        {is<ui::Layout>, "Layout"},
    };
    for (const auto& [matches, className] : kKinds) {
        if (matches(widget)) return findWidgetReader(className);
    }
    return findWidgetReader("Widget");
}

}  // namespace studio
