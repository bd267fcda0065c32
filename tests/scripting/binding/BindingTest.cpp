/*
 * Binds a handful of small C++ classes into a Lua module called zoo and checks how calls, objects,
 * handlers and lifetimes behave from both sides. registerZoo is handed to the LuaTest constructor;
 * it declares the classes first and then extends them with functions that try out single call
 * options. Two tests run script files, the others run short Lua snippets or use the C++ API
 * directly. The globals nativeTool, pet and mourner hold objects that C++ owns while scripts refer
 * to them, so their contents carry over between calls.
 */
#include "engine/scripting/binding/Binding.h"

#include <gtest/gtest-spi.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "engine/math/Vec2.h"
#include "tests/support/LuaTest.h"

namespace engine::test {
namespace {

using namespace lua;

// As the first base of Dog and Tool it pushes their second base away from the object's start, so a
// pointer to Animal or Handle differs in value from one to the whole object.
struct Labelled {
    virtual ~Labelled() = default;
    std::string getLabel() const { return label; }
    std::string label = "label";
};

struct Animal : Ref {
    int getLegs() const { return legs; }
    void setLegs(int count) noexcept { legs = count; }
    int legs = 4;
    // Calling it while empty throws std::bad_function_call, so a handler has to be set before
    // "feed" is used.
    std::function<bool(Animal*, int)> onFed;
};

/// Its Ref does not lie at its own address.
struct Dog : Labelled, Animal {};
// Reaches Lua through "stray" as an Animal pointer, although no Class names this type.
struct UndeclaredDog : Dog {};
/// A class that only one test gives operators.
struct Cat : Animal {};
struct Undeclared : Ref {};

/// Calls its handler with itself as it dies.
struct Mourner : Animal {
    // The members and the Animal base are still alive while this body runs, so the handler can
    // read legs from the dying object.
    ~Mourner() override {
        if (onFed) onFed(this, 0);
    }
};

struct Handle {
    int id = 7;
};

/// Not a Ref, and its Lua base does not lie at its own address either.
struct Tool : Labelled, Handle {
    static inline int alive = 0;
    explicit Tool(int number = 0) {
        // Set in the body because id belongs to the base Handle and cannot stand in Tool's own
        // initializer list. It replaces the 7 that Handle starts with.
        id = number;
        ++alive;
    }
    ~Tool() override {
        --alive;
        // A Tool has no Ref base, so its own destructor reports the address as gone.
        ScriptEngineManager::forgetObject(this);
    }
};

// The Tool lives inside the optional, so each emplace destroys the former one and builds the next
// at the same address. A pointer handed out earlier then points to a different Tool.
std::optional<Tool> nativeTool;
RefPtr<Animal> pet;
RefPtr<Mourner> mourner;

// Bases come before the classes that name them: Animal before Dog and Cat, Handle before Tool. The
// other order makes Class throw, as AClassNeedsItsBaseFirst shows for a base that was never
// declared.
void declareObjects(const Module& zoo) {
    Class<Labelled>(zoo, "Labelled").method("getLabel", &Labelled::getLabel);
    // The "stride" forms give answers that tell them apart: 3 becomes 30 in the first, "a" becomes
    // "text a" in the second, and false with 3 becomes -3 in the last. "feed" answers the legs, 4
    // by default, when the handler returns true, and 0 otherwise.
    Class<Animal, Ref>(zoo, "Animal")
        .constructor<>()
        .constant("MOST_LEGS", 750)
        .property("legs", &Animal::getLegs, &Animal::setLegs)
        .method("setLegs", &Animal::setLegs)
        .method("countLegs", &Animal::getLegs, reportedAs("getLegs"))
        .method("onFed", [](Animal& animal, LuaHandler handler) { animal.onFed = handler; })
        .method("feed", [](Animal& animal, int amount) { return animal.onFed(&animal, amount) ? animal.legs : 0; })
        .function("pet", [] { return pet = makeRef<Animal>(); })
        .function("losePet", [] { pet.reset(); })
        .function("adopt", [] { return ScriptOwned<Animal>{makeRef<Animal>()}; })
        .function("stray", []() -> Animal* { return makeAutoreleased<UndeclaredDog>(); })
        .function("undeclared", [] { return makeAutoreleased<Undeclared>(); })
        .function("pack", [](Vector<Animal*> animals) { return animals; })
        .function("mourner",
                  [](LuaHandler handler) -> Animal* {
                      // The global keeps the object alive until "bury" resets it or another call
                      // replaces it, and the handler then runs from the destructor.
                      mourner = makeRef<Mourner>();
                      mourner->onFed = handler;
                      return mourner.get();
                  })
        .function("bury", [] { mourner.reset(); })
        .function("mournUnseen",
                  [](LuaHandler handler) {
                      // The local is the sole owner here, so the object dies as the lambda returns
                      // and its handler receives a pointer that Lua has not met before.
                      const RefPtr<Mourner> unseen = makeRef<Mourner>();
                      unseen->onFed = handler;
                  })
        .overloads(
            "stride", [](Animal&, int legs) { return legs * 10; },
            [](Animal&, const char* text) { return std::string("text ") + text; },
            [](Animal&, bool fast, int legs) { return fast ? legs : -legs; });
    // Animal is the one base named to the binding, so getLabel is bound again here instead of
    // being inherited from Labelled.
    Class<Dog, Animal>(zoo, "Dog")
        .constructor<>()
        .method("getLabel", &Dog::getLabel)
        .method("setLabel", [](Dog& dog, const char* label) { dog.label = label; })
        .method("setLabelTwice", [](Dog& dog, const char* label) { dog.label = std::string(label) + label; });
    Class<Cat, Animal>(zoo, "Cat").constructor<>();
    Class<Handle>(zoo, "Handle").method("getId", [](Handle& handle) { return handle.id; });
    // "makeNative" returns a pointer into nativeTool, so C++ keeps ownership of that one. "shares"
    // takes its pointer by reference and adds no owner of its own to the count it reports.
    Class<Tool, Handle>(zoo, "Tool")
        .constructor<int>()
        .function("alive", [] { return Tool::alive; })
        .method("setLabel", [](Tool& tool, std::string_view label) { tool.label = label; })
        .method("labelLength", [](Tool& tool) { return tool.label.size(); })
        .function("makeNative", [](int id) { return &nativeTool.emplace(id); })
        .function("shares", [](const std::shared_ptr<Tool>& tool) { return tool.use_count(); });
}

// Reads its arguments by hand, counted from 1, and answers two results, quotient first: 17 and 5
// give 3 and 2.
Results divide(Arguments& args) {
    args.expectCount(2);
    const int dividend = args.get<int>(1);
    const int divisor = args.getOr(2, 10);
    return args.results(dividend / divisor, dividend % divisor);
}

void declareCalls(const Module& zoo) {
    // One function is registered under several names, so the differences between those names come
    // from their options alone.
    const auto number = [](int value) { return value; };
    // The digit shows which default point was used: with "a" alone, "text" answers "a2" from
    // Vec2(1, 2), while the form in "either" answers "a4" from Vec2(3, 4). A "+" is added when an
    // animal is given.
    const auto text = [](const char* first, const Vec2& point, Animal* animal) {
        return first + std::to_string(static_cast<int>(point.y)) + (animal ? "+" : "");
    };
    Class<Animal>::extend(zoo)
        .function("number", number)
        .function("text", text, defaults(Vec2(1, 2), nullptr))
        .function(
            "needs", [](Animal* first, Animal* second) { return first && !second; }, nullable(2))
        .function("follow", [](Animal* leader, const Vec2& offset) { return leader->getLegs() + offset.x; })
        .functionOverloads("either", reportedCount(5), number, formOf(text, defaults(Vec2(3, 4), nullptr)))
        .function("quiet", number, quiet(), countText("'quiet' got %d, not %d"))
        .function("silent", number, silent())
        .function("divide", &divide)
        .function("throws", [] { throw std::out_of_range("no such leg"); })
        .function("asserts", [] { LuaEngine::getInstance()->handleAssert("sane"); })
        .method("limp", [](Animal&, int) -> int { throw std::out_of_range("no such leg"); })
        .style({typeErrors()})
        .method("strict", [](Animal&, int, RequiredHandler) {});
    // Unlike Animal and Handle, this class was not declared in declareObjects, so the extension
    // has no declared class to join.
    Class<Undeclared>::extend(zoo).function("lost", number);
    // A property that a base gains after its subclass was declared.
    Class<Handle>::extend(zoo).property(
        "number", [](Handle& handle) { return handle.id; }, [](Handle& handle, int id) { handle.id = id; });
}

void registerZoo(lua_State* L) {
    // The third argument becomes the front of reported names, as in 'lua_zoo_Animal_getLegs'.
    const Module zoo(L, "zoo", "lua_zoo");
    declareObjects(zoo);
    declareCalls(zoo);
}

struct BindingTest : LuaTest {
    BindingTest() : LuaTest({registerZoo}) {}
    ~BindingTest() override {
        // A derived destructor runs before its base's, so these objects are released before
        // LuaTest tears itself down.
        nativeTool.reset();
        pet.reset();
    }

    // Compiles the code without running it. The handler is built from the top of the stack before
    // the scope's destructor restores it, so the code must compile, or the handler would be made
    // from an error message.
    LuaHandler compile(const char* code) {
        const StackScope scope(state());
        luaL_loadstring(state(), code);
        return {state(), -1};
    }
};

TEST_F(BindingTest, Calls) {
    runFile("scripting/binding/calls.lua");
}

TEST_F(BindingTest, Objects) {
    runFile("scripting/binding/objects.lua");
}

TEST_F(BindingTest, AnotherLibrarysUserdataOfAnObjectsSizeIsNoSelf) {
    // A method that has just taken a dog, and a userdata of another kind whose bytes are all zero or all ones.
    for (const int fill : {0, 0xff}) {
        // The userdata has the very size of an ObjectBox, so its length cannot tell it from a real
        // object.
        std::memset(lua_newuserdata(state(), sizeof(ObjectBox)), fill, sizeof(ObjectBox));
        lua_setglobal(state(), "stranger");
        // The good call comes first, so the refusal has to hold right after a success. Messages
        // name the declaring class: Animal for countLegs, under its reported name getLegs, and Dog
        // for getLabel.
        run("local dog = zoo.Dog:new()\n"
            "test('stranger', function()\n"
            "    expectEqual(dog:countLegs(), 4)\n"
            "    expectError(\"invalid 'self' in function 'lua_zoo_Animal_getLegs'\", dog.countLegs, stranger)\n"
            "    expectError(\"invalid 'self' in function 'lua_zoo_Dog_getLabel'\", dog.getLabel, stranger)\n"
            "end)");
    }
}

TEST_F(BindingTest, AnObjectsBoxSharesACacheLineWithTheHeaderBeforeIt) {
    // A method call reads the userdata's metatable and length, which lie in the 24 bytes before the box, then the box.
    constexpr std::uintptr_t kLine = 64;
    constexpr std::uintptr_t kReadBefore = 24;
    // Counts from the start of the box up to and including its mark.
    constexpr std::uintptr_t kReadInBox = offsetof(ObjectBox, mark) + sizeof(ObjectBox::mark);
    // Dropping dogs 1, 4, 7 and so on to 40 frees 14 boxes, and the later dogs may reuse that
    // space, so the check also covers memory that has been given back.
    run("dogs = {} for i = 1, 40 do dogs[i] = zoo.Dog:new() end\n"
        "for i = 1, 40, 3 do dogs[i] = nil end collectgarbage()\n"
        "for i = 1, 40, 3 do dogs[i] = zoo.Dog:new() end");
    lua_getglobal(state(), "dogs");
    for (int i = 1; i <= 40; ++i) {
        lua_rawgeti(state(), -1, i);
        const auto box = reinterpret_cast<std::uintptr_t>(lua_touserdata(state(), -1));
        // The address stays good after the pop because the dogs table still holds the userdata.
        lua_pop(state(), 1);
        EXPECT_EQ((box - kReadBefore) / kLine, (box + kReadInBox - 1) / kLine) << "dog " << i;
    }
    lua_pop(state(), 1);
}

// The strings run from 46 to 58 characters, and each table loses its array entries while its 'k'
// entries must survive. The dogs are made after the collection, to take blocks that the tables may
// have given up.
TEST_F(BindingTest, BlocksOfAnObjectsSizeKeepTheirContentAsTheyGrowAndShrink) {
    // Tables and strings pass through the size of an object's block, whose blocks are kept apart from the others.
    run("test('growing and shrinking', function()\n"
        "    local tables, texts = {}, {}\n"
        "    for n = 1, 12 do\n"
        "        local t = {}\n"
        "        for i = 1, n do t[i] = i t['k' .. i] = -i end\n"
        "        tables[n] = t\n"
        "        texts[n] = string.rep('x', 44 + n) .. n\n"
        "    end\n"
        "    for n = 12, 1, -1 do for i = n, 1, -1 do tables[n][i] = nil end end\n"
        "    collectgarbage()\n"
        "    local dogs = {} for i = 1, 12 do dogs[i] = zoo.Dog:new() end\n"
        "    for n = 1, 12 do\n"
        "        for i = 1, n do expectEqual(tables[n]['k' .. i], -i) end\n"
        "        expectEqual(texts[n], string.rep('x', 44 + n) .. n)\n"
        "        expectEqual(dogs[n]:countLegs(), 4)\n"
        "    end\n"
        "end)");
}

TEST_F(BindingTest, AClassNeedsItsBaseFirst) {
    struct Child : Undeclared {};
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's argument.
    EXPECT_THROW((Class<Child, Undeclared>(Module(state(), "zoo", ""), "Child")), std::logic_error);
}

TEST_F(BindingTest, HandlersAnswerTypedResults) {
    run("__G__TRACKBACK__ = nil");
    // 2 + 1 gives x, and the missing y becomes 0.
    EXPECT_EQ(compile("return {x = ... + 1}").call<Vec2>(2), Vec2(3, 0));
    // No value, a value of the wrong type, a raised error, and a table that raises as its missing
    // fields are read: each must end as an empty optional, not as an exception.
    for (const char* code : {"return nil", "return 5", "error('no')", "return setmetatable({}, {__index = error})"}) {
        EXPECT_EQ(compile(code).call<Vec2>(), std::nullopt) << code;
    }
    EXPECT_EQ(LuaHandler()(1, "two"), 0);
}

TEST_F(BindingTest, AHandlerMayDieOnAnotherThreadOrAfterTheState) {
    LuaHandler handler = compile("return true");
    const std::size_t before = handlerCount();
    // Joining first makes sure the handler is gone before the count is read. The moved-from
    // handler must not count, or the difference would not be one.
    std::thread([doomed = std::move(handler)] {}).join();
    EXPECT_EQ(handlerCount(), before - 1);

    const LuaHandler survivor = compile("return true");
    ScriptEngineManager::destroyInstance();
    EXPECT_EQ(survivor(), 0);
    // With a new engine in place, the old handler must still answer 0 and not reach a function of
    // the new state.
    ScriptEngineManager::getInstance()->setScriptEngine(LuaEngine::getInstance());
    EXPECT_EQ(survivor(), 0);
}

TEST_F(BindingTest, AnObjectThatScriptsSawMayOutliveTheState) {
    // The global pet shares ownership of this animal, so it stays alive when the state closes.
    run("zoo.Animal:pet():setLegs(3)");
    ScriptEngineManager::destroyInstance();
    EXPECT_EQ(pet->legs, 3);
    pet.reset();  // Its last release must not reach into the closed state.
    ScriptEngineManager::getInstance()->setScriptEngine(LuaEngine::getInstance());
}

TEST_F(BindingTest, AFailedLuaExpectationFailsTheTest) {
    // The macro wants exactly one non-fatal failure containing the given text. The wait puts the
    // failing expectation after a pause in the script's test function.
    EXPECT_NONFATAL_FAILURE(run("test('t', function() waitFrames(1) expectEqual({1}, {2}) end)"), "got {1 = 1}");
    EXPECT_NONFATAL_FAILURE(run("error('broken')"), "broken");
}

}  // namespace
}  // namespace engine::test
