#pragma once

/// The texts of the built-in shaders. A fragment shader of one's own can be paired with one of these vertex shaders.
namespace engine::shaders {

// These two write `v_fragmentColor` and `v_texCoord`; the second takes positions that are in world space already.
extern const char* const kPositionTextureColorVertex;
extern const char* const kPositionTextureColorNoMVPVertex;
extern const char* const kPositionColorVertex;
extern const char* const kPositionTextureVertex;
extern const char* const kPositionUColorVertex;
extern const char* const kPositionLengthTextureColorVertex;

extern const char* const kTextureColorFragment;
extern const char* const kTextureColorOffsetFragment;
extern const char* const kTextureTwoColorFragment;
extern const char* const kAlphaTestFragment;
extern const char* const kColorFragment;
extern const char* const kTextureFragment;
extern const char* const kTextureUColorFragment;
extern const char* const kTextureA8ColorFragment;
extern const char* const kLengthColorFragment;
extern const char* const kLabelDistanceFieldFragment;
extern const char* const kLabelGlowFragment;
extern const char* const kLabelFragment;
extern const char* const kLabelOutlineFragment;

extern const char* const k3DVertex;
extern const char* const k3DSkinVertex;
extern const char* const k3DColorFragment;
extern const char* const k3DTextureFragment;

// These need MAX_DIRECTIONAL_LIGHT_NUM, MAX_POINT_LIGHT_NUM and MAX_SPOT_LIGHT_NUM defined in front of them.
extern const char* const k3DLitVertex;
extern const char* const k3DSkinLitVertex;
extern const char* const k3DLitColorFragment;
extern const char* const k3DLitTextureFragment;

}  // namespace engine::shaders
