/*
 * Checks how rich text breaks into rows and where the pieces land. The tests push words and
 * fixed-size blocks as elements, have formatText lay them out, then read labels or node positions.
 */
#include "engine/text/Label.h"
#include "engine/ui/text/RichText.h"
#include "tests/ui/WidgetTest.h"

namespace engine::ui {
namespace {

using testing::ElementsAre;

struct RichTextTest : WidgetTest {
    static RichElement* words(const std::string& text) {
        return RichElementText::create(0, Color3B::RED, 255, text, "monospace", 20);
    }

    static Node* pushBlock(RichText& text, const Size& size) {
        Node* node = Node::create();
        node->setContentSize(size);
        text.pushBackElement(RichElementCustomNode::create(0, Color3B::RED, 255, node));
        return node;
    }

    static std::vector<std::string> pieces(RichText& text) {
        text.formatText();
        std::vector<std::string> found;
        // The container of the laid out pieces is found by its missing tag; blocks are not labels
        // and are skipped.
        for (Node* node : text.getProtectedChildByTag(Node::kNoTag)->getChildren()) {
            if (auto* label = dynamic_cast<Label*>(node)) found.push_back(label->getString());
        }
        return found;
    }
};

TEST_F(RichTextTest, TextIsCutBetweenCharactersAndAlwaysAdvances) {
    const float width = words("àbcdéfgh")->makeNode()->getContentSize().width;
    // Eight equally wide characters at 0.55 of their width leave room for 4.4, so four go on each
    // row.
    auto* text = add<RichText>(&scene(), {0, 0, width * 0.55f, 100});
    text->pushBackElement(words("àbcdéfgh"));
    EXPECT_THAT(pieces(*text), ElementsAre("àbcd", "éfgh"));

    // Nothing fits in zero width, yet a row must take at least one character or the layout would
    // never end.
    auto* narrow = add<RichText>(&scene(), {0, 0, 0, 100});
    pushBlock(*narrow, {50, 5});
    narrow->pushBackElement(words(""));
    narrow->pushBackElement(words("àb"));
    EXPECT_THAT(pieces(*narrow), ElementsAre("", "à", "b"));
}

TEST_F(RichTextTest, RowsHangFromTheTopAndNodesStandOnThem) {
    auto* text = add<RichText>(&scene(), {0, 0, 100, 100});
    text->setVerticalSpace(2);
    pushBlock(*text, {60, 20});
    text->pushBackElement(RichElementImage::create(0, Color3B::RED, 255, "missing.png"));
    Node* low = pushBlock(*text, {40, 10});
    Node* wide = pushBlock(*text, {120, 30});
    text->formatText();
    // 60 + 40 fills the first row, as the missing image takes no room. Rows sit at 100 - 20 - 2 =
    // 78 and 78 - 30 - 2 = 46.
    EXPECT_EQ(low->getPosition(), Vec2(60, 78));
    EXPECT_EQ(wide->getPosition(), Vec2(0, 46));
    EXPECT_EQ(wide->getColor(), Color3B::WHITE);

    text->ignoreContentAdaptWithSize(true);
    text->formatText();
    // Without wrapping, one row holds 60 + 40 + 120 = 220 points and is as high as its tallest
    // block.
    EXPECT_EQ(text->getContentSize(), Size(220, 30));
    EXPECT_EQ(wide->getColor(), Color3B::RED);
}

}  // namespace
}  // namespace engine::ui
