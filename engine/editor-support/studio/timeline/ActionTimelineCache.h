#pragma once

#include <string>

#include "engine/editor-support/studio/timeline/ActionTimeline.h"
#include "engine/foundation/Map.h"

namespace studio::timeline {

/// Reads the animation of a layout file once, and keeps it under the file's name as given. The `load` functions answer
/// the kept action itself, the `create` functions a copy to run.
class ActionTimelineCache {
public:
    static ActionTimelineCache* getInstance();
    static void destroyInstance();

    /// By the suffix: "csb", or "json" and "ExportJson". Null for any other.
    static ActionTimeline* createAction(const std::string& fileName);

    /// There is nothing to prepare; scripts still call this.
    void init() {}
    void purge() { _actions.clear(); }
    void removeAction(const std::string& fileName) { _actions.erase(fileName); }

    /// Text that is no JSON gives an empty action, which is kept like any other.
    ActionTimeline* createActionFromJson(const std::string& fileName);
    ActionTimeline* loadAnimationActionWithFile(const std::string& fileName);
    ActionTimeline* loadAnimationActionWithContent(const std::string& fileName, const std::string& content);

    /// Null for a missing or damaged file, and for one without an animation.
    ActionTimeline* createActionWithFlatBuffersFile(const std::string& fileName);
    ActionTimeline* loadAnimationActionWithFlatBuffersFile(const std::string& fileName);
    /// From an XML document of the editor, which is read anew each time.
    ActionTimeline* createActionWithFlatBuffersForSimulator(const std::string& fileName);

private:
    ActionTimelineCache() = default;

    engine::Map<std::string, ActionTimeline*> _actions;
};

}  // namespace studio::timeline
