#include "game/services/ConfigParser.h"

#include "engine/foundation/FileUtils.h"
#include "tests/support/EngineTest.h"

namespace {

using engine::FileUtils;
using engine::Size;

class ConfigParserTest : public engine::test::EngineTest {
protected:
    ConfigParser read(std::string_view text, const std::string& folder = "") {
        writeFile(folder + "config.json", text);
        ConfigParser parser;
        parser.readConfig();
        return parser;
    }
};

TEST_F(ConfigParserTest, TakesEverySetting) {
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
    read(R"({"init_cfg": {"name": "shipped"}})");
    EXPECT_EQ(read(R"({"init_cfg": {"name": "updated"}})", files->getWritablePath()).viewName(), "updated");
    EXPECT_EQ(files->getSearchPaths(), searchPaths);
}

}  // namespace
