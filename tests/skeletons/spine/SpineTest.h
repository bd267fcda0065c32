#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "engine/foundation/Data.h"
#include "engine/foundation/RefPtr.h"
#include "engine/scene/Scene.h"
#include "engine/skeletons/spine/SkeletonAnimation.h"
#include "tests/renderer/images/ImageFiles.h"
#include "tests/support/EngineTest.h"

namespace engine::test {

/// Fills the `{}` or `{N}` of a pattern with the arguments; `{{` and `}}` stand for braces.
template <class... Args>
std::string fill(std::string_view pattern, const Args&... args) {
    std::vector<std::string> texts;
    ((texts.push_back((std::ostringstream() << args).str())), ...);
    std::string out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if ((c == '{' || c == '}') && i + 1 < pattern.size() && pattern[i + 1] == c) {
            out += c;
            ++i;
        } else if (c == '{') {
            const std::size_t close = pattern.find('}', i);
            const std::string_view inside = pattern.substr(i + 1, close - i - 1);
            out += texts.at(inside.empty() ? next++ : std::stoul(std::string(inside)));
            i = close;
        } else {
            out += c;
        }
    }
    return out;
}

/// The colour type of eight-bit RGBA.
inline constexpr int kRgba = 6;

/// A 64×64 page whose quarters are red (top left), green (top right), blue (bottom left) and white.
inline Bytes quartersPng() {
    Bytes pixels;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const Color4B color =
                y < 32 ? (x < 32 ? Color4B::RED : Color4B::GREEN) : (x < 32 ? Color4B::BLUE : Color4B::WHITE);
            pixels.insert(pixels.end(), {color.r, color.g, color.b, color.a});
        }
    }
    return pngFile(64, 64, pixels, {kRgba});
}

/// Regions: the whole page, each quarter alone, and the whole page again stored turned.
inline constexpr const char* kAtlas = R"(
page.png
size: 64,64
format: RGBA8888
filter: Nearest,Nearest
repeat: none
quarters
  rotate: false
  xy: 0, 0
  size: 64, 64
  orig: 64, 64
  offset: 0, 0
  index: -1
red
  xy: 0, 0
  size: 32, 32
  orig: 32, 32
green
  xy: 32, 0
  size: 32, 32
  orig: 32, 32
blue
  xy: 0, 32
  size: 32, 32
  orig: 32, 32
white
  xy: 32, 32
  size: 32, 32
  orig: 32, 32
)";

/// Skeletons written by hand, on a real GL context.
class SpineTest : public EngineTest {
protected:
    SpineTest() {
        writeFile("page.png", asText(quartersPng()));
        _atlas = writeFile("rig.atlas", kAtlas);
    }

    RefPtr<spine::SkeletonAnimation> load(std::string_view json, const std::string& atlas = {}) {
        const std::string file = writeFile("rig.json", json);
        return RefPtr<spine::SkeletonAnimation>(
            spine::SkeletonAnimation::createWithFile(file, atlas.empty() ? _atlas : writeFile("own.atlas", atlas)));
    }

    /// Shows the skeleton alone at (100, 100), in the pose it has: the frame does not move its animations.
    Frame show(spine::SkeletonAnimation& node) {
        scene().removeAllChildren();
        node.setPosition(100, 100);
        node.setTimeScale(0);
        scene().addChild(&node);
        return drawFrame();
    }

    const std::string& atlasFile() const { return _atlas; }

    static const spine::WorldTransform& world(const spine::SkeletonRenderer& node, std::string_view bone) {
        return node.skeleton().bones()[skeletons::indexOf(node.skeleton().data().bones, bone)].world;
    }

    static float angleOf(const spine::WorldTransform& world) {
        return std::atan2(world.c, world.a) * 180 / 3.14159265f;
    }

private:
    std::string _atlas;
};

}  // namespace engine::test
