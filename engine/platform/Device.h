#pragma once

#include <string>

#include "engine/foundation/Data.h"

namespace engine {

struct FontDefinition;

/// The few services that the engine asks of the machine itself.
class Device {
public:
    Device() = delete;

    static int getDPI();
    static void setKeepScreenOn(bool on);

    /// Readings arrive as acceleration events. A machine without the sensor accepts both calls and sends nothing.
    static void setAccelerometerEnabled(bool enabled);
    static void setAccelerometerInterval(float seconds);

    /// The language of the user's locale, such as "pt" for "pt_BR.UTF-8"; "en" when the locale names none.
    static std::string getPreferredLanguage();
    /// Hands the address to the desktop. False when it is not a URL or nothing could be started.
    static bool openURL(const std::string& url);

    /// Draws text with a system font as premultiplied RGBA, rows from the top. On failure the result is empty and the
    /// outputs are untouched. The low four bits of `alignment` are 1 left, 2 right or 3 centre; the next four are
    /// 1 top, 2 bottom or 3 centre.
    static Data getTextureDataForText(const char* text, const FontDefinition& definition, int alignment, int& width,
                                      int& height, bool& hasPremultipliedAlpha);
};

}  // namespace engine
