#pragma once

#include <set>
#include <string>
#include <unordered_map>

#include "engine/foundation/Ref.h"
#include "engine/foundation/RefPtr.h"
#include "engine/foundation/Value.h"
#include "engine/renderer/textures/SpriteFrame.h"

namespace engine {

/// Loads sprite sheets (property lists that describe the frames of one texture) and keeps their frames by name.
/// A sheet is read once, and never replaces a frame that is already there.
class SpriteFrameCache : public Ref {
public:
    static SpriteFrameCache* getInstance();
    static void destroyInstance();

    bool init() { return true; }

    /// Uses the texture that the sheet names, or else the PNG file named like the sheet.
    void addSpriteFramesWithFile(const std::string& sheet);
    void addSpriteFramesWithFile(const std::string& sheet, const std::string& textureFileName);
    void addSpriteFramesWithFile(const std::string& sheet, Texture2D* texture);
    void addSpriteFramesWithFileContent(const std::string& sheetText, Texture2D* texture);
    /// Replaces a frame of the same name.
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);

    /// The frame with that name or alias, or null.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;

    void removeSpriteFrames();
    /// Removes the frames of every texture none of whose frames is held outside the cache.
    void removeUnusedSpriteFrames();
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFramesFromFile(const std::string& sheet);
    void removeSpriteFramesFromFileContent(const std::string& sheetText);
    void removeSpriteFramesFromTexture(Texture2D* texture);

private:
    /// Says in the log when frames lack keys of the sheet's format; `sheetName` names it there.
    void addSpriteFramesWithDictionary(const ValueMap& sheet, Texture2D* texture, const std::string& sheetName);
    void removeSpriteFramesFromDictionary(const ValueMap& sheet);

    std::unordered_map<std::string, RefPtr<SpriteFrame>> _frames;
    std::unordered_map<std::string, std::string> _aliases;  ///< Alias to frame name; an alias outlives its frame.
    std::set<std::string> _loadedSheets;                    ///< As the callers spelled them.
};

}  // namespace engine
