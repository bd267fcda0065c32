/*
 * Writes one sample model as bytes and as JSON text, both from the same attributes, clips,
 * vertices and matrices, so a change to one of these reaches both forms. Each helper returns a
 * finished fragment, and `binaryModel` and `jsonModel` join the fragments in the layout that the
 * minor version calls for. The main break lies between 2 and 3; keyframes change again at 4 and
 * the binary clip sections at 5. Binary fragments hold no offsets, so only the section table in
 * `binaryModel` depends on where a body lands.
 */
#include "tests/3d/SampleModel.h"

#include <cstdint>
#include <vector>

#include "engine/renderer/images/codecs/ImageCodecs.h"

namespace engine::test {
namespace {

using Floats = std::vector<float>;
using std::string;

// The binary form up to minor 2 identifies an attribute by `usageCode`; the other forms use
// `name`. `size` counts floats.
struct Attrib {
    int size;
    int usageCode;
    string name;
};

struct Clip {
    string id;
    float length;
    Floats end;
};

// The sizes add up to 16 floats, in the order in which `vertices()` lists the numbers of a vertex.
// Changing one means changing the other, and also the "vertexsize" of 64 bytes in `jsonModel`.
const Attrib kAttribs[] = {
    {3, 0, "POSITION"}, {3, 3, "NORMAL"}, {2, 2, "TEX_COORD"}, {4, 4, "BLEND_WEIGHT"}, {4, 5, "BLEND_INDEX"}};
// Each end is a translation relative to the arm, where the hand rests at (0, 5). So (100, 5) is
// 100 to the right of the rest position and (0, 105) is 100 above it.
const Clip kClips[] = {{"slide", 1, {100, 5, 0}}, {"lift", 2, {0, 105, 0}}};

Floats vertices() {
    Floats all;
    // The corners go counter-clockwise as seen from +z, which makes both triangles, 0 1 2 and 0 2
    // 3, face that way. For u 1 and v 0 the corner is (20, -20). The weights 1, 0, 0, 0 with index
    // 0 bind it wholly to the first bone.
    for (const auto& [u, v] : {std::pair(0.f, 0.f), {1, 0}, {1, 1}, {0, 1}}) {
        all.insert(all.end(), {u * 40 - 20, v * 40 - 20, 0, 0, 0, 1, u, v, 1, 0, 0, 0, 0, 0, 0, 0});
    }
    return all;
}

Floats shift(float x, float y) {
    // The translation sits in elements 12 to 14: the matrix is stored column by column.
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, 0, 1};
}

// The binary form

template <class T>
string raw(const std::vector<T>& values) {
    // The explicit length keeps zero bytes, which would otherwise end the string. Numbers keep the
    // byte order of the machine.
    return {reinterpret_cast<const char*>(values.data()), values.size() * sizeof(T)};
}

string u32(std::size_t value) {
    return raw<std::uint32_t>({static_cast<std::uint32_t>(value)});
}

string text(const string& value) {
    // The length goes first and no terminator follows.
    return u32(value.size()) + value;
}

string meshSection(bool old) {
    // The old layout has neither a mesh count here nor a part count and part name before the
    // indices.
    string bytes = (old ? "" : u32(1)) + u32(std::size(kAttribs));
    for (const Attrib& attrib : kAttribs) {
        bytes += old ? u32(attrib.usageCode) + u32(attrib.size)
                     : u32(attrib.size) + text("GL_FLOAT") + text("VERTEX_ATTRIB_" + attrib.name);
    }
    // The first count is of floats, 4 * 16 = 64, not of vertices or bytes.
    return bytes + u32(vertices().size()) + raw(vertices()) + (old ? "" : u32(1) + text("square")) + u32(6) +
           raw<std::uint16_t>({0, 1, 2, 0, 2, 3});
}

string materialSection(int minor) {
    // Minor 1 holds the bare file name; minor 2 puts a count before it.
    if (minor <= 2) return (minor == 2 ? u32(1) : "") + text("skin.png");
    return u32(1) + text("cloth") + raw(Floats(14)) + u32(1) + text("t") + text("skin.png") + raw(Floats(4)) +
           text("DIFFUSE") + text("REPEAT") + text("CLAMP");
}

string nodeSection() {
    const auto bone = [](const string& id, char flag, const Floats& transform, int children) {
        // A bone has no parts, hence the zero. Its children follow directly after it, so
        // `children` must match the number of bones written next as its own.
        return text(id) + flag + raw(transform) + u32(0) + u32(children);
    };
    // The two top nodes are "body" and "root". The hand rests at (10, 0) + (0, 5) = (10, 5), and
    // the shift by (-10, -5) cancels that, so the square is undistorted at rest.
    return u32(2) + text("body") + '\0' + raw(shift(0, 0)) + u32(1) + text("square") + text("cloth") + u32(1) +
           text("hand") + raw(shift(-10, -5)) + u32(1) + u32(1) + u32(0) + u32(0) + bone("root", 0, shift(0, 0), 1) +
           bone("arm", 1, shift(10, 0), 1) + bone("hand", 0, shift(0, 5), 0);
}

/// The arm is named as a parent before its own link comes.
string skinSection() {
    // After the bones come two links, each a child, its parent and the child's transform. They run
    // from the leaf up, so a reader has to match them by name.
    return text("") + raw(shift(0, 0)) + u32(1) + text("hand") + raw(shift(-10, -5)) + text("root") + raw(shift(0, 0)) +
           u32(2) + text("hand") + text("arm") + raw(shift(0, 5)) + text("arm") + text("root") + raw(shift(10, 0));
}

/// From 0.4 on, the second key has a translation only.
string binaryClip(const Clip& clip, int minor) {
    const string still = raw(Floats{0, 0, 0, 1, 1, 1, 1});
    // The key times 0 and 1 are fractions of the clip, whatever its length. From minor 4 on, a
    // byte before each key tells what it holds: 7 for rotation, scale and translation, 4 for
    // translation alone.
    return text(clip.id) + raw(Floats{clip.length}) + u32(1) + text("hand") + u32(2) + raw(Floats{0}) +
           (minor >= 4 ? "\x07" : "") + still + raw(Floats{0, 5, 0}) + raw(Floats{1}) + (minor >= 4 ? "\x04" : still) +
           raw(clip.end);
}

// The JSON form

string list(const Floats& values) {
    string json;
    for (const float value : values) {
        // The cast drops fractions, so the values listed must be whole numbers, as those of the
        // model are.
        json += (json.empty() ? "[" : ",") + std::to_string(static_cast<int>(value));
    }
    return json + "]";
}

string jsonAttribs() {
    string json;
    for (const Attrib& attrib : kAttribs) {
        json += (json.empty() ? R"("attributes":[{"size":)" : R"(,{"size":)") + std::to_string(attrib.size) +
                R"(,"type":"GL_FLOAT","attribute":"VERTEX_ATTRIB_)" + attrib.name + "\"}";
    }
    return json + "]";
}

string jsonBones(const string& transformKey) {
    const auto bone = [&](const string& id, const Floats& transform) {
        // The braces around the outermost bone are left to the caller, which adds fields such as
        // "skeleton" beside it. The key is a parameter because the two layouts spell it
        // differently.
        return R"("id":")" + id + R"(",")" + transformKey + "\":" + list(transform);
    };
    return bone("root", shift(0, 0)) + R"(,"children":[{)" + bone("arm", shift(10, 0)) + R"(,"children":[{)" +
           bone("hand", shift(0, 5)) + "}]}]";
}

string jsonClip(const Clip& clip, int minor) {
    const string still = R"("rotation":[0,0,0,1],"scale":[1,1,1],)";
    return R"({"id":")" + clip.id + R"(","length":)" + std::to_string(static_cast<int>(clip.length)) +
           R"(,"bones":[{"boneId":"hand","keyframes":[{"keytime":0,)" + still +
           R"("translation":[0,5,0]},{"keytime":1,)" + (minor >= 4 ? "" : still) + R"("translation":)" +
           list(clip.end) + "}]}]}";
}

}  // namespace

string binaryModel(int minor) {
    struct Section {
        string id;
        int type;
        string body;
    };
    const string slide = binaryClip(kClips[0], minor);
    const string lift = binaryClip(kClips[1], minor);
    // Minors 3 and 4 keep both clips in one section behind a count. The others have one clip to a
    // section without a count, and up to minor 2 "lift" is left out.
    std::vector<Section> sections = {{"m", 34, meshSection(minor <= 2)},
                                     {"t", 16, materialSection(minor)},
                                     {"slideanimation", 3, minor == 3 || minor == 4 ? u32(2) + slide + lift : slide}};
    if (minor > 4) sections.push_back({"liftanimation", 3, lift});
    sections.push_back(minor <= 2 ? Section{"s", 36, skinSection()} : Section{"n", 2, nodeSection()});

    // The length of 5 is needed to keep the two zero bytes after the letters. With the minor and
    // the section count the header has 10 bytes so far.
    string header = string("C3B\0\0", 5) + static_cast<char>(minor) + u32(sections.size());
    std::size_t start = header.size();
    for (const Section& section : sections) {
        // A table entry takes its id and three 4-byte numbers: id length, type and offset. For
        // minor 5 the ids have 30 characters in all, so the bodies start at 10 + 30 + 5 * 12 =
        // 100.
        start += section.id.size() + 12;
    }
    string bodies;
    for (const Section& section : sections) {
        // Offsets count from the start of the file. `start` has to be complete before this loop,
        // since `header` is still growing here.
        header += text(section.id) + u32(section.type) + u32(start + bodies.size());
        bodies += section.body;
    }
    return header + bodies;
}

string jsonModel(int minor) {
    const string geometry = R"("vertices":)" + list(vertices());
    const string indices = R"("indices":[0,1,2,0,2,3])";
    if (minor <= 2) {
        // The parentheses around "mesh" and the attributes make that part a string first; two
        // literals cannot be added with +.
        return (minor == 1 ? R"({"version":[1,2],"material":[{"base":[{"filename":"skin.png"}]}],)"
                           : R"({"version":"0.2","material":[{"textures":"skin.png"}],)") +
               (R"("mesh":[{)" + jsonAttribs()) + R"(,"body":[{"vertexsize":64,"indexnum":6,)" + geometry + "," +
               indices + R"(}]}],"skin":[{"bones":[{"node":"hand","bindshape":)" + list(shift(-10, -5)) + "}]},{" +
               jsonBones("tansform") + R"(}],"animation":[)" + jsonClip(kClips[0], minor) + "]}";
    }
    return R"({"version":"0.)" + std::to_string(minor) + R"(","meshes":[{)" + jsonAttribs() + "," + geometry +
           R"(,"parts":[{"id":"square",)" + indices + R"(}]}],"materials":[{"id":"cloth","textures":[)" +
           R"({"filename":"skin.png","type":"DIFFUSE","wrapModeU":"REPEAT","wrapModeV":"CLAMP"}]}],)" +
           R"("nodes":[{"id":"body","transform":)" + list(shift(0, 0)) +
           R"(,"parts":[{"meshpartid":"square","materialid":"cloth","bones":[{"node":"hand","transform":)" +
           list(shift(-10, -5)) + R"(}]}]},{"skeleton":true,)" + jsonBones("transform") + R"(}],"animations":[)" +
           jsonClip(kClips[0], minor) + "," + jsonClip(kClips[1], minor) + "]}";
}

string plainImage(int width, int height, unsigned char red, unsigned char green, unsigned char blue) {
    std::vector<std::uint8_t> pixels;
    for (int i = 0; i < width * height; ++i) {
        // Four bytes a pixel, with full alpha.
        pixels.insert(pixels.end(), {red, green, blue, 255});
    }
    return raw(encodePng(pixels.data(), width, height, true));
}

}  // namespace engine::test
