/*
 * Moves playback along a sorted list of key frames and shows the result on the node. `gotoFrame`
 * finds the governing span by bisection, while `stepToFrame` walks there through the key frames
 * between; both then apply the progress within `_span`. Moves and edits raise `_moves`, and a move
 * stops once a callback has changed it. An edit also empties `_span`, which the next move restores
 * from `_reached` before it searches.
 */
#include "engine/editor-support/studio/timeline/Timeline.h"

#include "engine/editor-support/studio/timeline/ActionTimeline.h"
#include "engine/scene/Node.h"

using namespace engine;

namespace studio::timeline {

Timeline* Timeline::clone() const {
    Timeline* copy = create();
    copy->_actionTag = _actionTag;
    copy->_frames.reserve(_frames.size());
    for (const Frame* frame : _frames) {
        copy->addFrame(frame->clone());
    }
    return copy;
}

void Timeline::gotoFrame(int frameIndex) {
    if (_frames.empty()) return;
    // A callback may release the last other reference to this timeline, yet `_moves` is still read
    // afterwards.
    const RefPtr<Timeline> held(this);
    const unsigned move = ++_moves;
    recoverSpan();
    binarySearchKeyFrame(frameIndex);
    // If a callback has made a newer move, applying this one would overwrite what that move has
    // shown.
    if (move == _moves) apply(frameIndex);
}

void Timeline::stepToFrame(int frameIndex) {
    if (_frames.empty()) return;
    const RefPtr<Timeline> held(this);
    const unsigned move = ++_moves;
    recoverSpan();
    updateCurrentKeyFrame(frameIndex);
    if (move == _moves) apply(frameIndex);
}

// The caller picks a position that keeps the indices ascending. The frame does not get the
// timeline's node here, only through a later `setNode`.
bool Timeline::insertFrame(Frame* frame, int position) {
    if (!frame || position < 0 || static_cast<std::size_t>(position) > _frames.size()) return false;
    forgetSpan();
    _frames.insert(position, frame);
    frame->setTimeline(this);
    return true;
}

void Timeline::removeFrame(Frame* frame) {
    if (!frame) return;
    forgetSpan();
    // Has to precede the erase, which may drop the last reference to the frame.
    frame->setTimeline(nullptr);
    _frames.eraseObject(frame);
}

void Timeline::setNode(Node* node) {
    _node = node;
    for (Frame* frame : _frames) {
        frame->setNode(node);
    }
}

void Timeline::setActionTimeline(ActionTimeline* action) {
    _actionTimeline = action;
}

// With the first key at 10, this covers frames 0 to 9. The key is its own next, so its value is
// held, and a walk goes on at the key itself.
Timeline::Span Timeline::spanBeforeFirst() const {
    Frame* first = _frames.front();
    return {first, first, 0, first->getFrameIndex(), 0};
}

// With keys at 0, 10 and 30, position 1 gives start 10, length 20 and upcoming 2. The last
// position gives length 0 and upcoming 0, which takes a walk round to the front.
Timeline::Span Timeline::spanAt(std::size_t position) const {
    const bool isLast = position + 1 == _frames.size();
    Frame* key = _frames[position];
    Frame* next = isLast ? key : _frames[position + 1];
    const std::int64_t start = key->getFrameIndex();
    return {key, next, start, next->getFrameIndex() - start, isLast ? 0 : position + 1};
}

// With keys at 0, 10, 20 and 30, frame 25 moves `low` to 1, then to 2, and the span from 20 to 30
// is found. Of several keys at one index, the last governs.
Timeline::Span Timeline::findSpan(unsigned frameIndex) const {
    if (frameIndex < _frames.front()->getFrameIndex()) return spanBeforeFirst();
    std::size_t low = 0;
    std::size_t high = _frames.size() - 1;
    if (frameIndex >= _frames[high]->getFrameIndex()) return spanAt(high);
    // The frame stays between the two bounds, even in a list that is out of order.
    while (high - low > 1) {
        const std::size_t middle = (low + high) / 2;
        (_frames[middle]->getFrameIndex() <= frameIndex ? low : high) = middle;
    }
    return spanAt(low);
}

void Timeline::binarySearchKeyFrame(int frameIndex) {
    const Span found = findSpan(frameIndex);
    // The first key frame governs two spans, and is entered anew when playback crosses between them. A lone one is not
    // entered on the way forward.
    const bool crossesFirstKey = found.start < _span.start || (found.start > _span.start && found.length > 0);
    // With the first key at 10, a jump from 4 to 12 keeps the key but moves the start from 0 to
    // 10. Only a new entry measures the way to the second key.
    if (found.key != _span.key || crossesFirstKey) {
        enter(found, frameIndex);
    } else {
        _span = found;
    }
}

void Timeline::updateCurrentKeyFrame(int frameIndex) {
    if (_span.start <= frameIndex && frameIndex < _span.start + _span.length) return;

    const auto target = static_cast<unsigned>(frameIndex);
    const unsigned last = _frames.back()->getFrameIndex();
    if (target < _frames.front()->getFrameIndex()) {
        enter(spanBeforeFirst(), frameIndex);
    } else if (target < last || _span.start < last) {
        // Beyond the last key the walk ends at that key; once the span starts there, further steps
        // skip it.
        walkTo(std::min(target, last));
    }
}

// With keys at 0, 10 and 30, going from 25 to 5 passes 30, wraps to the front and enters the key
// at 0.
void Timeline::walkTo(unsigned frameIndex) {
    const unsigned move = _moves;
    // One round finds the key frame, unless a callback renumbers the frames meanwhile.
    for (std::size_t left = _frames.size(); left > 0 && move == _moves; --left) {
        const Span span = spanAt(_span.upcoming);
        if (frameIndex == span.start || (span.start < frameIndex && frameIndex < span.start + span.length)) {
            return enter(span, static_cast<int>(frameIndex));
        }
        if (span.key->isEnterWhenPassed()) {
            // Entered at its own index, not the target's, so that `_reached` is right if the
            // callback edits the list.
            enter(span, static_cast<int>(span.start));
        } else {
            _span.upcoming = span.upcoming;
        }
    }
}

// The state is set before `onEnter`, whose callback may move or edit the timeline and must have
// the last word. The `RefPtr` keeps the key alive should the callback remove it.
void Timeline::enter(const Span& span, int frameIndex) {
    _span = span;
    _reached = frameIndex;
    RefPtr<Frame>(span.key)->onEnter(span.next, frameIndex);
}

void Timeline::apply(int frameIndex) {
    _reached = frameIndex;
    if (!_span.key) return;
    // Key 10 with length 20 gives 5 / 20 = 0.25 at frame 15. Length 0, after the last key, must
    // not be divided by.
    _span.key->apply(_span.length == 0 ? 0 : static_cast<float>(frameIndex - _span.start) / _span.length);
}

// `_reached` is kept on purpose: `recoverSpan` needs it to find the place again.
void Timeline::forgetSpan() {
    _span = {};
    ++_moves;
}

/// Finds the place in an edited list where playback stood, so that no event is heard twice.
void Timeline::recoverSpan() {
    if (_span.key || !_reached) return;
    _span = findSpan(*_reached);
    // Entering again measures the way to a next key that the edit may have changed. An event would
    // report itself a second time, so it is left out.
    if (!dynamic_cast<EventFrame*>(_span.key)) _span.key->onEnter(_span.next, *_reached);
}

}  // namespace studio::timeline
