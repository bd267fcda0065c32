#include "engine/scripting/modules/compatibility/CompatibilityModule.h"

#include <algorithm>

#include "engine/main-loop/LegacyMatrix.h"
#include "engine/math/Rect.h"
#include "engine/scripting/modules/compatibility/Bindings.h"

namespace engine::lua {
namespace {

/// Stands for a class of the older interface whose values are plain tables now.
template <class Value>
struct Old {};

template <class Value, class... Numbers>
void bindGeometry(const Module& globals, const char* name) {
    Class<Old<Value>> type(globals, name);
    for (const char* constructor : {"new", "new_local", ".call"}) {
        type.functionOverloads(
            constructor, typeErrors(), reportedAs("new"), [] { return Value(); },
            [](Numbers... numbers) { return Value(numbers...); });
    }
}

/// Entries that the table lacks are the identity's.
void loadMatrix(Arguments& args) {
    const Table table = args.table(1);
    if (!table) args.failArgument(1, "table");
    if (args.count() > 1) args.failArgument(2, "[no object]");
    const auto entries = table.first<float>(std::min(table.length(), 16));
    if (!entries) args.failArgument(1, "table of numbers");

    Mat4 matrix;
    std::ranges::copy(*entries, std::begin(matrix.m));
    kmGLLoadMatrix(matrix);
}

const ClassInfo* findClassByAnyName(std::string_view name) {
    constexpr std::string_view kKeepTheirPrefix[] = {
        "CCBAnimationManager", "CCString", "CCPoint", "CCRect", "CCSize", "CCArray"};
    const auto isInName = [name](std::string_view word) { return name.find(word) != name.npos; };
    if (name.starts_with("CC") && std::ranges::none_of(kKeepTheirPrefix, isInName))
        return findClassByShortName(name.substr(2));
    const ClassInfo* found = findClassByShortName(name);
    return found ? found : findClassByTypeName(name);
}

/// Takes "cc.Node", "Node" and "CCNode" alike.
Results cast(Arguments& args) {
    const ClassInfo* wanted = findClassByAnyName(args.find<std::string>(2).value_or(""));
    pushCast(args.state(), args.index(1), wanted);
    return {1};
}

}  // namespace

void registerCompatibility(lua_State* L) {
    Module globals(L, "", "tolua_engine");
    bindGeometry<Vec2, float, float>(globals, "CCPoint");
    bindGeometry<Size, float, float>(globals, "CCSize");
    bindGeometry<Rect, float, float, float, float>(globals, "CCRect");
    bindOldContainers(globals);
    bindOldLabels(Module(L, "cc", "lua_engine"));

    globals.style({typeErrors()})
        .function("kmGLPushMatrix", &kmGLPushMatrix)
        .function("kmGLPopMatrix", &kmGLPopMatrix)
        .function("kmGLTranslatef", &kmGLTranslatef)
        .function("kmGLLoadMatrix", &loadMatrix);
    Module(L, "tolua", "tolua").function("cast", &cast);
}

}  // namespace engine::lua
