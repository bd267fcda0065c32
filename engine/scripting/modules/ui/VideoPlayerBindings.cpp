/*
 * Registers the video player on the module it is given, with ui::Widget as its base, so bindWidget
 * has to run before it, as it does in registerUI.
 */
#include "engine/scripting/modules/ui/UIBindings.h"
#include "engine/ui/video/VideoPlayer.h"

namespace engine::lua {

void bindVideoPlayer(const Module& ccexp) {
    using experimental::ui::VideoPlayer;
    // No constructor is bound, unlike for the text and scrolling widgets; this chain offers create
    // as the way to get a player. The listener goes through setEventHandler with
    // VideoPlayer::Callback and takes the shared kStaticCountText instead of a message of its own.
    Class<VideoPlayer, ui::Widget>(ccexp, "VideoPlayer")
        .function("create", &VideoPlayer::create)
        .method("getFileName", &VideoPlayer::getFileName)
        .method("setFileName", &VideoPlayer::setFileName)
        .method("getURL", &VideoPlayer::getURL)
        .method("setURL", &VideoPlayer::setURL)
        .method("play", &VideoPlayer::play)
        .method("pause", &VideoPlayer::pause)
        .method("resume", &VideoPlayer::resume)
        .method("stop", &VideoPlayer::stop)
        .method("seekTo", &VideoPlayer::seekTo)
        .method("isPlaying", &VideoPlayer::isPlaying)
        .method("isKeepAspectRatioEnabled", &VideoPlayer::isKeepAspectRatioEnabled)
        .method("setKeepAspectRatioEnabled", &VideoPlayer::setKeepAspectRatioEnabled)
        .method("isFullScreenEnabled", &VideoPlayer::isFullScreenEnabled)
        .method("setFullScreenEnabled", &VideoPlayer::setFullScreenEnabled)
        .method("onPlayEvent", &VideoPlayer::onPlayEvent)
        .method("addEventListener", &setEventHandler<VideoPlayer>, countText(kStaticCountText));
}

}  // namespace engine::lua
