#include "engine/editor-support/studio/widget-readers/BinaryKeys.h"

#include "engine/main-loop/Director.h"

namespace studio {

using namespace engine;
using ui::Widget;

namespace {

void readLayoutParameter(Widget& widget, const DocNode& options) {
    auto* linear = ui::LinearLayoutParameter::create();
    auto* relative = ui::RelativeLayoutParameter::create();
    auto type = ui::LayoutParameter::Type::None;
    ui::Margin margin;
    readKeys(options, {
                          {"type", store(type)},
                          {"gravity", pass(*linear, &ui::LinearLayoutParameter::setGravity)},
                          {"relativeName", pass(*relative, &ui::RelativeLayoutParameter::setRelativeName)},
                          {"relativeToName", pass(*relative, &ui::RelativeLayoutParameter::setRelativeToWidgetName)},
                          {"align", pass(*relative, &ui::RelativeLayoutParameter::setAlign)},
                          {"marginLeft", store(margin.left)},
                          {"marginTop", store(margin.top)},
                          {"marginRight", store(margin.right)},
                          {"marginDown", store(margin.bottom)},
                      });
    for (ui::LayoutParameter* parameter : std::initializer_list<ui::LayoutParameter*>{linear, relative}) {
        parameter->setMargin(margin);
        if (parameter->getLayoutType() == type) widget.setLayoutParameter(parameter);
    }
}

}  // namespace

void readKeys(const DocNode& options, const BinaryKeys& keys) {
    for (const DocNode& child : options.getChildren()) {
        const auto key = std::ranges::find(keys, child.getName(), &BinaryKey::name);
        if (key != keys.end()) key->read(child);
    }
}

BasicProperties::BasicProperties(Widget& widget)
    : opacity(widget.getOpacity()), _widget(widget), _position(widget.getPosition()), _anchor(widget.getAnchorPoint()) {
    widget.setColor(color);
}

void BasicProperties::readPlain(Widget& widget, const DocNode& options) {
    BasicProperties basics(widget);
    readKeys(options, basics.basicKeys());
    basics.finish();
}

BinaryKeys BasicProperties::basicKeys() {
    return {
        {"ignoreSize", pass(_widget, &Widget::ignoreContentAdaptWithSize)},
        {"sizeType", pass(_widget, &Widget::setSizeType)},
        {"positionType", pass(_widget, &Widget::setPositionType)},
        {"sizePercentX", store(_sizePercent.x)},
        {"sizePercentY", store(_sizePercent.y)},
        {"positionPercentX", store(_positionPercent.x)},
        {"positionPercentY", store(_positionPercent.y)},
        {"width", store(_size.width)},
        {"height", store(_size.height)},
        {"tag", pass(_widget, &Widget::setTag)},
        {"actiontag", pass(_widget, &Widget::setActionTag)},
        {"touchAble", pass(_widget, &Widget::setTouchEnabled)},
        {"name",
         [this](const DocNode& name) {
             _widget.setName(name.getValue().empty() ? "default" : valueOf<std::string>(name));
         }},
        {"x", store(_position.x)},
        {"y", store(_position.y)},
        {"scaleX", pass(_widget, &Widget::setScaleX)},
        {"scaleY", pass(_widget, &Widget::setScaleY)},
        {"rotation", pass(_widget, &Widget::setRotation)},
        {"visible", pass(_widget, &Widget::setVisible)},
        {"ZOrder", pass(_widget, &Widget::setLocalZOrder)},
        {"layoutParameter", [this](const DocNode& parameter) { readLayoutParameter(_widget, parameter); }},
    };
}

void BasicProperties::read(const DocNode& options, BinaryKeys keys) {
    std::ranges::move(basicKeys(), std::back_inserter(keys));
    keys.insert(keys.end(), {
                                {"opacity", store(opacity)},
                                {"colorR", store(color.r)},
                                {"colorG", store(color.g)},
                                {"colorB", store(color.b)},
                                {"flipX", pass(_widget, &Widget::setFlippedX)},
                                {"flipY", pass(_widget, &Widget::setFlippedY)},
                                {"anchorPointX", store(_anchor.x)},
                                {"anchorPointY", store(_anchor.y)},
                                {"capInsetsX", store(capInsets.origin.x)},
                                {"capInsetsY", store(capInsets.origin.y)},
                                {"capInsetsWidth", store(capInsets.size.width)},
                                {"capInsetsHeight", store(capInsets.size.height)},
                            });
    readKeys(options, keys);
}

void BasicProperties::finish() {
    _widget.setPositionPercent(_positionPercent);
    _widget.setSizePercent(_sizePercent);
    _widget.setColor(color);
    _widget.setOpacity(opacity);
    if (!_widget.isIgnoreContentAdaptWithSize()) {
        _widget.setContentSize(adaptScreen ? Director::getInstance()->getWinSize() : _size);
    }
    _widget.setPosition(_position);
    _widget.setAnchorPoint(_anchor);
}

}  // namespace studio
