/*
 * Checks, with a script put in PATH in place of the desktop's opener, that an address arrives
 * there unchanged and that unusable ones are refused, and that accelerometer readings turn with
 * the picture.
 */
#include "engine/platform/Device.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "engine/platform/Accelerometer.h"
#include "tests/support/TemporaryFolder.h"

namespace engine::test {
namespace {

TEST(DeviceTest, AURLReachesTheDesktopAsOneArgument) {
    const TemporaryFolder folder;
    const std::string searchPath = std::getenv("PATH");
    setenv("PATH", folder.path().c_str(), true);
    const std::string url = "https://example.com/?q=$(id);`id`&'\"*";
    EXPECT_FALSE(Device::openURL(url));

    const std::string opener = folder.path() / "xdg-open";
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s %s' $# \"$1\" > \"$0.pipe\"\n";
    chmod(opener.c_str(), 0700);
    // Opening a pipe for reading waits for a writer, so the test needs no delay if the script is
    // still running when openURL returns.
    mkfifo((opener + ".pipe").c_str(), 0600);
    for (const char* notAURL : {"", "--help", "/bin/sh", "-x:y", ":", "http://a b"}) {
        EXPECT_FALSE(Device::openURL(notAURL)) << notAURL;
    }
    const bool opened = Device::openURL(url);
    setenv("PATH", searchPath.c_str(), true);

    // If no script was started, the read below would wait for ever.
    ASSERT_TRUE(opened);
    std::string arguments;
    std::getline(std::ifstream(opener + ".pipe"), arguments);
    EXPECT_EQ(arguments, "1 " + url);
}

TEST(DeviceTest, ReadingsTurnWithThePicture) {
    using enum Accelerometer::Orientation;
    for (auto [orientation, x, y] : {std::tuple{Portrait, 0.1, -0.9},
                                     {LandscapeRight, 0.9, 0.1},
                                     {LandscapeLeft, -0.9, -0.1},
                                     {PortraitUpsideDown, 0.9, -0.1}}) {
        // Landscape right maps (x, y) to (-y, x), so (0.1, -0.9) becomes (0.9, 0.1), while z stays
        // as it is.
        const AccelerometerReading turned = Accelerometer::turn({0.1, -0.9, 0.2, 5}, orientation);
        EXPECT_EQ(std::tuple(turned.x, turned.y, turned.z), std::tuple(x, y, 0.2));
    }
}

}  // namespace
}  // namespace engine::test
