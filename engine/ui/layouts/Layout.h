#pragma once

#include <memory>
#include <string>

#include "engine/foundation/WeakRef.h"
#include "engine/ui/Widget.h"
#include "engine/ui/layouts/LayoutManager.h"

namespace engine {
class LayerColor;
class LayerGradient;
}  // namespace engine

namespace engine::ui {

class Scale9Sprite;

/// The container widget. It arranges its child widgets just before it is drawn, and can clip them to its rectangle
/// and paint a colour, a gradient and an image behind them. It keeps the size it is given and is placed by its
/// lower-left corner.
class Layout : public Widget, public LayoutProtocol {
public:
    enum class Type { Absolute, Vertical, Horizontal, Relative };
    /// The scissor is cheaper, but stays upright when the layout turns.
    enum class ClippingType { Stencil, Scissor };
    enum class BackGroundColorType { None, Solid, Gradient };

    static Layout* create();
    static Ref* createInstance() { return create(); }

    Layout();
    ~Layout() override;

    bool init() override;
    std::string getDescription() const override { return "Layout"; }
    void onEnter() override;
    using Widget::visit;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

    // Children. A widget that lacks the kind of parameter that the layout needs is given one

    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    // Arranging

    virtual Type getLayoutType() const { return _layoutType; }
    virtual void setLayoutType(Type type);
    /// Needed after a change of a child's size or parameter, which the layout does not notice.
    void requestDoLayout() { _layoutDirty = true; }
    void forceDoLayout();
    /// Arranges the children, if that has been asked for.
    void doLayout() override;
    std::unique_ptr<LayoutManager> createLayoutManager() override;
    Size getLayoutContentSize() const override { return getContentSize(); }
    const Vector<Node*>& getLayoutElements() const override { return getChildren(); }

    // Clipping, which also keeps touches from what it hides

    virtual bool isClippingEnabled() const { return _clippingEnabled; }
    virtual void setClippingEnabled(bool enabled) { _clippingEnabled = enabled; }
    ClippingType getClippingType() const { return _clippingType; }
    void setClippingType(ClippingType type) { _clippingType = type; }

    // The background colour

    BackGroundColorType getBackGroundColorType() const { return _colorType; }
    void setBackGroundColorType(BackGroundColorType type);
    const Color3B& getBackGroundColor() const { return _solidColor; }
    void setBackGroundColor(const Color3B& color);
    const Color3B& getBackGroundStartColor() const { return _startColor; }
    const Color3B& getBackGroundEndColor() const { return _endColor; }
    void setBackGroundColor(const Color3B& start, const Color3B& end);
    const Vec2& getBackGroundColorVector() const { return _gradientVector; }
    void setBackGroundColorVector(const Vec2& along);
    uint8_t getBackGroundColorOpacity() const { return _colorOpacity; }
    void setBackGroundColorOpacity(uint8_t opacity);

    // The background image: centred at its own size, or stretched over the layout as nine slices

    void setBackGroundImage(const std::string& name, TextureType type = TextureType::File);
    void removeBackGroundImage();
    const Size& getBackGroundImageTextureSize() const { return _imageTextureSize; }
    bool isBackGroundImageScale9Enabled() const { return _imageScale9Enabled; }
    void setBackGroundImageScale9Enabled(bool enabled);
    const Rect& getBackGroundImageCapInsets() const { return _imageCapInsets; }
    void setBackGroundImageCapInsets(const Rect& insets);
    const Color3B& getBackGroundImageColor() const { return _imageColor; }
    void setBackGroundImageColor(const Color3B& color);
    uint8_t getBackGroundImageOpacity() const { return _imageOpacity; }
    void setBackGroundImageOpacity(uint8_t opacity);

    // Focus, which moves through rows and columns only

    bool isLoopFocus() const { return _loopFocus; }
    void setLoopFocus(bool loop) { _loopFocus = loop; }
    bool isPassFocusToChild() const { return _passFocusToChild; }
    void setPassFocusToChild(bool pass) { _passFocusToChild = pass; }
    Widget* findNextFocusedWidget(FocusDirection direction, Widget* current) override;

    /// Chooses the index of the child at which the focus enters, coming from `base`.
    std::function<int(FocusDirection, Widget* base)> passFocusFunction;

protected:
    void visitContent(Renderer* renderer, uint32_t flags) override;
    void onContentSizeChanged() override;
    Widget* createCloneInstance() override { return create(); }
    void copyClassProperties(Widget* model) override;

    /// How far a touch on a child may wander before a scrolling container takes it for a drag.
    static constexpr float kChildFocusCancelOffset = 5;
    /// Whether the current touch reaches this container through a child. A child that has left the scene or stopped
    /// listening will never report its end, and no longer counts.
    bool isInterceptingTouch() const;

    WeakRef<Widget> _interceptedChild;
    bool _layoutDirty = true;

private:
    struct Clips;

    void supplyMissingLayoutParameter(Node* child);
    void stencilClippingVisit(Renderer* renderer, uint32_t flags);
    void scissorClippingVisit(Renderer* renderer, uint32_t flags);

    void addBackGroundImage();
    void fitBackGround();
    void copyBackGround(const Layout& model);

    Widget* receiveFocus(FocusDirection direction, Widget* current);
    Widget* handFocusToChild(FocusDirection direction, Widget* current);
    Widget* focusChild(FocusDirection direction, Widget* current, Widget* child);
    Widget* stepFocus(FocusDirection direction, Widget* current, int step);
    void choosePassFocusFunction(FocusDirection direction, Widget* base);
    int nearestChildIndex(FocusDirection direction, Widget* base);
    int farthestChildIndex(FocusDirection direction, Widget* base);

    Type _layoutType = Type::Absolute;
    ClippingType _clippingType = ClippingType::Stencil;
    std::unique_ptr<Clips> _clips;  ///< Made when the layout first clips.
    bool _clippingEnabled = false;
    bool _loopFocus = false;
    bool _passFocusToChild = true;
    bool _focusPassing = false;  ///< The focus is being handed to this layout.

    RefPtr<LayerColor> _colorLayer;
    RefPtr<LayerGradient> _gradientLayer;
    BackGroundColorType _colorType = BackGroundColorType::None;
    Vec2 _gradientVector{0, -1};
    Color3B _solidColor = Color3B::WHITE;
    Color3B _startColor = Color3B::WHITE;
    Color3B _endColor = Color3B::WHITE;
    uint8_t _colorOpacity = 255;

    RefPtr<Scale9Sprite> _image;
    std::string _imageName;
    TextureType _imageType = TextureType::File;
    Rect _imageCapInsets;
    Size _imageTextureSize;
    Color3B _imageColor = Color3B::WHITE;
    uint8_t _imageOpacity = 255;
    bool _imageScale9Enabled = false;
};

}  // namespace engine::ui
