/*
 * Turns a constant table of recipes into working emitters. An emitter finds its row by using its
 * preset as the index, and both ways of creating one end in `initWithParticleCount`, which sets up
 * the base class and then lays the completed settings, place, texture and blending over its
 * defaults. The table leaves out what can be worked out from the particle count or the window, and
 * `completeSettings` fills that in. The emitters share one small texture that is drawn in code and
 * kept in the texture cache. The texture has to be set before the blending, which depends on it.
 */
#include "engine/particles/ParticlePresets.h"

#include <algorithm>
#include <cmath>

#include "engine/main-loop/Director.h"
#include "engine/renderer/images/Image.h"
#include "engine/renderer/textures/Texture2D.h"
#include "engine/renderer/textures/TextureCache.h"

namespace engine {
namespace {

enum class Blending {
    Normal,
    Additive,
    AdditiveUndimmed,  ///< The colours are not multiplied by their alpha first.
};

/// What sets a preset apart. All are in gravity mode, start from the middle of the window's width, and keep the size
/// that a particle is born with.
struct Recipe {
    int count = 0;
    Blending blending = Blending::Normal;
    float height = 0.5f;  ///< Of the emitter, as a fraction of the window's...
    float lift = 0;       ///< ...and then so many points higher.
    bool spansWindow = false;
    /// Without a duration it emits for ever. Without a rate, the count is spread over the duration or else a life.
    EmitterSettings settings;
};

constexpr Color4F kGrey{0.5f, 0.5f, 0.5f, 1};
// Meant as a variance. Around `kGrey` it lets red, green and blue each fall anywhere from 0 to 1
// (0.5 ± 0.5), while the alpha stays exactly that of the base colour.
constexpr Color4F kAnyHue{0.5f, 0.5f, 0.5f, 0};
constexpr Color4F kEmber{0.76f, 0.25f, 0.12f, 1};
// 90 ± 360 degrees runs from -270 to 450, which is two whole turns, so no direction is favoured.
constexpr Varying<float> kAllRound{90, 360};

// In the order of ParticlePreset.
// clang-format off
constexpr Recipe kRecipes[] = {
    // Fire
    {.count = 250, .blending = Blending::Additive, .height = 0, .lift = 60,
     .settings = {.position = {.variance = {40, 20}}, .life = {3, 0.25f}, .angle = {90, 10}, .startSize = {54, 10},
                  .startColor = {kEmber}, .endColor = {Color4F::BLACK}, .speed = {60, 20}}},
    // Fireworks
    {.count = 1500,
     .settings = {.life = {3.5f, 1}, .angle = {90, 20}, .startSize = {8, 2},
                  .startColor = {kGrey, {0.5f, 0.5f, 0.5f, 0.1f}},
                  .endColor = {{0.1f, 0.1f, 0.1f, 0.2f}, {0.1f, 0.1f, 0.1f, 0.2f}},
                  .gravity = {0, -90}, .speed = {180, 50}}},
    // Sun
    {.count = 350, .blending = Blending::AdditiveUndimmed,
     .settings = {.life = {1, 0.5f}, .angle = kAllRound, .startSize = {30, 10},
                  .startColor = {kEmber}, .endColor = {Color4F::BLACK}, .speed = {20, 5}}},
    // Galaxy
    {.count = 200, .blending = Blending::Additive,
     .settings = {.life = {4, 1}, .angle = kAllRound, .startSize = {37, 10},
                  .startColor = {{0.12f, 0.25f, 0.76f, 1}}, .endColor = {Color4F::BLACK},
                  .speed = {60, 10}, .radialAccel = {-80}, .tangentialAccel = {80}}},
    // Flower
    {.count = 250, .blending = Blending::Additive,
     .settings = {.life = {4, 1}, .angle = kAllRound, .startSize = {30, 10},
                  .startColor = {kGrey, {0.5f, 0.5f, 0.5f, 0.5f}}, .endColor = {Color4F::BLACK},
                  .speed = {80, 10}, .radialAccel = {-60}, .tangentialAccel = {15}}},
    // Meteor
    {.count = 150, .blending = Blending::Additive,
     .settings = {.life = {2, 1}, .angle = kAllRound, .startSize = {60, 10},
                  .startColor = {{0.2f, 0.4f, 0.7f, 1}, {0, 0, 0.2f, 0.1f}}, .endColor = {Color4F::BLACK},
                  .gravity = {-200, 200}, .speed = {15, 5}}},
    // Spiral
    {.count = 500,
     .settings = {.life = {12}, .angle = {90}, .startSize = {20},
                  .startColor = {kGrey, kAnyHue}, .endColor = {kGrey, kAnyHue},
                  .speed = {150}, .radialAccel = {-380}, .tangentialAccel = {45}}},
    // Explosion
    {.count = 700,
     .settings = {.duration = 0.1f, .life = {5, 2}, .angle = kAllRound, .startSize = {15, 10},
                  .startColor = {{0.7f, 0.1f, 0.2f, 1}, kAnyHue}, .endColor = {{0.5f, 0.5f, 0.5f, 0}, kAnyHue},
                  .speed = {70, 40}}},
    // Smoke
    {.count = 200, .height = 0,
     .settings = {.position = {.variance = {20, 0}}, .life = {4, 1}, .angle = {90, 5}, .startSize = {60, 10},
                  .startColor = {{0.8f, 0.8f, 0.8f, 1}, {0.02f, 0.02f, 0.02f, 0}}, .endColor = {Color4F::BLACK},
                  .speed = {25, 10}}},
    // Snow
    {.count = 700, .height = 1, .lift = 10, .spansWindow = true,
     .settings = {.emissionRate = 10, .life = {45, 15}, .angle = {-90, 5}, .startSize = {10, 5},
                  .startColor = {Color4F::WHITE}, .endColor = {{1, 1, 1, 0}},
                  .gravity = {0, -1}, .speed = {5, 1}, .radialAccel = {0, 1}, .tangentialAccel = {0, 1}}},
    // Rain
    {.count = 1000, .height = 1, .spansWindow = true,
     .settings = {.emissionRate = 20, .life = {4.5f}, .angle = {-90, 5}, .startSize = {4, 2},
                  .startColor = {{0.7f, 0.8f, 1, 1}}, .endColor = {{0.7f, 0.8f, 1, 0.5f}},
                  .gravity = {10, -10}, .speed = {130, 30}, .radialAccel = {0, 1}, .tangentialAccel = {0, 1}}},
};
// clang-format on
static_assert(std::size(kRecipes) == static_cast<size_t>(ParticlePreset::Rain) + 1);

// The rows carry no name that is checked: the assertion above compares their number with the last
// preset, so it notices a missing row but not two that have changed places.
const Recipe& recipeOf(ParticlePreset preset) {
    return kRecipes[static_cast<size_t>(preset)];
}

// `count` is the number asked for, which may differ from the recipe's own, so the derived rate
// scales with it: a fire of 100 particles emits 33 a second instead of 83.
EmitterSettings completeSettings(const Recipe& recipe, int count, const Size& window) {
    EmitterSettings settings = recipe.settings;
    // Zero means that the recipe gives no duration. It has to be tested before the duration is
    // replaced below.
    const bool endless = settings.duration == 0;
    if (settings.emissionRate == 0) {
        // Fire gets 250 / 3, about 83 a second, which keeps the emitter roughly full as particles
        // die. Explosion gets 700 / 0.1 = 7000 a second, so that all are out within its duration.
        settings.emissionRate = static_cast<float>(count) / (endless ? settings.life.base : settings.duration);
    }
    if (endless) settings.duration = EmitterSettings::kForever;
    // The emitter stands in the middle, so half the width to either side covers the window: 480 ±
    // 480 for a width of 960.
    if (recipe.spansWindow) settings.position.variance.x = window.width / 2;
    settings.endSize.base = EmitterSettings::kUnchanged;
    return settings;
}

/// A white dot that fades from its centre, with premultiplied alpha.
RefPtr<Image> drawSoftDot() {
    constexpr int kSide = 32;
    // 15.5 lies between the two middle pixels, which makes the dot symmetrical in an even number
    // of pixels.
    constexpr float kCentre = (kSide - 1) / 2.0f;
    constexpr float kSolidRadius = 1;
    // Less than the 15.5 from the centre to the outermost pixels, so the border is fully
    // transparent and the quad shows no hard edge.
    constexpr float kRadius = 15;

    std::vector<uint8_t> pixels;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const float distance = std::hypot(static_cast<float>(x) - kCentre, static_cast<float>(y) - kCentre);
            // At a distance of 8 this is (15 - 8) / 14 = 0.5. The four middle pixels, 0.7 away,
            // come out above 1 and are clamped.
            const float alpha = std::clamp((kRadius - distance) / (kRadius - kSolidRadius), 0.0f, 1.0f);
            // White multiplied by its alpha is the alpha itself, so all four channels get the same
            // byte. This is what the premultiplied flag below promises.
            pixels.insert(pixels.end(), 4, static_cast<uint8_t>(alpha * 255));
        }
    }
    auto image = makeRef<Image>();
    image->initWithRawData(pixels.data(), std::ssize(pixels), kSide, kSide, 8, /*premultiplied*/ true);
    return image;
}

// The dot is drawn when the cache has nothing under this key; later emitters get the cached
// texture for as long as it stays there.
Texture2D* builtInTexture() {
    const std::string key = "/__firePngData";
    TextureCache* cache = Director::getInstance()->getTextureCache();
    Texture2D* texture = cache->getTextureForKey(key);
    return texture ? texture : cache->addImage(drawSoftDot(), key);
}

}  // namespace

bool PresetEmitter::init() {
    return initWithParticleCount(recipeOf(_preset).count);
}

// The recipe goes in after the base class has succeeded, because that resets the blending and the
// mode. If it refuses the count, nothing of the recipe is applied.
bool PresetEmitter::initWithParticleCount(int count) {
    if (!ParticleSystemQuad::initWithParticleCount(count)) return false;
    const Recipe& recipe = recipeOf(_preset);
    const Size window = Director::getInstance()->getWinSize();
    _settings = completeSettings(recipe, count, window);
    // In a window 640 high, snow starts at 640 + 10 = 650, just out of sight above the top edge,
    // and fire at 60.
    setPosition(window.width / 2, window.height * recipe.height + recipe.lift);
    setTexture(builtInTexture());
    setBlendAdditive(recipe.blending != Blending::Normal);
    // `setBlendAdditive` leaves this flag as it was, and `ParticleSystem::setTexture` turns it on
    // for a premultiplied texture under the default blending, so it has to be turned off last.
    if (recipe.blending == Blending::AdditiveUndimmed) setOpacityModifyRGB(false);
    return true;
}

}  // namespace engine
