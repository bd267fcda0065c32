/*
 * Fills two Lua modules in one pass: the scene loader goes into cc with its C++ members bound
 * directly, while the reader for script-written widgets goes into ccs through a hand-written
 * factory. That factory turns a class name and two script handlers into a CustomGUIReader, which
 * holds the handlers for creating a widget and for setting its properties.
 */
#include "engine/scripting/modules/studio/layouts/LayoutsModule.h"

#include "engine/editor-support/studio/loader/CSLoader.h"
#include "engine/editor-support/studio/timeline/ActionTimeline.h"
#include "engine/scripting/binding/Binding.h"
#include "engine/scripting/modules/studio/layouts/CustomGUIReader.h"
#include "engine/ui/Widget.h"

namespace engine::lua {

using studio::CustomGUIReader;

namespace {

ScriptOwned<CustomGUIReader> createCustomReader(Arguments& args) {
    const auto className = args.find<std::string>(1);
    // A first argument that is not a string is reported as a count error too, even when three
    // arguments came. The dereference of className below relies on failCount not returning.
    if (args.count() != 3 || !className) args.failCount(3, kOverloadedStaticCountText);
    // Argument 2 becomes the handler that creates the widget and argument 3 the one that sets its
    // properties, in the order of the constructor.
    return {makeRef<CustomGUIReader>(*className, args.get<LuaHandler>(2), args.get<LuaHandler>(3))};
}

}  // namespace

void registerLayoutLoader(lua_State* L) {
    Module cc(L, "cc", "lua_engine_csloader");
    cc.familyStyle({nilIsNull()});
    Class<CSLoader>(cc, "CSLoader")
        .constructor<>()
        .method("setJsonPath", &CSLoader::setJsonPath)
        .method("createNodeFromJson", &CSLoader::createNodeFromJson)
        .method("createNodeWithFlatBuffersFile", &CSLoader::createNodeWithFlatBuffersFile)
        .method("loadNodeWithFile", &CSLoader::loadNodeWithFile)
        .method("bindCallback", &CSLoader::bindCallback, nullable(3, 4))
        .method("purge", &CSLoader::purge)
        .method("init", &CSLoader::init)
        .method("loadNodeWithContent", &CSLoader::loadNodeWithContent)
        .method("isRecordJsonPath", &CSLoader::isRecordJsonPath)
        .method("getJsonPath", &CSLoader::getJsonPath)
        .method("setRecordJsonPath", &CSLoader::setRecordJsonPath)
        .method("createNodeWithFlatBuffersForSimulator", &CSLoader::createNodeWithFlatBuffersForSimulator)
        .function("destroyInstance", &CSLoader::destroyInstance)
        .function("createNode", &CSLoader::createNode)
        .function("getInstance", &CSLoader::getInstance)
        .function("createTimeline", &CSLoader::createTimeline, quiet());

    Module ccs(L, "ccs", "lua_engine_studio");
    ccs.familyStyle({nilIsNull()});
    Class<CustomGUIReader, Ref>(ccs, "CustomGUIReader").function("create", createCustomReader);
}

}  // namespace engine::lua
