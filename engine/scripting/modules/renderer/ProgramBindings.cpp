/*
 * Exposes shader programs, their cache and their per-use state to Lua. Most entries bind a C++
 * member directly; the hand-written functions cover calls whose meaning depends on the number of
 * arguments, or that turn a Lua table into a C array. `bindPrograms` declares the program and its
 * cache first, then the state. Uniforms can be set on a program by location, in single values or
 * arrays, or on a state by location or by name. Arrays are sized from counts the script supplies,
 * so these are checked before a buffer is made.
 */
#include "engine/foundation/StringUtils.h"
#include "engine/math/Mat4.h"
#include "engine/renderer/programs/GLProgram.h"
#include "engine/renderer/programs/GLProgramCache.h"
#include "engine/renderer/programs/GLProgramState.h"
#include "engine/renderer/textures/Texture2D.h"
#include "engine/scripting/modules/renderer/Bindings.h"

namespace engine::lua {
namespace {

using Text = const std::string&;

/// Far more than any program has room for.
constexpr std::size_t kMaxUniformValues = 1 << 20;

/// Answers a program also when the files do not compile.
GLProgram* createUnlinked(Text vertexFile, Text fragmentFile) {
    // The result of `initWithFilenames` is dropped on purpose of always having an object to
    // return. Neither `link` nor `updateUniforms` is called here; scripts have both as methods.
    // The program is autoreleased, so the caller of this function does not own it.
    auto* program = makeAutoreleased<GLProgram>();
    program->initWithFilenames(vertexFile, fragmentFile);
    return program;
}

// The argument count picks the setter, with the location counted in: a location and two numbers
// make 3 and set a 2f uniform. A location or number that does not convert is taken as 0.
void setUniformFloats(GLProgram& program, Arguments& args) {
    const GLint location = args.find<GLint>(1).value_or(0);
    const auto at = [&](int position) { return args.find<float>(position).value_or(0); };
    switch (args.count()) {
        case 2: return program.setUniformLocationWith1f(location, at(2));
        case 3: return program.setUniformLocationWith2f(location, at(2), at(3));
        case 4: return program.setUniformLocationWith3f(location, at(2), at(3), at(4));
        case 5: return program.setUniformLocationWith4f(location, at(2), at(3), at(4), at(5));
        // Reached with no values at all, or with more than four.
        default: args.failCount(2, " %s has wrong number of arguments: %d, was expecting %d\n");
    }
}

/// Declares `name(location, values, count)` for elements of `Components` numbers.
template <class Number, int Components, void (GLProgram::*set)(GLint, const Number*, unsigned)>
void bindUniformArray(Class<GLProgram, Ref>& program, const char* name) {
    // `name` is captured as a bare pointer and read on later calls, so pass a string literal. The
    // values are padded to `count * Components`, the length that `set` is told to expect, even if
    // the table is shorter. That buffer is a temporary which lives until `set` returns, so `set`
    // must not keep the pointer.
    program.method(name, [name](GLProgram& self, Arguments& args) {
        args.expectCount(3, kMethodCountText);
        const auto location = args.find<GLint>(1);
        const auto count = args.find<unsigned>(3);
        if (!location || !count)
            args.fail(StringUtils::format("Parse params error in the lua_engine_GLProgram_%s", name));
        // Dividing the limit, instead of multiplying the count, keeps the test free of overflow.
        // For 16 components the limit is 1048576 / 16 = 65536 elements. Without it a count of
        // 268435457 times 16 would wrap to 16 in 32 bits, and `set` would get a tiny buffer with a
        // huge count.
        if (*count > kMaxUniformValues / Components) {
            // Among the instances below, the integer ones are vectors and the float ones matrices,
            // so the number type is enough to choose the word.
            const char* array = std::is_integral_v<Number> ? "intArray" : "matrixArry";
            args.fail(StringUtils::format("Allocate %s in the lua_engine_GLProgram_%s failed!", array, name));
        }
        (self.*set)(*location, args.table(2).padded<Number>(*count * Components).data(), *count);
    });
}

/// A table of the record's place, under the given key, and its size, type and name; or nil.
template <class Record, class Place>
auto describe(const Record* record, const char* key, Place Record::*place) {
    // The lambda copies the record's pointer, not the record, and reads it when the result is
    // pushed, so the record has to last until then. `place` selects the one field that differs:
    // `location` for a uniform, `index` for a vertex attribute.
    return Pushed{[=](lua_State* L) {
        if (!record) return lua_pushnil(L);
        Table::create(L)
            .set(key, record->*place)
            .set("size", record->size)
            .set("type", record->type)
            .set("name", record->name);
    }};
}

void bindProgram(const Module& cc) {
    // Held in a variable because `bindUniformArray` needs the class again after the chain.
    Class<GLProgram, Ref> program(cc, "GLProgram");
    program.constructor<>()
        .function("create", &createUnlinked, countText("%s wrong number of arguments: %d, was expecting %d\n"))
        .function("createWithByteArrays", &GLProgram::createWithByteArrays)
        .function("createWithFilenames", &GLProgram::createWithFilenames)
        .method("initWithByteArrays", &GLProgram::initWithByteArrays)
        .method("initWithFilenames", &GLProgram::initWithFilenames)
        .method("bindAttribLocation", &GLProgram::bindAttribLocation)
        .method("link", &GLProgram::link)
        .method("updateUniforms", &GLProgram::updateUniforms)
        .method("use", &GLProgram::use)
        .method("reset", &GLProgram::reset)
        .method("getAttribLocation", &GLProgram::getAttribLocation)
        .method("getVertexShaderLog", &GLProgram::getVertexShaderLog)
        .method("getFragmentShaderLog", &GLProgram::getFragmentShaderLog)
        .method("getProgram", &GLProgram::getProgram, countText(kPlainCountText))
        .method(
            "getUniform",
            [](GLProgram& self, Text name) { return describe(self.getUniform(name), "location", &Uniform::location); },
            reportedAs("getUniform:getUniform"), quiet())
        .method(
            "getVertexAttrib",
            [](GLProgram& self, Text name) {
                return describe(self.getVertexAttrib(name), "index", &VertexAttrib::index);
            },
            quiet())
        .overloads("setUniformsForBuiltins", reportedCount(0), form<>(&GLProgram::setUniformsForBuiltins),
                   form<const Mat4&>(&GLProgram::setUniformsForBuiltins))
        .method("setUniformLocationI32", &GLProgram::setUniformLocationWith1i, reportedAs("setUniformLocationWith1i"))
        .method("setUniformLocationF32", &setUniformFloats);
    // The number is the count of values in one element: two elements of a 3iv uniform read 6
    // integers.
    bindUniformArray<GLint, 2, &GLProgram::setUniformLocationWith2iv>(program, "setUniformLocationWith2iv");
    bindUniformArray<GLint, 3, &GLProgram::setUniformLocationWith3iv>(program, "setUniformLocationWith3iv");
    bindUniformArray<GLint, 4, &GLProgram::setUniformLocationWith4iv>(program, "setUniformLocationWith4iv");
    // For matrices it is the full cell count, so 2x2 gives 4, 3x3 gives 9 and 4x4 gives 16.
    bindUniformArray<GLfloat, 4, &GLProgram::setUniformLocationWithMatrix2fv>(program,
                                                                              "setUniformLocationWithMatrix2fv");
    bindUniformArray<GLfloat, 9, &GLProgram::setUniformLocationWithMatrix3fv>(program,
                                                                              "setUniformLocationWithMatrix3fv");
    bindUniformArray<GLfloat, 16, &GLProgram::setUniformLocationWithMatrix4fv>(program,
                                                                               "setUniformLocationWithMatrix4fv");

    Class<GLProgramCache, Ref>(cc, "GLProgramCache")
        .constructor<>()
        .function("getInstance", &GLProgramCache::getInstance)
        .function("destroyInstance", &GLProgramCache::destroyInstance)
        .method("getGLProgram", &GLProgramCache::getGLProgram)
        .method("addGLProgram", &GLProgramCache::addGLProgram, nullable(1))
        .method("loadDefaultGLPrograms", &GLProgramCache::loadDefaultGLPrograms)
        .method("reloadDefaultGLPrograms", &GLProgramCache::reloadDefaultGLPrograms);
}

/// The last argument is an offset into the bound buffer, or a table of floats and its length.
void setVertexAttribPointer(GLProgramState& state, Arguments& args) {
    // Six arguments end in an offset. Seven have the table at 6 and its length at 7.
    if (args.count() != 6 && args.count() != 7) args.failCount(6, kMethodCountText);
    std::string name;
    GLProgramState::AttribLayout layout;
    int last = 0;
    // `last` is read from the final position, 6 or 7, which lets both forms share this chain. The
    // first argument that does not convert stops it, and the function returns without touching the
    // state or raising an error.
    if (!args.read(1, name) || !args.read(2, layout.size) || !args.read(3, layout.type) ||
        !args.read(4, layout.normalized) || !args.read(5, layout.stride) || !args.read(args.count(), last)) {
        return;
    }
    if (args.count() == 6) return state.setVertexAttribOffset(name, layout, static_cast<unsigned>(last));

    const Table values = args.table(6);
    // The stated length must match exactly: a table of 12 floats passed with 16 fails. After this
    // test the padding below has nothing to add.
    if (values.length() != last) {
        args.fail(StringUtils::format("table size is  %d,but input size is %d \n", values.length(), last));
    }
    state.setVertexAttribData(name, layout, values.padded<float>(last));
}

using StateClass = Class<GLProgramState, Ref>;

/// Tries the location first, so a numeric string is a location.
template <class Value>
void bindUniform(StateClass& state, const char* name, void (GLProgramState::*byLocation)(GLint, Value),
                 void (GLProgramState::*byName)(Text, Value)) {
    // The order of the two forms is the order of the attempts, so swapping them would change which
    // one a number reaches.
    state.overloads(name, byLocation, byName);
}

void bindProgramState(const Module& cc) {
    using State = GLProgramState;
    StateClass state(cc, "GLProgramState");
    // A state can be created with nil for the program, whereas `setGLProgram` has no such mark.
    state.function("create", &State::create, nullable(1))
        .function("getOrCreateWithGLProgram", &State::getOrCreateWithGLProgram, nullable(1))
        .function("getOrCreateWithGLProgramName", &State::getOrCreateWithGLProgramName)
        .method("getGLProgram", &State::getGLProgram)
        .method("setGLProgram", &State::setGLProgram)
        .method("apply", &State::apply)
        .method("applyGLProgram", &State::applyGLProgram)
        .method("applyUniforms", &State::applyUniforms)
        .method("applyAttributes", &State::applyAttributes, defaults(true))
        .method("getUniformCount", &State::getUniformCount)
        .method("getVertexAttribCount", &State::getVertexAttribCount)
        .method("getVertexAttribsFlags", &State::getVertexAttribsFlags)
        .method("setVertexAttribPointer", &setVertexAttribPointer)
        // A number passes for a name, so a texture can never be set by its location.
        .overloads("setUniformTexture", form<Text, GLuint>(&State::setUniformTexture),
                   form<Text, Texture2D*>(&State::setUniformTexture, nullable(2)));
    // The same member name is passed twice; the parameter types of `bindUniform` pick the location
    // overload and the name overload.
    bindUniform<int>(state, "setUniformInt", &State::setUniformInt, &State::setUniformInt);
    bindUniform<float>(state, "setUniformFloat", &State::setUniformFloat, &State::setUniformFloat);
    // The type must equal the member's parameter exactly, hence `const Vec2&` here and not `Vec2`.
    bindUniform<const Vec2&>(state, "setUniformVec2", &State::setUniformVec2, &State::setUniformVec2);
    bindUniform<const Vec3&>(state, "setUniformVec3", &State::setUniformVec3, &State::setUniformVec3);
    bindUniform<const Vec4&>(state, "setUniformVec4", &State::setUniformVec4, &State::setUniformVec4);
    bindUniform<const Mat4&>(state, "setUniformMat4", &State::setUniformMat4, &State::setUniformMat4);
}

}  // namespace

void bindPrograms(const Module& cc) {
    bindProgram(cc);
    bindProgramState(cc);
}

}  // namespace engine::lua
