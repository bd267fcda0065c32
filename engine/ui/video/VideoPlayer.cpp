/*
 * Turns the pictures and events of a movie into a sprite drawn over the scene and calls to one
 * handler. Setting a source builds the movie and, the first time, a listener that runs after each
 * director update. Each such frame moves the movie on, uploads a new picture if there is one, then
 * delivers the events gathered so far. Drawing happens separately and only places the latest
 * picture, so commands given without a source do nothing.
 */
#include "engine/ui/video/VideoPlayer.h"

#include <algorithm>
#include <limits>

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerCustom.h"
#include "engine/foundation/Configuration.h"
#include "engine/foundation/FileUtils.h"
#include "engine/foundation/Refusal.h"
#include "engine/foundation/StringUtils.h"
#include "engine/main-loop/Director.h"
#include "engine/renderer/textures/Texture2D.h"
#include "engine/scene/layers/LayerColor.h"
#include "engine/scene/sprites/Sprite.h"

namespace engine::experimental::ui {
namespace {

constexpr float kAboveEverything = std::numeric_limits<float>::max();

}  // namespace

VideoPlayer::VideoPlayer() : _backdrop(LayerColor::create(Color4B::BLACK)) {}

VideoPlayer::~VideoPlayer() {
    // The listener's lambda holds a bare pointer to this widget, so it must not outlast it.
    if (_frameListener) _eventDispatcher->removeEventListener(_frameListener);
}

void VideoPlayer::setSource(const std::string& source, MediaSource::Kind kind) {
    _source = source;
    _sourceKind = kind;
    // Whatever belongs to the old source goes first, so an empty source leaves the widget without
    // film, picture, undelivered events or full screen.
    _playing = _fullScreen = false;
    _picture.reset();
    _movie.reset();
    _pendingEvents.clear();
    if (source.empty()) return;

    const bool isFile = kind == MediaSource::Kind::File;
    _movie = std::make_unique<MoviePlayer>(
        MediaSource{isFile ? FileUtils::getInstance()->fullPathForFilename(source) : source, kind});
    // One listener serves all later sources, since advance() looks up the current movie each time.
    if (_frameListener) return;
    _frameListener =
        _eventDispatcher->addCustomEventListener(Director::kAfterUpdateEvent, [this](EventCustom*) { advance(); });
}

void VideoPlayer::play() {
    if (_movie) _movie->play();
}

void VideoPlayer::pause() {
    if (_movie) _movie->pause();
}

void VideoPlayer::resume() {
    if (_movie) _movie->resume();
}

void VideoPlayer::stop() {
    if (_movie) _movie->stop();
}

void VideoPlayer::seekTo(float seconds) {
    if (_movie) _movie->seekTo(seconds);
}

void VideoPlayer::onEnter() {
    // Qualified, because the override in this class reaches only the film and would leave the node
    // paused.
    Widget::resume();
    Widget::onEnter();
}

void VideoPlayer::onExit() {
    Widget::pause();
    Widget::onExit();
}

void VideoPlayer::onPlayEvent(int event) {
    const auto type = static_cast<EventType>(event);
    // Any event other than Playing clears the flag.
    _playing = type == EventType::Playing;
    // The handler may release the widget or set another handler, so both the widget and the
    // running callback are held until it returns.
    const RefPtr<VideoPlayer> self(this);
    if (const Callback callback = _callback) callback(this, type);
}

void VideoPlayer::advance() {
    // The listener stays registered after the source is emptied, so there may be no movie.
    if (!_movie) return;
    const RefPtr<VideoPlayer> self(this);
    if (_movie->update(Director::getInstance()->getDeltaTime())) show(_movie->picture());

    // Taken first: what a handler sets off belongs to the next frame, or one that always does would never let go.
    while (const auto event = _movie->nextEvent()) {
        _pendingEvents.push_back(*event);
    }
    while (!_pendingEvents.empty()) {
        // Taken off before the call, since a handler that sets a new source clears the queue, and
        // a pop afterwards would hit an empty one.
        const EventType event = _pendingEvents.front();
        _pendingEvents.pop_front();
        onPlayEvent(static_cast<int>(event));
    }
}

void VideoPlayer::show(const Picture& picture) {
    Texture2D* shown = _picture ? _picture->getTexture() : nullptr;
    // Pictures of an unchanged size reuse the texture; a step from 640 x 360 to 1280 x 720 builds
    // a new texture and sprite below.
    if (shown && shown->getPixelsWide() == picture.width && shown->getPixelsHigh() == picture.height) {
        shown->updateWithData(picture.rgba.data(), 0, 0, picture.width, picture.height);
        return;
    }
    // The film plays on, and its sound with it, with nothing to show.
    if (const int largest = Configuration::getInstance()->getMaxTextureSize();
        std::max(picture.width, picture.height) > largest) {
        _picture = nullptr;
        logLeftOut("Film", MediaSource{_source, _sourceKind}.shown(),
                   StringUtils::format("its pictures, of %d x %d pixels, are not shown: the largest texture of this GL "
                                       "is %d x %d",
                                       picture.width, picture.height, largest, largest));
        return;
    }
    const auto texture = makeRef<Texture2D>();
    const bool loaded =
        picture.width > 0 && texture->initWithData(picture.rgba.data(), std::ssize(picture.rgba), PixelFormat::RGBA8888,
                                                   picture.width, picture.height);
    _picture = loaded ? Sprite::createWithTexture(texture) : nullptr;
}

Rect VideoPlayer::screenFrame() const {
    const Director& director = *Director::getInstance();
    if (_fullScreen) return {director.getVisibleOrigin(), director.getVisibleSize()};
    const Vec2 from = convertToWorldSpace(Vec2::ZERO);
    const Vec2 to = convertToWorldSpace({_contentSize.width, _contentSize.height});
    // Minimum and absolute difference keep the size positive when the widget is flipped: corners
    // (300, 200) and (100, 50) give origin (100, 50) and size 200 x 150.
    return {std::min(from.x, to.x), std::min(from.y, to.y), std::abs(to.x - from.x), std::abs(to.y - from.y)};
}

void VideoPlayer::draw(Renderer* renderer, const Mat4&, uint32_t) {
    if (!_picture) return;
    const auto overlay = [&](Node& node) {
        node.setGlobalZOrder(kAboveEverything);
        node.setCameraMask(getCameraMask());
        // The identity transform fits because screenFrame() already answers in world coordinates;
        // the widget's own transform would count twice.
        node.visit(renderer, Mat4::IDENTITY, 0);
    };

    const Rect frame = screenFrame();
    if (_fullScreen) {
        _backdrop->setPosition(frame.origin);
        _backdrop->setContentSize(frame.size);
        overlay(*_backdrop);
    }
    const Size& natural = _picture->getContentSize();
    Vec2 scale(frame.size.width / natural.width, frame.size.height / natural.height);
    // The smaller factor fits the whole picture: 640 x 360 in a 320 x 320 frame gives 0.5 and
    // 0.89, so it is shown at 320 x 180, centred.
    if (_keepAspectRatio) scale.x = scale.y = std::min(scale.x, scale.y);
    _picture->setScale(scale.x, scale.y);
    _picture->setPosition(frame.getMidX(), frame.getMidY());
    overlay(*_picture);
}

void VideoPlayer::copyClassProperties(Widget* model) {
    const auto* player = dynamic_cast<VideoPlayer*>(model);
    if (!player) return;
    setSource(player->_source, player->_sourceKind);
    _keepAspectRatio = player->_keepAspectRatio;
    _callback = player->_callback;
    // Copied after setSource(), which clears the flag. Full screen is not copied, so the copy
    // starts without it.
    _playing = player->_playing;
    if (_playing) play();
}

}  // namespace engine::experimental::ui
