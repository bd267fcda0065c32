/*
 * Declares the slider: two sliceable images for the bar and its progress, and a ball node that
 * carries one picture per look. The percentage is a whole number, and both the setter and dragging
 * go through `setPercent`; only dragging sends an event. The look overrides change nothing but the
 * ball.
 */
#pragma once

#include "engine/ui/controls/FittedWidget.h"
#include "engine/ui/controls/WidgetImage.h"

namespace engine::ui {

/// A ball that is dragged along a bar to choose a whole percentage.
class Slider : public SlicedWidget {
public:
    enum class EventType { PercentChanged };
    using Callback = std::function<void(Ref* sender, EventType type)>;

    static Slider* create() { return makeInitialized<Slider>(); }
    static Ref* createInstance() { return create(); }

    // Switched on here because the ball can only be dragged by touch.
    Slider() { setTouchEnabled(true); }

    void loadBarTexture(const std::string& name, TextureType type = TextureType::File);
    void loadProgressBarTexture(const std::string& name, TextureType type = TextureType::File);
    // An empty name leaves that look's picture as it was.
    void loadSlidBallTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                              TextureType type = TextureType::File);
    void loadSlidBallTextureNormal(const std::string& name, TextureType type = TextureType::File) {
        loadBall(kNormal, name, type);
    }
    void loadSlidBallTexturePressed(const std::string& name, TextureType type = TextureType::File) {
        loadBall(kPressed, name, type);
    }
    void loadSlidBallTextureDisabled(const std::string& name, TextureType type = TextureType::File) {
        loadBall(kDisabled, name, type);
    }

    // Gives the bar and the progress image the same insets; the two setters below set them apart.
    void setCapInsets(const Rect& insets);
    const Rect& getCapInsetsBarRenderer() const { return _barCapInsets; }
    void setCapInsetsBarRenderer(const Rect& insets);
    // Scripts know these two by this spelling.
    const Rect& getCapInsetsProgressBarRebderer() const { return _progressCapInsets; }
    void setCapInsetProgressBarRebderer(const Rect& insets);

    int getPercent() const { return _percent; }
    /// Sends no event.
    void setPercent(int percent);
    // Replaces the previous listener, as there is room for one.
    void addEventListener(const Callback& callback) { _callback = callback; }

    /// Only the ball takes touches.
    bool hitTest(const Vec2& worldPoint) override;
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    Node* getVirtualRenderer() override { return _bar.node; }
    // The bar's current size, which is no longer the texture's natural one once slicing has
    // resized it.
    Size getVirtualRendererSize() const override { return _bar->getContentSize(); }

    std::string getDescription() const override { return "Slider"; }

protected:
    void createRenderers() override;
    void fitRenderers() override;
    void showNormalState() override { showBall(kNormal); }
    void showPressedState() override { showBall(kPressed); }
    void showDisabledState() override { showBall(kDisabled); }
    void switchImages() override;
    Widget* createCloneInstance() override { return create(); }
    void copyClassProperties(Widget* model) override;

private:
    // The values index `_ballImages`; `kLookCount` must stay last, as it sizes the array and
    // bounds the loop in `showBall`.
    enum Look { kNormal, kPressed, kDisabled, kLookCount };

    void loadBall(Look look, const std::string& name, TextureType type);
    void showBall(Look shown);
    void dragTo(const Vec2& worldPoint);
    void fitBar();
    void fitProgress();

    SlicedImage _bar;
    SlicedImage _progress;
    std::array<SpriteImage, kLookCount> _ballImages;
    // Exists from construction, so `setPercent` can move it before any texture is loaded.
    RefPtr<Node> _ball = Node::create();
    // Natural size of the progress texture, whose width is the base for cutting in plain mode. A
    // sliced slider that keeps its own size stores the widget's size here instead.
    Size _progressTextureSize;
    Rect _barCapInsets;
    Rect _progressCapInsets;
    Callback _callback;
    // The widget's width at the last fit. While it is 0, dragging leaves the percentage unchanged.
    float _barLength = 0;
    // Kept within 0 to 100 by `setPercent`, the one place that writes it.
    int _percent = 0;
};

}  // namespace engine::ui
