/*
 * Checks how the sprite frame cache turns sheets into named frames and when it lets them go. Small
 * sheets are built in code, written as files or handed over as text, then loaded and looked up by
 * name. The cache is the one shared instance, so what a test has loaded stays in it until that
 * test removes it, and several tests rely on this order of loading, removing and loading again.
 * Textures come from the director's cache, which lets a test compare a frame's texture with the
 * one loaded under a file name.
 */
#include <gtest/gtest.h>

#include "engine/foundation/files/PropertyList.h"
#include "engine/renderer/textures/SpriteFrameCache.h"
#include "engine/renderer/textures/Texture2D.h"
#include "engine/renderer/textures/TextureCache.h"
#include "tests/renderer/images/ImageFiles.h"
#include "tests/support/EngineTest.h"
#include "tests/support/LogCapture.h"

namespace engine::test {
namespace {

/// A sheet stores numbers and flags as text just as well.
Value entry(std::initializer_list<std::pair<const char*, const char*>> fields) {
    // With no fields the result is still a dictionary, though an empty one. That is enough where a
    // test asks merely whether a frame of some name exists.
    ValueMap map;
    for (const auto& [key, text] : fields) {
        map[key] = text;
    }
    return Value(map);
}

// Gives the text of a sheet, for a file or for addSpriteFramesWithFileContent. Tests that pass no
// texture name rely on the image beside the sheet with the same stem: art/one.plist goes with
// art/one.png.
std::string sheetText(int format, const ValueMap& frames, const char* textureName = "") {
    const ValueMap metadata = {{"format", Value(format)}, {"textureFileName", Value(textureName)}};
    return serializePropertyList({{"frames", Value(frames)}, {"metadata", Value(metadata)}});
}

class SpriteFrameTest : public EngineTest {
protected:
    // Leaves two sheets of two frames on disk, unread. The frame names contain the path, as in
    // art/one1 and art/two1, so the two sheets never compete for a name.
    SpriteFrameTest() {
        // Taking the literals as std::string lets + join the endings to them.
        for (const std::string name : {"art/one", "art/two"}) {
            writeFile(name + ".png", asText(solidPng(2, 2, Color4B::RED)));
            writeFile(name + ".plist", sheetText(0, {{name + "1", entry({})}, {name + "2", entry({})}}));
        }
    }

    // Loads the image if it is not cached yet. A test that must show an image is still unloaded
    // has to ask getTextureForKey instead.
    Texture2D* texture(const std::string& name) const { return director().getTextureCache()->addImage(name); }
    SpriteFrame* frame(const std::string& name) const { return cache.getSpriteFrameByName(name); }

    SpriteFrameCache& cache = *SpriteFrameCache::getInstance();
};

TEST_F(SpriteFrameTest, PointsAndPixelsDifferByTheContentScale) {
    director().setContentScaleFactor(2);
    SpriteFrame* made = SpriteFrame::create("art/one.png", Rect(5, 10, 32, 16));
    // Set in points, so at scale 2 the copy must report (2, 4) in pixels.
    made->setOffset(Vec2(1, 2));
    // This size does not reach the copy: clone is expected to report 32 x 16, the size of the
    // rectangle in points.
    made->setOriginalSize(Size(1, 1));

    const SpriteFrame* copy = made->clone();
    EXPECT_EQ(copy->getRectInPixels(), Rect(10, 20, 64, 32));
    EXPECT_EQ(copy->getRect(), Rect(5, 10, 32, 16));
    EXPECT_EQ(copy->getOffsetInPixels(), Vec2(2, 4));
    EXPECT_EQ(copy->getOriginalSize(), Size(32, 16));
    // Neither create nor clone may load the image; getTexture does so on first use. This check has
    // to stand before the next line, where both sides load it.
    EXPECT_FALSE(director().getTextureCache()->getTextureForKey("art/one.png"));
    EXPECT_EQ(copy->getTexture(), texture("art/one.png"));
}

// Spells one and the same frame in the keys of formats 0 to 3 and expects equal results from all,
// apart from the rotation.
TEST_F(SpriteFrameTest, ReadsAllFourSheetFormats) {
    LogCapture log;
    // Serves formats 1 and 2 alike. The flag "rotated" counts from format 2 on, so the same entry
    // gives an upright frame in format 1.
    const Value braced =
        entry({{"frame", "{{1,2},{3,4}}"}, {"offset", "{-5,6}"}, {"sourceSize", "{40,8}"}, {"rotated", "true"}});
    // The index is the format. Format 0 has a width of -40 that must come out as 40, so the sign
    // is dropped. In format 3 the size inside "textureRect" is ignored: 99 x 99 gives way to the 3
    // x 4 of "spriteSize".
    const Value entries[] = {
        entry({{"x", "1"},
               {"y", "2"},
               {"width", "3"},
               {"height", "4"},
               {"offsetX", "-5"},
               {"offsetY", "6"},
               {"originalWidth", "-40"},
               {"originalHeight", "8"}}),
        braced,
        braced,
        entry({{"textureRect", "{{1,2},{99,99}}"},
               {"spriteSize", "{3,4}"},
               {"spriteOffset", "{-5,6}"},
               {"spriteSourceSize", "{40,8}"},
               {"textureRotated", "true"}}),
    };
    for (int format = 0; format < 4; ++format) {
        SCOPED_TRACE(format);
        const std::string text = sheetText(format, {{"f", entries[format]}});
        // The texture is handed over here, so the sheet does not have to lead to one.
        cache.addSpriteFramesWithFileContent(text, texture("art/one.png"));
        ASSERT_TRUE(frame("f"));
        EXPECT_EQ(frame("f")->getRect(), Rect(1, 2, 3, 4));
        EXPECT_EQ(frame("f")->getOffset(), Vec2(-5, 6));
        EXPECT_EQ(frame("f")->getOriginalSize(), Size(40, 8));
        EXPECT_EQ(frame("f")->isRotated(), format >= 2);
        // All rounds use the name "f", and the first frame of a name wins. Without this removal
        // the later rounds would test the frame of format 0 again.
        cache.removeSpriteFramesFromFileContent(text);
    }
    // Sheets with all their keys must load without a word in the log.
    EXPECT_EQ(log.take(), std::vector<std::string>());
}

/// Frames as a tool for the phone's own views writes them, with keys of its own and no metadata.
constexpr const char* kForeignSheet = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
    <dict>
        <key>frames</key>
        <dict>
            <key>coin.png</key>
            <dict>
                <key>x</key><integer>0</integer><key>y</key><integer>0</integer>
                <key>w</key><integer>2</integer><key>h</key><integer>2</integer>
                <key>oX</key><integer>0</integer><key>oY</key><integer>0</integer>
                <key>oW</key><integer>2</integer><key>oH</key><integer>2</integer>
            </dict>
            <key>gem.png</key>
            <dict>
                <key>x</key><integer>2</integer><key>y</key><integer>0</integer>
                <key>w</key><integer>1</integer><key>h</key><integer>2</integer>
                <key>oX</key><integer>1</integer><key>oY</key><integer>0</integer>
                <key>oW</key><integer>2</integer><key>oH</key><integer>2</integer>
            </dict>
        </dict>
    </dict>
</plist>
)";

// A frame with missing keys is still added, with 0 for what is missing, and the sheet gets one
// line in the log however many of its frames are affected.
TEST_F(SpriteFrameTest, FramesThatLackTheKeysOfTheirFormatAreNamedOnceForEachSheet) {
    const Value sized = entry({{"frame", "{{0,0},{1,1}}"}, {"sourceSize", "{1,1}"}});
    // The rectangles show what is left when keys are missing. The frame gem.png has its x of 2 but
    // no "width" or "height", which gives (2, 0, 0, 0). Frame "d" has a size of 9 x 9 in its
    // "textureRect", but format 3 takes the size from the absent "spriteSize", which gives (1, 0,
    // 0, 0).
    const struct {
        std::string sheet;
        std::string text;
        std::string line;
        std::string frameName;
        Rect rect;
    } cases[] = {
        {"foreign.plist", kForeignSheet,
         R"(Sprite sheet "foreign.plist": all 2 of its frames lack the keys "width", "height", "offsetX", "offsetY", )"
         R"("originalWidth" and "originalHeight" of format 0 (it has no metadata), which are read as 0)",
         "gem.png", Rect(2, 0, 0, 0)},
        {"partly.plist",
         sheetText(2, {{"a", sized}, {"b", entry({{"frame", "{{0,0},{1,1}}"}, {"offset", "{0,0}"}})}, {"c", sized}}),
         R"(Sprite sheet "partly.plist": 1 of its 3 frames lacks the key "sourceSize" of format 2, which is read )"
         R"(as 0)",
         "b", Rect(0, 0, 1, 1)},
        // A name from outside stays on its line.
        {"odd\nsheet.plist", sheetText(3, {{"d", entry({{"textureRect", "{{1,0},{9,9}}"}})}}),
         R"(Sprite sheet "odd\nsheet.plist": its frame lacks the keys "spriteSize", "spriteOffset" and )"
         R"("spriteSourceSize" of format 3, which are read as 0)",
         "d", Rect(1, 0, 0, 0)},
    };
    for (const auto& [sheet, text, line, frameName, rect] : cases) {
        SCOPED_TRACE(sheet);
        writeFile(sheet, text);
        // The sheet needs an image of its own stem, foreign.png for foreign.plist, or no frames
        // would be added.
        writeFile(sheet.substr(0, sheet.find('.')) + ".png", asText(solidPng(3, 2, Color4B::RED)));
        // Begun after the files are written, so that it holds the lines of the loading alone.
        LogCapture log;
        cache.addSpriteFramesWithFile(sheet);
        EXPECT_EQ(log.take(), std::vector{line});

        // Read again, the sheet gives the same frames, and its line is not repeated.
        cache.removeSpriteFrames();
        cache.addSpriteFramesWithFile(sheet);
        EXPECT_EQ(log.take(), std::vector<std::string>());
        ASSERT_TRUE(frame(frameName));
        EXPECT_EQ(frame(frameName)->getRect(), rect);
    }
}

TEST_F(SpriteFrameTest, TheFirstFrameOfANameWinsAndTexturesLieBesideTheirSheet) {
    // This sheet claims a name that art/one.plist has too, and calls its texture "two.png". That
    // name is looked up from the sheet's own directory, which leads to art/two.png.
    writeFile("art/named.plist", sheetText(0, {{"art/one1", entry({})}, {"own", entry({})}}, "two.png"));
    // The order decides the outcome: art/one1 must keep the texture of the sheet loaded first.
    cache.addSpriteFramesWithFile("art/one.plist");
    cache.addSpriteFramesWithFile("art/named.plist");
    EXPECT_EQ(frame("art/one1")->getTexture(), texture("art/one.png"));
    EXPECT_EQ(frame("own")->getTexture(), texture("art/two.png"));
}

TEST_F(SpriteFrameTest, AliasesOutliveTheirFrame) {
    const ValueMap aliased = {{"aliases", Value(ValueVector{Value("a1"), Value("a2")})}};
    // A sheet may come without a texture; its frames can be found by name all the same.
    cache.addSpriteFramesWithFileContent(sheetText(3, {{"f", Value(aliased)}}), nullptr);
    ASSERT_TRUE(frame("a2"));
    EXPECT_EQ(frame("a2"), frame("f"));
    // Removing by an alias removes the frame it stands for, and with it the way there through "f"
    // and "a2".
    cache.removeSpriteFrameByName("a1");
    EXPECT_FALSE(frame("f") || frame("a2"));

    SpriteFrame* replacement = SpriteFrame::create("art/one.png", Rect());
    // The alias itself was kept, as a link from "a1" to the name "f". A new frame under "f" is
    // therefore found through it at once.
    cache.addSpriteFrame(replacement, "f");
    EXPECT_EQ(frame("a1"), replacement);
}

TEST_F(SpriteFrameTest, ASheetIsReadOnceUntilItsFramesAreRemoved) {
    // Each of these ways to remove frames must also make the cache forget that the sheet was
    // loaded, or the next load would be skipped. That holds even for the third, which takes away a
    // single frame and leaves art/one2 behind.
    const std::function<void()> removals[] = {
        [&] { cache.removeSpriteFrames(); },
        [&] { cache.removeUnusedSpriteFrames(); },
        [&] { cache.removeSpriteFrameByName("art/one1"); },
        [&] { cache.removeSpriteFramesFromFile("art/one.plist"); },
        [&] { cache.removeSpriteFramesFromTexture(texture("art/one.png")); },
    };
    cache.addSpriteFramesWithFile("art/one.plist");
    for (const auto& remove : removals) {
        remove();
        // The loop variable refers to an element of the array, so the difference of the addresses
        // is the index of the removal that failed.
        EXPECT_FALSE(frame("art/one1")) << &remove - removals;
        cache.addSpriteFramesWithFile("art/one.plist", "art/one.png");
        EXPECT_TRUE(frame("art/one1")) << &remove - removals;
    }
    // Nothing was removed since the last load, so the sheet still counts as loaded and its new
    // content is not read.
    writeFile("art/one.plist", sheetText(0, {{"late", entry({})}}));
    cache.addSpriteFramesWithFile("art/one.plist");
    EXPECT_FALSE(frame("late"));
}

TEST_F(SpriteFrameTest, OneFrameInUseKeepsAllOfItsTexture) {
    cache.addSpriteFramesWithFile("art/one.plist");
    cache.addSpriteFramesWithFile("art/two.plist");
    // Raises the reference count above the cache's own, which is what marks the frame as used.
    const RefPtr<SpriteFrame> held = frame("art/one1");
    cache.removeUnusedSpriteFrames();
    // Nobody holds art/one2, but it shares its texture with the held frame and so stays. No frame
    // of the other texture is held, so those go.
    EXPECT_TRUE(frame("art/one2"));
    EXPECT_FALSE(frame("art/two1"));
}

TEST_F(SpriteFrameTest, BadSheetsAddOnlyWhatIsSound) {
    // Format 4 is unknown, so nothing of this sheet is added.
    cache.addSpriteFramesWithFileContent(sheetText(4, {{"future", entry({})}}), nullptr);
    // Numbers where dictionaries belong must be passed over, not read as such.
    cache.addSpriteFramesWithFileContent(serializePropertyList({{"frames", Value(1)}, {"metadata", Value(2)}}),
                                         nullptr);
    // An entry that is text gives no frame. A list of aliases that is text costs only the alias:
    // "odd" is added, "x" is not.
    cache.addSpriteFramesWithFileContent(sheetText(3, {{"text", Value("x")}, {"odd", entry({{"aliases", "x"}})}}),
                                         nullptr);
    EXPECT_FALSE(frame("future") || frame("text") || frame("x"));
    EXPECT_TRUE(frame("odd"));

    // Without its texture a sheet does not count as loaded.
    const std::string sheet = writeFile("late.plist", sheetText(0, {{"late", entry({})}}));
    cache.addSpriteFramesWithFile(sheet);
    EXPECT_FALSE(frame("late"));
    // Had the failed attempt marked the sheet as loaded, the second call would do nothing and the
    // frame would stay missing.
    writeFile("late.png", asText(solidPng(1, 1, Color4B::RED)));
    cache.addSpriteFramesWithFile(sheet);
    EXPECT_TRUE(frame("late"));
}

}  // namespace
}  // namespace engine::test
