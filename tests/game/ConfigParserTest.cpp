/*
 * Checks how the start-up settings are read from config.json and how the entry script named there
 * is turned into a path. Each case writes a file through the fixture's read, which gives back a
 * freshly filled parser, and compares its getters with the expected values. For the entry script
 * the log is captured too, because a refusal shows itself as an empty path together with one line
 * that tells the reason.
 */
#include "game/services/ConfigParser.h"

#include <gmock/gmock.h>

#include <fstream>

#include "engine/foundation/FileUtils.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/files/AppFolders.h"
#include "tests/support/EngineTest.h"

namespace {

using engine::FileUtils;
using engine::Size;

class ConfigParserTest : public engine::test::EngineTest {
protected:
    // The folder is put before the file name as it is, so it has to end with a separator. The file
    // stays behind after the call, which lets a later read find it.
    ConfigParser read(std::string_view text, const std::string& folder = "") {
        writeFile(folder + "config.json", text);
        ConfigParser parser;
        parser.readConfig();
        return parser;
    }
};

TEST_F(ConfigParserTest, TakesEverySetting) {
    // The size comes back with the longer side first, 1136 x 640, although the width is given as
    // 640. An upload port of 0 gives the default 6020, and the screen size without a title is left
    // out.
    const ConfigParser config = read(R"({
        "init_cfg": {"width": 640, "height": 1136, "name": "Game", "isLandscape": false, "entry": "go.lua",
                     "consolePort": 7000, "uploadPort": 0, "isWindowTop": true},
        "simulator_screen_size": [{"width": 1, "height": 2}, {"title": "Phone", "width": 3, "height": 4}]})");
    EXPECT_EQ(config.viewSize(), Size(1136, 640));
    EXPECT_EQ(config.viewName() + " " + config.entryScript(), "Game go.lua");
    EXPECT_TRUE(!config.isLandscape() && config.isWindowTop());
    EXPECT_EQ(std::pair(config.consolePort(), config.uploadPort()), std::pair(7000, 6020));
    ASSERT_EQ(config.screenSizes().size(), 1u);
    EXPECT_EQ(config.screenSizes()[0].height, 4);
}

TEST_F(ConfigParserTest, BrokenSettingsLeaveTheDefaults) {
    // A setting of the wrong type is not converted, so "8" is no width, and a width without a
    // height changes nothing. The file that is cut off inside a name must not leave part of that
    // name behind.
    for (const char* text : {"", "[]", R"({"init_cfg": {"name": "cut)", R"({"init_cfg": {"width": 800}})",
                             R"({"init_cfg": {"width": "8", "height": -1, "isLandscape": "no", "name": 1}})"}) {
        const ConfigParser config = read(text);
        EXPECT_EQ(config.viewSize(), Size(960, 640)) << text;
        EXPECT_EQ(config.viewName(), "morvel") << text;
        EXPECT_TRUE(config.isLandscape()) << text;
    }
}

TEST_F(ConfigParserTest, AnUpdatedFileWinsOverTheBundles) {
    FileUtils* files = FileUtils::getInstance();
    const auto searchPaths = files->getSearchPaths();
    // Leaves a config in the bundle for the next read to compete with.
    read(R"({"init_cfg": {"name": "shipped"}})");
    EXPECT_EQ(read(R"({"init_cfg": {"name": "updated"}})", files->getWritablePath()).viewName(), "updated");
    // Looking into the writable folder first must not leave that folder in the shared search
    // paths.
    EXPECT_EQ(files->getSearchPaths(), searchPaths);
}

TEST_F(ConfigParserTest, TheEntryScriptIsFoundInsideTheBundleOrTheWritableFolderOnly) {
    namespace fs = std::filesystem;
    const fs::path outside = bundlePath().parent_path() / "outside.lua";
    std::ofstream(outside) << "ran = true";
    writeFile("src/main.lua", "");
    const std::string updated = FileUtils::getInstance()->getWritablePath() + "updated.lua";
    std::ofstream(updated) << "";
    // One link leads out of both folders and the other into the writable one. The place a link
    // ends at decides, so the two are treated differently.
    fs::create_symlink(outside, bundlePath() / "link.lua");
    fs::create_symlink(updated, bundlePath() / "inside.lua");

    std::string log;
    // The sink refers to the local log, so the previous one must be put back before this test
    // returns. An ASSERT in the loop below would skip that.
    const engine::LogSink previous = engine::setLogSink([&](std::string_view line) { log += line; });
    // Each refusal is one line that names the program, as its other start-up messages do.
    const std::string refused = "lantern: the entry script ";
    // An absolute name is refused even for the file that inside.lua reaches through its link,
    // since the name is judged by itself. The doubled backslashes leave the escape to the JSON
    // parser: the script's name then holds a real line break or zero byte, which the log must show
    // escaped to stay on one line. Cut at its zero byte, the name would match the existing
    // src/main.lua.
    const struct {
        std::string entry;
        std::optional<std::string> path;
        std::string logged;
    } cases[] = {
        {"src/main.lua", writeFile("src/main.lua", ""), ""},
        {"inside.lua", (bundlePath() / "inside.lua").string(), ""},
        {updated, std::nullopt, refused + updated + " is not run: its name leads out of the bundle\n"},
        {"missing.lua", std::nullopt,
         refused + "missing.lua is not found in the bundle " + engine::AppFolders::current().bundle.string() + "\n"},
        {"a\\nmissing.lua", std::nullopt,
         refused + "a\\nmissing.lua is not found in the bundle " + engine::AppFolders::current().bundle.string() +
             "\n"},
        {"../outside.lua", std::nullopt, refused + "../outside.lua is not run: its name leads out of the bundle\n"},
        {"/etc/hostname", std::nullopt, refused + "/etc/hostname is not run: its name leads out of the bundle\n"},
        {"", std::nullopt, refused + " is not run: its name is empty\n"},
        {"src/main.lua\\u0000../x", std::nullopt,
         refused + "src/main.lua\\x00../x is not run: its name holds a zero byte\n"},
        {"link.lua", std::nullopt,
         refused + "link.lua is not run: a link leads it out of the bundle and the writable folder\n"},
        {"src", std::nullopt, refused + "src is not run: " + (bundlePath() / "src").string() + " is a folder\n"},
    };
    for (const auto& [entry, path, logged] : cases) {
        log.clear();
        const std::string quoted = "\"" + entry + "\"";
        const ConfigParser config = read(R"({"init_cfg": {"entry": )" + quoted + "}}");
        EXPECT_EQ(config.entryScriptPath(), path) << entry;
        EXPECT_EQ(log, logged) << entry;
    }
    engine::setLogSink(previous);
}

}  // namespace
