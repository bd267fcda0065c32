/*
 * Reads one track of a media source and turns it into 16-bit interleaved sound or RGBA pictures.
 * Opening finds the container first and then the track, and a decoder is handed out only when both
 * succeed. Both kinds of reading pull frames from the same loop, which feeds packets to the codec
 * until it yields a frame. A seek lands at or before the wanted time, and the next read drops what
 * comes too early by comparing frame times with `_position`. The stop token is looked at between
 * packets and during blocking reads.
 */
#include "engine/platform/media/MediaDecoder.h"

#include <algorithm>
#include <cmath>

#include "engine/foundation/NumberCast.h"
#include "engine/platform/media/CodecLibraries.h"

namespace engine {
namespace {

// No playlist is among the formats of files: one could name any other file.
constexpr const char* kFileFormats = "wav,caf,aiff,ogg,mp3,aac,flac,mov,matroska,avi,mpeg,mpegts,flv";
constexpr const char* kNetworkProtocols = "http,https,tcp,tls,crypto";
constexpr const char* kNetworkTimeoutMicroseconds = "30000000";
constexpr int kHighestSampleRate = 384000;
// At four bytes a pixel, the largest picture takes 64 MiB.
constexpr int kMostPixels = 4096 * 4096;
/// Sound codecs need a little of what came before.
constexpr double kPrerollSeconds = 0.2;
/// The colour converter works in blocks, and may write past the last pixel.
constexpr std::size_t kScalerSlack = 256;

/// Only called once `open` has found the libraries.
const CodecLibraries& av() {
    return *CodecLibraries::get();
}

}  // namespace

// The library wants the address of the pointer so that it can clear it. Here it clears only the
// parameter, which is enough, as the owner is already letting go. A decoder exists only after the
// libraries were found, so `av()` can be used in these deleters.
void MediaDecoder::Free::operator()(AVFormatContext* container) const {
    av().avformat_close_input(&container);
}
void MediaDecoder::Free::operator()(AVCodecContext* codec) const {
    av().avcodec_free_context(&codec);
}
void MediaDecoder::Free::operator()(AVPacket* packet) const {
    av().av_packet_free(&packet);
}
void MediaDecoder::Free::operator()(AVFrame* frame) const {
    av().av_frame_free(&frame);
}
void MediaDecoder::Free::operator()(SwrContext* resampler) const {
    av().swr_free(&resampler);
}
void MediaDecoder::Free::operator()(SwsContext* scaler) const {
    av().sws_freeContext(scaler);
}

std::unique_ptr<MediaDecoder> MediaDecoder::open(const MediaSource& source, Track track, std::stop_token stop) {
    if (!CodecLibraries::get()) return nullptr;
    // The decoder lives on the heap and stays there: the container keeps the address of its
    // `_stop`.
    std::unique_ptr<MediaDecoder> decoder(new MediaDecoder(std::move(stop)));
    return decoder->openContainer(source) && decoder->openTrack(track) ? std::move(decoder) : nullptr;
}

bool MediaDecoder::openContainer(const MediaSource& source) {
    const std::string url = (source.kind == MediaSource::Kind::File ? "file:" : "") + source.location;
    const bool local = url.starts_with("file:");
    AVFormatContext* container = av().avformat_alloc_context();
    if (!container) return false;
    // FFmpeg calls this while it blocks, and gives up when the answer is not 0. `_stop` is
    // declared before `_container` and so outlives it, which keeps the pointer valid while the
    // container closes.
    container->interrupt_callback = {
        [](void* stop) -> int { return static_cast<std::stop_token*>(stop)->stop_requested(); }, &_stop};

    AVDictionary* options = nullptr;
    av().av_dict_set(&options, "protocol_whitelist", local ? "file" : kNetworkProtocols, 0);
    av().av_dict_set(&options, "format_whitelist", kFileFormats, 0);
    if (!local) {
        // Appended to the list above, since a stream on the network may come as an HLS playlist.
        av().av_dict_set(&options, "format_whitelist", ",hls", AV_DICT_APPEND);
        av().av_dict_set(&options, "tls_verify", "1", 0);
        av().av_dict_set(&options, "rw_timeout", kNetworkTimeoutMicroseconds, 0);
    }
    av().avformat_open_input(&container, url.c_str(), nullptr, &options);  // Frees the container when it fails.
    // Opening leaves the options it did not use in the dictionary, so it is freed on success and
    // failure alike.
    av().av_dict_free(&options);
    _container.reset(container);
    return container && av().avformat_find_stream_info(container, nullptr) >= 0;
}

bool MediaDecoder::openTrack(Track track) {
    const AVCodec* codec = nullptr;
    const AVMediaType type = track == Track::Sound ? AVMEDIA_TYPE_AUDIO : AVMEDIA_TYPE_VIDEO;
    const int index = av().av_find_best_stream(_container.get(), type, -1, -1, &codec, 0);
    if (index < 0) return false;
    _stream = _container->streams[index];
    for (unsigned i = 0; i < _container->nb_streams; ++i) {
        // Packets of the other tracks are of no use here, so the container may drop them early.
        if (_container->streams[i] != _stream) _container->streams[i]->discard = AVDISCARD_ALL;
    }

    _codec.reset(av().avcodec_alloc_context3(codec));
    _packet.reset(av().av_packet_alloc());
    _frame.reset(av().av_frame_alloc());
    if (!_codec || !_packet || !_frame || av().avcodec_parameters_to_context(_codec.get(), _stream->codecpar) < 0) {
        return false;
    }
    // Lets the codec interpret packet times, which count in the stream's own units.
    _codec->pkt_timebase = _stream->time_base;
    _codec->max_pixels = kMostPixels;
    if (av().avcodec_open2(_codec.get(), codec, nullptr) < 0) return false;

    _sampleRate = _codec->sample_rate;
    // A picture track has no channels, so this stays 0 for it; `seekTo` tells the two kinds apart
    // by that.
    _channels = std::min(_codec->ch_layout.nb_channels, 2);
    return track == Track::Pictures || (_channels > 0 && _sampleRate > 0 && _sampleRate <= kHighestSampleRate);
}

double MediaDecoder::duration() const {
    // An unknown duration is a negative number in FFmpeg, and so becomes 0.
    return static_cast<double>(std::max<std::int64_t>(_container->duration, 0)) / AV_TIME_BASE;
}

double MediaDecoder::startTime() const {
    return _container->start_time == AV_NOPTS_VALUE ? 0 : static_cast<double>(_container->start_time) / AV_TIME_BASE;
}

// Times count from the start of the source: with a time base of 1/90000 and a start of 1.4 s,
// stamp 216000 is 2.4 - 1.4 = 1 s. A frame without a stamp is taken to follow directly on the last
// one.
double MediaDecoder::frameTime() const {
    const std::int64_t stamp = _frame->best_effort_timestamp;
    return stamp == AV_NOPTS_VALUE ? _position : static_cast<double>(stamp) * av_q2d(_stream->time_base) - startTime();
}

void MediaDecoder::seekTo(double seconds) {
    const auto seek = [this](double time) {
        const auto stamp = numberCast<std::int64_t>((time + startTime()) / av_q2d(_stream->time_base));
        return av().av_seek_frame(_container.get(), _stream->index, stamp, AVSEEK_FLAG_BACKWARD) >= 0;
    };
    const double preroll = _channels > 0 ? kPrerollSeconds : 0;
    // For sound at 10 s this aims at 9.8 s. If that fails, the start is tried, and the reader
    // decodes its way forward. The flush drops frames of the old place and also lets a codec that
    // had reached its end take packets again.
    if (seek(std::max(seconds - preroll, 0.0)) || seek(0)) av().avcodec_flush_buffers(_codec.get());
    _resampler.reset();
    _position = seconds;
    _catchingUp = seconds > 0;
}

bool MediaDecoder::decodeFrame() {
    while (!_stop.stop_requested()) {
        const int result = av().avcodec_receive_frame(_codec.get(), _frame.get());
        // Any other failure, above all the codec's request for more input, leads on to the next
        // packet.
        if (result >= 0 || result == AVERROR_EOF) return result >= 0;

        // A damaged packet is passed over. A source that breaks off ends with what the codec still holds.
        if (av().av_read_frame(_container.get(), _packet.get()) < 0) {
            // An empty packet tells the codec to give out the frames it still holds; later turns
            // collect them until it reports the end.
            if (av().avcodec_send_packet(_codec.get(), nullptr) < 0) return false;
        } else if (_packet->stream_index == _stream->index && _packet->size > 0) {
            av().avcodec_send_packet(_codec.get(), _packet.get());
        }
        av().av_packet_unref(_packet.get());
    }
    return false;
}

void MediaDecoder::readSound(std::vector<std::int16_t>& samples, double seconds) {
    samples.clear();
    const double samplesPerSecond = _sampleRate * _channels;
    while (static_cast<double>(samples.size()) < seconds * samplesPerSecond && decodeFrame()) {
        // Samples per channel that precede the wanted time. With `_position` at 10 s, a frame at
        // 9.99 s and 48000 Hz, that is 480, so 960 values go in stereo. A frame that lies wholly
        // before is erased entirely, `samples` stays empty, and catching up continues with the
        // next.
        const auto early = _catchingUp ? numberCast<std::size_t>((_position - frameTime()) * _sampleRate + 0.5) : 0;
        if (!appendFrame(samples)) break;
        samples.erase(samples.begin(), samples.begin() + std::min(early, samples.size() / _channels) * _channels);
        _catchingUp = _catchingUp && samples.empty();
    }
    // `samples` counts the values of both channels: 96000 of them at 48000 Hz stereo move the
    // position by 1 s.
    _position += static_cast<double>(samples.size()) / samplesPerSecond;
}

bool MediaDecoder::appendFrame(std::vector<std::int16_t>& samples) {
    // Has no buffer yet; the resampler allocates one to fit the frame.
    const Owned<AVFrame> converted(av().av_frame_alloc());
    if (!converted) return false;
    converted->format = AV_SAMPLE_FMT_S16;
    converted->sample_rate = _sampleRate;
    av().av_channel_layout_default(&converted->ch_layout, _channels);
    // The source gave only a number of channels. The usual layout for that number tells the
    // resampler how to mix them.
    if (_frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
        av().av_channel_layout_default(&_frame->ch_layout, _frame->ch_layout.nb_channels);
    }

    // A new resampler takes its settings from the frames, and refuses later ones of another format.
    const auto convert = [&] { return av().swr_convert_frame(_resampler.get(), converted.get(), _frame.get()) >= 0; };
    if (!_resampler || !convert()) {
        _resampler.reset(av().swr_alloc());
        if (!_resampler || !convert()) return false;
    }
    // This format is interleaved, so all channels lie in the first plane.
    const auto* first = reinterpret_cast<const std::int16_t*>(converted->data[0]);
    samples.insert(samples.end(), first, first + converted->nb_samples * _channels);
    return true;
}

bool MediaDecoder::readPicture(Picture& picture) {
    const AVRational rate = av().av_guess_frame_rate(_container.get(), _stream, nullptr);
    const double shownFor = rate.num > 0 ? 1 / av_q2d(rate) : 0;
    // Skips pictures that are over before the wanted time. At 25 a second and a `_position` of
    // 1.01 s, the one at 0.96 s ends at 1.00 and is skipped, while the one at 1.00 s lasts until
    // 1.04 and is kept.
    do {
        if (!decodeFrame()) return false;
    } while (_catchingUp && frameTime() + shownFor <= _position);
    // From here on pictures follow in order without being dropped.
    _catchingUp = false;
    picture.time = frameTime();
    _position = picture.time + shownFor;

    const int width = picture.width = _frame->width;
    const int height = picture.height = _frame->height;
    // The quick conversion leaves out a last, partial block of columns.
    const int flags = SWS_BILINEAR | (width % 16 == 0 ? 0 : SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT);
    // The call reuses the old scaler or frees it and makes another, so ownership is released to it
    // first.
    _scaler.reset(av().sws_getCachedContext(_scaler.release(), width, height,
                                            static_cast<AVPixelFormat>(_frame->format), width, height, AV_PIX_FMT_RGBA,
                                            flags, nullptr, nullptr, nullptr));
    if (!_scaler) return false;

    const std::size_t size = std::size_t{4} * width * height;
    // The slack is cut off again below, and the storage keeps its capacity for the next picture.
    picture.rgba.resize(size + kScalerSlack);
    std::uint8_t* const planes[4] = {picture.rgba.data()};
    const int strides[4] = {4 * width};
    const int rows = av().sws_scale(_scaler.get(), _frame->data, _frame->linesize, 0, height, planes, strides);
    picture.rgba.resize(size);
    return rows > 0;
}

}  // namespace engine
