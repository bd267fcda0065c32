#pragma once

#include "engine/ui/Widget.h"

namespace engine::ui {

/// A widget that fits its renderers to its size lazily: before the first draw that follows a change.
class FittedWidget : public Widget {
protected:
    virtual void fitRenderers() = 0;
    void requestFit() { _fitRequested = true; }

    void adaptRenderers() override {
        if (!_fitRequested) return;
        fitRenderers();
        _fitRequested = false;
    }
    void onContentSizeChanged() override {
        Widget::onContentSizeChanged();
        requestFit();
    }

private:
    bool _fitRequested = true;
};

/// A widget whose images are either scaled whole or stretched in nine slices.
class SlicedWidget : public FittedWidget {
public:
    bool isScale9Enabled() const { return _scale9Enabled; }
    virtual void setScale9Enabled(bool enabled) {
        if (enabled == _scale9Enabled) return;
        _scale9Enabled = enabled;
        switchImages();
        const bool ignoredSize = _ignoreSize;
        ignoreContentAdaptWithSize(!enabled && _previousIgnoreSize);
        if (enabled) _previousIgnoreSize = ignoredSize;
        requestFit();
    }

    /// A sliced widget cannot follow the size of its image.
    void ignoreContentAdaptWithSize(bool ignore) override {
        if (_scale9Enabled && ignore) return;
        Widget::ignoreContentAdaptWithSize(ignore);
        _previousIgnoreSize = ignore;
    }

protected:
    /// Puts the images into the mode just chosen, with their cap insets.
    virtual void switchImages() = 0;

    void copySlicing(const SlicedWidget& model) {
        setScale9Enabled(model._scale9Enabled);
        _previousIgnoreSize = model._previousIgnoreSize;
    }

    bool _scale9Enabled = false;

private:
    bool _previousIgnoreSize = true;  ///< What comes back when slicing is turned off.
};

}  // namespace engine::ui
