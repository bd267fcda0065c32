/*
 * Declares a bar that stores its percentage, direction and insets separately from the image, so
 * they survive loading another texture. Three private helpers apply them: one for the anchor and
 * mirroring, one for the position and one for the filled width.
 */
#pragma once

#include "engine/ui/controls/FittedWidget.h"
#include "engine/ui/controls/WidgetImage.h"

namespace engine::ui {

/// A horizontal bar, filled from one end up to a percentage.
class LoadingBar : public SlicedWidget {
public:
    /// The end at which the bar starts.
    enum class Direction { Left, Right };

    static LoadingBar* create() { return makeInitialized<LoadingBar>(); }
    static Ref* createInstance() { return create(); }
    // Starts empty unless a percentage is given, whereas a bar from the plain `create()` starts at
    // 100.
    static LoadingBar* create(const std::string& file, float percent = 0);

    void loadTexture(const std::string& name, TextureType type = TextureType::File);
    float getPercent() const { return _percent; }
    void setPercent(float percent);
    Direction getDirection() const { return _direction; }
    void setDirection(Direction direction);
    const Rect& getCapInsets() const { return _capInsets; }
    void setCapInsets(const Rect& insets);
    Node* getVirtualRenderer() override { return _bar.node; }
    Size getVirtualRendererSize() const override { return _textureSize; }

    std::string getDescription() const override { return "LoadingBar"; }

protected:
    void createRenderers() override;
    void fitRenderers() override;
    void switchImages() override;
    Widget* createCloneInstance() override { return create(); }
    void copyClassProperties(Widget* model) override;

private:
    void orientBar();
    void placeBar();
    void showPercent();

    SlicedImage _bar;
    Size _textureSize;
    Rect _capInsets;
    Direction _direction = Direction::Left;
    float _percent = 100;
    // Length that stands for 100 percent, set by `fitRenderers`: the texture's width at natural
    // size, otherwise the widget's width. Zero until then.
    float _totalLength = 0;
};

}  // namespace engine::ui
