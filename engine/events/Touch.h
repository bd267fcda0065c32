#pragma once

#include "engine/events/PointerTrack.h"
#include "engine/foundation/Ref.h"

namespace engine {

/// One finger, from the moment it comes down until it lifts.
class Touch : public Ref, public PointerTrack {
public:
    /// Small, and reused once the touch has ended.
    int getID() const { return _id; }
    /// Moves the touch, in view coordinates. The first call is its start, and leaves its delta zero.
    void setTouchInfo(int id, float x, float y);

private:
    friend class EventDispatcher;
    friend class EventListenerTouchOneByOne;

    int _id = 0;
    unsigned _timesEnded = 0;  ///< A listener's claim holds only while this stays as it was.
};

}  // namespace engine
