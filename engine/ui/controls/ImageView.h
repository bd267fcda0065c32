/*
 * Declares the image widget on top of `SlicedWidget`, which holds the slicing switch and calls
 * back into `switchImages`. The natural size is kept apart from the node, because the node's own
 * size changes when it is stretched as nine slices.
 */
#pragma once

#include "engine/ui/controls/FittedWidget.h"
#include "engine/ui/controls/WidgetImage.h"

namespace engine::ui {

/// Shows one image: at its natural size, scaled, or stretched in nine slices.
class ImageView : public SlicedWidget {
public:
    static ImageView* create() { return makeInitialized<ImageView>(); }
    static Ref* createInstance() { return create(); }
    static ImageView* create(const std::string& name, TextureType type = TextureType::File);

    using Widget::init;
    // Stops with false before loading if the inherited `init()` fails; the using-declaration above
    // keeps that one visible beside this overload.
    bool init(const std::string& name, TextureType type = TextureType::File);
    void loadTexture(const std::string& name, TextureType type = TextureType::File);
    /// Ignored while sliced. The widget keeps its size.
    void setTextureRect(const Rect& rect);
    const Rect& getCapInsets() const { return _capInsets; }
    void setCapInsets(const Rect& insets);
    Node* getVirtualRenderer() override { return _image.node; }
    Size getVirtualRendererSize() const override { return _textureSize; }

    std::string getDescription() const override { return "ImageView"; }

protected:
    void createRenderers() override;
    void fitRenderers() override;
    void switchImages() override;
    Widget* createCloneInstance() override { return create(); }
    void copyClassProperties(Widget* model) override;

private:
    SlicedImage _image;
    // Size of the image as measured right after loading; `setTextureRect` does not update it.
    Size _textureSize;
    Rect _capInsets;
};

}  // namespace engine::ui
