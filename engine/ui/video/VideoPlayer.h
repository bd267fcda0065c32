#pragma once

#include <deque>
#include <memory>

#include "engine/platform/media/MoviePlayer.h"
#include "engine/ui/Widget.h"

namespace engine {
class EventListener;
class LayerColor;
class Sprite;
}  // namespace engine

namespace engine::experimental::ui {

/// Plays a film from a file or the network. The picture lies over the rest of the scene, upright between the widget's
/// lower-left and upper-right corners. Events come with the frames that follow a command.
class VideoPlayer : public engine::ui::Widget {
public:
    using EventType = MoviePlayer::Event;
    using Callback = std::function<void(Ref* sender, EventType type)>;

    static VideoPlayer* create() { return makeInitialized<VideoPlayer>(); }

    VideoPlayer();
    ~VideoPlayer() override;

    // Both getters answer whichever was set last

    const std::string& getFileName() const { return _source; }
    void setFileName(const std::string& name) { setSource(name, MediaSource::Kind::File); }
    const std::string& getURL() const { return _source; }
    void setURL(const std::string& url) { setSource(url, MediaSource::Kind::Url); }

    void play();
    /// These two hold only the film, so that a touch on the widget can still resume it. Leaving and entering the scene
    /// hold the film and the node.
    void pause() override;
    void resume() override;
    void stop();
    void seekTo(float seconds);
    /// Whether the last event said so.
    bool isPlaying() const { return _playing; }

    bool isKeepAspectRatioEnabled() const { return _keepAspectRatio; }
    void setKeepAspectRatioEnabled(bool enabled) { _keepAspectRatio = enabled; }
    bool isFullScreenEnabled() const { return _fullScreen; }
    /// Lasts as long as the source, and is ignored without one.
    void setFullScreenEnabled(bool enabled) { _fullScreen = enabled && _movie; }

    void addEventListener(const Callback& callback) { _callback = callback; }
    void onPlayEvent(int event);

    void onEnter() override;
    void onExit() override;
    using Widget::draw;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

protected:
    Widget* createCloneInstance() override { return create(); }
    void copyClassProperties(Widget* model) override;

private:
    void setSource(const std::string& source, MediaSource::Kind kind);
    void advance();
    void show(const Picture& picture);
    Rect screenFrame() const;

    std::unique_ptr<MoviePlayer> _movie;
    RefPtr<EventListener> _frameListener;  ///< Unlike an update, it also runs while the widget is out of the scene.
    RefPtr<Sprite> _picture;
    RefPtr<LayerColor> _backdrop;
    Callback _callback;
    std::deque<EventType> _pendingEvents;  ///< A handler that changes the source drops those of the old one.
    std::string _source;
    MediaSource::Kind _sourceKind = MediaSource::Kind::File;
    bool _playing = false;
    bool _keepAspectRatio = false;
    bool _fullScreen = false;
};

}  // namespace engine::experimental::ui
