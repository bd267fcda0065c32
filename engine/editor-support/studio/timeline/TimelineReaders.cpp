/*
 * Builds an ActionTimeline from a layout's JSON object or from the flat binary. Both routes look
 * up the frame type's name in kKinds, whose row holds a reader for each format, and both end in
 * the same small frame makers, so a value is stored alike whichever form it came from. The row is
 * found once for a timeline and then used for its keys. A new kind needs a frame maker and a row,
 * plus a valueOf overload if its flat table is of a new type.
 */
#include "engine/editor-support/studio/timeline/TimelineReaders.h"

#include "engine/editor-support/studio/formats/FlatFile.h"
#include "engine/editor-support/studio/timeline/ActionTimeline.h"
#include "engine/foundation/FileUtils.h"
#include "engine/foundation/Json.h"
#include "engine/renderer/textures/SpriteFrameCache.h"

using namespace engine;

namespace studio::timeline {
namespace {

// The values, whichever form they come from

template <class Kind, auto Set, class Value>
Frame* frameWith(const Value& value) {
    Kind* frame = Kind::create();
    (frame->*Set)(value);
    return frame;
}

template <class Kind, auto SetX, auto SetY>
Frame* frameWithPair(const Vec2& value) {
    // For frames whose x and y go to separate setters: the pair 2 and 3 given to scaleFrame calls
    // setScaleX(2) and setScaleY(3).
    Kind* frame = Kind::create();
    (frame->*SetX)(value.x);
    (frame->*SetY)(value.y);
    return frame;
}

// Value has to be written out, since a template taken as a function pointer has no argument to
// deduce it from. The pointers are constexpr because flat takes them as template arguments.
constexpr auto visibleFrame = frameWith<VisibleFrame, &VisibleFrame::setVisible, bool>;
constexpr auto zOrderFrame = frameWith<ZOrderFrame, &ZOrderFrame::setZOrder, int>;
constexpr auto rotationFrame = frameWith<RotationFrame, &RotationFrame::setRotation, float>;
constexpr auto eventFrame = frameWith<EventFrame, &EventFrame::setEvent, std::string>;
constexpr auto textureFrame = frameWith<TextureFrame, &TextureFrame::setTextureName, std::string>;
constexpr auto positionFrame = frameWith<PositionFrame, &PositionFrame::setPosition, Vec2>;
constexpr auto anchorPointFrame = frameWith<AnchorPointFrame, &AnchorPointFrame::setAnchorPoint, Vec2>;
constexpr auto scaleFrame = frameWithPair<ScaleFrame, &ScaleFrame::setScaleX, &ScaleFrame::setScaleY>;
constexpr auto skewFrame = frameWithPair<SkewFrame, &SkewFrame::setSkewX, &SkewFrame::setSkewY>;
// The setters are named through SkewFrame, which works only because RotationSkewFrame derives from
// it.
constexpr auto rotationSkewFrame = frameWithPair<RotationSkewFrame, &SkewFrame::setSkewX, &SkewFrame::setSkewY>;

Frame* colorFrame(std::uint8_t alpha, const Color3B& color) {
    ColorFrame* frame = ColorFrame::create();
    frame->setAlpha(alpha);
    frame->setColor(color);
    return frame;
}

// JSON

struct JsonKey {
    JsonValue json;
    // A reference, so a key must not outlive the string given to the reader. Keys are made for a
    // single readJson call.
    const std::string& imageFolder;

    JsonValue value() const { return json["value"]; }
    Vec2 pair() const { return {json["x"].asFloat(), json["y"].asFloat()}; }
    // The cast keeps the low eight bits, so 256 comes out as 0.
    std::uint8_t byte(const char* name) const { return static_cast<std::uint8_t>(json[name].asInt()); }
    Color3B color() const { return {byte("red"), byte("green"), byte("blue")}; }

    // A string that names a cached sprite frame stays as it is. Another string is taken for a
    // file: with the folder "ui/", "a.png" becomes "ui/a.png". The cache is asked while reading,
    // so a sheet has to be loaded before the layout for its frames to be recognised.
    std::string textureName() const {
        const std::string name = value().asString();
        const bool isFile = value().isString() && !SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
        return isFile ? imageFolder + name : name;
    }
};

Frame* innerActionFrame(JsonKey key) {
    InnerActionFrame* frame = InnerActionFrame::create();
    frame->setInnerActionType(key.json["innerActionType"].asInt());
    frame->setStartFrameIndex(key.json["startFrame"].asInt());
    return frame;
}

// The flat binary

using FlatKey = const FlatTimelineFrame&;

// The valueOf overloads are picked by the table's type, which lets flat handle the different
// tables with one call.
bool valueOf(const FlatBoolFrame& table) {
    return table.value();
}

int valueOf(const FlatIntFrame& table) {
    return table.value();
}

std::string valueOf(const FlatStringFrame& table) {
    return textOf(table.value());
}

Vec2 valueOf(const FlatPointFrame& table) {
    // The point is held by pointer and may be absent; the frame then gets a default Vec2.
    return table.value() ? Vec2(table.value()->x(), table.value()->y()) : Vec2();
}

FlatColor valueOf(const FlatColorFrame& table) {
    return table.value() ? *table.value() : FlatColor(255, 255, 255, 255);
}

/// Empty when the image, or the sheet of a sprite frame, is missing.
std::string valueOf(const FlatTextureFrame& table) {
    const FlatResourceData* resource = table.value();
    if (!resource) return {};
    const FileUtils& files = *FileUtils::getInstance();
    const std::string path = textOf(resource->path());
    // Type 0 is an image file and gives its full path. Type 1 gives the path unchanged, as a
    // frame's name, provided that the sheet file exists. Another type ends up empty too.
    if (resource->resourceType() == 0 && files.isFileExist(path)) return files.fullPathForFilename(path);
    if (resource->resourceType() == 1 && files.isFileExist(textOf(resource->plistFile()))) return path;
    return {};
}

Frame* flatColorFrame(const FlatColor& color) {
    return colorFrame(color.a(), Color3B(color.r(), color.g(), color.b()));
}

// Field picks a table of the key, and Make turns its value into a frame. The result is null when
// the key lacks that table. Index and tween are set here because the binary keeps them in the
// inner table; in JSON they sit on the key, and readJsonTimeline sets them.
template <auto Field, auto Make>
Frame* flat(FlatKey key) {
    const auto* table = (key.*Field)();
    if (!table) return nullptr;
    Frame* frame = Make(valueOf(*table));
    frame->setFrameIndex(table->frameIndex());
    frame->setTween(table->tween());
    return frame;
}

// The kinds

struct Kind {
    std::string_view name;
    Frame* (*readJson)(JsonKey);
    Frame* (*readFlat)(FlatKey);  ///< Null for the kinds that the flat binary lacks.
};

// clang-format off
constexpr Kind kKinds[] = {
    {"VisibleFrame",      [](JsonKey key) { return visibleFrame(key.value().asBool()); },
                          flat<&FlatTimelineFrame::visibleFrame, visibleFrame>},
    {"PositionFrame",     [](JsonKey key) { return positionFrame(key.pair()); },
                          flat<&FlatTimelineFrame::positionFrame, positionFrame>},
    {"ScaleFrame",        [](JsonKey key) { return scaleFrame(key.pair()); },
                          flat<&FlatTimelineFrame::scaleFrame, scaleFrame>},
    {"RotationSkewFrame", [](JsonKey key) { return rotationSkewFrame(key.pair()); },
                          flat<&FlatTimelineFrame::rotationSkewFrame, rotationSkewFrame>},
    {"AnchorPointFrame",  [](JsonKey key) { return anchorPointFrame(key.pair()); },
                          flat<&FlatTimelineFrame::anchorPointFrame, anchorPointFrame>},
    {"ColorFrame",        [](JsonKey key) { return colorFrame(key.byte("alpha"), key.color()); },
                          flat<&FlatTimelineFrame::colorFrame, flatColorFrame>},
    {"TextureFrame",      [](JsonKey key) { return textureFrame(key.textureName()); },
                          flat<&FlatTimelineFrame::textureFrame, textureFrame>},
    {"EventFrame",        [](JsonKey key) { return eventFrame(key.value().asString()); },
                          flat<&FlatTimelineFrame::eventFrame, eventFrame>},
    {"ZOrderFrame",       [](JsonKey key) { return zOrderFrame(key.value().asInt()); },
                          flat<&FlatTimelineFrame::zOrderFrame, zOrderFrame>},
    {"RotationFrame",     [](JsonKey key) { return rotationFrame(key.json["rotation"].asFloat()); }, nullptr},
    {"SkewFrame",         [](JsonKey key) { return skewFrame(key.pair()); }, nullptr},
    {"InnerActionFrame",  innerActionFrame, nullptr},
};
// clang-format on

const Kind* findKind(std::string_view name) {
    // Names must match exactly. The result points into the constant table, and the name is not
    // kept, so a temporary string will do.
    const Kind* kind = std::ranges::find(kKinds, name, &Kind::name);
    return kind == std::end(kKinds) ? nullptr : kind;
}

Timeline* readJsonTimeline(JsonValue json, const std::string& imageFolder) {
    const Kind* kind = findKind(json["frameType"].asString());
    // Unlike in the binary reader, an unknown frame type yields no timeline at all.
    if (!kind) return nullptr;
    Timeline* timeline = Timeline::create();
    timeline->setActionTag(json["actionTag"].asInt());
    for (const JsonValue key : json["frames"].elements()) {
        Frame* frame = kind->readJson({key, imageFolder});
        frame->setFrameIndex(key["frameIndex"].asInt());
        frame->setTween(key["tween"].asBool());
        timeline->addFrame(frame);
    }
    return timeline;
}

Timeline* readFlatTimeline(const FlatTimeline& table) {
    const std::string frameType = textOf(table.frameType());
    if (frameType.empty()) return nullptr;
    Timeline* timeline = Timeline::create();
    timeline->setActionTag(table.actionTag());
    // A type that is unknown, or that has no binary reader, such as "SkewFrame", leaves a timeline
    // with its action tag but no frames. Only an empty type gives null.
    if (const Kind* kind = findKind(frameType); kind && kind->readFlat && table.frames()) {
        for (const FlatTimelineFrame* key : *table.frames()) {
            timeline->addFrame(kind->readFlat(*key));
        }
    }
    return timeline;
}

}  // namespace

ActionTimeline* readJsonAction(JsonValue json, const std::string& imageFolder) {
    ActionTimeline* action = ActionTimeline::create();
    action->setDuration(json["duration"].asInt());
    action->setTimeSpeed(json["speed"].asFloat(1));
    for (const JsonValue timeline : json["timelines"].elements()) {
        action->addTimeline(readJsonTimeline(timeline, imageFolder));
    }
    return action;
}

ActionTimeline* readFlatAction(const FlatFile& file) {
    const FlatTimelineAction* table = file.document() ? file.document()->action() : nullptr;
    if (!table) return nullptr;
    ActionTimeline* action = ActionTimeline::create();
    action->setDuration(table->duration());
    action->setTimeSpeed(table->speed());
    // A missing list is no failure: the action keeps its duration and speed.
    if (table->timelines()) {
        for (const FlatTimeline* timeline : *table->timelines()) {
            action->addTimeline(readFlatTimeline(*timeline));
        }
    }
    return action;
}

}  // namespace studio::timeline
