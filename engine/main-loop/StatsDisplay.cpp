/*
 * Writes the statistics with labels that share one glyph texture. `show` builds the labels if
 * `rebuild` has marked them stale, smooths the time step, renews the texts that are due and visits
 * the labels. `measure` feeds the frame time separately, and `show` prints it at its next refresh.
 * If the glyphs can't be loaded there are no labels, and nothing is drawn until another `rebuild`.
 */
#include "engine/main-loop/StatsDisplay.h"

#include <cmath>
#include <string>
#include <utility>

#include "engine/foundation/FileUtils.h"
#include "engine/foundation/StringUtils.h"
#include "engine/main-loop/Director.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/images/Image.h"
#include "engine/renderer/textures/Texture2D.h"
#include "engine/renderer/textures/TextureCache.h"
#include "engine/text/LabelAtlas.h"

namespace engine {
namespace {

/// One row of cells, for the characters from '.' on. Everything below it is clear, which is where a space lands.
constexpr std::uint8_t kGlyphImage[] = {
#include "stats-glyphs.inc"
};
constexpr const char* kGlyphTextureKey = "/cc_fps_images";
constexpr int kCellWidth = 12;
constexpr int kCellHeight = 32;
constexpr float kLineSpacing = 22;
constexpr float kRefreshInterval = 0.1f;

// A moving average in which the new sample counts for a tenth: 0.016 followed by 0.026 gives
// 0.017.
float smooth(float previous, float sample) {
    return sample * 0.1f + previous * 0.9f;
}

Texture2D* loadGlyphs(TextureCache& textures) {
    const auto image = makeRef<Image>();
    if (!image->initWithImageData(kGlyphImage, std::ssize(kGlyphImage))) return nullptr;
    const PixelFormat usualFormat = Texture2D::getDefaultAlphaPixelFormat();
    // The default format is a global setting, so it is put back as soon as the image has been
    // added.
    Texture2D::setDefaultAlphaPixelFormat(PixelFormat::RGBA4444);
    Texture2D* texture = textures.addImage(image, kGlyphTextureKey);
    Texture2D::setDefaultAlphaPixelFormat(usualFormat);
    return texture;
}

}  // namespace

std::size_t getStatsImageDataLength() {
    return sizeof kGlyphImage;
}

// Defined here, where `LabelAtlas` is a complete type; the header merely declares it.
StatsDisplay::StatsDisplay() = default;

StatsDisplay::~StatsDisplay() = default;

void StatsDisplay::build() {
    Director* director = Director::getInstance();
    std::array<std::string, kLineCount> texts = {"00.0", "000", "00000"};
    if (_labels[kFrameRate]) {
        for (size_t line = 0; line < kLineCount; ++line) {
            // The old label lives until the end of this statement, long enough for its text to be
            // copied.
            texts[line] = std::exchange(_labels[line], nullptr)->getString();
        }
        director->getTextureCache()->removeTextureForKey(kGlyphTextureKey);
        FileUtils::getInstance()->purgeCachedEntries();
    }

    Texture2D* glyphs = loadGlyphs(*director->getTextureCache());
    if (!glyphs) return;
    const float scale = director->getContentScaleFactor();
    // Whole units between lines: a content scale of 2 gives 11, and a scale of 4 gives 5 instead
    // of 5.5.
    const float spacing = std::trunc(kLineSpacing / scale);
    for (size_t line = 0; line < kLineCount; ++line) {
        LabelAtlas* label = _labels[line] = makeRef<LabelAtlas>();
        label->setIgnoreContentScaleFactor(true);
        label->initWithString(texts[line], glyphs, kCellWidth, kCellHeight, '.');
        label->setScale(1 / scale);
        label->setPosition(director->getVisibleOrigin() + Vec2(0, static_cast<float>(line) * spacing));
    }
}

void StatsDisplay::show(Renderer& renderer, float deltaTime) {
    _sinceRefresh += deltaTime;
    if (std::exchange(_stale, false)) build();
    if (!_labels[kFrameRate]) return;

    _smoothedDelta = smooth(_smoothedDelta, deltaTime);
    // The inverse of the smoothed step, not a mean of rates: a step of 0.02 reads as 50.
    _frameRate = 1 / _smoothedDelta;
    if (_sinceRefresh > kRefreshInterval) {
        _labels[kFrameRate]->setString(StringUtils::format("%.1f / %.3f", _frameRate, _secondsPerFrame));
        _sinceRefresh = 0;
    }
    showCount(kDrawCalls, "GL calls", renderer.getDrawnBatches());
    showCount(kVertices, "GL verts", renderer.getDrawnVertices());
    for (const Line line : {kVertices, kDrawCalls, kFrameRate}) {
        _labels[line]->visit(&renderer, Mat4::IDENTITY, 0);
    }
}

void StatsDisplay::measure(float seconds) {
    _secondsPerFrame = smooth(_secondsPerFrame, seconds);
}

void StatsDisplay::showCount(Line line, const char* caption, std::int64_t count) {
    // Skips the formatting while a count stands still. The stored counts start at 0, so a first
    // count of 0 leaves the initial text. A rebuild keeps the texts, so the stored counts still
    // match them.
    if (std::exchange(_shownCounts[line], count) == count) return;
    _labels[line]->setString(StringUtils::format("%s:%6lu", caption, static_cast<unsigned long>(count)));
}

}  // namespace engine
