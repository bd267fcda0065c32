#pragma once

#include <cstdint>
#include <memory>
#include <stop_token>
#include <string>
#include <vector>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
struct SwrContext;
struct SwsContext;

namespace engine {

/// Where a sound or a film is read from.
struct MediaSource {
    enum class Kind {
        File,  ///< A full path, which is never taken for a URL.
        Url,   ///< http, https or file.
    };

    /// The location as a log line may show it: a URL without its query, which may hold an access token.
    std::string shown() const { return kind == Kind::Url ? location.substr(0, location.find('?')) : location; }

    std::string location;
    Kind kind = Kind::File;
};

/// One picture of a film.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  ///< Rows from the top, without padding.
    double time = 0;                 ///< When it is due, in seconds.
};

/// Decodes one track of a sound or film. Its calls block, so a source on the network wants a thread of its own.
class MediaDecoder {
public:
    enum class Track { Sound, Pictures };

    /// Null when the source cannot be read or has no such track. A stop ends this and every later wait.
    static std::unique_ptr<MediaDecoder> open(const MediaSource& source, Track track, std::stop_token stop = {});

    /// Of the whole source, in seconds; 0 when it does not say.
    double duration() const;
    /// What is read next is what belongs at that time.
    void seekTo(double seconds);

    int sampleRate() const { return _sampleRate; }
    /// 1 or 2; more are mixed down.
    int channels() const { return _channels; }
    /// The time of the next sample.
    double position() const { return _position; }
    /// Replaces `samples` with at least that much interleaved sound, or with all that is left.
    void readSound(std::vector<std::int16_t>& samples, double seconds);

    /// False at the end. Reuses the picture's storage.
    bool readPicture(Picture& picture);

private:
    struct Free {
        void operator()(AVFormatContext*) const;
        void operator()(AVCodecContext*) const;
        void operator()(AVPacket*) const;
        void operator()(AVFrame*) const;
        void operator()(SwrContext*) const;
        void operator()(SwsContext*) const;
    };
    template <class T>
    using Owned = std::unique_ptr<T, Free>;

    explicit MediaDecoder(std::stop_token stop) : _stop(std::move(stop)) {}

    bool openContainer(const MediaSource& source);
    bool openTrack(Track track);
    bool decodeFrame();
    double startTime() const;
    double frameTime() const;
    bool appendFrame(std::vector<std::int16_t>& samples);

    std::stop_token _stop;
    Owned<AVFormatContext> _container;
    AVStream* _stream = nullptr;
    Owned<AVCodecContext> _codec;
    Owned<AVPacket> _packet;
    Owned<AVFrame> _frame;
    Owned<SwrContext> _resampler;
    Owned<SwsContext> _scaler;
    int _sampleRate = 0;
    int _channels = 0;
    double _position = 0;
    bool _catchingUp = false;  ///< A seek lands early; what precedes `_position` is dropped.
};

}  // namespace engine
