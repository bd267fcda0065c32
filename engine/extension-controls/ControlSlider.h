#pragma once

#include <string>

#include "engine/extension-controls/Control.h"
#include "engine/extension-controls/ValueRange.h"
#include "engine/scene/sprites/Sprite.h"

namespace engine::extension {

/// A horizontal track whose thumb follows the finger. Setting the value always sends `VALUE_CHANGED`.
class ControlSlider : public Control {
public:
    // Each of these gives null when a sprite is missing.
    static ControlSlider* create(const std::string& backgroundFile, const std::string& progressFile,
                                 const std::string& thumbFile);
    static ControlSlider* create(const std::string& backgroundFile, const std::string& progressFile,
                                 const std::string& thumbFile, const std::string& selectedThumbFile);
    static ControlSlider* create(Sprite* background, Sprite* progress, Sprite* thumb);
    static ControlSlider* create(Sprite* background, Sprite* progress, Sprite* thumb, Sprite* selectedThumb);

    /// The selected thumb is a grey copy of the thumb.
    virtual bool initWithSprites(Sprite* background, Sprite* progress, Sprite* thumb);
    virtual bool initWithSprites(Sprite* background, Sprite* progress, Sprite* thumb, Sprite* selectedThumb);

    virtual float getValue() const { return _value; }
    virtual void setValue(float value);
    virtual float getMinimumValue() const { return _range.minimum; }
    virtual void setMinimumValue(float value);
    virtual float getMaximumValue() const { return _range.maximum; }
    virtual void setMaximumValue(float value);

    // What a touch may choose. Setting an end of the range sets its allowed value too
    virtual float getMinimumAllowedValue() const { return _minimumAllowed; }
    virtual void setMinimumAllowedValue(float value) { _minimumAllowed = value; }
    virtual float getMaximumAllowedValue() const { return _maximumAllowed; }
    virtual void setMaximumAllowedValue(float value) { _maximumAllowed = value; }

    // These setters only store; the children stay as they are
    virtual Sprite* getBackgroundSprite() const { return _background; }
    virtual void setBackgroundSprite(Sprite* sprite) { _background = sprite; }
    virtual Sprite* getProgressSprite() const { return _progress; }
    virtual void setProgressSprite(Sprite* sprite) { _progress = sprite; }
    virtual Sprite* getThumbSprite() const { return _thumb; }
    virtual void setThumbSprite(Sprite* sprite) { _thumb = sprite; }
    virtual Sprite* getSelectedThumbSprite() const { return _selectedThumb; }
    virtual void setSelectedThumbSprite(Sprite* sprite) { _selectedThumb = sprite; }

    void setEnabled(bool enabled) override;
    void needsLayout() override;

    /// The thumb reaches beyond both ends of the track, and so does the touch area.
    bool isTouchInside(Touch* touch) const override;
    /// In the slider's space, and no further out than the track's ends.
    Vec2 locationFromTouch(Touch* touch) const;

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

private:
    float trackLength() const { return _background ? _background->getContentSize().width : 0; }
    float valueForLocation(const Vec2& location) const;
    void setDragging(bool dragging);

    float _value = 0;
    ValueRange _range;
    float _minimumAllowed = 0;
    float _maximumAllowed = 0;
    RefPtr<Sprite> _background;
    RefPtr<Sprite> _progress;
    RefPtr<Sprite> _thumb;
    RefPtr<Sprite> _selectedThumb;
};

}  // namespace engine::extension
