/*
 * Saves the window's pixels to an image file once a frame has been drawn. Requests gather in one
 * queue, whose single render command serves them all when the renderer reaches it. Each request
 * then reads the back buffer, writes its file and reports success and the full path to its
 * callback, on failure too.
 */
#include "engine/scene/ScreenCapture.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

#include "engine/foundation/FileUtils.h"
#include "engine/foundation/NumberCast.h"
#include "engine/main-loop/Director.h"
#include "engine/main-loop/GLView.h"
#include "engine/main-loop/Scheduler.h"
#include "engine/platform/GL.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/commands/CustomCommand.h"
#include "engine/renderer/images/Image.h"

namespace engine::utils {
namespace {

/// The requests that wait for a render pass, and the one command that serves them all.
class CaptureQueue {
public:
    CaptureQueue() {
        // The highest global order places the command after the ordinary drawing of the pass, so
        // the picture is complete.
        _command.init(std::numeric_limits<float>::max());
        _command.func = [this] {
            // The list is emptied before the loop, so a callback may ask for another capture
            // without disturbing the iteration.
            for (const auto& [callback, fileName] : std::exchange(_requests, {})) {
                onCaptureScreen(callback, fileName);
            }
        };
    }

    void add(CaptureCallback callback, const std::string& fileName) {
        Director* director = Director::getInstance();
        // Callbacks may hold script functions, which must not outlive the engine.
        director->addHook(Director::Hook::Shutdown, this, [this] { _requests.clear(); });
        _requests.emplace_back(std::move(callback), fileName);
        // Asked from inside a pass, the command may have run already; it then takes the next frame.
        if (_command.isQueued()) director->getScheduler()->performFunctionInMainThread([this] { submit(); });
        submit();
    }

private:
    void submit() {
        // One command object serves every request, so it is not added again while it is queued.
        // The list may also be empty by now, if a deferred call comes after the requests were
        // served or cleared.
        if (!_requests.empty() && !_command.isQueued()) Director::getInstance()->getRenderer()->addCommand(&_command);
    }

    std::vector<std::pair<CaptureCallback, std::string>> _requests;
    CustomCommand _command;
};

bool saveBackBuffer(const std::string& path) {
    const GLView* view = Director::getInstance()->getOpenGLView();
    // Frame size times zoom gives the window's pixels: 960 x 640 at zoom 0.5 is read as 480 x 320.
    const Size window = view ? view->getFrameSize() * view->getFrameZoomFactor() : Size::ZERO;
    const int width = numberCast<int>(window.width);
    const int height = numberCast<int>(window.height);
    GLint largest[2] = {};
    if (view) glGetIntegerv(GL_MAX_VIEWPORT_DIMS, largest);
    // Without a view both sizes are zero, so this returns before any GL call.
    if (width <= 0 || height <= 0 || width > largest[0] || height > largest[1]) return false;

    const size_t rowBytes = size_t{4} * width;
    std::vector<uint8_t> pixels(rowBytes * height);
    // Rows must be packed without gaps to match rowBytes: under an alignment of 8, a row of 3
    // pixels would take 16 bytes, not 12.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL starts at the bottom row, image files at the top.
    for (int row = 0; row < height / 2; ++row) {
        // Swaps rows from both ends inwards: with height 5, rows 0 and 4, then 1 and 3, while row
        // 2 stays.
        uint8_t* upper = &pixels[row * rowBytes];
        std::swap_ranges(upper, upper + rowBytes, &pixels[(height - 1 - row) * rowBytes]);
    }

    const auto image = makeRef<Image>();
    return image->initWithRawData(pixels.data(), pixels.size(), width, height, 8) && image->saveToFile(path, true);
}

}  // namespace

void captureScreen(CaptureCallback callback, const std::string& fileName) {
    // Lives on between calls, since the command and its lambda, which holds the queue's address,
    // are used after this function returns.
    static CaptureQueue queue;
    queue.add(std::move(callback), fileName);
}

void onCaptureScreen(const CaptureCallback& callback, const std::string& fileName) {
    const FileUtils* files = FileUtils::getInstance();
    const std::string path = files->isAbsolutePath(fileName) ? fileName : files->getWritablePath() + fileName;
    const bool saved = saveBackBuffer(path);
    if (callback) callback(saved, path);
}

}  // namespace engine::utils
