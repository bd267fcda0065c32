#pragma once

#include "engine/editor-support/studio/armature/loading/ArmatureFile.h"
#include "engine/foundation/ListBound.h"
#include "engine/foundation/RefPtr.h"

// The steps that the three forms share.
namespace studio {

/// How long each list of a file may be in any of the forms, and how many entries the whole may have: XML elements,
/// JSON objects and arrays, or binary nodes. Far above what exports hold, and refused as soon as the text or the tree
/// shows more, before the data is built.
extern const engine::ListBound kListBound;

/// An unknown type gives sprite data that carries that type.
engine::RefPtr<DisplayData> makeDisplayData(int type);

/// Turns a track as a file of that version stores it into what tweens expect: numbered keys, angles that take the
/// shorter way, and for the oldest files a closing key that repeats the last.
void finishTrack(MovementBoneData& track, float dataVersion);

}  // namespace studio
