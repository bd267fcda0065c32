/*
 * Measures labels in three ways: one label changing among glyphs it has already shown, 1,000
 * labels drawn with still and with new texts, and labels made and freed in bulk. The wrappers near
 * the end intercept the GL texture uploads and count them in a variable that the first benchmark
 * resets and reports.
 */
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "benchmarks/support/Targets.h"
#include "engine/foundation/AutoreleasePool.h"
#include "engine/platform/GL.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/text/Label.h"
#include "tests/support/EngineHarness.h"

namespace {

using namespace engine;

constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

int uploads = 0;

void changeTextToCachedGlyphs(benchmark::State& state) {
    test::EngineHarness engine;
    const int uploadsBefore = uploads;
    Label* label = Label::createWithTTF("Score: 0123456789", kFont, 24);
    engine.scene().addChild(label);
    engine.step();
    // The first frame has to upload glyphs, so an unchanged count means the wrappers are not
    // linked in and a result of 0 would prove nothing. The exchange also starts the count anew for
    // the loop.
    if (std::exchange(uploads, 0) == uploadsBefore) return state.SkipWithError("uploads are not being counted");

    int score = 0;
    for (auto _ : state) {
        label->setString("Score: " + std::to_string(++score));
        benchmark::DoNotOptimize(label->getContentSize().width);
    }
    // One more frame, so that uploads put off until drawing are counted too.
    engine.step();
    state.counters["uploads"] = uploads;
}

// The pool lives inside the loop, so freeing the labels is timed along with making them. The held
// label keeps what labels of this font and size share alive between iterations. Time that grows
// with the labels alone gives a ratio near 10, quadratic time one near 100.
void makeAndFreeLabels(benchmark::State& state) {
    const test::EngineHarness engine;
    const RefPtr<Label> atlasHolder = Label::createWithTTF("", kFont, 24);
    for (auto _ : state) {
        const AutoreleasePool pool;
        for (int i = 0; i < state.range(0); ++i) {
            Label::createWithTTF("Score", kFont, 24)->updateContent();
        }
    }
}

/// Frames of 1,000 labels of a few digits each, as a score table would show them, that give each label a new text in
/// every other frame.
void labelFrames(benchmark::State& state) {
    test::EngineHarness engine(Size(960, 640));
    std::vector<Label*> labels;
    for (int i = 0; i < 1000; ++i) {
        Label* label = Label::createWithTTF("0", kFont, 16);
        // Twenty columns of 48 fill the width of 960; label 999, in column 19 and row 49, lands at
        // 936, 625.4, still inside the window.
        label->setPosition(static_cast<float>(i % 20 * 48 + 24), static_cast<float>(i / 20) * 12.6f + 8);
        engine.scene().addChild(label);
        labels.push_back(label);
    }
    // Every digit gets into the atlas, and every label's buffers grow to their longest text.
    int frame = 0;
    // Each call adds 7 to every number, so no label keeps its text: label 0 goes from "7" to "14".
    const auto newTexts = [&] {
        ++frame;
        for (int i = 0; i < 1000; ++i)
            labels[i]->setString(std::to_string(frame * 7 + i));
    };
    for (int warmUp = 0; warmUp < 3; ++warmUp) {
        labels[0]->setString("0123456789");
        newTexts();
        engine.step();
    }
    // Five digits stay the longest text until frame 14,143, when label 999 shows 14,143 * 7 + 999
    // = 100,000.
    for (Label* label : labels)
        label->setString("88888");
    engine.step();

    // The changing side ends with a step, so the still frame that follows finds its texts already
    // drawn.
    bench::alternate(
        state, "still", [&] { engine.step(); }, "changing",
        [&] {
            newTexts();
            engine.step();
        });
    state.counters["drawCalls"] = static_cast<double>(engine.director().getRenderer()->getDrawnBatches());
}

BENCHMARK(changeTextToCachedGlyphs);
BENCHMARK(labelFrames);
BENCHMARK(makeAndFreeLabels)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

extern "C" {

// With the linker's --wrap option for both functions, calls to them reach the __wrap_ versions and
// the __real_ names mean the GL functions. C linkage keeps the names as the linker expects them.
decltype(glTexImage2D) __real_glTexImage2D;
decltype(glTexSubImage2D) __real_glTexSubImage2D;

void __wrap_glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border,
                         GLenum format, GLenum type, const void* pixels) {
    ++uploads;
    __real_glTexImage2D(target, level, internalFormat, width, height, border, format, type, pixels);
}

void __wrap_glTexSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei width, GLsizei height, GLenum format,
                            GLenum type, const void* pixels) {
    ++uploads;
    __real_glTexSubImage2D(target, level, x, y, width, height, format, type, pixels);
}
}

int main(int argc, char** argv) {
    return bench::run(
        argc, argv,
        {{"making and freeing ten times the labels", "makeAndFreeLabels/10000", "makeAndFreeLabels/1000", 15},
         {"1,000 labels with new texts against still ones", "labelFrames:changing", "labelFrames:still", 1.3}},
        {{"texture uploads for a text of cached glyphs", "changeTextToCachedGlyphs", "uploads", 0},
         {"draw calls for 1,000 labels of one atlas page", "labelFrames", "drawCalls", 1},
         {"allocations in frames of labels with new texts or not", "labelFrames", "allocations", 0}});
}
