/*
 * No enumerator has an explicit value, so its position in the list is the number a document
 * stores. Inserting, removing or reordering one changes the meaning of documents already written;
 * a new one belongs at the end. Casting a stored integer to these types, as
 * PrimitiveReader::readEnum does, checks no range.
 */
#pragma once

/// The numbers that builder documents store. A document may hold others, so no switch over them is exhaustive.
namespace builder {

enum class TargetType { None, DocumentRoot, Owner };

enum class PropertyType {
    Position,
    Size,
    Point,
    LockedPoint,
    Scale,
    Degrees,
    Integer,
    Float,
    FloatVariance,
    Boolean,
    SpriteFrame,
    Texture,
    Byte,
    Color3,
    Color4FVariance,
    Flip,
    BlendFunction,
    FntFile,
    Text,
    FontName,
    IntegerChoice,
    Callback,
    Animation,
    SubDocument,
    String,
    ControlCallback,
    ScaledFloat,
    FloatXY,
};

enum class PositionType {
    RelativeBottomLeft,
    RelativeTopLeft,
    RelativeTopRight,
    RelativeBottomRight,
    Percent,
    MultiplyResolution,
};

// The horizontal and vertical percentages scale one axis and leave the other as stored.
enum class SizeType { Absolute, Percent, RelativeContainer, HorizontalPercent, VerticalPercent, MultiplyResolution };

enum class ScaleType { Absolute, MultiplyResolution };

enum class EasingType {
    Instant,
    Linear,
    RateIn,
    RateOut,
    RateInOut,
    ElasticIn,
    ElasticOut,
    ElasticInOut,
    BounceIn,
    BounceOut,
    BounceInOut,
    BackIn,
    BackOut,
    BackInOut,
};

inline constexpr int kNoSequence = -1;

}  // namespace builder
