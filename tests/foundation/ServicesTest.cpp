/*
 * Checks four services: the script engine manager, the configuration, the object factory and the
 * library loader. The script tests hand a recording engine to the manager and then compare its
 * lists with what released objects, dropped handlers and node events should have reported.
 * Manager, configuration and log sink are shared by the whole process, so these tests destroy the
 * instance or unset the sink before they end. Lists and captured lines are compared whole, so an
 * extra report fails as surely as a lost one.
 */
#include <gmock/gmock.h>

#include <cstring>

#include "engine/foundation/Configuration.h"
#include "engine/foundation/LibraryLoader.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/ObjectFactory.h"
#include "engine/foundation/RefPtr.h"
#include "engine/foundation/ScriptHandlerEntry.h"

namespace engine {
namespace {

using testing::ElementsAre;

struct Thing : Ref {};

struct RecordingEngine : ScriptEngineProtocol {
    ScriptType getScriptType() const override { return ScriptType::Lua; }
    void removeScriptObjectByObject(Ref* object) override { removedObjects.push_back(object->getLuaId()); }
    void removeScriptHandler(int handler) override { removedHandlers.push_back(handler); }
    void removeLuaEventNode(Ref*) override {}
    // The added 100 makes a clone of handler 1 show up as 101, apart from its original, in
    // removedHandlers.
    int reallocateScriptHandler(int handler) override { return handler + 100; }
    int executeString(const std::string&) override { return 0; }
    int executeScriptFile(const std::string&) override { return 0; }
    int executeGlobalFunction(const std::string&) override { return 0; }
    bool handleAssert(const std::string&) override { return false; }
    bool parseConfig(int, const std::string&) override { return false; }
    void setCalledFromScript(bool called) override { calledFromScript = called; }
    bool isCalledFromScript() const override { return calledFromScript; }
    // Takes the event data for a node event without checking the type, so tests may send no other
    // kind through this engine. The action is copied out, and the returned 1 is what lets
    // sendNodeEventChecked answer true.
    int sendEvent(ScriptEvent* event) override {
        actions.push_back(*static_cast<NodeEventAction*>(static_cast<ScriptEventData*>(event->data)->value));
        return 1;
    }

    std::vector<int> removedObjects;
    std::vector<int> removedHandlers;
    std::vector<NodeEventAction> actions;
    bool calledFromScript = false;
    ScriptHandler own{99};  ///< Dies with the engine, which must not be called then.
};

class ScriptEngineTest : public testing::Test {
protected:
    // The member initializer of scripts has run by now, so the manager receives a finished engine.
    // The fixture itself never deletes it.
    ScriptEngineTest() { ScriptEngineManager::getInstance()->setScriptEngine(scripts); }
    // Runs a second time when a test has already destroyed the manager, so destroyInstance has to
    // bear repeated calls.
    ~ScriptEngineTest() override { ScriptEngineManager::destroyInstance(); }

    RecordingEngine* const scripts = new RecordingEngine;
};

TEST_F(ScriptEngineTest, OnlyObjectsThatAScriptHasSeenAreReported) {
    // Setting the engine that is already set must leave it alive, as its list is read at the end.
    ScriptEngineManager::getInstance()->setScriptEngine(scripts);
    // This object is released without having been marked, so its id must not show up in the list.
    makeRef<Thing>().reset();
    RefPtr<Thing> seen = makeRef<Thing>();
    seen->markSeenByScript();
    // Read while the object still exists; after the reset only this copy can be compared.
    const int id = static_cast<int>(seen->getObjectId());
    EXPECT_EQ(seen->getLuaId(), id);
    seen.reset();
    EXPECT_THAT(scripts->removedObjects, ElementsAre(id));
}

TEST_F(ScriptEngineTest, EachHandlerIsLetGoOnce) {
    ScriptHandler handler(1);
    // Resetting to the number already held must not let it go: a removal here would put a second 1
    // in the list.
    handler.reset(1);
    // The clone gets 1 + 100 = 101, and assigning it lets go of 1.
    handler = handler.clone();
    // The number moves into a temporary, whose reset reports 101; its destruction right after must
    // not report it again.
    ScriptHandler(std::move(handler)).reset();
    // An entry with handler 0 has nothing to let go, so no 0 is expected, yet it uses up an entry
    // id like the next one.
    const int entryId = makeRef<ScriptHandlerEntry>(0)->getEntryId();
    EXPECT_EQ(makeRef<ScriptHandlerEntry>(7)->getEntryId(), entryId + 1);
    EXPECT_THAT(scripts->removedHandlers, ElementsAre(1, 101, 7));
}

TEST_F(ScriptEngineTest, NodeEventsPauseDuringACallFromAScript) {
    scripts->calledFromScript = true;
    // While a script is calling, Enter and Exit are held back and answer false; Cleanup still goes
    // through and is the one action recorded.
    EXPECT_FALSE(ScriptEngineManager::sendNodeEventChecked(nullptr, NodeEventAction::Enter));
    EXPECT_FALSE(ScriptEngineManager::sendNodeEventResetting(nullptr, NodeEventAction::Exit));
    EXPECT_TRUE(ScriptEngineManager::sendNodeEventChecked(nullptr, NodeEventAction::Cleanup));
    EXPECT_THAT(scripts->actions, ElementsAre(NodeEventAction::Cleanup));

    // The expectations on scripts stand before this line, since the engine must be taken as gone
    // with its manager. Sending without an engine answers false.
    ScriptEngineManager::destroyInstance();
    EXPECT_FALSE(ScriptEngineManager::sendNodeEventResetting(nullptr, NodeEventAction::Enter));
}

TEST(ConfigurationTest, DerivesItsFlagsFromTheExtensionString) {
    Configuration* configuration = Configuration::getInstance();
    EXPECT_FALSE(configuration->checkForGLExtension(""));
    configuration->gatherGPUInfo({.extensions = "GL_OES_compressed_ETC1_RGB8_texture GL_XYZ_vertex_array_object "
                                                "GL_IMG_texture_format_BGRA8888",
                                  .maxTextureSize = 2048});
    // The vendor part of the name is XYZ, so the flag has to come from the rest of the extension's
    // name.
    EXPECT_TRUE(configuration->supportsVertexArrayObject());
    EXPECT_TRUE(configuration->supportsBGRA8888());
    EXPECT_FALSE(configuration->supportsS3TC());
    EXPECT_TRUE(configuration->getValue("gl.supports_ETC1").asBool());
    // A key without a value gives the default passed in, here 60.
    EXPECT_EQ(configuration->getValue("engine.fps", Value(60)).asInt(), 60);
    EXPECT_THAT(configuration->getInfo(), testing::HasSubstr("\n\tgl.max_texture_size: 2048\n"));

    // A new instance knows nothing of what the old one gathered, so its texture size is back at 0.
    Configuration::destroyInstance();
    EXPECT_EQ(Configuration::getInstance()->getMaxTextureSize(), 0);
}

TEST(ObjectFactoryTest, OnlyScriptsReplaceARecord) {
    ObjectFactory factory;
    const auto first = makeRef<Thing>();
    const auto second = makeRef<Thing>();
    EXPECT_EQ(factory.createObject("Thing"), nullptr);

    factory.registerType({"Thing", [&] { return first.get(); }});
    // The second registration under a taken name is ignored, so the first creator still answers.
    factory.registerType({"Thing", [&] { return second.get(); }});
    EXPECT_EQ(factory.createObject("Thing"), first.get());

    // This creator removes its own record while it runs and then uses its captured second. The
    // factory must therefore keep the running function alive until it returns, or the capture
    // would be gone.
    factory.replaceType({"Thing", [&factory, second] {
                             factory.unregisterType("Thing");
                             return second.get();
                         }});
    EXPECT_EQ(factory.createObject("Thing"), second.get());
    EXPECT_FALSE(factory.isRegistered("Thing"));
}

TEST(LibraryLoaderTest, FindsFunctionsAndSaysWhatIsLostWithoutThem) {
    std::vector<std::string> lines;
    setLogSink([&](std::string_view line) { lines.emplace_back(line); });
    LibraryLoader loader("Counting is off");
    decltype(&std::strlen) length = nullptr;
    // Starts out non-null so that the check further down proves that a failed find clears the
    // pointer.
    decltype(&std::strlen) missing = &std::strlen;
    const bool found = loader.open("libc.so.6") && loader.find(length, "strlen");
    const bool foundMissing = loader.find(missing, "no_such_function");
    const bool opened = LibraryLoader("Counting is off").open("libno-such-library.so.1");
    // The sink refers to the local lines, so it is unset before ASSERT_TRUE can leave the test
    // early.
    setLogSink(nullptr);

    ASSERT_TRUE(found);
    EXPECT_EQ(length("four"), 4u);
    EXPECT_FALSE(foundMissing);
    EXPECT_EQ(missing, nullptr);
    EXPECT_FALSE(opened);
    // Two failures give two lines; the successful open and find say nothing.
    EXPECT_THAT(lines, ElementsAre("Counting is off: libc.so.6 has no no_such_function\n",
                                   testing::StartsWith("Counting is off: libno-such-library.so.1")));
}

}  // namespace
}  // namespace engine
