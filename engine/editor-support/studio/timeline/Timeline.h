#pragma once

#include <cstdint>
#include <optional>

#include "engine/editor-support/studio/timeline/Frame.h"
#include "engine/foundation/RefPtr.h"
#include "engine/foundation/Vector.h"

namespace studio::timeline {

class ActionTimeline;

/// The key frames of one property of one node, in ascending order. An event's callback may edit the timeline or move
/// it to another frame; the move that fired the event then goes no further.
class Timeline : public engine::Ref {
public:
    static Timeline* create() { return engine::makeAutoreleased<Timeline>(); }
    /// The copy has neither node nor action.
    Timeline* clone() const;

    /// Jumps: the events on the way stay unheard.
    void gotoFrame(int frameIndex);
    /// Plays on, firing the events on the way. The way to an earlier frame leads past the end.
    void stepToFrame(int frameIndex);

    const engine::Vector<Frame*>& getFrames() const { return _frames; }
    void addFrame(Frame* frame) { insertFrame(frame, static_cast<int>(_frames.size())); }
    /// False without a frame, and for a position outside 0 to the number of frames.
    bool insertFrame(Frame* frame, int position);
    void removeFrame(Frame* frame);

    int getActionTag() const { return _actionTag; }
    void setActionTag(int tag) { _actionTag = tag; }
    engine::Node* getNode() const { return _node; }
    /// Hands the node to the frames that are there now.
    void setNode(engine::Node* node);
    ActionTimeline* getActionTimeline() const { return _actionTimeline; }
    void setActionTimeline(ActionTimeline* action);

private:
    /// The stretch of frames that one key frame governs.
    struct Span {
        Frame* key = nullptr;
        Frame* next = nullptr;
        std::int64_t start = 0;
        std::int64_t length = 0;
        std::size_t upcoming = 0;  ///< Where in the list a forward walk goes on.
    };

    Span spanBeforeFirst() const;
    Span spanAt(std::size_t position) const;
    Span findSpan(unsigned frameIndex) const;

    void binarySearchKeyFrame(int frameIndex);
    void updateCurrentKeyFrame(int frameIndex);
    void walkTo(unsigned frameIndex);
    void enter(const Span& span, int frameIndex);
    void apply(int frameIndex);

    void forgetSpan();
    void recoverSpan();

    engine::Vector<Frame*> _frames;
    Span _span;                   ///< Points into `_frames`, so every edit empties it.
    std::optional<int> _reached;  ///< The frame up to which events have been dealt with.
    unsigned _moves = 0;          ///< Counts moves and edits, so that one move can tell when a callback made another.
    int _actionTag = 0;
    engine::WeakRef<ActionTimeline> _actionTimeline;
    engine::WeakRef<engine::Node> _node;
};

}  // namespace studio::timeline
