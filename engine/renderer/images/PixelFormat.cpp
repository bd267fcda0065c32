/*
 * Maps pixel formats to the names GL has for them, in one table that is built on first use and
 * then only read. Formats without a row, such as `ETC`, make `findPixelFormatInfo` answer null, so
 * callers must test for it.
 */
#include "engine/renderer/images/PixelFormat.h"

#include "engine/platform/GL.h"

namespace engine {
namespace {

constexpr PixelFormatInfo plain(GLenum format, GLenum type, int bpp, bool alpha) {
    // OpenGL ES wants the internal format of such an upload to equal its external one, hence the
    // same value twice.
    return {format, format, type, bpp, false, alpha};
}

constexpr PixelFormatInfo compressed(GLenum format, int bpp, bool alpha) {
    // A compressed upload passes GL just the internal format, so the other two fields hold a
    // filler that must not reach it.
    constexpr GLenum kNotApplicable = 0xFFFFFFFF;
    return {format, kNotApplicable, kNotApplicable, bpp, true, alpha};
}

}  // namespace

const PixelFormatInfoMap& pixelFormatTable() {
    using enum PixelFormat;
    // Being static and constant, the table keeps its rows in place, so pointers to them stay good
    // until the program ends.
    static const PixelFormatInfoMap table = {
        {BGRA8888, plain(GL_BGRA_EXT, GL_UNSIGNED_BYTE, 32, true)},
        {RGBA8888, plain(GL_RGBA, GL_UNSIGNED_BYTE, 32, true)},
        {RGB888, plain(GL_RGB, GL_UNSIGNED_BYTE, 24, false)},
        {RGB565, plain(GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 16, false)},
        {A8, plain(GL_ALPHA, GL_UNSIGNED_BYTE, 8, false)},
        {I8, plain(GL_LUMINANCE, GL_UNSIGNED_BYTE, 8, false)},
        {AI88, plain(GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, 16, true)},
        {RGBA4444, plain(GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 16, true)},
        {RGB5A1, plain(GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, 16, true)},
        {PVRTC4, compressed(GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, 4, false)},
        {PVRTC4A, compressed(GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, 4, true)},
        {PVRTC2, compressed(GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, 2, false)},
        {PVRTC2A, compressed(GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, 2, true)},
    };
    return table;
}

const PixelFormatInfo* findPixelFormatInfo(PixelFormat format) {
    const PixelFormatInfoMap& table = pixelFormatTable();
    const auto row = table.find(format);
    return row == table.end() ? nullptr : &row->second;
}

}  // namespace engine
