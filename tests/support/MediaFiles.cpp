/*
 * Encodes a generated tone, and optionally coloured pictures, into a media file through FFmpeg.
 * Each Track joins one encoder to one stream of the shared output file; the sound and picture
 * writers fill its frame, send it, and finish with a null frame that drains the encoder. Tracks
 * must be opened before the file's header is written, and drained before its trailer. FFmpeg
 * results passed through `check` become exceptions when negative.
 */
#include "tests/support/MediaFiles.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <cmath>
#include <cstring>
#include <numbers>
#include <stdexcept>

namespace engine::test {
namespace {

constexpr int kSampleRate = 44100;
constexpr int kPicturesPerSecond = 10;

void check(int result) {
    if (result < 0) throw std::runtime_error("cannot write a media file: " + std::to_string(result));
}

class Track {
public:
    Track(AVFormatContext* file, AVCodecID id) : codec(avcodec_alloc_context3(avcodec_find_encoder(id))), _file(file) {}
    // Frees only what the track itself allocated. The stream belongs to the file's context, which
    // `writeMediaFile` has already freed when its tracks are destroyed.
    ~Track() {
        av_frame_free(&frame);
        av_packet_free(&_packet);
        avcodec_free_context(&codec);
    }

    void open() {
        // Must be set before the encoder opens: some containers keep the codec's setup data in
        // their own header, not in the packets. The parameters are copied after opening, so that
        // they include that data.
        if (_file->oformat->flags & AVFMT_GLOBALHEADER) codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        check(avcodec_open2(codec, nullptr, nullptr));
        _stream = avformat_new_stream(_file, nullptr);
        _stream->time_base = codec->time_base;
        check(avcodec_parameters_from_context(_stream->codecpar, codec));
    }

    /// Null ends the track.
    void write(const AVFrame* next) {
        check(avcodec_send_frame(codec, next));
        // One frame may yield no packet or several, so this takes packets until the encoder has
        // none ready.
        while (avcodec_receive_packet(codec, _packet) == 0) {
            // Writing the header may change the stream's time base. Timestamp 3 in tenths of a
            // second becomes 300 in a stream that counts milliseconds.
            av_packet_rescale_ts(_packet, codec->time_base, _stream->time_base);
            _packet->stream_index = _stream->index;
            // Takes over the packet's data and leaves the packet blank for the next turn. The
            // muxer also orders packets by time, which lets all the sound be sent before the first
            // picture.
            check(av_interleaved_write_frame(_file, _packet));
        }
    }

    AVCodecContext* codec;
    AVFrame* frame = av_frame_alloc();

private:
    AVFormatContext* _file;
    AVStream* _stream = nullptr;
    AVPacket* _packet = av_packet_alloc();
};

void setSample(AVFrame& frame, int index, int channel, double value) {
    const auto format = static_cast<AVSampleFormat>(frame.format);
    const bool planar = av_sample_fmt_is_planar(format);
    std::uint8_t* plane = frame.data[planar ? channel : 0];
    // Interleaved channels share one plane: sample 3 of channel 1 in stereo is at 3 * 2 + 1 = 7.
    if (!planar) index = index * frame.ch_layout.nb_channels + channel;
    switch (av_get_packed_sample_fmt(format)) {
        case AV_SAMPLE_FMT_S16: reinterpret_cast<std::int16_t*>(plane)[index] = std::lround(value * INT16_MAX); break;
        case AV_SAMPLE_FMT_S32: reinterpret_cast<std::int32_t*>(plane)[index] = std::lround(value * INT32_MAX); break;
        default: reinterpret_cast<float*>(plane)[index] = static_cast<float>(value);
    }
}

void writeSound(Track& track, const MediaContent& content) {
    AVFrame& frame = *track.frame;
    const int total = static_cast<int>(content.seconds * kSampleRate);
    // The step reads `nb_samples` after the body, so the frame may be reset only at the start of a
    // turn, not at its end.
    for (int first = 0; first < total; first += frame.nb_samples) {
        av_frame_unref(&frame);
        frame.format = track.codec->sample_fmt;
        frame.ch_layout = track.codec->ch_layout;
        // A frame size of 0 means that the encoder takes any length. At 1024, one second makes 43
        // full frames and a last one of 68 samples.
        frame.nb_samples = std::min(track.codec->frame_size ? track.codec->frame_size : 1024, total - first);
        frame.pts = first;
        check(av_frame_get_buffer(&frame, 0));
        for (int i = 0; i < frame.nb_samples; ++i) {
            const double hertz = content.laterHertz > 0 && first + i >= total / 2 ? content.laterHertz : content.hertz;
            for (int channel = 0; channel < content.channels; ++channel) {
                // The phase comes from the sample's place in the whole sound, so the wave runs on
                // unbroken from frame to frame.
                setSample(frame, i, channel, std::sin(2 * std::numbers::pi * hertz * (first + i) / kSampleRate) / 2);
            }
        }
        track.write(&frame);
    }
    track.write(nullptr);
}

void writePictures(Track& track, const MediaContent& content) {
    // In the order of the planes: Y, U, V.
    constexpr int kRed[] = {81, 90, 240}, kBlue[] = {41, 240, 110}, kBlack[] = {16, 128, 128};
    AVFrame& frame = *track.frame;
    const int total = static_cast<int>(content.seconds * kPicturesPerSecond);
    for (int index = 0; index < total; ++index) {
        av_frame_unref(&frame);
        frame.format = track.codec->pix_fmt;
        frame.width = track.codec->width;
        frame.height = track.codec->height;
        frame.pts = index;
        check(av_frame_get_buffer(&frame, 0));
        for (int plane = 0; plane < 3; ++plane) {
            // Counts whole rows, with any padding that `linesize` includes. The colour planes have
            // half the rows: of 16, the upper half is 8 rows in plane 0 and 4 in the others.
            const int half = frame.linesize[plane] * frame.height / (plane == 0 ? 2 : 4);
            std::memset(frame.data[plane], (index < total / 2 ? kRed : kBlue)[plane], half);
            std::memset(frame.data[plane] + half, kBlack[plane], half);
        }
        track.write(&frame);
    }
    track.write(nullptr);
}

}  // namespace

std::string writeMediaFile(const std::string& path, const MediaContent& content) {
    av_log_set_level(AV_LOG_QUIET);
    AVFormatContext* file = nullptr;
    check(avformat_alloc_output_context2(&file, nullptr, nullptr, path.c_str()));

    Track sound(file, file->oformat->audio_codec);
    sound.codec->sample_fmt = sound.codec->codec->sample_fmts[0];
    sound.codec->sample_rate = kSampleRate;
    sound.codec->time_base = {1, kSampleRate};
    av_channel_layout_default(&sound.codec->ch_layout, content.channels);
    sound.open();

    // Without `open` this adds no stream, so a file without pictures holds sound alone.
    Track pictures(file, AV_CODEC_ID_MPEG4);
    pictures.codec->pix_fmt = AV_PIX_FMT_YUV420P;
    pictures.codec->width = 34;
    pictures.codec->height = 16;
    pictures.codec->time_base = {1, kPicturesPerSecond};
    if (content.pictures) pictures.open();

    check(avio_open(&file->pb, path.c_str(), AVIO_FLAG_WRITE));
    check(avformat_write_header(file, nullptr));
    writeSound(sound, content);
    if (content.pictures) writePictures(pictures, content);
    check(av_write_trailer(file));
    avio_closep(&file->pb);
    avformat_free_context(file);
    return path;
}

}  // namespace engine::test
