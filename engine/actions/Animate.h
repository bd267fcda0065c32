#pragma once

#include <vector>

#include "engine/actions/Action.h"
#include "engine/foundation/RefPtr.h"
#include "engine/scene/sprites/Animation.h"

namespace engine {

class EventCustom;
class Sprite;

/// Plays a frame animation on a sprite. It does nothing to any other node.
class Animate : public ActionInterval {
public:
    /// The custom event sent whenever a frame with user information is shown. Its user data is a `DisplayedFrame`.
    static constexpr const char* kFrameDisplayedEvent = "CCAnimationFrameDisplayedNotification";

    struct DisplayedFrame {
        Node* target = nullptr;
        const ValueMap* userInfo = nullptr;
    };

    /// Null without an animation.
    static Animate* create(Animation* animation);

    explicit Animate(Animation& animation);
    ~Animate() override;

    Animation* getAnimation() const { return _animation; }
    /// The new animation is fitted into the action's present duration.
    void setAnimation(Animation* animation);

    Animate* clone() const override { return _animation ? create(_animation->clone()) : nullptr; }
    Animate* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    Sprite* sprite() const;
    float timeWithinLoop(float t);
    void show(AnimationFrame& frame);

    RefPtr<Animation> _animation;
    std::vector<float> _frameStarts;  ///< As fractions of one loop.
    size_t _nextFrame = 0;
    unsigned _completedLoops = 0;
    RefPtr<SpriteFrame> _originalFrame;
    RefPtr<EventCustom> _displayedEvent;
    DisplayedFrame _displayedFrame;
};

}  // namespace engine
