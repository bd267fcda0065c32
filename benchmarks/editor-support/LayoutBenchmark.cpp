/*
 * Builds the same tree of 250 rows in two ways and times both: loadFlatBinary has CSLoader read a
 * binary made from XML, while buildDirectly creates the widgets with plain calls. The image and
 * the binary are written before the timed loops, so these cover only the building and release of
 * the trees. Both sides set the same names, tags, positions and texts, so a property changed in
 * the XML has to change in the direct calls too, or the ratio compares unlike work.
 */
#include "benchmarks/support/Targets.h"
#include "engine/editor-support/studio/loader/CSLoader.h"
#include "engine/editor-support/studio/loader/StudioXmlSerializer.h"
#include "engine/editor-support/studio/timeline/ActionTimelineData.h"
#include "engine/foundation/AutoreleasePool.h"
#include "engine/renderer/images/codecs/ImageCodecs.h"
#include "engine/ui/controls/Button.h"
#include "engine/ui/controls/ImageView.h"
#include "engine/ui/layouts/Layout.h"
#include "tests/support/EngineHarness.h"

namespace {

using namespace engine;

/// Each row is a panel with two buttons and an image.
constexpr int kRows = 250;

void writeImage(const test::EngineHarness& harness) {
    const std::vector<std::uint8_t> pixels(8 * 8 * 4, 255);
    harness.writeFile("face.png", asText(encodePng(pixels.data(), 8, 8, true)));
}

void loadFlatBinary(benchmark::State& state) {
    test::EngineHarness harness;
    writeImage(harness);
    const std::string common = " Name='widget' Tag='1' ActionTag='1' TouchEnable='True'><Position X='3' Y='4'/>";
    // The shared part ends the opening tag and adds the Position element, so attributes of one
    // type, such as ButtonText, must stand before it and child elements after it.
    const std::string button =
        "<N ctype='ButtonObjectData' ButtonText='Go'" + common + "<NormalFileData Path='face.png'/></N>";
    const std::string image = "<N ctype='ImageViewObjectData'" + common + "<FileData Path='face.png'/></N>";
    std::string xml = "<Project><Content><ObjectData><Children>";
    // A panel, two buttons and an image in each of 250 rows make 1,000 widgets.
    for (int i = 0; i < kRows; ++i) {
        xml += "<N ctype='PanelObjectData'" + common + "<Size X='90' Y='30'/><Children>" + button + button + image +
               "</Children></N>";
    }
    xml += "</Children></ObjectData></Content></Project>";
    harness.writeFile(
        "rows.csb",
        asText(studio::StudioXmlSerializer::serialize(xml, studio::StudioXmlSerializer::Mode::Export).bytes()));

    for (auto _ : state) {
        // A pool for each pass releases that pass's autoreleased nodes before the next one, so
        // trees do not pile up over the run.
        const AutoreleasePool pool;
        if (!CSLoader::createNode("rows.csb")) state.SkipWithError("the layout did not load");
    }
}
BENCHMARK(loadFlatBinary);

// Returns the widget under its own type, so that the caller can go on with calls that Node lacks,
// such as setTitleText.
template <class Kind>
Kind* place(Node& parent, Kind* widget) {
    widget->setCascadeColorEnabled(true);
    widget->setCascadeOpacityEnabled(true);
    widget->setUnifySizeEnabled(true);
    widget->setName("widget");
    widget->setTag(1);
    widget->setActionTag(1);
    widget->setUserObject(studio::timeline::ActionTimelineData::create(1));
    widget->setTouchEnabled(true);
    widget->setAnchorPoint(Vec2());
    widget->setPosition(Vec2(3, 4));
    parent.addChild(widget);
    return widget;
}

void buildDirectly(benchmark::State& state) {
    test::EngineHarness harness;
    writeImage(harness);
    for (auto _ : state) {
        const AutoreleasePool pool;
        Node* root = Node::create();
        for (int i = 0; i < kRows; ++i) {
            ui::Layout* row = place(*root, ui::Layout::create());
            row->setContentSize({90, 30});
            for (int j = 0; j < 2; ++j)
                place(*row, ui::Button::create("face.png"))->setTitleText("Go");
            place(*row, ui::ImageView::create("face.png"));
        }
    }
}
BENCHMARK(buildDirectly);

}  // namespace

int main(int argc, char** argv) {
    return bench::run(
        argc, argv, {{"a flat binary of 1,000 widgets against direct calls", "loadFlatBinary", "buildDirectly", 1.5}});
}
