/*
 * Holds a button's state as three `Face` records and a title label, which exist from construction
 * on. Setters change a face or the title and let `load` or `updateSize` carry the effect over to
 * the button's size. The protected overrides are the hooks through which the base classes have the
 * renderers added, fitted and switched between looks.
 */
#pragma once

#include "engine/ui/controls/FittedWidget.h"
#include "engine/ui/controls/WidgetImage.h"
#include "engine/ui/text/WidgetFont.h"

namespace engine::ui {

/// A push button: an image for each of the three looks, under a title.
class Button : public SlicedWidget {
public:
    static Button* create() { return makeInitialized<Button>(); }
    // Returns a `Ref*` so that its address fits the table of creators that `registerWidgetTypes`
    // fills.
    static Ref* createInstance() { return create(); }
    static Button* create(const std::string& normal, const std::string& pressed = "", const std::string& disabled = "",
                          TextureType type = TextureType::File);

    // Touch is on even for a button whose `init` never ran. Inside a constructor the virtual call
    // does not reach an override in a class derived from this one.
    Button() { setTouchEnabled(true); }

    using Widget::init;
    // Declaring this overload would hide the `init` without arguments, which the definition calls,
    // so the using declaration above brings it back.
    bool init(const std::string& normal, const std::string& pressed = "", const std::string& disabled = "",
              TextureType type = TextureType::File);
    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled = "",
                      TextureType type = TextureType::File);
    void loadTextureNormal(const std::string& name, TextureType type = TextureType::File) { load(_normal, name, type); }
    void loadTexturePressed(const std::string& name, TextureType type = TextureType::File) {
        load(_pressed, name, type);
    }
    void loadTextureDisabled(const std::string& name, TextureType type = TextureType::File) {
        load(_disabled, name, type);
    }

    void setScale9Enabled(bool enabled) override;
    /// Insets larger than their image become zero along that axis.
    void setCapInsets(const Rect& insets);
    // Gives the insets as stored after trimming, which may differ from those that were set.
    const Rect& getCapInsetsNormalRenderer() const { return _normal.capInsets; }
    void setCapInsetsNormalRenderer(const Rect& insets) { setCapInsets(_normal, insets); }
    const Rect& getCapInsetsPressedRenderer() const { return _pressed.capInsets; }
    void setCapInsetsPressedRenderer(const Rect& insets) { setCapInsets(_pressed, insets); }
    const Rect& getCapInsetsDisabledRenderer() const { return _disabled.capInsets; }
    void setCapInsetsDisabledRenderer(const Rect& insets) { setCapInsets(_disabled, insets); }

    /// Whether a button with a pressed image zooms. One without always does, unless it is sliced.
    void setPressedActionEnabled(bool enabled) { _pressedActionEnabled = enabled; }
    /// What a press adds to the scale.
    float getZoomScale() const { return _zoomScale; }
    // The value is added, not multiplied: 0.1 takes a scale of 1 to 1.1 and a scale of 2 to 2.1. A
    // negative value makes a press shrink the button. It is read at the next change of look, so a
    // button already pressed stays as it is.
    void setZoomScale(float scale) { _zoomScale = scale; }

    Node* getNormalRenderer() const { return _normal.node; }
    Label* getTitleRenderer() const { return _title; }
    const std::string& getTitleText() const { return _title->getString(); }
    void setTitleText(const std::string& text);
    const Color3B& getTitleColor() const { return _title->getColor(); }
    // Colours the label alone and leaves the images as they are.
    void setTitleColor(const Color3B& color) { _title->setColor(color); }
    const std::string& getTitleFontName() const { return _font.name; }
    void setTitleFontName(const std::string& name);
    float getTitleFontSize() const { return static_cast<float>(_font.size); }
    void setTitleFontSize(float size);

    /// Enough for both the normal image and the title.
    Size getNormalSize() const;
    void ignoreContentAdaptWithSize(bool ignore) override;
    Node* getVirtualRenderer() override;
    Size getVirtualRendererSize() const override;

    std::string getDescription() const override { return "Button"; }

protected:
    void createRenderers() override;
    void fitRenderers() override;
    void onContentSizeChanged() override;
    void showNormalState() override;
    void showPressedState() override;
    void showDisabledState() override;
    void switchImages() override;
    // The copy starts without images or title; `copyClassProperties` then loads them by the names
    // kept in the model's faces.
    Widget* createCloneInstance() override { return create(); }
    void copyClassProperties(Widget* model) override;

private:
    struct Face : SlicedImage {
        // Goes by the name, so a face given an empty one counts as not loaded, and the looks fall
        // back accordingly.
        bool isLoaded() const { return !name.empty(); }

        // The size of the image as loaded, before any fitting.
        Size textureSize;
        // Kept while slicing is off too, ready for when it is turned on.
        Rect capInsets;
        Vec2 scale{1, 1};  ///< What fits it to the button.
        // Cleared by a load, a change of slicing or a resize, and set by `fit`.
        bool fitted = false;
    };

    void load(Face& face, const std::string& name, TextureType type);
    void setCapInsets(Face& face, const Rect& insets);
    void fit(Face& face);
    void updateSize();
    void showOnly(const Face& shown);
    void zoomSmoothly(Face& shown, Face& hidden, float zoom);
    void zoomAtOnce(float zoom);
    Vec2 titleScale(const Face& face, float zoom) const;

    Face _normal;
    Face _pressed;
    Face _disabled;
    // Made with the object and not in `createRenderers`, because the title accessors use it
    // without a test and may be called on a button that was never initialized.
    RefPtr<Label> _title = Label::create();
    WidgetFont _font;
    float _zoomScale = 0.1f;
    bool _pressedActionEnabled = false;
};

}  // namespace engine::ui
