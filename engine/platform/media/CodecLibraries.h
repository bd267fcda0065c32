#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace engine {

// The functions of the codec libraries that the decoder calls, by library.
// clang-format off
#define LANTERN_AVUTIL_FUNCTIONS(X) \
    X(av_channel_layout_default) \
    X(av_dict_free) \
    X(av_dict_set) \
    X(av_frame_alloc) \
    X(av_frame_free) \
    X(av_log_set_level)
#define LANTERN_AVCODEC_FUNCTIONS(X) \
    X(av_packet_alloc) \
    X(av_packet_free) \
    X(av_packet_unref) \
    X(avcodec_alloc_context3) \
    X(avcodec_flush_buffers) \
    X(avcodec_free_context) \
    X(avcodec_open2) \
    X(avcodec_parameters_to_context) \
    X(avcodec_receive_frame) \
    X(avcodec_send_packet)
#define LANTERN_AVFORMAT_FUNCTIONS(X) \
    X(av_find_best_stream) \
    X(av_guess_frame_rate) \
    X(av_read_frame) \
    X(av_seek_frame) \
    X(avformat_alloc_context) \
    X(avformat_close_input) \
    X(avformat_find_stream_info) \
    X(avformat_open_input)
#define LANTERN_SWRESAMPLE_FUNCTIONS(X) \
    X(swr_alloc) \
    X(swr_convert_frame) \
    X(swr_free)
#define LANTERN_SWSCALE_FUNCTIONS(X) \
    X(sws_freeContext) \
    X(sws_getCachedContext) \
    X(sws_scale)

/// The codec libraries, opened on first use rather than linked: they and what they load are most of the client's
/// libraries, and binding them would lengthen every start for the few games that play sound or film.
struct CodecLibraries {
#define LANTERN_CODEC_FUNCTION(name) decltype(&::name) name = nullptr;
    LANTERN_AVUTIL_FUNCTIONS(LANTERN_CODEC_FUNCTION)
    LANTERN_AVCODEC_FUNCTIONS(LANTERN_CODEC_FUNCTION)
    LANTERN_AVFORMAT_FUNCTIONS(LANTERN_CODEC_FUNCTION)
    LANTERN_SWRESAMPLE_FUNCTIONS(LANTERN_CODEC_FUNCTION)
    LANTERN_SWSCALE_FUNCTIONS(LANTERN_CODEC_FUNCTION)
#undef LANTERN_CODEC_FUNCTION
    // clang-format on

    /// Opens them the first time, from any thread. Null, with a line in the log, when one is missing or lacks a
    /// function; every source then fails to open.
    static const CodecLibraries* get();
};

}  // namespace engine
