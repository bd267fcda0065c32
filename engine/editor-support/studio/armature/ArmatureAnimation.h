#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/editor-support/studio/armature/playback/EventQueue.h"
#include "engine/editor-support/studio/armature/playback/Tween.h"

namespace studio {

class Armature;

enum MovementEventType {
    START,          ///< The blend has ended and the movement proper begins.
    COMPLETE,       ///< A movement played once has ended.
    LOOP_COMPLETE,  ///< A looping movement has made one pass.
};

/// Plays the movements of one armature. Events are queued while the clocks run and delivered after them, so a listener
/// may play something else or remove the armature. Names and indexes that the data lacks are ignored.
class ArmatureAnimation : public ProcessBase {
public:
    using MovementListener = std::function<void(Armature*, MovementEventType, const std::string& movementID)>;
    using FrameListener = std::function<void(Bone*, const std::string& name, int keyFrameIndex, int currentFrameIndex)>;

    /// For `durationTo` and `loop`: what the movement itself says.
    static constexpr int kAsEdited = -1;

    static ArmatureAnimation* create(Armature* armature);
    bool init(Armature* armature);

    void play(const std::string& name, int durationTo = kAsEdited, int loop = kAsEdited);
    void playWithIndex(int index, int durationTo = kAsEdited, int loop = kAsEdited);
    /// Plays each movement once, one after another; `loop` repeats the whole list.
    void playWithNames(const std::vector<std::string>& names, int durationTo = kAsEdited, bool loop = true);
    void playWithIndexes(const std::vector<int>& indexes, int durationTo = kAsEdited, bool loop = true);
    /// Jumps within the current movement; the keys on the way report no events.
    void gotoAndPlay(int frameIndex);
    void gotoAndPause(int frameIndex);
    void pause() override;
    void resume() override;
    void stop() override;
    void update(float dt) override;

    float getSpeedScale() const { return _speedScale; }
    /// Nested armatures follow.
    void setSpeedScale(float speedScale);
    int getMovementCount() const;
    /// Empty once the movement is over.
    std::string getCurrentMovementID() const { return _isComplete ? "" : _movementID; }

    AnimationData* getAnimationData() const { return _animationData; }
    void setAnimationData(AnimationData* data) { _animationData = data; }
    engine::Ref* getUserObject() const { return _userObject; }
    void setUserObject(engine::Ref* object) { _userObject = object; }

    void setMovementEventCallFunc(MovementListener listener) { _movementEvents.setListener(std::move(listener)); }
    void setFrameEventCallFunc(FrameListener listener) { _frameEvents.setListener(std::move(listener)); }

    /// Does nothing without a listener, during a jump, or inside a frame listener.
    void queueFrameEvent(Bone* bone, const std::string& name, int keyFrameIndex, int currentFrameIndex);
    /// Stops moving the bone and drops its waiting events.
    void forgetBone(const Bone& bone);
    /// Asks the cache for what `update` reads of the animation itself, and once that has come, for its list of tweens.
    /// Only hints, for crowds of armatures.
    [[gnu::always_inline]] void prefetchForUpdate() const { engine::prefetch(this, 0, sizeof(ArmatureAnimation)); }
    [[gnu::always_inline]] void prefetchTweenList() const {
        if (!_tweenList.empty()) engine::prefetchSpan(_tweenList.data(), _tweenList.data() + _tweenList.size());
    }

protected:
    void updateHandler() override;

private:
    struct MovementEvent {
        MovementEventType type;
        std::string movementID;
    };

    struct FrameEvent {
        engine::WeakRef<Bone> bone;
        std::string name;
        int keyFrameIndex;
        int currentFrameIndex;
    };

    struct Playlist {
        std::vector<std::string> names;
        std::size_t next = 0;
        int durationTo = kAsEdited;
        bool loop = false;
    };

    MovementData* findMovement(const std::string& name) const;
    void startMovement(const std::string& name, int durationTo, int loop);
    void startBone(Bone& bone, int durationTo, bool loop);
    void passOnSpeed(const Bone& bone);
    void playNextInList();
    void queueMovementEvent(MovementEventType type);
    void deliverEvents();

    engine::WeakRef<Armature> _armature;
    engine::RefPtr<AnimationData> _animationData;
    engine::RefPtr<MovementData> _movementData;
    std::string _movementID;
    float _speedScale = 1;
    engine::Vector<Tween*> _tweenList;
    Playlist _playlist;

    EventQueue<FrameEvent, FrameListener> _frameEvents;
    EventQueue<MovementEvent, MovementListener> _movementEvents;
    engine::RefPtr<engine::Ref> _userObject;

    unsigned _startCount = 0;  ///< Tells a start that another has overtaken it.
    // Depths of `Nesting`.
    int _starting = 0;
    int _changingSpeed = 0;
    int _ignoringFrameEvents = 0;
};

}  // namespace studio
