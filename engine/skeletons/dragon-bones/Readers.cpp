#include <cstdlib>

#include "engine/foundation/Json.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/Xml.h"
#include "engine/skeletons/dragon-bones/Records.h"

namespace dragonBones::records {
namespace {

using namespace engine;

/// How long each list that a file can lengthen may be: far longer than editors write them, short enough that a file
/// which claims more is refused as soon as its text shows it, before the list is built.
constexpr std::size_t kMaxArmatures = 4096;
/// Tens of thousands of bones still read; the time that placing their keys takes has a bound of its own.
constexpr std::size_t kMaxBones = 65535;
constexpr std::size_t kMaxSlots = kMaxBones;
constexpr std::size_t kMaxTimelines = kMaxBones;
constexpr std::size_t kMaxSkins = 1024;
constexpr std::size_t kMaxDisplays = 4096;
constexpr std::size_t kMaxAnimations = 4096;
/// As many keys as a timeline of a Spine skeleton may have.
constexpr std::size_t kMaxFrames = 65535;
constexpr std::size_t kMaxAtlases = 1024;
constexpr std::size_t kMaxAtlasImages = 65535;
/// Of the elements (with the comments and the like) or JSON objects and arrays of a file, whatever their names: a few
/// hundred megabytes once read.
constexpr std::size_t kMaxEntries = 1 << 20;
/// Of an element, in JSON an object: a few times as many as either form names.
constexpr std::size_t kMaxAttributes = 64;

/// In the older form "b" are the bones of an armature and those of a movement, which are its timelines; "d" the
/// displays of a bone, "f" the frames of a movement or of one of its bones, and "mov" the movements of an armature,
/// which also has an "animation" that holds them. Counted as the text is parsed, so that a file of millions of entries
/// is refused before it is held in memory.
const ListBound kBound{{
                           {{"armature"}, kMaxArmatures, "the file", "armatures"},
                           {{"bone"}, kMaxBones, "an armature", "bones"},
                           {{"b"}, kMaxBones, "an armature or movement", "bones"},
                           {{"skin"}, kMaxSkins, "an armature", "skins"},
                           {{"slot"}, kMaxSlots, "a skin", "slots"},
                           {{"display", "d"}, kMaxDisplays, "a slot", "displays"},
                           {{"animation", "mov"}, kMaxAnimations, "an armature", "animations"},
                           {{"timeline"}, kMaxTimelines, "an animation", "timelines"},
                           {{"frame", "f"}, kMaxFrames, "a timeline", "frames"},
                           {{"textureAtlas"}, kMaxAtlases, "the file", "texture atlases"},
                           {{"SubTexture"}, kMaxAtlasImages, "an atlas", "images"},
                       },
                       kMaxEntries,
                       kMaxAttributes};

/// An element of either form: an XML element, or a JSON object whose arrays hold its children under their names.
/// What it reads in place of a number that is not finite, it tells the report that its root was given.
class Element {
public:
    Element() = default;
    Element(XmlElement xml, const Report* report) : _xml(xml), _report(report) {}
    Element(JsonValue json, const Report* report) : _json(json.isObject() ? json : JsonValue()), _report(report) {}

    explicit operator bool() const { return _xml || _json.exists(); }
    bool has(const char* name) const { return _xml ? _xml.has(name) : _json.has(name); }

    std::string text(const char* name) const {
        if (_xml) return _xml.getString(name);
        const JsonValue value = _json[name];
        if (!value.isNumber()) return value.asString();
        char digits[32];
        std::snprintf(digits, sizeof digits, "%g", value.asDouble());
        return digits;
    }

    /// NaN where the file writes something that is not a number; the fallback where it writes nothing.
    double raw(const char* name, double fallback) const {
        if (!has(name)) return fallback;
        if (_xml) return parsed(_xml.attribute(name));
        const JsonValue value = _json[name];
        if (value.isNumber()) return value.asDouble();
        if (value.isBool()) return value.asBool() ? 1 : 0;
        return value.isString() ? parsed(value.asString().c_str()) : NAN;
    }

    float number(const char* name, float fallback = 0) const {
        const auto value = static_cast<float>(raw(name, fallback));
        if (std::isfinite(value)) return value;
        if (_report && has(name)) (*_report)("a value that is NaN, infinite or not a number is read as its default");
        return fallback;
    }
    int integer(const char* name, int fallback = 0) const {
        const float value = number(name, static_cast<float>(fallback));
        return std::abs(value) < 1e9f ? static_cast<int>(value) : fallback;
    }

    Element child(const char* name) const {
        if (_xml) return {_xml.child(name), _report};
        const JsonValue value = _json[name];
        return {value.isArray() ? value[0] : value, _report};
    }

    std::vector<Element> children(const char* name) const {
        std::vector<Element> found;
        if (_xml) {
            for (XmlElement element : _xml.children(name))
                found.emplace_back(element, _report);
            return found;
        }
        const JsonValue value = _json[name];
        for (const JsonValue& element : value.isArray() ? value.elements() : std::vector{value}) {
            if (element.isObject()) found.emplace_back(element, _report);
        }
        return found;
    }

private:
    static double parsed(const char* text) {
        char* end = nullptr;
        const double value = std::strtod(text, &end);
        return end == text ? NAN : value;
    }

    XmlElement _xml;
    JsonValue _json;
    const Report* _report = nullptr;
};

/// The names under which a form writes a placement and a colour.
struct Names {
    const char* x = "x";
    const char* y = "y";
    const char* skewX = "skX";
    const char* skewY = "skY";
    const char* scaleX = "scX";
    const char* scaleY = "scY";
    std::array<const char*, 4> offsets{"rO", "gO", "bO", "aO"};
    float multiplierUnit = 100;  ///< What a full multiplier is written as.
};

const Names kNames;
const Names kOldNames{"x", "y", "kX", "kY", "cX", "cY", {"r", "g", "b", "a"}, 1};

/// The file's y runs down and its angles clockwise.
Pose poseOf(Element owner, const Names& names = kNames) {
    return {{owner.number(names.x), -owner.number(names.y)},
            -owner.number(names.skewY),
            -owner.number(names.skewX),
            {owner.number(names.scaleX, 1), owner.number(names.scaleY, 1)}};
}

ColorTransform colorOf(Element color, const Names& names = kNames) {
    const float unit = names.multiplierUnit;
    const auto multiplier = [&](const char* name) { return std::clamp(color.number(name, unit) / unit, 0.0f, 1.0f); };
    const auto offset = [&](int channel) {
        return std::clamp(color.number(names.offsets[channel]) / 255, -1.0f, 1.0f);
    };
    return {{multiplier("rM"), multiplier("gM"), multiplier("bM"), multiplier("aM")},
            {offset(0), offset(1), offset(2), offset(3)}};
}

BlendMode blendModeOf(const std::string& name, const Report& report) {
    if (name.empty() || name == "normal") return BlendMode::Normal;
    if (name == "add") return BlendMode::Add;
    if (name == "multiply") return BlendMode::Multiply;
    if (name == "screen") return BlendMode::Screen;
    report("blend mode \"" + engine::printable(name) + "\" is drawn as normal");
    return BlendMode::Normal;
}

// The form of data formats 2.3 to 3.x, in XML or JSON.

Frame readFrame(Element element) {
    Frame frame;
    frame.duration = element.number("duration", 1);
    if (const Element transform = element.child("transform")) {
        Pose pose = poseOf(transform);
        // A pivot moves the bone along its own axes.
        AffineTransform axes = pose.matrix();
        axes.tx = axes.ty = 0;
        pose.position += PointApplyAffineTransform({transform.number("pX"), -transform.number("pY")}, axes);
        frame.pose = pose;
    }
    frame.color = colorOf(element.child("colorTransform"));
    frame.displayIndex = element.number("hide") != 0 ? -1 : element.integer("displayIndex");
    if (element.has("zOrder") || element.has("z")) frame.zOrder = element.number("zOrder", element.number("z"));
    frame.easing = static_cast<float>(element.raw("tweenEasing", 0));
    frame.turns = element.integer("tweenRotate");
    frame.event = element.text("event");
    frame.sound = element.text("sound");
    frame.action = element.text("action");
    return frame;
}

/// The key frames of one timeline, each read by `read`.
template <class Read>
std::vector<Frame> readFrames(Element owner, const char* name, Read read) {
    std::vector<Frame> frames;
    for (Element element : owner.children(name))
        frames.push_back(read(element));
    return frames;
}

std::vector<Frame> readFrames(Element owner) {
    return readFrames(owner, "frame", readFrame);
}

/// Where the file gives one.
std::optional<Vec2> pivotOf(Element owner) {
    if (!owner.has("pX") && !owner.has("pY")) return std::nullopt;
    return Vec2(owner.number("pX"), owner.number("pY"));
}

Animation readAnimation(Element element) {
    Animation animation;
    animation.name = element.text("name");
    animation.duration = element.number("duration");
    animation.fadeInTime = element.number("fadeInTime");
    animation.scale = element.number("scale", 1);
    animation.playTimes = std::max(element.integer("loop", 1), 0);
    animation.easing = static_cast<float>(element.raw("tweenEasing", NAN));
    animation.tweens = element.number("autoTween", 1) != 0;
    animation.frames = readFrames(element);
    for (Element timeline : element.children("timeline")) {
        animation.timelines.push_back(
            {timeline.text("name"), timeline.number("scale", 1), timeline.number("offset"), readFrames(timeline)});
    }
    return animation;
}

SlotData readSlot(Element element, const Report& report) {
    SlotData slot;
    slot.name = element.text("name");
    slot.bone = element.text("parent");
    slot.zOrder = element.number("zOrder", element.number("z"));
    slot.color = colorOf(element.child("colorTransform"));
    slot.displayIndex = element.integer("displayIndex");
    slot.blendMode = blendModeOf(element.text("blendMode"), report);
    for (Element display : element.children("display")) {
        const std::string type = display.text("type");
        const Element transform = display.child("transform");
        DisplayData& data = slot.displays.emplace_back();
        // A display of another kind keeps its place, so that the indices of the others hold.
        if (!type.empty() && type != "image" && type != "armature") {
            report("display type \"" + engine::printable(type) + "\" is not drawn");
            continue;
        }
        data = {display.text("name"), type == "armature", poseOf(transform).matrix(), pivotOf(transform)};
    }
    return slot;
}

Armature readArmature(Element element, const Report& report) {
    Armature armature;
    armature.name = element.text("name");
    for (Element bone : element.children("bone"))
        armature.bones.push_back({bone.text("name"), bone.text("parent"), poseOf(bone.child("transform"))});
    for (Element skinElement : element.children("skin")) {
        SkinData& skin = armature.skins.emplace_back();
        skin.name = skinElement.text("name");
        for (Element slot : skinElement.children("slot"))
            skin.slots.push_back(readSlot(slot, report));
    }
    for (Element animation : element.children("animation"))
        armature.animations.push_back(readAnimation(animation));
    return armature;
}

void readAtlas(Element root, Atlas& atlas) {
    atlas.name = root.text("name");
    atlas.imagePath = root.text("imagePath");
    for (Element part : root.children("SubTexture")) {
        const Rect stored(part.number("x"), part.number("y"), part.number("width"), part.number("height"));
        atlas.parts.push_back(
            {part.text("name"),
             stored,
             {part.number("frameX"), part.number("frameY")},
             {part.number("frameWidth", stored.size.width), part.number("frameHeight", stored.size.height)},
             pivotOf(part)});
    }
}

bool readCurrentForm(Element root, File& file, std::string& why, const Report& report) {
    const std::string version = root.text("version");
    if (std::strtod(version.c_str(), nullptr) >= 4) {
        why = "its data version " + engine::printable(version) + " is not read";
        return false;
    }
    file.name = root.text("name");
    file.frameRate = root.number("frameRate", 24);
    file.global = root.number("isGlobal", 1) != 0;
    for (Element armature : root.children("armature"))
        file.armatures.push_back(readArmature(armature, report));
    for (Element atlas : root.children("textureAtlas"))
        readAtlas(atlas, file.atlases.emplace_back());
    return true;
}

// The older form, whose root is a skeleton: armatures and their movements apart, abbreviated names, and displays
// straight on the bones. Its data is always in armature space.

Frame readOldFrame(Element element, float movementEasing) {
    Frame frame;
    frame.duration = element.number("dr", 1);
    if (element.has("x") || element.has("y") || element.has("kX") || element.has("kY"))
        frame.pose = poseOf(element, kOldNames);
    frame.color = colorOf(element.child("colorTransform"), kOldNames);
    frame.displayIndex = element.number("visible", 1) == 0 ? -1 : element.integer("dI");
    if (element.has("z")) frame.zOrder = element.number("z");
    frame.easing = static_cast<float>(element.raw("twE", movementEasing));
    frame.turns = element.integer("twR");
    frame.event = element.text("evt");
    frame.sound = element.text("sd");
    frame.action = element.text("mov");
    return frame;
}

Animation readMovement(Element element, float frameRate) {
    Animation animation;
    animation.name = element.text("name");
    animation.duration = element.number("dr");
    animation.fadeInTime = element.number("to") / frameRate;
    const float playing = element.number("drTW", animation.duration);
    animation.scale = animation.duration > 0 && playing > 0 ? playing / animation.duration : 1;
    animation.playTimes = element.number("lp") != 0 ? 0 : 1;
    animation.tweens = !animation.name.starts_with('^');
    // NaN, which means no tween, leaves the keys their own easing.
    const auto movementEasing = static_cast<float>(element.raw("twE", 0));
    const auto readFrame = [&](Element frame) {
        return readOldFrame(frame, std::isfinite(movementEasing) ? movementEasing : 0);
    };
    animation.frames = readFrames(element, "f", readFrame);
    for (Element bone : element.children("b")) {
        Timeline& timeline = animation.timelines.emplace_back();
        timeline.bone = bone.text("name");
        timeline.scale = bone.number("sc", 1);
        // A delayed bone runs behind the others.
        timeline.offset = -bone.number("dl");
        timeline.frames = readFrames(bone, "f", readFrame);
    }
    return animation;
}

void readOldForm(Element root, File& file) {
    file.name = root.text("name");
    file.frameRate = root.number("frameRate", 24);
    file.global = true;
    for (Element element : root.child("armatures").children("armature")) {
        Armature& armature = file.armatures.emplace_back();
        armature.name = element.text("name");
        SkinData& skin = armature.skins.emplace_back();
        for (Element bone : element.children("b")) {
            const std::string name = bone.text("name");
            armature.bones.push_back({name, bone.text("parent"), poseOf(bone, kOldNames)});
            SlotData& slot = skin.slots.emplace_back();
            slot.name = slot.bone = name;
            slot.zOrder = bone.number("z");
            for (Element display : bone.children("d"))
                slot.displays.push_back(
                    {display.text("name"), display.number("isArmature") != 0, {}, pivotOf(display)});
        }
    }
    for (Element movements : root.child("animations").children("animation")) {
        const auto armature = std::ranges::find(file.armatures, movements.text("name"), &Armature::name);
        if (armature == file.armatures.end()) continue;
        for (Element movement : movements.children("mov"))
            armature->animations.push_back(readMovement(movement, file.frameRate));
    }
}

/// Calls `read` with the root and, for XML, its name. False, with the reason, when the text is neither JSON nor XML
/// whose root has the name; data files may also have the older root.
template <class Read>
bool readEither(std::string_view text, std::string_view xmlRoot, std::string& why, const Report* report, Read read) {
    const std::size_t start = text.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
    if (start != std::string_view::npos && text[start] == '{') {
        const JsonDocument document(text, kBound);
        if (const auto outgrown = document.outgrown()) {
            why = kBound.describe(*outgrown);
            return false;
        }
        if (!document.ok()) {
            why = std::string("it is not JSON: ") + document.error();
            return false;
        }
        return read(Element(document.root(), report), std::string_view());
    }
    const XmlDocument document(text, kBound);
    if (const auto outgrown = document.outgrown()) {
        why = kBound.describe(*outgrown);
        return false;
    }
    const XmlElement root = document.root();
    if (!root) {
        why = "it is neither XML nor JSON";
        return false;
    }
    if (root.name() != xmlRoot && !(xmlRoot == "dragonBones" && root.name() == "skeleton")) {
        why = "its root is " + engine::printable(root.name()) + ", not " + std::string(xmlRoot);
        return false;
    }
    return read(Element(root, report), root.name());
}

}  // namespace

bool readAtlasDocument(std::string_view text, Atlas& atlas, std::string& why, const Report& report) {
    return readEither(text, "TextureAtlas", why, &report, [&](Element root, std::string_view) {
        readAtlas(root, atlas);
        return true;
    });
}

bool readDocument(std::string_view text, File& file, std::string& why, const Report& report) {
    return readEither(text, "dragonBones", why, &report, [&](Element root, std::string_view rootName) {
        if (rootName.empty() && !root.has("armature")) {
            why = "it holds no armature";
            return false;
        }
        if (rootName != "skeleton") return readCurrentForm(root, file, why, report);
        readOldForm(root, file);
        return true;
    });
}

}  // namespace dragonBones::records
