#pragma once

#include <functional>
#include <string>

namespace engine::utils {

using CaptureCallback = std::function<void(bool saved, const std::string& path)>;

/// Saves the window at the end of the next render pass, as PNG or JPEG according to the name. A relative name lands
/// in the writable folder. The callback may be empty.
void captureScreen(CaptureCallback callback, const std::string& fileName);

/// The capture itself, of what the back buffer holds now.
void onCaptureScreen(const CaptureCallback& callback, const std::string& fileName);

}  // namespace engine::utils
