/*
 * Supplies the fixture and doubles with which scene tests watch drawing and script events. Probes
 * put their names into the fixture's transcript when they draw, and drawOrder() runs a frame and
 * takes out what has gathered there. A script double does the same for events once it is
 * installed, and can answer them or set off a reaction. Boxes and block textures give the pixel
 * tests shapes with known edges.
 */
#pragma once

#include <map>
#include <vector>

#include "engine/renderer/Renderer.h"
#include "engine/renderer/images/Image.h"
#include "engine/renderer/textures/Texture2D.h"
#include "engine/scene/Scene.h"
#include "engine/scene/layers/LayerColor.h"
#include "tests/support/EngineTest.h"
#include "tests/support/IdleScriptEngine.h"
#include "tests/support/Transcript.h"

namespace engine::test {

/// A node of any class that runs a function where it would draw.
template <class Base>
struct Probe : Base {
    void draw(Renderer*, const Mat4&, uint32_t) override { onDraw(); }
    // Must be set before the node is drawn, since calling an empty std::function throws; probe()
    // sets it, and a test may replace it.
    std::function<void()> onDraw;
};

/// Plays the script: writes node events down as "name:event", and runs the reaction filed under that text, once.
struct ScriptDouble : IdleScriptEngine {
    int sendEvent(ScriptEvent* event) override {
        const std::string text = describe(*event);
        heard.add(text);
        // Taken out of the map before it runs, so a reaction that causes the same event again does
        // not run twice, and it may file new reactions while it works.
        if (auto reaction = reactions.extract(text)) reaction.mapped()();
        return answer;
    }
    void removeScriptHandler(int handler) override { heard.add("free" + std::to_string(handler)); }

    static std::string describe(const ScriptEvent& event) {
        using std::to_string;
        switch (event.type) {
            case ScriptEventType::Node: {
                // Indexed by the action's number, so the order matters and the number must lie
                // between 0 and 4: action 1 on a node named "a" reads "a:exit".
                static constexpr const char* kActions[] = {":enter", ":exit", ":entered", ":leaving", ":cleanup"};
                const auto& data = *static_cast<ScriptEventData*>(event.data);
                return static_cast<Node*>(data.nativeObject)->getName() + kActions[*static_cast<int*>(data.value)];
            }
            case ScriptEventType::Schedule:
                return "tick" + to_string(static_cast<ScheduleEventData*>(event.data)->handler);
            case ScriptEventType::Touch: return "touch" + to_string(static_cast<TouchEventData*>(event.data)->phase);
            case ScriptEventType::Touches:
                return "touches" + to_string(static_cast<TouchesEventData*>(event.data)->phase);
            case ScriptEventType::Keypad: return "key" + to_string(static_cast<KeypadEventData*>(event.data)->keyCode);
            case ScriptEventType::Accelerometer: return "tilt";
            default: return "other";
        }
    }

    Transcript heard;
    std::map<std::string, std::function<void()>> reactions;
    int answer = 0;
};

class SceneTest : public EngineTest {
protected:
    using EngineTest::EngineTest;
    // Takes the script engine away again, so that a double installed by one test does not hear the
    // events of the next.
    ~SceneTest() override { ScriptEngineManager::getInstance()->setScriptEngine(nullptr); }

    /// Only nodes made afterwards are scripted.
    ScriptDouble& installScript() {
        auto* script = new ScriptDouble;  // The manager owns it.
        ScriptEngineManager::getInstance()->setScriptEngine(script);
        return *script;
    }

    /// A named node that writes its name into `drawn`. Its parent, if given, is left as its only owner by the next
    /// frame.
    template <class Base = Node>
    Probe<Base>* probe(const std::string& name, Node* parent = nullptr, int z = 0) {
        auto* node = makeAutoreleased<Probe<Base>>();
        node->setName(name);
        // Keeps its own copy of the name, so renaming the node later does not change what is
        // written. It also points to the fixture, which must outlive the node's last draw.
        node->onDraw = [this, name] { drawn.add(name); };
        if (parent) parent->addChild(node, z);
        return node;
    }

    std::string drawOrder() {
        step();
        return drawn.take();
    }

    static LayerColor* box(const Color4B& color, const Rect& rect) {
        LayerColor* layer = LayerColor::create(color, rect.size.width, rect.size.height);
        layer->setPosition(rect.origin);
        return layer;
    }

    /// A sharp-edged texture of square blocks, given row by row from the top.
    static Texture2D* blocks(const std::vector<std::vector<Color4B>>& rows, int side = 10, bool premultiplied = false) {
        const int width = rows[0].size() * side;
        const int height = rows.size() * side;
        std::vector<Color4B> pixels;
        for (int i = 0; i < width * height; ++i) {
            // Dividing by the side turns a pixel into its block. With two blocks of 10 in a row
            // the width is 20, so pixel 215 lies in pixel row 10 and column 15, which is block
            // [1][1]. All rows must be as long as the first.
            pixels.push_back(rows[i / width / side][i % width / side]);
        }
        const auto image = makeRef<Image>();
        image->initWithRawData(&pixels[0].r, pixels.size() * 4, width, height, 8, premultiplied);
        auto* texture = makeAutoreleased<Texture2D>();
        texture->initWithImage(image);
        texture->setAliasTexParameters();
        return texture;
    }

    Transcript drawn;
};

// Allows for the rounding that rotation and unprojection bring, up to a hundredth of a unit.
inline ::testing::AssertionResult isAt(const Vec2& point, float x, float y) {
    if (point.distance({x, y}) < 0.01f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "it is at " << point.x << ", " << point.y;
}

}  // namespace engine::test
