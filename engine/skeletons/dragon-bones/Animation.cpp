/*
 * Keeps a list of playing states, advances them together and blends their keys into one pose per
 * bone. gotoAndPlay() adds a state and fades out those it displaces; advanceTime() drops a state
 * once its fade out is over. blend() relies on the order that insertion keeps, higher layers
 * first. Events only gather during an advance and wait for takeEvents(), so no listener can change
 * the list while it is walked.
 */
#include "engine/skeletons/dragon-bones/Animation.h"

namespace dragonBones {

using namespace engine::skeletons;

namespace {

bool displaces(Animation::FadeOutMode mode, const AnimationState& fresh, const AnimationState& old) {
    using enum Animation::FadeOutMode;
    return mode == All || (mode != None && fresh.getLayer() == old.getLayer());
}

void addChange(Pose& pose, const Pose& from, const Pose& to) {
    pose.position += to.position - from.position;
    pose.angleX += to.angleX - from.angleX;
    pose.angleY += to.angleY - from.angleY;
    pose.scale += to.scale - from.scale;
}

}  // namespace

std::vector<std::string> Animation::getAnimationList() const {
    std::vector<std::string> names;
    if (!_data) return names;
    for (const AnimationData& clip : _data->animations)
        names.push_back(clip.name);
    return names;
}

bool Animation::hasAnimation(const std::string& name) const {
    return _data && findNamed(_data->animations, name);
}

Animation::State Animation::gotoAndPlay(const std::string& name, float fadeInTime, float duration, int playTimes,
                                        int layer, const std::string& group, FadeOutMode mode, bool pauseFadeOut,
                                        bool pauseFadeIn) {
    if (!hasAnimation(name)) return nullptr;
    const AnimationData& clip = *findNamed(_data->animations, name);
    const auto state = std::make_shared<AnimationState>(_data, clip, layer, group);
    if (fadeInTime < 0) fadeInTime = clip.fadeInTime;
    state->fadeIn(fadeInTime, pauseFadeIn);
    if (playTimes >= 0) state->setPlayTimes(playTimes);
    // A requested duration outranks the clip's own scale: a clip of 2 s asked to last 0.5 s runs
    // at 4, while a clip scale of 2 alone runs it at 0.5.
    if (duration > 0 && clip.duration > 0) {
        state->setTimeScale(clip.duration / duration);
    } else if (clip.scale > 0) {
        state->setTimeScale(1 / clip.scale);
    }
    // The new state is not in the list yet, so it cannot fade itself out. With a fade time of 0
    // the displaced states are done at once and the erase below drops them.
    for (const State& old : _states) {
        if (displaces(mode, *state, *old)) old->fadeOut(fadeInTime, pauseFadeOut);
    }
    std::erase_if(_states, [](const State& old) { return old->hasFadedOut(); });
    _states.insert(std::ranges::find_if(_states, [&](const State& old) { return old->getLayer() < layer; }), state);
    _last = state;
    _playing = true;
    if (_playListener) _playListener(name);
    return state;
}

Animation::State Animation::gotoAndStop(const std::string& name, float time, float normalizedTime, float fadeInTime,
                                        float duration, int layer, const std::string& group, FadeOutMode mode) {
    const State state = gotoAndPlay(name, fadeInTime, duration, -1, layer, group, mode);
    if (!state) return nullptr;
    // A normalized time of 0 or more wins over `time`: 0.25 of a 2 s clip is 0.5 s. Only the
    // playhead stops; the fades go on.
    state->setCurrentTime(normalizedTime >= 0 ? normalizedTime * state->getTotalTime() : time);
    state->stop();
    return state;
}

Animation::State Animation::getState(const std::string& name, int layer) const {
    // Searched from the back, so the newest of several states with that name and layer is found.
    const auto found = std::find_if(_states.rbegin(), _states.rend(), [&](const State& state) {
        return state->getName() == name && state->getLayer() == layer;
    });
    return found == _states.rend() ? nullptr : *found;
}

void Animation::play() {
    if (_last && !_last->getIsComplete() && !_last->hasFadedOut()) {
        _playing = true;
        _last->play();
    } else if (_data && !_data->animations.empty()) {
        gotoAndPlay(_last ? _last->getName() : _data->animations.front().name);
    }
}

void Animation::clear() {
    stop();
    _states.clear();
    _events.clear();
    _last.reset();
}

void Animation::dispose() {
    clear();
    _data.reset();
}

bool Animation::getIsComplete() const {
    return std::ranges::all_of(_states, &AnimationState::getIsComplete);
}

void Animation::advanceTime(float seconds) {
    if (!_playing) return;
    for (const State& state : _states)
        state->advanceTime(usableTime(seconds * _timeScale), _events);
    std::erase_if(_states, [](const State& state) { return state->hasFadedOut(); });
}

const BoneFrame* Animation::blend(const std::string& bone, BoneFrame& frame) const {
    const BoneFrame setup = frame;
    const BoneFrame* leader = nullptr;
    Pose added = setup.pose;
    float leadingWeight = 0;
    float total = 0;
    float room = 1;  // What the higher layers have left.
    for (std::size_t i = 0; i < _states.size(); ++i) {
        const AnimationState& state = *_states[i];
        // A lower layer shares what those above have left. With 0.6 above and a full state below,
        // the lower one weighs 1 * 0.4, the total is 1 and the setup pose gets no share.
        if (i > 0 && state.getLayer() != _states[i - 1]->getLayer()) room = std::max(1 - total, 0.0f);
        const float weight = state.getCurrentWeight() * room;
        BoneFrame own;
        const BoneFrame* key = weight > 0 ? state.sample(bone, own) : nullptr;
        if (!key) {
            // Static, because the pointer is returned and later compared to see whether the key
            // has changed.
            static const BoneFrame kHidden{.displayIndex = -1};
            if (weight > 0 && weight >= leadingWeight && state.hides(bone)) {
                leadingWeight = weight;
                leader = &kHidden;
            }
            continue;
        }
        if (state.isAdditive()) {
            addChange(added, setup.pose, mix(setup.pose, own.pose, weight));
            continue;
        }
        // A running weighted mean: the first state has weight / total = 1 and replaces the setup
        // pose, and a second of equal weight is mixed in by half.
        total += weight;
        frame.pose = mix(frame.pose, own.pose, weight / total);
        frame.color = mix(frame.color, own.color, weight / total);
        // On equal weights the later state leads, which within a layer is the newer one.
        if (weight < leadingWeight) continue;
        leadingWeight = weight;
        leader = key;
    }
    // Where the weights fall short of 1, the setup pose fills the rest. Additive changes come on
    // top and do not count in the total.
    frame.pose = mix(setup.pose, frame.pose, std::min(total, 1.0f));
    frame.color = mix(setup.color, frame.color, std::min(total, 1.0f));
    addChange(frame.pose, setup.pose, added);
    return leader;
}

}  // namespace dragonBones
