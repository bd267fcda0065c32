#pragma once

#include <string>
#include <unordered_map>

#include "engine/editor-support/studio/ui-animation/ActionObject.h"

namespace studio {

/// Keeps the animations of the UI files that have been read. A file is known by its name alone, so files of one name in
/// different folders share an entry.
class ActionManagerEx : public engine::Ref {
public:
    static ActionManagerEx* getInstance();
    static void destroyInstance();

    /// Both read a file's "animation" object, and stop and replace what the file had before.
    void initWithDictionary(const std::string& file, engine::JsonValue animation, engine::Ref* root);
    void initWithBinary(const std::string& file, engine::Ref* root, const DocNode& animation);

    /// These answer null for an unknown file or animation.
    ActionObject* getActionByName(const std::string& file, const std::string& name) const;
    ActionObject* playActionByName(const std::string& file, const std::string& name);
    ActionObject* playActionByName(const std::string& file, const std::string& name, engine::CallFunc* onEnd);

    void releaseActions();

private:
    using Animations = engine::Vector<ActionObject*>;

    void store(const std::string& file, Animations animations);

    std::unordered_map<std::string, Animations> _animationsByFile;
};

}  // namespace studio
