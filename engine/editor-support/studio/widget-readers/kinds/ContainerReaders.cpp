#include "engine/editor-support/studio/widget-readers/ReaderRegistry.h"
#include "engine/editor-support/studio/widget-readers/WidgetReader.h"
#include "engine/ui/scrolling/ListView.h"
#include "engine/ui/scrolling/PageView.h"

namespace studio {

using namespace engine;
using namespace engine::ui;

namespace {

/// The solid colour and the end of the gradient, which the editor leaves out when they are its defaults for the kind.
std::pair<Color3B, Color3B> defaultColors(Layout& layout) {
    if (dynamic_cast<PageView*>(&layout)) return {{150, 150, 100}, {255, 150, 100}};
    if (dynamic_cast<ListView*>(&layout)) return {{150, 150, 255}, {150, 150, 255}};
    if (dynamic_cast<ScrollView*>(&layout)) return {{255, 150, 100}, {255, 150, 100}};
    return {{150, 200, 255}, {150, 200, 255}};
}

void readLayout(Layout& layout, JsonValue options) {
    const auto [solid, end] = defaultColors(layout);
    layout.setClippingEnabled(options.getBoolValue("clipAble"));
    layout.setBackGroundImageScale9Enabled(options.getBoolValue("backGroundScale9Enable"));
    layout.setBackGroundColorVector({options.getFloatValue("vectorX"), options.getFloatValue("vectorY", -0.5f)});
    layout.setBackGroundColorType(Layout::BackGroundColorType(options.getIntValue("colorType", 1)));
    layout.setBackGroundColor(colorOf(options, "bgStartColor", Color3B::WHITE), colorOf(options, "bgEndColor", end));
    layout.setBackGroundColor(colorOf(options, "bgColor", solid));
    layout.setBackGroundColorOpacity(static_cast<std::uint8_t>(options.getIntValue("bgColorOpacity", 100)));
    imageOf(options["backGroundImageData"]).loadInto(layout, &Layout::setBackGroundImage);
    if (layout.isBackGroundImageScale9Enabled()) layout.setBackGroundImageCapInsets(capInsetsOf(options, 1));
    layout.setLayoutType(Layout::Type(options.getIntValue("layoutType")));
    layout.setBackGroundImageColor(colorOf(options, "color", Color3B::WHITE));
    layout.setBackGroundImageOpacity(static_cast<std::uint8_t>(options.getIntValue("opacity", 255)));
}

void readLayout(Layout& layout, const DocNode& options) {
    BasicProperties::readPlain(layout, options);
    BasicProperties basics(layout);
    Color3B solid = Color3B::BLACK;
    Color3B start = Color3B::BLACK;
    Color3B end = Color3B::BLACK;
    Vec2 along;
    std::uint8_t opacity = layout.getBackGroundColorOpacity();
    auto type = Layout::Type::Absolute;
    const auto readImage = [&](const DocNode& node) { imageOf(node).loadInto(layout, &Layout::setBackGroundImage); };
    basics.read(options, {
                             {"adaptScreen", store(basics.adaptScreen)},
                             {"clipAble", pass(layout, &Layout::setClippingEnabled)},
                             {"backGroundScale9Enable", pass(layout, &Layout::setBackGroundImageScale9Enabled)},
                             {"bgColorR", store(solid.r)},
                             {"bgColorG", store(solid.g)},
                             {"bgColorB", store(solid.b)},
                             {"bgStartColorR", store(start.r)},
                             {"bgStartColorG", store(start.g)},
                             {"bgStartColorB", store(start.b)},
                             {"bgEndColorR", store(end.r)},
                             {"bgEndColorG", store(end.g)},
                             {"bgEndColorB", store(end.b)},
                             {"vectorX", store(along.x)},
                             {"vectorY", store(along.y)},
                             {"bgColorOpacity", store(opacity)},
                             {"colorType", pass(layout, &Layout::setBackGroundColorType)},
                             {"backGroundImageData", readImage},
                             {"layoutType", store(type)},
                         });
    layout.setBackGroundColor(start, end);
    layout.setBackGroundColor(solid);
    layout.setBackGroundColorVector(along);
    layout.setBackGroundColorOpacity(opacity);
    layout.setBackGroundImageColor(basics.color);
    layout.setBackGroundImageOpacity(basics.opacity);
    if (layout.isBackGroundImageScale9Enabled()) layout.setBackGroundImageCapInsets(basics.capInsets);
    layout.setLayoutType(type);
    basics.finish();
}

void readScrollView(ScrollView& view, JsonValue options) {
    readLayout(view, options);
    view.setInnerContainerSize({options.getFloatValue("innerWidth", 200), options.getFloatValue("innerHeight", 200)});
    view.setDirection(ScrollView::Direction(options.getIntValue("direction", 1)));
    view.setBounceEnabled(options.getBoolValue("bounceEnable"));
}

void readScrollView(ScrollView& view, const DocNode& options) {
    readLayout(view, options);
    Size inner;
    readKeys(options, {
                          {"innerWidth", store(inner.width)},
                          {"innerHeight", store(inner.height)},
                          {"direction", pass(view, &ScrollView::setDirection)},
                          {"bounceEnable", pass(view, &ScrollView::setBounceEnabled)},
                      });
    view.setInnerContainerSize(inner);
}

/// Writes the twelve fields that all containers share, then the kind's own.
template <class Create, class... Own>
flatbuffers::Offset<void> writeContainer(Create create, XmlElement element, FlatWriter& writer, Own... own) {
    const FlatColor black(255, 0, 0, 0);
    const FlatColor solid = xml::color(element, "SingleColor", black);
    const FlatColor start = xml::color(element, "FirstColor", black);
    const FlatColor end = xml::color(element, "EndColor", black);
    const FlatSize vector = xml::pair(element, "ColorVector", "ScaleX", "ScaleY", {0, -0.5f});
    const FlatColorVector along(vector.width(), vector.height());
    const FlatCapInsets insets = xml::capInsets(element);
    const FlatSize size = xml::scale9Size(element);
    return create(writer.builder(), writer.widgetOptions(element),
                  writer.resource(element, "FileData", FlatWriter::Typing::Image), xml::flag(element, "ClipAble"),
                  &solid, &start, &end, xml::integer(element, "ComboBoxIndex"),
                  xml::byte(element, "BackColorAlpha", 255), &along, &insets, &size, xml::flag(element, "Scale9Enable"),
                  own...)
        .Union();
}

FlatSize innerSizeOf(XmlElement element) {
    return xml::pair(element, "InnerNodeSize", "Width", "Height", {200, 300});
}

/// By itself, it reads a container that has nothing beyond a layout's properties.
template <class Kind, class Table>
class ContainerReader : public KindReader<Kind, Table> {
    virtual void applyScrolling(Kind& /*view*/, const Table& /*options*/) const {}

    void readJson(Kind& layout, JsonValue options) const override { readLayout(layout, options); }
    void readBinary(Kind& layout, const DocNode& options) const override { readLayout(layout, options); }

    void applyFlat(Kind& layout, const Table& options) const override {
        layout.setClippingEnabled(options.clipAble());
        layout.setBackGroundImageScale9Enabled(options.backGroundScale9Enable());
        if (const auto* along = options.colorVector()) layout.setBackGroundColorVector({along->x(), along->y()});
        layout.setBackGroundColorType(Layout::BackGroundColorType(options.colorType()));
        layout.setBackGroundColor(colorOf(options.bgStartColor()), colorOf(options.bgEndColor()));
        layout.setBackGroundColor(colorOf(options.bgColor()));
        layout.setBackGroundColorOpacity(options.bgColorOpacity());
        imageOf(options.backGroundImageData()).template loadInto<Layout>(layout, &Layout::setBackGroundImage);
        applyScrolling(layout, options);
        WidgetReader::applyCommonFlat(layout, options.nodeOptions());
        if (options.backGroundScale9Enable()) {
            layout.setBackGroundImageCapInsets(capInsetsOf(options.capInsets()));
            layout.setContentSize(sizeOf(options.scale9Size()));
        } else if (!layout.isIgnoreContentAdaptWithSize()) {
            layout.setContentSize(sizeOf(options.nodeOptions()));
        }
    }
};

class LayoutReader : public ContainerReader<Layout, FlatLayoutOptions> {
    flatbuffers::Offset<void> createFlatOptions(XmlElement element, FlatWriter& writer) const override {
        return writeContainer(CreateFlatLayoutOptions, element, writer);
    }
};

class PageViewReader : public ContainerReader<PageView, FlatPageViewOptions> {
    flatbuffers::Offset<void> createFlatOptions(XmlElement element, FlatWriter& writer) const override {
        return writeContainer(CreateFlatPageViewOptions, element, writer);
    }
};

class ScrollViewReader : public ContainerReader<ScrollView, FlatScrollViewOptions> {
    void readJson(ScrollView& view, JsonValue options) const override { readScrollView(view, options); }
    void readBinary(ScrollView& view, const DocNode& options) const override { readScrollView(view, options); }

    flatbuffers::Offset<void> createFlatOptions(XmlElement element, FlatWriter& writer) const override {
        const FlatSize inner = innerSizeOf(element);
        const int direction =
            xml::choice(element, "ScrollDirectionType", {"", "Vertical", "Horizontal", "Vertical_Horizontal"});
        return writeContainer(CreateFlatScrollViewOptions, element, writer, &inner, direction,
                              xml::flag(element, "IsBounceEnabled"));
    }

    void applyScrolling(ScrollView& view, const FlatScrollViewOptions& options) const override {
        view.setInnerContainerSize(sizeOf(options.innerNodeSize()));
        view.setDirection(ScrollView::Direction(options.direction()));
        view.setBounceEnabled(options.bounceEnable());
    }
};

class ListViewReader : public ContainerReader<ListView, FlatListViewOptions> {
    using Gravity = ListView::Gravity;

    void readJson(ListView& list, JsonValue options) const override {
        readScrollView(list, options);
        list.setDirection(ScrollView::Direction(options.getIntValue("direction", 2)));
        list.setGravity(Gravity(options.getIntValue("gravity", 3)));
        list.setItemsMargin(options.getFloatValue("itemMargin"));
    }

    void readBinary(ListView& list, const DocNode& options) const override {
        readScrollView(list, options);
        readKeys(options, {
                              {"gravity", pass(list, &ListView::setGravity)},
                              {"itemMargin", pass(list, &ListView::setItemsMargin)},
                          });
    }

    flatbuffers::Offset<void> createFlatOptions(XmlElement element, FlatWriter& writer) const override {
        const FlatSize inner = innerSizeOf(element);
        return writeContainer(CreateFlatListViewOptions, element, writer, &inner, /*direction*/ 0,
                              xml::flag(element, "IsBounceEnabled"), xml::integer(element, "ItemMargin"),
                              writer.string(element, "DirectionType"), writer.string(element, "HorizontalType"),
                              writer.string(element, "VerticalType"));
    }

    void applyScrolling(ListView& list, const FlatListViewOptions& options) const override {
        list.setInnerContainerSize(sizeOf(options.innerNodeSize()));
        list.setBounceEnabled(options.bounceEnable());
        const std::string direction = textOf(options.directionType());
        if (direction.empty()) {
            list.setDirection(ScrollView::Direction::Horizontal);
            const std::string align = textOf(options.verticalType());
            if (align.empty()) list.setGravity(Gravity::Top);
            if (align == "Align_Bottom") list.setGravity(Gravity::Bottom);
            if (align == "Align_VerticalCenter") list.setGravity(Gravity::CenterVertical);
        } else if (direction == "Vertical") {
            list.setDirection(ScrollView::Direction::Vertical);
            const std::string align = textOf(options.horizontalType());
            if (align.empty()) list.setGravity(Gravity::Left);
            if (align == "Align_Right") list.setGravity(Gravity::Right);
            if (align == "Align_HorizontalCenter") list.setGravity(Gravity::CenterHorizontal);
        }
        list.setItemsMargin(static_cast<float>(options.itemMargin()));
    }
};

}  // namespace

void registerContainerReaders() {
    registerReader<LayoutReader>("LayoutReader");
    registerReader<PageViewReader>("PageViewReader");
    registerReader<ScrollViewReader>("ScrollViewReader");
    registerReader<ListViewReader>("ListViewReader");
}

}  // namespace studio
