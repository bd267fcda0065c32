#pragma once

#include <string>

#include "engine/foundation/Ref.h"
#include "engine/foundation/RefPtr.h"
#include "engine/foundation/Value.h"
#include "engine/foundation/Vector.h"
#include "engine/renderer/textures/SpriteFrame.h"

namespace engine {

/// One step of an animation: a sprite frame, how many delay units it stays, and data to announce when it is shown.
class AnimationFrame : public Ref, public Clonable {
public:
    static AnimationFrame* create(SpriteFrame* spriteFrame, float delayUnits, const ValueMap& userInfo);

    bool initWithSpriteFrame(SpriteFrame* spriteFrame, float delayUnits, const ValueMap& userInfo);

    /// The copy gets a copy of the sprite frame too.
    AnimationFrame* clone() const override;

    SpriteFrame* getSpriteFrame() const { return _spriteFrame; }
    void setSpriteFrame(SpriteFrame* spriteFrame) { _spriteFrame = spriteFrame; }
    float getDelayUnits() const { return _delayUnits; }
    void setDelayUnits(float delayUnits) { _delayUnits = delayUnits; }
    const ValueMap& getUserInfo() const { return _userInfo; }
    void setUserInfo(const ValueMap& userInfo) { _userInfo = userInfo; }

private:
    RefPtr<SpriteFrame> _spriteFrame;
    float _delayUnits = 0;
    ValueMap _userInfo;
};

/// The frames and timing of a frame-by-frame animation; the `Animate` action plays it on a sprite.
class Animation : public Ref, public Clonable {
public:
    static Animation* create();
    static Animation* create(const Vector<AnimationFrame*>& frames, float delayPerUnit, unsigned loops = 1);
    static Animation* createWithSpriteFrames(const Vector<SpriteFrame*>& frames, float delay = 0, unsigned loops = 1);

    bool init();
    bool initWithAnimationFrames(const Vector<AnimationFrame*>& frames, float delayPerUnit, unsigned loops);
    bool initWithSpriteFrames(const Vector<SpriteFrame*>& frames, float delay = 0, unsigned loops = 1);

    /// The copy shares the frame objects.
    Animation* clone() const override;

    /// Appends a frame of one delay unit.
    void addSpriteFrame(SpriteFrame* frame);
    /// Appends the whole image; nothing when it does not load.
    void addSpriteFrameWithFile(const std::string& fileName);
    void addSpriteFrameWithTexture(Texture2D* texture, const Rect& rect);

    const Vector<AnimationFrame*>& getFrames() const { return _frames; }
    /// Leaves the total of delay units, and so the duration, as it was.
    void setFrames(const Vector<AnimationFrame*>& frames) { _frames = frames; }

    /// Seconds for one loop.
    float getDuration() const { return _totalDelayUnits * _delayPerUnit; }
    float getTotalDelayUnits() const { return _totalDelayUnits; }
    float getDelayPerUnit() const { return _delayPerUnit; }
    void setDelayPerUnit(float seconds) { _delayPerUnit = seconds; }
    unsigned getLoops() const { return _loops; }
    void setLoops(unsigned loops) { _loops = loops; }
    bool getRestoreOriginalFrame() const { return _restoreOriginalFrame; }
    void setRestoreOriginalFrame(bool restore) { _restoreOriginalFrame = restore; }

private:
    Vector<AnimationFrame*> _frames;
    float _totalDelayUnits = 0;
    float _delayPerUnit = 0;
    unsigned _loops = 0;
    bool _restoreOriginalFrame = false;
};

}  // namespace engine
