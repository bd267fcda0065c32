/*
 * Turns sprite sheets into named `SpriteFrame` objects and hands them out by name or alias. The
 * `addSpriteFramesWithFile` overloads find the sheet and its texture, then
 * `addSpriteFramesWithDictionary` checks the format, builds each new frame with `readFrame` and
 * lets `LackingKeys` log what is absent. `_loadedSheets` stops a sheet from being read twice, so
 * the removals by name, texture or file forget sheets as well, which lets them be loaded again.
 * The cache holds one reference to each frame, which is how `removeUnusedSpriteFrames` tells
 * whether someone else uses it.
 */
#include "engine/renderer/textures/SpriteFrameCache.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_set>
#include <vector>

#include "engine/foundation/FileUtils.h"
#include "engine/foundation/NumberCast.h"
#include "engine/foundation/Refusal.h"
#include "engine/main-loop/Director.h"
#include "engine/math/GeometryText.h"
#include "engine/renderer/textures/Texture2D.h"
#include "engine/renderer/textures/TextureCache.h"

namespace engine {
namespace {

/// Not a RefPtr: at exit it would release textures after the GL context has gone.
SpriteFrameCache* sharedCache = nullptr;

constexpr int kNewestFormat = 3;

ValueMap readSheet(const std::string& sheet) {
    const FileUtils& files = *FileUtils::getInstance();
    return files.getValueMapFromFile(files.fullPathForFilename(sheet));
}

ValueMap parseSheet(const std::string& text) {
    return FileUtils::getInstance()->getValueMapFromData(text.data(), numberCast<int>(text.size()));
}

const Value& metadata(const ValueMap& sheet, const std::string& key) {
    return valueAt(valueAt(sheet, "metadata").asValueMap(), key);
}

// A name in the metadata is taken relative to the sheet; without one, "ui/hud.plist" gives
// "ui/hud.png".
std::string texturePathOf(const ValueMap& dictionary, const std::string& sheet) {
    const std::string named = metadata(dictionary, "textureFileName").asString();
    if (named.empty()) return sheet.substr(0, sheet.rfind('.')) + ".png";
    return FileUtils::getInstance()->fullPathFromRelativeFile(named, sheet);
}

Texture2D* loadTexture(const std::string& path) {
    return Director::getInstance()->getTextureCache()->addImage(path);
}

struct FrameKey {
    const char* name;
    bool required;  ///< Without it a frame has no place or size in its texture; an offset left out is no offset.
};

/// The numbers of a frame in each format, in the order a line in the log names them. A turn left out is no turn.
const std::vector<FrameKey>& frameKeys(int format) {
    // Formats 1 and 2 share these keys; they differ in `readFrame`, where a frame of format 2 can
    // also be rotated.
    static const std::vector<FrameKey> braced = {{"frame", true}, {"offset", false}, {"sourceSize", true}};
    static const std::array<std::vector<FrameKey>, kNewestFormat + 1> keys = {{
        {{"x", true},
         {"y", true},
         {"width", true},
         {"height", true},
         {"offsetX", false},
         {"offsetY", false},
         {"originalWidth", true},
         {"originalHeight", true}},
        braced,
        braced,
        {{"textureRect", true}, {"spriteSize", true}, {"spriteOffset", false}, {"spriteSourceSize", true}},
    }};
    // The index is the format itself, which the caller has limited to 0 to 3; `at` throws on
    // others. The table is static, so the reference that `LackingKeys` keeps stays valid.
    return keys.at(format);
}

/// A sheet written for another format, or by another tool, still gives frames, every one of them empty or misplaced.
/// So the frames that lack a key they need are counted, and the keys of the format that they lack are named in one
/// line for the sheet.
class LackingKeys {
public:
    explicit LackingKeys(int format) : _keys(frameKeys(format)), _lacked(_keys.size(), false), _format(format) {}

    void check(const ValueMap& frame) {
        ++_frames;
        const auto lacks = [&frame](const FrameKey& key) { return !frame.contains(key.name); };
        // A frame that lacks optional keys alone is not counted. Once a required key is absent,
        // the optional ones are noted too: in format 3, a frame without "spriteSize" and
        // "spriteOffset" puts both in the line.
        if (std::ranges::none_of(_keys, [&](const FrameKey& key) { return key.required && lacks(key); })) return;
        ++_lacking;
        for (std::size_t i = 0; i < _keys.size(); ++i) {
            if (lacks(_keys[i])) _lacked[i] = true;
        }
    }

    void report(const std::string& sheet, bool hasMetadata) const {
        if (_lacking == 0) return;
        std::vector<std::string> names;
        for (std::size_t i = 0; i < _keys.size(); ++i) {
            if (_lacked[i]) names.push_back('"' + std::string(_keys[i].name) + '"');
        }
        std::string list;
        for (std::size_t i = 0; i < names.size(); ++i) {
            list += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
        }
        logLeftOut("Sprite sheet", sheet,
                   whichFrames() + (names.size() == 1 ? " the key " : " the keys ") + list + " of format " +
                       std::to_string(_format) + (hasMetadata ? "" : " (it has no metadata)") +
                       (names.size() == 1 ? ", which is read as 0" : ", which are read as 0"));
    }

private:
    std::string whichFrames() const {
        if (_lacking < _frames) {
            return std::to_string(_lacking) + " of its " + std::to_string(_frames) +
                   (_lacking == 1 ? " frames lacks" : " frames lack");
        }
        return _frames == 1 ? "its frame lacks" : "all " + std::to_string(_frames) + " of its frames lack";
    }

    const std::vector<FrameKey>& _keys;
    std::vector<bool> _lacked;  ///< By some frame that lacks a key it needs.
    int _format;
    int _frames = 0;
    int _lacking = 0;
};

RefPtr<SpriteFrame> readFrame(const ValueMap& entry, int format, Texture2D* texture) {
    const auto number = [&entry](const char* key) { return valueAt(entry, key).asFloat(); };
    // The sign is dropped, so an original width written as -64 counts as 64.
    const auto length = [&entry](const char* key) { return std::abs(static_cast<float>(valueAt(entry, key).asInt())); };
    const auto text = [&entry](const char* key) { return valueAt(entry, key).asString(); };
    const auto flag = [&entry](const char* key) { return valueAt(entry, key).asBool(); };

    RefPtr<SpriteFrame> frame = makeRef<SpriteFrame>();
    if (format == 0) {
        frame->initWithTexture(texture, Rect(number("x"), number("y"), number("width"), number("height")), false,
                               Vec2(number("offsetX"), number("offsetY")),
                               Size(length("originalWidth"), length("originalHeight")));
    } else if (format < kNewestFormat) {
        // The rotation flag is read in format 2 alone; in format 1 the frame counts as upright
        // even if the key is there.
        frame->initWithTexture(texture, RectFromString(text("frame")), format == 2 && flag("rotated"),
                               PointFromString(text("offset")), SizeFromString(text("sourceSize")));
    } else {
        // The place comes from "textureRect" and the size from "spriteSize"; the size inside
        // "textureRect" is ignored.
        const Rect rect(RectFromString(text("textureRect")).origin, SizeFromString(text("spriteSize")));
        frame->initWithTexture(texture, rect, flag("textureRotated"), PointFromString(text("spriteOffset")),
                               SizeFromString(text("spriteSourceSize")));
    }
    return frame;
}

}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    if (!sharedCache) sharedCache = new SpriteFrameCache();
    return sharedCache;
}

void SpriteFrameCache::destroyInstance() {
    // The pointer is cleared before the release, so the next `getInstance` makes a new cache.
    // Anyone who holds a reference keeps the old one alive.
    if (SpriteFrameCache* cache = std::exchange(sharedCache, nullptr)) cache->release();
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& sheet) {
    if (_loadedSheets.contains(sheet)) return;
    const ValueMap dictionary = readSheet(sheet);
    // The sheet is marked as loaded after its texture was found, so a failed load can be tried
    // again.
    if (Texture2D* texture = loadTexture(texturePathOf(dictionary, sheet))) {
        addSpriteFramesWithDictionary(dictionary, texture, sheet);
        _loadedSheets.insert(sheet);
    }
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& sheet, const std::string& textureFileName) {
    if (Texture2D* texture = loadTexture(textureFileName)) addSpriteFramesWithFile(sheet, texture);
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& sheet, Texture2D* texture) {
    if (_loadedSheets.insert(sheet).second) addSpriteFramesWithDictionary(readSheet(sheet), texture, sheet);
}

void SpriteFrameCache::addSpriteFramesWithFileContent(const std::string& sheetText, Texture2D* texture) {
    // No sheet name exists here, so nothing is marked: the text is parsed on each call, and frames
    // already present stay.
    addSpriteFramesWithDictionary(parseSheet(sheetText), texture, "the sheet");
}

void SpriteFrameCache::addSpriteFramesWithDictionary(const ValueMap& sheet, Texture2D* texture,
                                                     const std::string& sheetName) {
    const int format = metadata(sheet, "format").asInt();
    // A sheet of an unknown format adds nothing, which also keeps the index in `frameKeys` within
    // its table.
    if (format < 0 || format > kNewestFormat) return;

    LackingKeys lacking(format);
    for (const auto& [name, entry] : valueAt(sheet, "frames").asValueMap()) {
        if (entry.getType() != Value::Type::MAP) continue;
        // Checked before the name is looked up, so the counts in the log cover the sheet's frames
        // whether or not they are new.
        lacking.check(entry.asValueMap());
        // The first frame of a name stays, and the aliases of a later one are skipped along with
        // it.
        if (_frames.contains(name)) continue;
        _frames.emplace(name, readFrame(entry.asValueMap(), format, texture));
        if (format != kNewestFormat) continue;
        for (const Value& alias : valueAt(entry.asValueMap(), "aliases").asValueVector()) {
            if (alias.getType() == Value::Type::STRING) _aliases[alias.asString()] = name;
        }
    }
    lacking.report(sheetName, sheet.contains("metadata"));
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (frame) {
        _frames[name] = frame;
    } else {
        _frames.erase(name);
    }
}

// A frame's own name wins over an alias. An alias is followed one step, and one whose frame has
// been removed gives null. The cache keeps its reference, so a caller who stores the frame must
// retain it.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto frame = _frames.find(name);
    if (frame == _frames.end()) {
        if (const auto alias = _aliases.find(name); alias != _aliases.end()) frame = _frames.find(alias->second);
    }
    return frame == _frames.end() ? nullptr : frame->second.get();
}

void SpriteFrameCache::removeSpriteFrames() {
    _frames.clear();
    _aliases.clear();
    _loadedSheets.clear();
}

// A frame does not know its sheet, so removing frames other than by sheet lets every sheet be read again.

void SpriteFrameCache::removeUnusedSpriteFrames() {
    // A count of 1 is the cache's own reference. The textures in use are collected before anything
    // is erased: if a sprite holds one of three frames of a texture, the other two stay as well.
    std::unordered_set<const Texture2D*> inUse;
    for (const auto& [name, frame] : _frames) {
        if (frame->getReferenceCount() > 1) inUse.insert(frame->getTexture());
    }
    const auto isUnused = [&inUse](const auto& entry) {
        return entry.second->getReferenceCount() == 1 && !inUse.contains(entry.second->getTexture());
    };
    if (std::erase_if(_frames, isUnused) > 0) _loadedSheets.clear();
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    if (name.empty()) return;
    // An alias stands for its frame here, so removing by alias removes the frame itself.
    const auto alias = _aliases.find(name);
    const std::string frameName = alias == _aliases.end() ? name : alias->second;
    _frames.erase(frameName);
    _aliases.erase(frameName);
    _loadedSheets.clear();
}

void SpriteFrameCache::removeSpriteFramesFromTexture(Texture2D* texture) {
    const auto usesTexture = [texture](const auto& entry) { return entry.second->getTexture() == texture; };
    if (std::erase_if(_frames, usesTexture) > 0) _loadedSheets.clear();
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& sheet) {
    // The sheet is read again to learn its frame names; if it yields nothing, frames and mark both
    // stay.
    const ValueMap dictionary = readSheet(sheet);
    if (dictionary.empty()) return;
    removeSpriteFramesFromDictionary(dictionary);
    _loadedSheets.erase(sheet);
}

void SpriteFrameCache::removeSpriteFramesFromFileContent(const std::string& sheetText) {
    removeSpriteFramesFromDictionary(parseSheet(sheetText));
}

void SpriteFrameCache::removeSpriteFramesFromDictionary(const ValueMap& sheet) {
    // Frames are matched by name alone, whichever sheet or call added them.
    for (const auto& [name, entry] : valueAt(sheet, "frames").asValueMap()) {
        _frames.erase(name);
    }
}

}  // namespace engine
