#pragma once

#include <map>
#include <string>

#include "engine/extension-controls/Control.h"

namespace engine {
class Label;
class SpriteFrame;
namespace ui {
class Scale9Sprite;
}
}  // namespace engine

namespace engine::extension {

/// A push button of one title over one nine-slice background, which sizes itself around them. Each state may have its
/// own title, colour, label and background, and otherwise shows those of `NORMAL`.
class ControlButton : public Control {
public:
    static ControlButton* create();
    static ControlButton* create(ui::Scale9Sprite* background);
    static ControlButton* create(Node* label, ui::Scale9Sprite* background);
    static ControlButton* create(const std::string& title, const std::string& fontName, float fontSize);

    ControlButton();
    ~ControlButton() override;

    bool init() override;
    virtual bool initWithBackgroundSprite(ui::Scale9Sprite* background);
    /// Either may be missing, and a label that is no text just gets no titles.
    virtual bool initWithLabelAndBackgroundSprite(Node* label, ui::Scale9Sprite* background);
    virtual bool initWithTitleAndFontNameAndFontSize(const std::string& title, const std::string& fontName,
                                                     float fontSize);

    // The look of each state. A label or sprite becomes a child, so one that has another parent is refused

    virtual std::string getTitleForState(State state) const;
    virtual void setTitleForState(const std::string& title, State state);
    virtual Color3B getTitleColorForState(State state) const;
    virtual void setTitleColorForState(const Color3B& color, State state);
    virtual Node* getTitleLabelForState(State state) const;
    virtual void setTitleLabelForState(Node* label, State state);
    virtual std::string getTitleTTFForState(State state) const;
    virtual void setTitleTTFForState(const std::string& fontName, State state);
    virtual float getTitleTTFSizeForState(State state) const;
    virtual void setTitleTTFSizeForState(float size, State state);
    virtual std::string getTitleBMFontForState(State state) const;
    virtual void setTitleBMFontForState(const std::string& fntFile, State state);
    virtual ui::Scale9Sprite* getBackgroundSpriteForState(State state) const;
    virtual void setBackgroundSpriteForState(ui::Scale9Sprite* sprite, State state);
    virtual void setBackgroundSpriteFrameForState(SpriteFrame* frame, State state);

    // What is on show, until the next layout

    const std::string& getCurrentTitle() const { return _currentTitle; }
    virtual const Color3B& getCurrentTitleColor() const { return _currentTitleColor; }
    virtual Node* getTitleLabel() const { return _titleLabel; }
    virtual void setTitleLabel(Node* label) { _titleLabel = label; }
    virtual ui::Scale9Sprite* getBackgroundSprite() const;
    virtual void setBackgroundSprite(ui::Scale9Sprite* sprite);

    // The size

    /// Whether the background fits the title and the margins, rather than its preferred size.
    bool doesAdjustBackgroundImage() const { return _adjustsBackground; }
    void setAdjustBackgroundImage(bool adjust);
    virtual const Size& getPreferredSize() const { return _preferredSize; }
    virtual void setPreferredSize(const Size& size);
    virtual int getHorizontalOrigin() const { return _horizontalMargin; }
    virtual int getVerticalMargin() const { return _verticalMargin; }
    virtual void setMargins(int horizontal, int vertical);
    virtual const Vec2& getLabelAnchorPoint() const { return _labelAnchorPoint; }
    virtual void setLabelAnchorPoint(const Vec2& anchor);
    void needsLayout() override;

    // Pressing

    bool isPushed() const { return _pushed; }
    virtual bool getZoomOnTouchDown() const { return _zoomOnTouchDown; }
    virtual void setZoomOnTouchDown(bool zoom) { _zoomOnTouchDown = zoom; }
    virtual float getScaleRatio() const { return _scaleRatio; }
    virtual void setScaleRatio(float ratio) { _scaleRatio = ratio; }
    void setHighlighted(bool highlighted) override;

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

    // Colour and opacity reach the parts of every state

    void setColor(const Color3B& color) override;
    void updateDisplayedColor(const Color3B& parentColor) override;
    void setOpacity(uint8_t opacity) override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;

private:
    template <class T>
    using ByState = std::map<State, T>;

    /// False when the node is refused.
    template <class T>
    bool replacePart(ByState<RefPtr<T>>& parts, T* node, State state, int localZOrder);
    template <class Visit>
    void forEachPart(Visit visit);
    Label* textLabelOf(State state) const;
    void layOutIfShowing(State state);
    void showPartsOfState();
    Size backgroundSizeAround(const Size& title) const;
    void centreParts();

    ByState<std::string> _titles;
    ByState<Color3B> _titleColors;
    ByState<RefPtr<Node>> _labels;
    ByState<RefPtr<ui::Scale9Sprite>> _backgrounds;

    std::string _currentTitle;
    Color3B _currentTitleColor = Color3B::WHITE;
    RefPtr<Node> _titleLabel;
    RefPtr<ui::Scale9Sprite> _backgroundSprite;

    Size _preferredSize;
    Vec2 _labelAnchorPoint = Vec2::ANCHOR_MIDDLE;
    int _horizontalMargin = 8;
    int _verticalMargin = 2;
    float _scaleRatio = 1.1f;
    bool _adjustsBackground = true;
    bool _zoomOnTouchDown = false;
    bool _pushed = false;
    bool _initialised = false;
};

}  // namespace engine::extension
