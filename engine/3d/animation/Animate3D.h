#pragma once

#include <cmath>

#include "engine/3d/animation/Animation3D.h"
#include "engine/3d/animation/Skeleton3D.h"
#include "engine/actions/Action.h"
#include "engine/foundation/RefPtr.h"

namespace engine {

class Sprite3D;

/// Plays a clip, or a stretch of it, on the skeleton of a 3D sprite; on any other node it does nothing. Started on a
/// sprite that is playing another, it takes over in a short cross-fade.
class Animate3D : public ActionInterval {
public:
    /// The factories answer null without a clip. Times are in seconds, and a stretch ends with the clip at the latest.
    static Animate3D* create(Animation3D* clip);
    static Animate3D* create(Animation3D* clip, float fromTime, float duration);
    static Animate3D* createWithFrames(Animation3D* clip, int startFrame, int endFrame, float frameRate = 30);

    static float getTransitionTime() { return 0.1f; }

    explicit Animate3D(Animation3D& clip);

    Animate3D* clone() const override;
    Animate3D* reverse() const override;
    void startWithTarget(Node* target) override;
    void step(float dt) override { ActionInterval::step(dt * _absoluteSpeed); }
    void update(float t) override;
    void stop() override;

    /// A negative speed plays backwards.
    float getSpeed() const { return _playsReversed ? -_absoluteSpeed : _absoluteSpeed; }
    void setSpeed(float speed);
    /// The share of this action in each bone's blend. Starting the action resets it.
    float getWeight() const { return _weight; }
    void setWeight(float weight) { _weight = std::abs(weight); }

private:
    enum class State { FadingIn, FadingOut, Running };

    struct Track {
        RefPtr<Bone3D> bone;
        const Animation3D::BoneCurves* curves;  ///< The clip's.
    };

    void findTracks(const Skeleton3D& skeleton);
    void takeOver();
    void beginFade(State state, float weight);
    void advanceFade(float seconds);
    void leaveSprite();

    RefPtr<Animation3D> _clip;
    WeakRef<Sprite3D> _sprite;
    std::vector<Track> _tracks;
    State _state = State::Running;
    float _absoluteSpeed = 1;
    float _weight = 1;
    float _start = 0;   ///< As a fraction of the clip.
    float _length = 1;  ///< As a fraction of the clip.
    bool _playsReversed = false;
    float _fadeTime = 0;
    float _lastProgress = 0;
};

}  // namespace engine
