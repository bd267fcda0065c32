// Bones, slots and constraints of a skeleton file. Before 3.5 a bone's inheritance is two flags; before 4.0 the
// mixes of transform and path constraints have their older names.

#include <algorithm>
#include <numeric>

#include "engine/skeletons/spine/SkeletonJsonReader.h"

namespace spine::json {

using namespace engine;

namespace {

// Any name other than these three gives Normal instead of an error, so a misspelled blend mode
// passes unnoticed.
BlendMode blendNamed(const std::string& name) {
    if (name == "additive") return BlendMode::Additive;
    if (name == "multiply") return BlendMode::Multiply;
    if (name == "screen") return BlendMode::Screen;
    return BlendMode::Normal;
}

}  // namespace

// Bones must come parents first: the parent is looked up among those already added, and an unknown
// name throws Damaged. A parent therefore has a smaller index than its child, which orderByKind
// depends on.
void Reader::readBone(JsonValue json) {
    // Done before the new bone is added, so a bone cannot find itself as its own parent.
    const int parent = json.has("parent") ? _bones.require(json["parent"].asString()) : -1;
    BoneData& bone = _data->bones.emplace_back();
    bone.name = json["name"].asString();
    // When two bones share a name, Names keeps the first place. The second still has its record
    // and index, but lookups by name lead to the first.
    _bones.add(bone.name, static_cast<int>(_data->bones.size() - 1));
    bone.parent = parent;
    bone.length = json["length"].asFloat() * _scale;
    // Lengths and positions take the scale; angles and scale factors do not. With a _scale of 0.5
    // an x of 40 becomes 20, while a rotation of 90 stays 90.
    bone.setup = {json["x"].asFloat() * _scale, json["y"].asFloat() * _scale, json["rotation"].asFloat(),
                  json["scaleX"].asFloat(1),    json["scaleY"].asFloat(1),    json["shearX"].asFloat(),
                  json["shearY"].asFloat()};
    bone.skinRequired = json["skin"].asBool();
    // The spellings are tried in turn, and the first one present decides. The two flags count only
    // when neither "inherit" nor "transform" is there.
    if (json.has("inherit")) {
        bone.setup.inherit = inheritNamed(json["inherit"].asString());
    } else if (json.has("transform")) {
        bone.setup.inherit = inheritNamed(json["transform"].asString());
    } else {
        const bool rotation = json["inheritRotation"].asBool(true);
        const bool scale = json["inheritScale"].asBool(true);
        // A missing flag counts as true, so a bone with neither is Normal. With inheritRotation
        // false and no inheritScale it is NoRotationOrReflection.
        bone.setup.inherit = rotation ? (scale ? Inherit::Normal : Inherit::NoScale)
                                      : (scale ? Inherit::NoRotationOrReflection : Inherit::OnlyTranslation);
    }
    bone.setup.flipX = json["flipX"].asBool();
    bone.setup.flipY = json["flipY"].asBool();
}

void Reader::readSlot(JsonValue json) {
    SlotData& slot = _data->slots.emplace_back();
    slot.name = json["name"].asString();
    _slots.add(slot.name, static_cast<int>(_data->slots.size() - 1));
    // Throws when the bone is unknown, so all bones have to be read before the slots.
    slot.bone = _bones.require(json["bone"].asString());
    slot.attachment = json["attachment"].asString();
    slot.color = readColor(json, "color");
    if (json.has("dark")) slot.dark = readColor(json, "dark", Color4F::BLACK);
    // The "additive" flag, when true, wins over whatever "blend" names.
    slot.blend = json["additive"].asBool() ? BlendMode::Additive : blendNamed(json["blend"].asString());
}

// Takes a lone name as well as an array of names, and keeps the file's order. readIk needs that
// order, because it treats the first bone as the parent of the second.
std::vector<int> Reader::readBoneList(JsonValue json) const {
    std::vector<int> bones;
    if (json.isString()) bones.push_back(_bones.require(json.asString()));
    for (JsonValue bone : json.elements())
        bones.push_back(_bones.require(bone.asString()));
    return bones;
}

void Reader::readIk(JsonValue json) {
    IkConstraintData& ik = _data->ik.emplace_back();
    ik.name = json["name"].asString();
    _ik.add(ik.name, static_cast<int>(_data->ik.size() - 1));
    ik.order = json["order"].asInt();
    ik.skinRequired = json["skin"].asBool();
    ik.bones = readBoneList(json["bones"]);
    ik.target = _bones.require(json["target"].asString());
    // orderByKind later reads the first bone of each IK constraint without a check, so an empty
    // list must not get past this point.
    if (ik.bones.empty() || ik.bones.size() > 2) throw Damaged("an IK constraint needs one or two bones");
    // Only a direct child will do: if the list holds bones 4 and 5, bone 5 must have 4 as its
    // parent, and a grandchild of 4 is refused.
    if (ik.bones.size() == 2 && _data->bones[ik.bones[1]].parent != ik.bones[0])
        throw Damaged("the second bone of an IK constraint must be a child of the first");
    ik.mix = json["mix"].asFloat(1);
    // Softness is scaled like a distance, whereas the mix is a plain share.
    ik.softness = json["softness"].asFloat() * _scale;
    ik.bendPositive = json["bendPositive"].asBool(true);
    ik.compress = json["compress"].asBool();
    ik.stretch = json["stretch"].asBool();
    ik.uniform = json["uniform"].asBool();
}

/// The six mixes of a transform constraint, or of one of its keys.
TransformMixes Reader::readTransformMixes(JsonValue json) const {
    // The order of the result is rotate, x, y, scale x, scale y, shear y. Transform keys copy it
    // straight into their six values, so both branches must keep to it.
    if (_version.atLeast(4, 0)) {
        const float x = json["mixX"].asFloat(1);
        const float scaleX = json["mixScaleX"].asFloat(1);
        // A missing y mix follows its x mix, not 1: a mixX of 0.5 alone gives 0.5 for both axes.
        return {json["mixRotate"].asFloat(1), x, json["mixY"].asFloat(x), scaleX, json["mixScaleY"].asFloat(scaleX),
                json["mixShearY"].asFloat(1)};
    }
    const float translate = json["translateMix"].asFloat(1);
    const float scale = json["scaleMix"].asFloat(1);
    // The older names have one mix for both axes, so translate and scale each fill two places.
    return {json["rotateMix"].asFloat(1), translate, translate, scale, scale, json["shearMix"].asFloat(1)};
}

void Reader::readTransform(JsonValue json) {
    TransformConstraintData& transform = _data->transforms.emplace_back();
    transform.name = json["name"].asString();
    _transforms.add(transform.name, static_cast<int>(_data->transforms.size() - 1));
    transform.order = json["order"].asInt();
    transform.skinRequired = json["skin"].asBool();
    // The bones may stand under either key; "bones" wins when both are present.
    transform.bones = readBoneList(json.has("bones") ? json["bones"] : json["bone"]);
    transform.target = _bones.require(json["target"].asString());
    transform.mixes = readTransformMixes(json);
    transform.offsetRotation = json["rotation"].asFloat();
    transform.offsetX = json["x"].asFloat() * _scale;
    transform.offsetY = json["y"].asFloat() * _scale;
    // These are offsets, so unlike a bone's own scaleX a missing value is not given a default of
    // 1.
    transform.offsetScaleX = json["scaleX"].asFloat();
    transform.offsetScaleY = json["scaleY"].asFloat();
    transform.offsetShearY = json["shearY"].asFloat();
    transform.local = json["local"].asBool();
    transform.relative = json["relative"].asBool();
}

void Reader::readPath(JsonValue json) {
    PathConstraintData& path = _data->paths.emplace_back();
    path.name = json["name"].asString();
    _paths.add(path.name, static_cast<int>(_data->paths.size() - 1));
    path.order = json["order"].asInt();
    path.skinRequired = json["skin"].asBool();
    path.bones = readBoneList(json["bones"]);
    // The target of a path constraint is a slot, not a bone as for the other two kinds, so slots
    // must be read first.
    path.target = _slots.require(json["target"].asString());
    const std::string position = json["positionMode"].asString("percent");
    const std::string spacing = json["spacingMode"].asString("length");
    const std::string rotate = json["rotateMode"].asString("tangent");
    // Unknown mode names are not refused; they end at Percent, Length and Tangent, the same modes
    // a missing name gives.
    path.positionMode = position == "fixed" ? PositionMode::Fixed : PositionMode::Percent;
    path.spacingMode = spacing == "fixed"          ? SpacingMode::Fixed
                       : spacing == "percent"      ? SpacingMode::Percent
                       : spacing == "proportional" ? SpacingMode::Proportional
                                                   : SpacingMode::Length;
    path.rotateMode = rotate == "chain"        ? RotateMode::Chain
                      : rotate == "chainScale" ? RotateMode::ChainScale
                                               : RotateMode::Tangent;
    path.offsetRotation = json["rotation"].asFloat();
    // The modes must be set before these two lines, since the scale depends on them. With a _scale
    // of 0.5 a fixed position of 100 becomes 50, but a percent position of 0.25 stays as it is.
    path.position = json["position"].asFloat() * positionScale(path);
    path.spacing = json["spacing"].asFloat() * spacingScale(path);
    const auto mixes = readPathMixes(json);
    path.mixRotate = mixes[0];
    path.mixX = mixes[1];
    path.mixY = mixes[2];
}

// Also used for position keys in readPathTimelines, so that the setup value and the keys share one
// unit.
float Reader::positionScale(const PathConstraintData& path) const {
    return path.positionMode == PositionMode::Fixed ? _scale : 1;
}

float Reader::spacingScale(const PathConstraintData& path) const {
    return path.spacingMode == SpacingMode::Length || path.spacingMode == SpacingMode::Fixed ? _scale : 1;
}

/// Files before 3.5 give constraints no order. Their IK constraints run first, those nearer the root before those
/// further down (by the depth of their first bone, then in the file's order), then the path constraints, then the
/// transform constraints, each kind in the file's order.
void Reader::orderByKind() {
    // One pass is enough because a parent precedes its children, so its depth is already known. A
    // root has depth 0 and its child 1.
    std::vector<int> depth(_data->bones.size());
    for (std::size_t i = 0; i < depth.size(); ++i) {
        const int parent = _data->bones[i].parent;
        depth[i] = parent < 0 ? 0 : depth[parent] + 1;
    }
    // Sorts indices, not the constraints themselves, since _ik and the timelines refer to
    // constraints by place.
    std::vector<int> ik(_data->ik.size());
    std::iota(ik.begin(), ik.end(), 0);
    std::ranges::stable_sort(ik, {}, [&](int constraint) { return depth[_data->ik[constraint].bones[0]]; });
    // One counter runs through all three kinds. With IK depths 2, 0, 2 the constraints get orders
    // 1, 0, 2, and the first path constraint then gets 3.
    int order = 0;
    for (int constraint : ik)
        _data->ik[constraint].order = order++;
    for (PathConstraintData& path : _data->paths)
        path.order = order++;
    for (TransformConstraintData& transform : _data->transforms)
        transform.order = order++;
}

// Returns rotate, x and y in that order, for the setup values in readPath and for the keys of mix
// timelines alike.
std::array<float, 3> Reader::readPathMixes(JsonValue json) const {
    if (_version.atLeast(4, 0)) {
        const float x = json["mixX"].asFloat(1);
        return {json["mixRotate"].asFloat(1), x, json["mixY"].asFloat(x)};
    }
    const float translate = json["translateMix"].asFloat(1);
    return {json["rotateMix"].asFloat(1), translate, translate};
}
}  // namespace spine::json
