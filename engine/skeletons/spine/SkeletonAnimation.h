#pragma once

#include <deque>
#include <functional>
#include <map>

#include "engine/skeletons/spine/SkeletonRenderer.h"

namespace spine {

/// Plays animations on numbered tracks, of which the higher wins. Listeners may do anything to the node.
class SkeletonAnimation : public SkeletonRenderer {
public:
    using TrackListener = std::function<void(int track)>;
    using CompleteListener = std::function<void(int track, int loopCount)>;
    using EventListener = std::function<void(int track, const Event& event)>;

    /// Null when a file is missing or damaged.
    static SkeletonAnimation* createWithFile(const std::string& skeletonFile, const std::string& atlasFile,
                                             float scale = 1);

    using SkeletonRenderer::SkeletonRenderer;

    bool hasAnimation(const std::string& name) const { return findAnimation(name) != nullptr; }
    /// Null for an empty track.
    const Animation* getCurrent(int track) const;
    /// Also drops what is queued on the track. An unknown name changes nothing.
    void setAnimation(int track, const std::string& name, bool loop);
    /// Starts `delay` seconds after the animation before it has ended a pass.
    void addAnimation(int track, const std::string& name, bool loop, float delay = 0);
    void setMix(const std::string& from, const std::string& to, float duration);
    void clearTrack(int track = 0);
    void clearTracks();
    /// Moves track 0 to a time, without the events on the way.
    void updateTo(float seconds);

    void setStartListener(TrackListener listener) { _startListener = std::move(listener); }
    void setEndListener(TrackListener listener) { _endListener = std::move(listener); }
    void setCompleteListener(CompleteListener listener) { _completeListener = std::move(listener); }
    void setEventListener(EventListener listener) { _eventListener = std::move(listener); }

    void onEnter() override;
    void update(float delta) override;

private:
    struct Entry {
        const Animation* animation = nullptr;
        bool loop = false;
        double delay = 0;
        double time = 0;  ///< Within the pass.
        std::size_t nextEvent = 0;
        int passes = 0;
        bool ended = false;

        double timeLeft() const { return animation->duration - time; }
        void seek(double seconds);
    };

    struct Track {
        Entry current;
        Entry previous;  ///< Fading out.
        double mixTime = 0;
        double mixDuration = 0;
        std::deque<Entry> queue;
        double wait = 0;                      ///< Until the first of the queue starts.
        const Animation* finished = nullptr;  ///< Ended, and still holding its last pose.
        std::vector<float> turns;             ///< The way each bone turns during the mix.
        unsigned changes = 0;                 ///< Shows that a listener has replaced or moved the current entry.
    };

    const Animation* findAnimation(const std::string& name) const;
    void start(int index, Entry entry);
    void end(int index);
    void advance(int index, double delta);
    bool reportEvents(int index);
    void finishPass(int index);
    void pose();
    template <class Listener, class... Args>
    void notify(Listener listener, const Args&... args);

    SkeletonPose _below;           ///< What the animations of a track pose over.
    SkeletonPose _outgoing;        ///< The pose an outgoing animation gives while it fades.
    std::map<int, Track> _tracks;  ///< Never erased from, so references outlive any listener.
    std::map<std::pair<const Animation*, const Animation*>, double> _mixes;
    TrackListener _startListener;
    TrackListener _endListener;
    CompleteListener _completeListener;
    EventListener _eventListener;
    int _listenerDepth = 0;
};

}  // namespace spine
