/*
 * Declares a widget built from five images, a ticked flag and one listener. The public loaders
 * differ only in the layer they hand to the private `load`. The protected overrides supply what
 * the base widget leaves open: creating the images, fitting them, showing a look, reacting to a
 * tap and filling a clone.
 */
#pragma once

#include "engine/ui/controls/FittedWidget.h"
#include "engine/ui/controls/WidgetImage.h"

namespace engine::ui {

/// A box that each tap ticks or clears.
class CheckBox : public FittedWidget {
public:
    // Names the state after the tap: a cleared box that is tapped reports `Selected`.
    enum class EventType { Selected, Unselected };
    using Callback = std::function<void(Ref* sender, EventType type)>;

    static CheckBox* create() { return makeInitialized<CheckBox>(); }
    static Ref* createInstance() { return create(); }
    static CheckBox* create(const std::string& backGround, const std::string& backGroundSelected,
                            const std::string& frontCross, const std::string& backGroundDisabled,
                            const std::string& frontCrossDisabled, TextureType type = TextureType::File);

    // Touch is switched on at construction, since ticking by tap depends on it.
    CheckBox() { setTouchEnabled(true); }

    bool init() override;
    // Runs the plain `init` first and returns false without loading a texture if that fails.
    bool init(const std::string& backGround, const std::string& backGroundSelected, const std::string& frontCross,
              const std::string& backGroundDisabled, const std::string& frontCrossDisabled,
              TextureType type = TextureType::File);
    // Empty names are skipped, so a box without, say, disabled images can pass empty strings for
    // them.
    void loadTextures(const std::string& backGround, const std::string& backGroundSelected,
                      const std::string& frontCross, const std::string& backGroundDisabled,
                      const std::string& frontCrossDisabled, TextureType type = TextureType::File);
    void loadTextureBackGround(const std::string& name, TextureType type = TextureType::File) {
        load(kBackGround, name, type);
    }
    void loadTextureBackGroundSelected(const std::string& name, TextureType type = TextureType::File) {
        load(kBackGroundSelected, name, type);
    }
    void loadTextureFrontCross(const std::string& name, TextureType type = TextureType::File) {
        load(kFrontCross, name, type);
    }
    void loadTextureBackGroundDisabled(const std::string& name, TextureType type = TextureType::File) {
        load(kBackGroundDisabled, name, type);
    }
    void loadTextureFrontCrossDisabled(const std::string& name, TextureType type = TextureType::File) {
        load(kFrontCrossDisabled, name, type);
    }

    bool isSelected() const { return _selected; }
    /// Sends no event.
    void setSelected(bool selected);
    // Holds one listener: a second call replaces the first.
    void addEventListener(const Callback& callback) { _callback = callback; }
    Node* getVirtualRenderer() override { return _images[kBackGround].node; }
    // Follows the background alone, so a cross larger than the background does not enlarge the
    // widget.
    Size getVirtualRendererSize() const override { return _images[kBackGround]->getContentSize(); }

    std::string getDescription() const override { return "CheckBox"; }

protected:
    void createRenderers() override;
    void fitRenderers() override;
    void showNormalState() override;
    void showPressedState() override;
    void showDisabledState() override;
    void notifyTouchEnded() override;
    // Gives an empty box, whose images, state and listeners are then filled in by
    // `copyClassProperties`.
    Widget* createCloneInstance() override { return create(); }
    void copyClassProperties(Widget* model) override;

private:
    // The values index `_images`, so `kLayerCount` has to stay last to give the array its size and
    // end the copying loop.
    enum Layer { kBackGround, kBackGroundSelected, kFrontCross, kBackGroundDisabled, kFrontCrossDisabled, kLayerCount };

    void load(Layer layer, const std::string& name, TextureType type);
    void showBackGround(Layer shown);

    // Each entry holds a reference to its node and remembers the name and type, which is what lets
    // a clone load the same textures.
    std::array<SpriteImage, kLayerCount> _images;
    Callback _callback;
    bool _selected = true;  ///< Until `init`.
};

}  // namespace engine::ui
