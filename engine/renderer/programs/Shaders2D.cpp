/*
 * Holds the GLSL texts for flat drawing. The vertex shaders transform positions and hand colour or
 * texture coordinates on through varyings, which the fragment shaders pick up by name, so a pair
 * fits only when the vertex side declares every varying that the fragment side reads. The matrices
 * and `CC_Texture0` are not declared here: they come from the declarations that the shader
 * compiler puts in front, and the texts do not compile without them.
 */
#include "engine/renderer/programs/Shaders.h"

namespace engine::shaders {

const char* const kPositionTextureColorVertex = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;

void main() {
    gl_Position = CC_MVPMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
})";

// Differs from the shader above only in its matrix. Vertices already transformed on the CPU would
// have the model-view transform applied twice under `CC_MVPMatrix`.
const char* const kPositionTextureColorNoMVPVertex = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;

void main() {
    gl_Position = CC_PMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
})";

const char* const kPositionColorVertex = R"(
attribute vec4 a_position;
attribute vec4 a_color;
varying lowp vec4 v_fragmentColor;

void main() {
    gl_Position = CC_MVPMatrix * a_position;
    v_fragmentColor = a_color;
})";

// Writes no colour, so it suits fragment shaders that read just `v_texCoord`, such as
// `kTextureFragment` and `kTextureUColorFragment`.
const char* const kPositionTextureVertex = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
varying mediump vec2 v_texCoord;

void main() {
    gl_Position = CC_MVPMatrix * a_position;
    v_texCoord = a_texCoord;
})";

// One uniform colours the whole draw, yet it travels in `v_fragmentColor`, so `kColorFragment`
// serves here unchanged. The point size matters only when points are drawn.
const char* const kPositionUColorVertex = R"(
attribute vec4 a_position;
uniform vec4 u_color;
uniform float u_pointSize;
varying lowp vec4 v_fragmentColor;

void main() {
    gl_Position = CC_MVPMatrix * a_position;
    gl_PointSize = u_pointSize;
    v_fragmentColor = u_color;
})";

// Premultiplies the colour per vertex: (1, 0.5, 0, 0.5) becomes (0.5, 0.25, 0, 0.5). The varyings
// are spelled `v_color` and `v_texcoord`, unlike those of the other shaders, and match
// `kLengthColorFragment`.
const char* const kPositionLengthTextureColorVertex = R"(
attribute vec4 a_position;
attribute mediump vec2 a_texcoord;
attribute mediump vec4 a_color;
varying mediump vec4 v_color;
varying mediump vec2 v_texcoord;

void main() {
    v_color = vec4(a_color.rgb * a_color.a, a_color.a);
    v_texcoord = a_texcoord;
    gl_Position = CC_MVPMatrix * a_position;
})";

const char* const kTextureColorFragment = R"(
precision lowp float;
varying vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;

void main() {
    gl_FragColor = v_fragmentColor * texture2D(CC_Texture0, v_texCoord);
})";

// Tints and offsets straight colour, then premultiplies the result whichever kind the texture was.
// A premultiplied texel (0.25, 0, 0, 0.5) is first divided back to (0.5, 0, 0, 0.5); zero alpha is
// left alone to avoid dividing by it. The clamp precedes the final multiplication, so an offset
// cannot push colour above alpha.
const char* const kTextureColorOffsetFragment = R"(
precision mediump float;
varying lowp vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform vec4 u_colorOffset;
uniform float u_premultipliedTexture;

void main() {
    vec4 texel = texture2D(CC_Texture0, v_texCoord);
    if (u_premultipliedTexture > 0.5 && texel.a > 0.0) texel.rgb /= texel.a;
    vec4 color = clamp(texel * v_fragmentColor + u_colorOffset, 0.0, 1.0);
    gl_FragColor = vec4(color.rgb * color.a, color.a);
})";

// An opaque white texel shows the vertex colour alone and an opaque black one the dark colour
// alone, with greys blending between them. The dark colour leaves alpha untouched.
const char* const kTextureTwoColorFragment = R"(
precision mediump float;
varying lowp vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform vec3 u_darkColor;
uniform float u_premultipliedTexture;

// The dark colour fills what the texel lacks of white: of its alpha where the texture is premultiplied, else of 1.
void main() {
    vec4 texel = texture2D(CC_Texture0, v_texCoord);
    float white = u_premultipliedTexture > 0.5 ? texel.a : 1.0;
    vec3 dark = (white - texel.rgb) * u_darkColor;
    gl_FragColor = vec4(texel.rgb * v_fragmentColor.rgb + dark, texel.a * v_fragmentColor.a);
})";

// The test looks at the texel's own alpha, so fading through the vertex colour does not change the
// cut-out. Equality discards too: a threshold of 0 still drops fully transparent texels.
// `CC_alpha_value` is declared here because it is not among the compiler's built-in declarations.
const char* const kAlphaTestFragment = R"(
precision lowp float;
varying vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
uniform float CC_alpha_value;

void main() {
    vec4 texColor = texture2D(CC_Texture0, v_texCoord);
    if (texColor.a <= CC_alpha_value) discard;
    gl_FragColor = texColor * v_fragmentColor;
})";

const char* const kColorFragment = R"(
precision lowp float;
varying vec4 v_fragmentColor;

void main() {
    gl_FragColor = v_fragmentColor;
})";

const char* const kTextureFragment = R"(
precision lowp float;
varying mediump vec2 v_texCoord;

void main() {
    gl_FragColor = texture2D(CC_Texture0, v_texCoord);
})";

const char* const kTextureUColorFragment = R"(
precision lowp float;
varying mediump vec2 v_texCoord;
uniform vec4 u_color;

void main() {
    gl_FragColor = texture2D(CC_Texture0, v_texCoord) * u_color;
})";

// Reads alpha alone, since an alpha-only texture samples as black and multiplying by its rgb would
// lose the vertex colour.
const char* const kTextureA8ColorFragment = R"(
precision lowp float;
varying vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;

void main() {
    gl_FragColor = vec4(v_fragmentColor.rgb, v_fragmentColor.a * texture2D(CC_Texture0, v_texCoord).a);
})";

// The coordinate's length is the distance from the shape's core; coverage fades over the last pixel before it is 1.
// Inside a fill the coordinate is constant, and smoothstep is undefined for equal edges, hence the least width.
const char* const kLengthColorFragment = R"(
varying mediump vec4 v_color;
varying mediump vec2 v_texcoord;

void main() {
    float pixelWidth = max(length(fwidth(v_texcoord)), 0.0001);
    gl_FragColor = v_color * smoothstep(0.0, pixelWidth, 1.0 - length(v_texcoord));
})";

// The texture stores a distance, with 0.5 as the glyph's edge. Coverage climbs from 0 at 0.46 to 1
// at 0.54, so a sample of exactly 0.5 is half covered.
const char* const kLabelDistanceFieldFragment = R"(
precision lowp float;
varying vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
uniform vec4 u_textColor;

void main() {
    float dist = texture2D(CC_Texture0, v_texCoord).a;
    float width = 0.04;
    float alpha = smoothstep(0.5 - width, 0.5 + width, dist) * u_textColor.a;
    gl_FragColor = v_fragmentColor * vec4(u_textColor.rgb, alpha);
})";

// Inside the edge the text colour wins, outside it the effect colour. The square root lets the
// glow start at a distance value of 0.25, well outside the glyph: at 0.36 the root is 0.6, `mu`
// about 0.1 and `alpha` still 0, which leaves a faint effect colour.
const char* const kLabelGlowFragment = R"(
precision lowp float;
varying vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
uniform vec4 u_effectColor;
uniform vec4 u_textColor;

void main() {
    float dist = texture2D(CC_Texture0, v_texCoord).a;
    float width = 0.04;
    float alpha = smoothstep(0.5 - width, 0.5 + width, dist);
    float mu = smoothstep(0.5, 1.0, sqrt(dist));
    vec4 color = u_effectColor * (1.0 - alpha) + u_textColor * alpha;
    gl_FragColor = v_fragmentColor * vec4(color.rgb, max(alpha, mu) * color.a);
})";

// The glyph's coverage is in the texture's alpha and scales the text's alpha; the other channels
// are ignored.
const char* const kLabelFragment = R"(
precision lowp float;
varying vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
uniform vec4 u_textColor;

void main() {
    gl_FragColor = v_fragmentColor * vec4(u_textColor.rgb, u_textColor.a * texture2D(CC_Texture0, v_texCoord).a);
})";

// The glyph texture carries the fill in alpha and the outline in red.
const char* const kLabelOutlineFragment = R"(
precision lowp float;
varying vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
uniform vec4 u_effectColor;
uniform vec4 u_textColor;

void main() {
    vec4 texel = texture2D(CC_Texture0, v_texCoord);
    float fontAlpha = texel.a;
    float outlineAlpha = texel.r;
    if (outlineAlpha <= 0.0) discard;
    vec4 color = v_fragmentColor * fontAlpha + u_effectColor * (1.0 - fontAlpha);
    gl_FragColor = vec4(color.rgb, max(fontAlpha, outlineAlpha) * color.a);
})";

}  // namespace engine::shaders
