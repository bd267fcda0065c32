/*
 * Wraps a label as a text widget that can swell while it is pressed. Alignment, colour and effects
 * live in the label itself, while the font is described by `_font` and the scale to return to
 * after a press is kept in `_normalScale`. The setters for text, font and area refit the widget;
 * those for alignment, colour and effects go straight to the label without `refresh()`.
 */
#pragma once

#include "engine/ui/text/LabelWidget.h"
#include "engine/ui/text/WidgetFont.h"

namespace engine::ui {

/// Text in a system font or a scalable font file.
class Text : public LabelWidget {
public:
    static Text* create() { return makeInitialized<Text>(); }
    static Ref* createInstance() { return create(); }
    static Text* create(const std::string& text, const std::string& fontName, int fontSize);

    using Widget::init;
    // Would hide the inherited `init()` but for the using declaration; it runs that one first and
    // gives up if it fails.
    bool init(const std::string& text, const std::string& fontName, int fontSize);

    const std::string& getString() const { return _label->getString(); }
    void setString(const std::string& text);
    const std::string& getFontName() const { return _font.name; }
    void setFontName(const std::string& name);
    int getFontSize() const { return _font.size; }
    void setFontSize(int size);
    FontType getType() const { return _font.type; }
    // Reads the label's own dimensions, which are zero after a fit while the widget follows its
    // text.
    Size getTextAreaSize() const { return _label->getDimensions(); }
    void setTextAreaSize(const Size& size);
    TextHAlignment getTextHorizontalAlignment() const { return _label->getHorizontalAlignment(); }
    void setTextHorizontalAlignment(TextHAlignment alignment) { _label->setHorizontalAlignment(alignment); }
    TextVAlignment getTextVerticalAlignment() const { return _label->getVerticalAlignment(); }
    void setTextVerticalAlignment(TextVAlignment alignment) { _label->setVerticalAlignment(alignment); }
    const Color4B& getTextColor() const { return _label->getTextColor(); }
    void setTextColor(const Color4B& color) { _label->setTextColor(color); }

    void enableShadow(const Color4B& color = Color4B::BLACK, const Size& offset = Size(2, -2), int blurRadius = 0) {
        _label->enableShadow(color, offset, blurRadius);
    }
    void enableOutline(const Color4B& color, int size = 1) { _label->enableOutline(color, size); }
    /// Only a font file can glow.
    void enableGlow(const Color4B& color);
    void disableEffect() { _label->disableEffect(); }

    /// Whether the text grows while pressed.
    bool isTouchScaleChangeEnabled() const { return _touchScaleChangeEnabled; }
    void setTouchScaleChangeEnabled(bool enabled) { _touchScaleChangeEnabled = enabled; }

    std::string getDescription() const override { return "Label"; }

protected:
    void fitRenderers() override;
    void showNormalState() override { grow(0); }
    void showPressedState() override { grow(kPressedGrowth); }
    Widget* createCloneInstance() override { return create(); }
    void copyClassProperties(Widget* model) override;

private:
    // Added to both scale factors, so a label at scale 1 is shown at 1.5 while pressed.
    static constexpr float kPressedGrowth = 0.5f;

    void grow(float amount);

    WidgetFont _font;
    // The label's scale as `fitRenderers()` left it. `grow()` starts from it each time, so
    // repeated presses do not add up.
    Vec2 _normalScale{1, 1};
    bool _touchScaleChangeEnabled = false;
};

}  // namespace engine::ui
