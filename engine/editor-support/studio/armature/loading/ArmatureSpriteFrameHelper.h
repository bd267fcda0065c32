#pragma once

#include <map>
#include <string>

#include "engine/foundation/Vector.h"
#include "engine/renderer/textures/SpriteFrame.h"

namespace studio {

/// Holds the frames of the armatures' sprite sheets, so that the cache does not drop them as unused.
class ArmatureSpriteFrameHelper {
public:
    static ArmatureSpriteFrameHelper* getInstance();
    /// Lets go of all frames; they stay in the cache.
    static void purge();

    void addSpriteFrameFromFile(const std::string& plistPath, const std::string& imagePath);
    /// Takes the frames out of the cache too.
    void removeSpriteFrameFromFile(const std::string& plistPath);
    void retainSpriteFrames(const std::string& plistPath);
    void releaseSpriteFrames(const std::string& plistPath);

private:
    std::map<std::string, engine::Vector<engine::SpriteFrame*>> _sheets;
};

}  // namespace studio
