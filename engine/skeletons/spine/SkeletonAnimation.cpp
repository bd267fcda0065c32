/*
 * Plays, queues and crossfades animations on separate tracks and tells listeners what happens. An
 * update advances the tracks in ascending order, cutting the time into steps at pass ends and
 * queued starts, and then poses the skeleton from all tracks, lower numbers first, so that higher
 * ones overwrite them. Every new entry comes in through start, which replaces the current one and
 * sets up the mix. Listeners may change a track while it is being worked on, so clearTrack,
 * reportEvents and finishPass compare its change counter after calling one and give up if it has
 * moved.
 */
#include "engine/skeletons/spine/SkeletonAnimation.h"

#include <limits>

namespace spine {

using engine::Node;
using engine::RefPtr;
using namespace engine::skeletons;

namespace {

/// Ends the chain of a start listener that starts an animation.
constexpr int kMaxListenerDepth = 8;
/// Absorbs the rounding between a pass's end and the start of what waits for it.
constexpr double kInstant = 1e-9;

}  // namespace

void SkeletonAnimation::Entry::seek(double seconds) {
    const double duration = animation->duration;
    // With a duration of 2, a seek to 5 gives 1 for a looping entry and 2 for one that plays once.
    // A duration of 0 must not reach fmod, which would return NaN.
    time = loop && duration > 0 ? std::fmod(seconds, duration) : std::min(seconds, duration);
}

SkeletonAnimation* SkeletonAnimation::createWithFile(const std::string& skeletonFile, const std::string& atlasFile,
                                                     float scale) {
    auto data = SkeletonData::read(skeletonFile, atlasFile, scale);
    return data ? engine::makeAutoreleased<SkeletonAnimation>(std::move(data)) : nullptr;
}

/// Takes a copy, since the listener may replace itself.
template <class Listener, class... Args>
void SkeletonAnimation::notify(Listener listener, const Args&... args) {
    // The depth is shared by all four listeners. A call skipped here loses just the notice; the
    // track change it would have reported still stands.
    if (!listener || _listenerDepth >= kMaxListenerDepth) return;
    ++_listenerDepth;
    listener(args...);
    --_listenerDepth;
}

const Animation* SkeletonAnimation::findAnimation(const std::string& name) const {
    return findNamed(_skeleton->data().animations, name);
}

const Animation* SkeletonAnimation::getCurrent(int track) const {
    const auto found = _tracks.find(track);
    return found == _tracks.end() ? nullptr : found->second.current.animation;
}

void SkeletonAnimation::setAnimation(int track, const std::string& name, bool loop) {
    const Animation* animation = findAnimation(name);
    if (!animation || track < 0) return;
    // Keeps the node alive until the end of the call, since a listener may release the last other
    // reference.
    const RefPtr<Node> self(this);
    _tracks[track].queue.clear();
    start(track, {animation, loop});
}

void SkeletonAnimation::addAnimation(int index, const std::string& name, bool loop, float delay) {
    const Animation* animation = findAnimation(name);
    if (!animation || index < 0) return;
    Track& track = _tracks[index];
    const Entry entry{animation, loop, std::isfinite(delay) ? delay : 0};
    if (track.queue.empty()) {
        if (!track.current.animation && entry.delay <= 0) return setAnimation(index, name, loop);
        // The first of the queue waits for the end of the current pass plus its delay: with 1.2
        // seconds left and a delay of -0.2 it starts after 1 second, before the pass is over.
        // Entries behind it get their wait in start, when the one before them begins.
        track.wait = (track.current.animation ? track.current.timeLeft() : 0) + entry.delay;
    }
    track.queue.push_back(entry);
}

void SkeletonAnimation::setMix(const std::string& from, const std::string& to, float duration) {
    if (hasAnimation(from) && hasAnimation(to)) _mixes[{findAnimation(from), findAnimation(to)}] = usableTime(duration);
}

void SkeletonAnimation::clearTrack(int index) {
    if (!_tracks.contains(index)) return;
    const RefPtr<Node> self(this);
    Track& track = _tracks[index];
    track.queue.clear();
    const unsigned changes = track.changes;
    end(index);
    if (track.changes != changes) return;
    track.current = track.previous = {};
    ++track.changes;
}

void SkeletonAnimation::clearTracks() {
    const RefPtr<Node> self(this);
    for (const auto& [index, track] : _tracks)
        clearTrack(index);
}

void SkeletonAnimation::updateTo(float seconds) {
    if (!getCurrent(0)) return;
    Track& track = _tracks[0];
    Entry& entry = track.current;
    // Adding the old time and taking off the new one keeps the queued start at the same point: at
    // time 0.5 with a wait of 1.5, a move to 1.25 leaves 0.75.
    track.wait += entry.time;
    entry.seek(usableTime(seconds));
    track.wait -= entry.time;
    const std::vector<EventKey>& events = entry.animation->events;
    entry.nextEvent = std::ranges::lower_bound(events, entry.time, {}, &EventKey::time) - events.begin();
    track.mixTime = usableTime(seconds);
    ++track.changes;
    pose();
}

void SkeletonAnimation::onEnter() {
    scheduleUpdate();
    SkeletonRenderer::onEnter();
}

void SkeletonAnimation::update(float delta) {
    const RefPtr<Node> self(this);
    SkeletonRenderer::update(delta);
    for (const auto& [index, track] : _tracks)
        advance(index, usableTime(delta * getTimeScale()));
    pose();
}

void SkeletonAnimation::start(int index, Entry entry) {
    end(index);
    Track& track = _tracks[index];
    // Looked up after end, whose listener may have put another animation on the track. On an empty
    // track the first half of the pair is null, which setMix never stores, so the entry starts
    // without a mix.
    const auto mix = _mixes.find({track.current.animation, entry.animation});
    track.mixTime = 0;
    track.mixDuration = mix == _mixes.end() ? 0 : mix->second;
    // What the replaced animations keyed goes back to the setup pose, at once or over the mix.
    if (track.previous.animation) _skeleton->rewind(*track.previous.animation);
    if (track.finished) _skeleton->rewind(*std::exchange(track.finished, nullptr));
    if (track.current.animation && track.mixDuration <= 0) _skeleton->rewind(*track.current.animation);
    track.previous = track.mixDuration > 0 ? track.current : Entry{};
    track.turns.assign(_skeleton->bones().size(), std::numeric_limits<float>::quiet_NaN());
    track.current = entry;
    ++track.changes;
    // The new entry is still at time 0, so a duration of 2 and a queued delay of 0.5 give a wait
    // of 2.5. This comes before the listener, because addAnimation leaves the wait alone while
    // something is queued.
    if (!track.queue.empty()) track.wait = entry.timeLeft() + track.queue.front().delay;
    notify(_startListener, index);
}

void SkeletonAnimation::end(int index) {
    Entry& entry = _tracks[index].current;
    // The flag is set before the call, so a listener that starts another animation, and thereby
    // calls end again, doesn't hear of the same end twice.
    if (entry.animation && !std::exchange(entry.ended, true)) notify(_endListener, index);
}

/// Steps from one turning point to the next: the end of a pass, or the start of a queued entry.
void SkeletonAnimation::advance(int index, double delta) {
    Track& track = _tracks[index];
    Entry& entry = track.current;
    for (int passes = 0; passes < kMaxPassesPerAdvance; ++passes) {
        // A loop of 1 second at 0.75 that gets a delta of 0.5 first steps 0.25 to the end of the
        // pass, then starts over and spends the other 0.25. A wait below zero gives a step of 0,
        // so an overdue entry starts at once.
        double step = track.queue.empty() ? delta : std::clamp(track.wait, 0.0, delta);
        // An animation without duration completes a single pass. Otherwise it would end one in
        // every round without using up any time.
        const bool isStill = entry.animation && entry.animation->duration == 0 && entry.passes > 0;
        const bool endsPass = entry.animation && !isStill && step + kInstant >= entry.timeLeft();
        if (endsPass) step = entry.timeLeft();
        delta = std::max(delta - step, 0.0);
        track.wait -= step;
        track.mixTime += step;
        if (track.previous.animation) track.previous.seek(track.previous.time + step);
        if (entry.animation) {
            entry.time = std::min<double>(entry.time + step, entry.animation->duration);
            if (endsPass) entry.time = entry.animation->duration;
            if (!reportEvents(index)) return;
            if (endsPass) finishPass(index);
        }
        if (!track.queue.empty() && track.wait <= kInstant) {
            const Entry next = track.queue.front();
            track.queue.pop_front();
            start(index, next);
        }
        if (delta <= 0) return;
    }
}

/// False when a listener has changed the track.
bool SkeletonAnimation::reportEvents(int index) {
    Track& track = _tracks[index];
    Entry& entry = track.current;
    const std::vector<EventKey>& events = entry.animation->events;
    const unsigned changes = track.changes;
    while (entry.nextEvent < events.size() && events[entry.nextEvent].time <= entry.time) {
        pose();
        // The index moves on before the listener runs, so an updateTo from inside it can set a new
        // index that stays.
        notify(_eventListener, index, events[entry.nextEvent++].event);
        if (track.changes != changes) return false;
    }
    return true;
}

void SkeletonAnimation::finishPass(int index) {
    Track& track = _tracks[index];
    Entry& entry = track.current;
    const unsigned changes = track.changes;
    pose();
    notify(_completeListener, index, int{++entry.passes});
    // A queued entry that is due takes over from this one, and may fade from it.
    if (track.changes != changes || (!track.queue.empty() && track.wait <= kInstant)) return;
    if (entry.loop) {
        entry.time = 0;
        // Without a duration the events stay reported; a reset would send them again on each
        // update, as reportEvents still runs for such an entry.
        if (entry.animation->duration > 0) entry.nextEvent = 0;
        return;
    }
    end(index);
    if (track.changes != changes) return;
    track.finished = entry.animation;
    entry = track.previous = {};
}

void SkeletonAnimation::pose() {
    for (auto& [index, track] : _tracks) {
        // All tracks are rewound before the first is applied. In a single loop, the rewind of a
        // higher track would wipe what a lower one had just posed.
        if (track.current.animation) _skeleton->rewind(*track.current.animation);
        if (track.previous.animation) _skeleton->rewind(*track.previous.animation);
        // A finished fade is dropped after its last rewind. What is left has a mixTime below its
        // mixDuration, so the division further down never meets a zero and its share stays below
        // 1.
        if (track.mixTime >= track.mixDuration) track.previous = {};
    }
    for (auto& [index, track] : _tracks) {
        const auto time = static_cast<float>(track.current.time);
        if (track.previous.animation && track.current.animation) {
            // Each animation poses over what lies below; the pose then fades from the old one's to the new one's.
            // Copies, not swaps, so that the skeleton's pose keeps its memory where it is.
            SkeletonPose& pose = _skeleton->pose();
            _below = pose;
            _skeleton->apply(*track.previous.animation, static_cast<float>(track.previous.time));
            _outgoing = pose;
            pose = _below;
            _skeleton->apply(*track.current.animation, time);
            pose.mixFrom(_outgoing, static_cast<float>(track.mixTime / track.mixDuration), track.turns);
        } else if (track.current.animation) {
            _skeleton->apply(*track.current.animation, time);
        }
    }
    _skeleton->updateWorldTransform();
}

}  // namespace spine
