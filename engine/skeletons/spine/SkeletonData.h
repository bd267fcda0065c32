#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/skeletons/Pose.h"
#include "engine/skeletons/RegionQuad.h"
#include "engine/skeletons/spine/Timeline.h"

namespace spine {

/// How much of its parent's placement a bone takes on. Every mode inherits the parent's translation.
enum class Inherit : std::uint8_t { Normal, OnlyTranslation, NoRotationOrReflection, NoScale, NoScaleOrReflection };

/// A bone's placement in its parent's space, in skeleton units and degrees.
struct BoneLocal {
    float x = 0, y = 0;
    float rotation = 0;
    float scaleX = 1, scaleY = 1;
    float shearX = 0, shearY = 0;
    Inherit inherit = Inherit::Normal;
    bool flipX = false, flipY = false;  ///< Files before 3.0 only.
};

struct BoneData {
    std::string name;
    int parent = -1;  ///< Always an earlier bone.
    float length = 0;
    BoneLocal setup;
    bool skinRequired = false;  ///< Active only while the skin lists it.
};

enum class BlendMode : std::uint8_t { Normal, Additive, Multiply, Screen };

struct SlotData {
    std::string name;
    int bone = 0;
    std::string attachment;
    engine::Color4F color;
    std::optional<engine::Color4F> dark;  ///< Present when the slot tints in two colours.
    BlendMode blend = BlendMode::Normal;
};

enum class AttachmentType : std::uint8_t { Region, Mesh, BoundingBox, Path, Point, Clipping };

/// Vertices in their bone's space, or bound to several bones with weights.
struct Vertices {
    int count = 0;
    /// For each vertex: the number of bones, then their indices. Empty when the vertices are not weighted.
    std::vector<int> bones;
    /// Unweighted: x, y for each vertex. Weighted: x, y in the bone's space and the weight, for each influence.
    std::vector<float> values;

    bool weighted() const { return !bones.empty(); }
    /// How many numbers a deformation of these vertices holds.
    std::size_t deformSize() const { return weighted() ? values.size() / 3 * 2 : values.size(); }
};

/// A frame of an image sequence names regions by a number.
struct Sequence {
    int count = 0;
    int start = 1;
    int digits = 0;
    int setup = 0;
};

/// What a region or a mesh draws of one image, with its coordinates on the image's page.
struct AttachmentImage {
    const engine::skeletons::Region* region = nullptr;
    std::array<engine::Vec2, 4> corners;  ///< Region: in the bone's space, counter-clockwise from the bottom left.
    std::vector<float> uvs;               ///< Two for each corner or mesh vertex.
};

/// Whatever a slot can show. Each type uses its own part of the fields.
struct Attachment {
    AttachmentType type = AttachmentType::Region;
    std::string name;
    engine::Color4F color;

    /// Region and mesh: one image, or one for each frame of a sequence.
    std::vector<AttachmentImage> images;
    std::optional<Sequence> sequence;

    // Mesh, bounding box, path and clipping.
    Vertices vertices;
    std::vector<float> imageUVs;  ///< Mesh: on the untrimmed image, from its top left, two for each vertex.
    std::vector<std::uint16_t> triangles;
    /// A linked mesh that takes on its source's deformations names the source here.
    const Attachment* deformSource = nullptr;

    // Path.
    bool closed = false;
    bool constantSpeed = true;
    std::vector<float> lengths;

    // Point: its place in the bone's space and its angle.
    engine::Vec2 position;
    float rotation = 0;

    // Clipping.
    int endSlot = -1;

    /// Whose deformations apply to this attachment.
    const Attachment* deformedAs() const { return deformSource ? deformSource : this; }
    /// The image of a sequence's frame, or the only one.
    const AttachmentImage* image(int frame) const;
};

struct Skin {
    std::string name;
    /// By slot, then by the name slots and keys use. Nodes of a map stay put, so attachments may point at each other.
    std::map<int, std::map<std::string, Attachment, std::less<>>> attachments;
    std::vector<int> bones;  ///< Bones, and below constraints, that are active only while this skin is.
    std::vector<int> ik, transform, path;

    const Attachment* find(int slot, std::string_view name) const;
};

struct EventData {
    std::string name;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

using Event = EventData;

struct IkConstraintData {
    std::string name;
    int order = 0;
    bool skinRequired = false;
    std::vector<int> bones;  ///< One, or a parent and its child.
    int target = 0;
    float mix = 1;
    float softness = 0;
    bool bendPositive = true;
    bool compress = false;
    bool stretch = false;
    bool uniform = false;
};

/// Mixes of the rotation, x, y, scale x, scale y and shear.
using TransformMixes = std::array<float, 6>;

struct TransformConstraintData {
    std::string name;
    int order = 0;
    bool skinRequired = false;
    std::vector<int> bones;
    int target = 0;
    TransformMixes mixes{1, 1, 1, 1, 1, 1};
    float offsetRotation = 0, offsetX = 0, offsetY = 0, offsetScaleX = 0, offsetScaleY = 0, offsetShearY = 0;
    bool local = false;
    bool relative = false;
};

enum class PositionMode : std::uint8_t { Fixed, Percent };
enum class SpacingMode : std::uint8_t { Length, Fixed, Percent, Proportional };
enum class RotateMode : std::uint8_t { Tangent, Chain, ChainScale };

struct PathConstraintData {
    std::string name;
    int order = 0;
    bool skinRequired = false;
    std::vector<int> bones;
    int target = 0;  ///< A slot; the path is whatever it shows.
    PositionMode positionMode = PositionMode::Percent;
    SpacingMode spacingMode = SpacingMode::Length;
    RotateMode rotateMode = RotateMode::Tangent;
    float offsetRotation = 0;
    float position = 0;
    float spacing = 0;
    float mixRotate = 1, mixX = 1, mixY = 1;
};

struct DrawOrderKey {
    float time = 0;
    std::vector<int> order;  ///< Empty: the setup order.
};

struct EventKey {
    float time = 0;
    EventData event;
};

struct Animation {
    std::string name;
    float duration = 0;
    std::vector<Timeline> timelines;
    std::vector<DrawOrderKey> drawOrder;
    std::vector<EventKey> events;
};

/// A skeleton file and its atlas. Every index in it is valid.
struct SkeletonData {
    std::vector<engine::skeletons::Region> regions;
    std::vector<BoneData> bones;
    std::vector<SlotData> slots;
    std::vector<Skin> skins;
    std::vector<IkConstraintData> ik;
    std::vector<TransformConstraintData> transforms;
    std::vector<PathConstraintData> paths;
    std::vector<EventData> events;
    std::vector<Animation> animations;
    /// Files before 3.0: a bone's world angle and scale add up from its parents' as numbers, and flips are flags.
    bool legacyBones = false;
    /// Files of 4.1 on: a bone that a constraint has moved keeps that place when a later constraint has it computed
    /// again. Before, it is computed again from its animated pose.
    bool keepConstrained = false;

    /// Multiplies all lengths by `scale`. Nothing when either file is missing or damaged.
    static std::unique_ptr<SkeletonData> read(const std::string& skeletonFile, const std::string& atlasFile,
                                              float scale);
};

}  // namespace spine
