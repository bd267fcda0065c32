/*
 * Opens the codec libraries at run time and fills one table of function pointers from them.
 * Loading is all or nothing: the first library or function that is not found ends it, and the
 * half-filled table is dropped. The outcome, table or null, is kept, so a failed load is not tried
 * again.
 */
#include "engine/platform/media/CodecLibraries.h"

#include <memory>

#include "engine/foundation/LibraryLoader.h"

namespace engine {
namespace {

// The major versions that the headers describe, so that a library of another ABI is never taken.
constexpr const char* kAvutil = "libavutil.so." AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR);
constexpr const char* kAvcodec = "libavcodec.so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR);
constexpr const char* kAvformat = "libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR);
constexpr const char* kSwresample = "libswresample.so." AV_STRINGIFY(LIBSWRESAMPLE_VERSION_MAJOR);
constexpr const char* kSwscale = "libswscale.so." AV_STRINGIFY(LIBSWSCALE_VERSION_MAJOR);

std::unique_ptr<CodecLibraries> load() {
    auto libraries = std::make_unique<CodecLibraries>();
    LibraryLoader loader("Sound and film are off");
    CodecLibraries& l = *libraries;
// Starts with `&&`, so that each list carries on the chain its `open` begins:
// `loader.open(kSwresample) &&loader.find(l.swr_alloc, "swr_alloc")` and so on.
#define LANTERN_FIND(name) &&loader.find(l.name, #name)
    const bool complete = loader.open(kAvutil) LANTERN_AVUTIL_FUNCTIONS(LANTERN_FIND) &&
                          loader.open(kAvcodec) LANTERN_AVCODEC_FUNCTIONS(LANTERN_FIND) &&
                          loader.open(kAvformat) LANTERN_AVFORMAT_FUNCTIONS(LANTERN_FIND) &&
                          loader.open(kSwresample) LANTERN_SWRESAMPLE_FUNCTIONS(LANTERN_FIND) &&
                          loader.open(kSwscale) LANTERN_SWSCALE_FUNCTIONS(LANTERN_FIND);
#undef LANTERN_FIND
    if (!complete) return nullptr;
    l.av_log_set_level(AV_LOG_QUIET);
    return libraries;
}

}  // namespace

const CodecLibraries* CodecLibraries::get() {
    // Threads that arrive during the first call wait here until it is done.
    static const std::unique_ptr<CodecLibraries> libraries = load();
    return libraries.get();
}

}  // namespace engine
