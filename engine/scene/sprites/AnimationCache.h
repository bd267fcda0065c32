#pragma once

#include <string>
#include <unordered_map>

#include "engine/foundation/Ref.h"
#include "engine/foundation/RefPtr.h"
#include "engine/foundation/Value.h"
#include "engine/scene/sprites/Animation.h"

namespace engine {

/// Keeps animations by name, and loads sets of them from property lists.
class AnimationCache : public Ref {
public:
    static AnimationCache* getInstance();
    static void destroyInstance();

    bool init() { return true; }

    /// Replaces an animation of the same name.
    void addAnimation(Animation* animation, const std::string& name);
    void removeAnimation(const std::string& name);
    Animation* getAnimation(const std::string& name) const;

    void addAnimationsWithFile(const std::string& plist);
    /// `plist` is the file that the dictionary came from; the sprite sheets it lists are looked for beside it.
    void addAnimationsWithDictionary(const ValueMap& dictionary, const std::string& plist);

private:
    void parseVersion1(const ValueMap& animations);
    void parseVersion2(const ValueMap& animations);

    std::unordered_map<std::string, RefPtr<Animation>> _animations;
};

}  // namespace engine
