/*
 * Registers native modules, classes and functions in a Lua state. Each function works on its own
 * and leaves its results in the state's tables: modules under `package.preload`, classes and
 * helpers under `cc`. Nothing is kept on the C++ side.
 */
#include "game/extras/Extras.h"

#include "engine/foundation/FileUtils.h"
#include "engine/scripting/binding/Binding.h"
#include "game/extras/NVGDrawNode.h"

extern "C" {
// Declared with C linkage to match the names the C libraries export.
int luaopen_cjson(lua_State* L);
int luaopen_lfs(lua_State* L);
int luaopen_zlib(lua_State* L);
}

namespace engine::extra {

using namespace lua;

namespace {

// Empty types that only give each `Class` below a C++ type of its own.
struct Crypto {};
struct Native {};
struct Network {};
struct HTTPRequest {};
struct Store {};

}  // namespace

void registerLuaPreloads(lua_State* L) {
    // The empty last entry ends the list for `luaL_register`.
    constexpr luaL_Reg kModules[] = {{"cjson", luaopen_cjson}, {"zlib", luaopen_zlib},         {"pack", luaopen_pack},
                                     {"lfs", luaopen_lfs},     {"lsqlite3", luaopen_lsqlite3}, {}};
    const StackScope scope(L);
    pushSubtable(L, LUA_GLOBALSINDEX, "package");
    pushSubtable(L, -1, "preload");
    // With a null name the functions go into the table on top of the stack, here
    // `package.preload`. A module is therefore opened only when a script first requires it.
    luaL_register(L, nullptr, kModules);
}

void registerExtraBindings(lua_State* L) {
    const Module cc(L, "cc", "lua_engine_extra");
    Class<Crypto>(cc, "Crypto");
    Class<Native>(cc, "Native");
    Class<Network>(cc, "Network");
    Class<HTTPRequest>(cc, "HTTPRequest");
    Class<Store>(cc, "Store");
}

void registerVectorDrawingBindings(lua_State* L) {
    using extension::NVGDrawNode;
    using extension::NVGNode;
    const Module cc(L, "cc", "lua_engine_extension_nanovg");
    // The base comes before the class that names it as its parent.
    Class<NVGNode, Node>(cc, "NVGNode");
    Class<NVGDrawNode, NVGNode>(cc, "NVGDrawNode")
        .function("create", &NVGDrawNode::create)
        .method("drawPoints", &NVGDrawNode::drawPoints)
        .method("drawPolygon", &NVGDrawNode::drawPolygon)
        .method("drawSolidPolygon", &NVGDrawNode::drawSolidPolygon)
        .method("setPoints", &NVGDrawNode::setPoints);
}

void registerHelperFuncBindings(lua_State* L) {
    // The name is the last argument, so that both the dot and the colon serve.
    Module(L, "cc.HelperFunc", "lua_engine_extra").function("getFileData", [](Arguments& args) {
        // Called with a dot there is one argument and the name is number 1; with a colon the table
        // comes first and the name is number 2. With no arguments, number 1 is still asked for.
        return FileUtils::getInstance()->getFileData(args.get<std::string>(std::max(args.count(), 1)));
    });
    const StackScope scope(L);
    pushSubtable(L, LUA_GLOBALSINDEX, "cc");
    pushRawField(L, -1, "HelperFunc");
    // The same table also becomes a global, so scripts reach it with or without `cc`.
    setRawField(L, LUA_GLOBALSINDEX, "HelperFunc");
}

void registerFileUtilsAndNodeExtras(lua_State* L) {
    const Module cc(L, "cc", "lua_engine");
    Class<FileUtils>::extend(cc)
        .method("getDocumentPath", &FileUtils::getDocumentPath)
        .method("getSupportPath", &FileUtils::getSupportPath);
    Class<Node>::extend(cc).method("pause", &Node::pause).method("resume", &Node::resume);
}

}  // namespace engine::extra
