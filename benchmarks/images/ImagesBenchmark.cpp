/*
 * Compares decoding a PNG into an engine Image with reading the same bytes row by row through
 * libpng. The picture is drawn and encoded once, on the first call of sheet, and both benchmarks
 * fetch it before their loops, so making it is not timed.
 */
#include <png.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "benchmarks/support/Targets.h"
#include "engine/foundation/RefPtr.h"
#include "engine/renderer/images/Image.h"
#include "engine/renderer/images/codecs/ImageCodecs.h"

namespace {

constexpr int kSide = 2048;

/// Like a sprite sheet: shaded, slightly grainy discs with soft edges on a transparent ground.
std::vector<std::uint8_t> makeSheet() {
    std::vector<std::uint8_t> pixels;
    // The fixed seed gives the same grain, and so the same picture, in each run.
    std::mt19937 random(1);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const int dx = x % 128 - 64;
            const int dy = y % 128 - 64;
            // Each cell of 128 pixels holds a disc of radius 60 with a soft rim: at distance 50
            // the value 275 is clamped to 255, at 55 it is 143, and from 60 outwards it is 0.
            const int alpha = std::clamp((60 * 60 - dx * dx - dy * dy) / 4, 0, 255);
            const int grain = static_cast<int>(random() % 4);
            for (const int channel : {x / 8 + grain, y / 8 + grain, (x + y) / 16, alpha}) {
                // Fully transparent pixels get zero colour as well, so the ground is uniform.
                pixels.push_back(static_cast<std::uint8_t>(alpha > 0 ? channel : 0));
            }
        }
    }
    return engine::encodePng(pixels.data(), kSide, kSide, true);
}

const std::vector<std::uint8_t>& sheet() {
    static const std::vector<std::uint8_t> file = makeSheet();
    return file;
}

void libpngAlone(benchmark::State& state) {
    const std::vector<std::uint8_t>& file = sheet();
    for (auto _ : state) {
        const std::uint8_t* next = file.data();
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        // The reader holds the address of the position, not the position itself, so each call can
        // move it on for the next one.
        png_set_read_fn(png, &next, [](png_structp reader, png_bytep out, std::size_t count) {
            auto& from = *static_cast<const std::uint8_t**>(png_get_io_ptr(reader));
            std::memcpy(out, from, count);
            from += count;
        });
        png_read_info(png, info);
        // The buffer is left uninitialised, so the baseline does not pay for zeroing pixels that
        // are overwritten anyway.
        const auto pixels = std::make_unique_for_overwrite<std::uint8_t[]>(kSide * kSide * 4);
        // No conversion is requested from libpng, so rows arrive as stored: four bytes a pixel,
        // 8,192 bytes a row.
        for (int y = 0; y < kSide; ++y) {
            png_read_row(png, &pixels[y * kSide * 4], nullptr);
        }
        png_read_end(png, nullptr);
        png_destroy_read_struct(&png, &info, nullptr);
    }
}
BENCHMARK(libpngAlone)->Unit(benchmark::kMillisecond);

void premultipliedImage(benchmark::State& state) {
    const std::vector<std::uint8_t>& file = sheet();
    for (auto _ : state) {
        if (!engine::makeRef<engine::Image>()->initWithImageData(file.data(), std::ssize(file))) {
            state.SkipWithError("The sheet does not decode");
        }
    }
}
BENCHMARK(premultipliedImage)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::run(argc, argv,
                      {{"A 2048 x 2048 PNG to premultiplied pixels", "premultipliedImage", "libpngAlone", 1.25}});
}
