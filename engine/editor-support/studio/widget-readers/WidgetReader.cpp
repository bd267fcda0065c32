#include "engine/editor-support/studio/widget-readers/WidgetReader.h"

#include "engine/main-loop/Director.h"

namespace studio {

using namespace engine;
using ui::Widget;

namespace {

ui::LayoutParameter* createLayoutParameter(JsonValue options) {
    switch (static_cast<ui::LayoutParameter::Type>(options.getIntValue("type"))) {
        case ui::LayoutParameter::Type::Linear: {
            auto* linear = ui::LinearLayoutParameter::create();
            linear->setGravity(static_cast<ui::LinearLayoutParameter::Gravity>(options.getIntValue("gravity")));
            return linear;
        }
        case ui::LayoutParameter::Type::Relative: {
            auto* relative = ui::RelativeLayoutParameter::create();
            relative->setRelativeName(options.getStringValue("relativeName"));
            relative->setRelativeToWidgetName(options.getStringValue("relativeToName"));
            relative->setAlign(static_cast<ui::RelativeLayoutParameter::Align>(options.getIntValue("align")));
            return relative;
        }
        default: return nullptr;
    }
}

void readLayoutParameter(Widget& widget, JsonValue options) {
    ui::LayoutParameter* parameter = createLayoutParameter(options);
    if (!parameter) return;
    parameter->setMargin({options.getFloatValue("marginLeft"), options.getFloatValue("marginTop"),
                          options.getFloatValue("marginRight"), options.getFloatValue("marginDown")});
    widget.setLayoutParameter(parameter);
}

}  // namespace

void WidgetReader::readCommonJson(Widget& widget, JsonValue options) {
    if (options.has("ignoreSize")) widget.ignoreContentAdaptWithSize(options.getBoolValue("ignoreSize"));
    widget.setSizeType(static_cast<Widget::SizeType>(options.getIntValue("sizeType")));
    widget.setPositionType(static_cast<Widget::PositionType>(options.getIntValue("positionType")));
    widget.setSizePercent({options.getFloatValue("sizePercentX"), options.getFloatValue("sizePercentY")});
    widget.setPositionPercent({options.getFloatValue("positionPercentX"), options.getFloatValue("positionPercentY")});
    widget.setContentSize(options.getBoolValue("adaptScreen")
                              ? Director::getInstance()->getWinSize()
                              : Size(options.getFloatValue("width"), options.getFloatValue("height")));
    readIdentityFromJson(widget, options);
    readLayoutParameter(widget, options["layoutParameter"]);
}

void WidgetReader::readIdentityFromJson(Widget& widget, JsonValue options) {
    widget.setTag(options.getIntValue("tag"));
    widget.setActionTag(options.getIntValue("actiontag"));
    widget.setTouchEnabled(options.getBoolValue("touchAble"));
    widget.setName(options.getStringValue("name", "default"));
    widget.setPosition(Vec2(options.getFloatValue("x"), options.getFloatValue("y")));
    widget.setScaleX(options.getFloatValue("scaleX", 1));
    widget.setScaleY(options.getFloatValue("scaleY", 1));
    widget.setRotation(options.getFloatValue("rotation"));
    if (options.has("visible")) widget.setVisible(options.getBoolValue("visible"));
    widget.setLocalZOrder(options.getIntValue("ZOrder"));
}

void WidgetReader::readColorPropertiesFromJson(Widget& widget, JsonValue options) {
    if (options.has("opacity")) widget.setOpacity(static_cast<std::uint8_t>(options.getIntValue("opacity")));
    widget.setColor(colorOf(options, "color", Color3B::WHITE));
    Vec2 anchor = widget.getAnchorPoint();
    if (options.has("anchorPointX")) anchor.x = options.getFloatValue("anchorPointX");
    if (options.has("anchorPointY")) anchor.y = options.getFloatValue("anchorPointY");
    widget.setAnchorPoint(anchor);
    widget.setFlippedX(options.getBoolValue("flipX"));
    widget.setFlippedY(options.getBoolValue("flipY"));
}

void WidgetReader::applyCommonFlat(Widget& widget, const FlatNodeOptions* options) {
    if (!options) return;
    const Placement placement(*options);
    widget.setCascadeColorEnabled(true);
    widget.setCascadeOpacityEnabled(true);
    widget.setAnchorPoint(Vec2());
    widget.setUnifySizeEnabled(true);
    widget.ignoreContentAdaptWithSize(options->ignoreSize());
    widget.setTag(options->tag());
    widget.setActionTag(options->actionTag());
    setTimelineTag(widget, options->actionTag());
    widget.setTouchEnabled(options->touchAble());
    widget.setName(textOf(options->name()));
    widget.setPosition(placement.position);
    widget.setScaleX(placement.scale.x);
    widget.setScaleY(placement.scale.y);
    widget.setRotationSkewX(placement.rotationSkew.x);
    widget.setRotationSkewY(placement.rotationSkew.y);
    widget.setVisible(options->visible());
    widget.setLocalZOrder(options->ZOrder());
    widget.setColor(colorOf(options->color()));
    widget.setOpacity(options->opacity());
    widget.setAnchorPoint(placement.anchor);
    widget.setFlippedX(options->flipX());
    widget.setFlippedY(options->flipY());
    widget.setCallbackType(textOf(options->callBackType()));
    widget.setCallbackName(textOf(options->callBackName()));
}

void WidgetReader::readPropertiesFromJson(Widget& widget, JsonValue options) const {
    readCommonJson(widget, options);
}

void WidgetReader::readPropertiesFromBinary(Widget& widget, const DocNode& options) const {
    BasicProperties::readPlain(widget, options);
}

flatbuffers::Offset<void> WidgetReader::createFlatOptions(XmlElement element, FlatWriter& writer) const {
    return writer.widgetOptions(element).Union();
}

void WidgetReader::applyFlatOptions(Node& node, UncheckedOptions options) const {
    if (auto* widget = dynamic_cast<Widget*>(&node)) applyCommonFlat(*widget, options.as<FlatNodeOptions>());
}

Node* WidgetReader::createNodeFromFlat(UncheckedOptions options) const {
    const auto* table = options.as<FlatNodeOptions>();
    Widget* widget = table ? Widget::create() : nullptr;
    if (widget) applyCommonFlat(*widget, table);
    return widget;
}

}  // namespace studio
