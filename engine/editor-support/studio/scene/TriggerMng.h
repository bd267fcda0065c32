#pragma once

#include "engine/editor-support/studio/scene/TriggerObj.h"

namespace studio {

/// Receives the triggers of every scene that is read. With a script engine they go to the scripts as JSON text; without
/// one the manager builds and keeps them.
class TriggerMng {
public:
    static TriggerMng* getInstance();
    static void destroyInstance();
    ~TriggerMng() { removeAll(); }

    /// Both take the root of a scene file.
    void parse(engine::JsonValue scene);
    void parse(const DocNode& scene);
    void removeAll();

private:
    TriggerMng() = default;

    template <class Records>
    void build(const Records& triggers);

    engine::Vector<TriggerObj*> _triggers;
};

}  // namespace studio
