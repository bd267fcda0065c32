#pragma once

#include "engine/text/Label.h"
#include "engine/ui/controls/FittedWidget.h"
#include "engine/ui/controls/WidgetImage.h"

namespace engine::ui {

/// A widget drawn by one label, whose size it follows or else scales to its own.
class LabelWidget : public FittedWidget {
public:
    /// How many characters the label shows.
    int getStringLength() const { return _label->getStringLength(); }
    Node* getVirtualRenderer() override { return _label; }
    Size getVirtualRendererSize() const override { return _label->getContentSize(); }

protected:
    explicit LabelWidget(Label* label = Label::create()) : _label(label) {}

    void createRenderers() override {
        _label->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
        addProtectedChild(_label, -1, kNoTag);
    }
    void fitRenderers() override {
        if (_ignoreSize) _label->setScale(1);
        if (_ignoreSize || stretch(*_label, _label->getContentSize(), _contentSize))
            _label->setPosition(middleOf(_contentSize));
    }
    /// Follows whatever may have changed the size of the label.
    void refresh() { applyRendererSize(getVirtualRendererSize()); }

    RefPtr<Label> _label;
};

}  // namespace engine::ui
