/*
 * Checks that scripts load from plain, precompiled and enciphered bytes, whether as files,
 * modules, strings or archive members, and that damaged input is refused with a message. Helpers
 * build the input: encipher adds the sign and encrypts, precompile lets Lua dump a function, and
 * chunkAnnouncing writes a chunk by hand with one false count. The fixture sets the key and sign
 * that encipher uses by default, so its output loads unless a test passes another key or clears
 * them. Files are written into the bundle first and then loaded through the engine or from Lua.
 */
#include <cstdlib>

#include "engine/foundation/FileUtils.h"
#include "engine/scripting/binding/Binding.h"
#include "engine/scripting/host/loading/ChunkLoader.h"
#include "engine/scripting/host/loading/ScriptCipher.h"
#include "tests/scripting/host/HostTest.h"
#include "tests/support/ZipBytes.h"

namespace engine::test {
namespace {

using testing::HasSubstr;

constexpr std::string_view kKey = "secret";
constexpr std::string_view kSign = "SIGN!";

// The sign stays readable in front of the encrypted bytes. With another key the result still
// carries the right sign but cannot be deciphered.
std::string encipher(std::string_view plain, std::string_view key = kKey) {
    return std::string(kSign) + std::string(asText(xxtea_encrypt(asBytes(plain), asBytes(key))));
}

/// Fields of a precompiled chunk that announce how much follows them, in the order of the format.
enum class Announcement {
    None,
    SourceLength,
    Instructions,
    Constants,
    TextConstant,
    Functions,
    Lines,
    Locals,
    Upvalues
};

/// A precompiled chunk of this build, written by the format's rules: a main function that only returns, where one field
/// may announce `count` items or bytes that are not there.
std::string chunkAnnouncing(Announcement field, std::uint64_t count) {
    std::string bytes = {0x1B, 'L', 'u', 'a', 0x51, 0, 1, sizeof(int), sizeof(std::size_t), 4, sizeof(lua_Number), 0};
    // Appends the value's bytes as they lie in memory, so the argument's type decides the field's
    // width. That is why the calls below spell out std::size_t and std::uint32_t.
    const auto put = [&bytes](auto value) { bytes.append(reinterpret_cast<const char*>(&value), sizeof value); };
    // Writes the real number unless this is the chosen field. The count is cut to an int here, so
    // larger counts make sense only for SourceLength and TextConstant, which are written at full
    // width.
    const auto number = [&](Announcement announcement, int real) {
        put(field == announcement ? static_cast<int>(count) : real);
    };
    // The real length 3 covers '=', 'x' and the closing zero.
    put(field == Announcement::SourceLength ? count : std::size_t{3});
    bytes += "=x";
    // Added by itself because appending a string literal stops at its first zero.
    bytes += '\0';
    put(0);  // The lines where the function starts and ends,
    put(0);
    bytes += {0, 0, 2, 2};  // its upvalues, parameters, variable arguments and stack size.
    number(Announcement::Instructions, 1);
    put(std::uint32_t{30 | 1 << 23});  // return
    // One constant of type text is announced with a length of `count`, and none of its characters
    // follow.
    if (field == Announcement::TextConstant) {
        put(1);
        bytes += LUA_TSTRING;
        put(count);
    } else {
        number(Announcement::Constants, 0);
    }
    // These lists end the chunk, so at most a few zero counts follow a false one. With
    // Announcement::None each is truly empty and the chunk is complete.
    for (const Announcement list :
         {Announcement::Functions, Announcement::Lines, Announcement::Locals, Announcement::Upvalues}) {
        number(list, 0);
    }
    return bytes;
}

/// Loads with an allocator that refuses more than a few megabytes, and answers the status and the message.
std::pair<int, std::string> loadCapped(const std::string& chunk, std::size_t& largest) {
    // Holds a reference to the caller's variable, so the largest request can still be read after
    // the state is closed.
    struct Budget {
        std::size_t used = 0;
        std::size_t& largest;
    } budget{0, largest};
    const auto allocate = [](void* opaque, void* block, std::size_t oldSize, std::size_t newSize) -> void* {
        auto& spent = *static_cast<Budget*>(opaque);
        // Recorded before the limit is checked, so a refused request counts as well.
        spent.largest = std::max(spent.largest, newSize);
        // Only growth can be refused, since Lua relies on shrinking a block to succeed. The limit
        // is 8 MiB for all blocks together.
        if (newSize > oldSize && spent.used + newSize - oldSize > (8 << 20)) return nullptr;
        spent.used = spent.used + newSize - oldSize;
        // With a null block, realloc allocates a new one, so this serves first requests too.
        if (newSize > 0) return std::realloc(block, newSize);
        // A new size of zero is Lua's request to free, and the answer must then be null.
        std::free(block);
        return nullptr;
    };
    // Declared after the budget and so destroyed before it, because lua_close still calls the
    // allocator.
    const std::unique_ptr<lua_State, decltype(&lua_close)> state(lua_newstate(allocate, &budget), lua_close);
    const int status = ChunkLoader().load(state.get(), asBytes(chunk), "chunk");
    // The message is copied before the state closes. After a successful load the top is a
    // function, lua_tostring gives null and the message is empty.
    return {status, lua_tostring(state.get(), -1) ? lua_tostring(state.get(), -1) : ""};
}

class LoadingTest : public HostTest {
protected:
    LoadingTest() { stack().setXXTEAKeyAndSign(kKey, kSign); }

    std::string precompile(const std::string& source) {
        // The source is passed as an argument and not pasted into the code, so quotes in it need
        // no escaping. A source that does not compile leaves no string, and value() then throws.
        const lua::LuaHandler dump = [&] {
            const lua::StackScope scope(state());
            luaL_loadstring(state(), "return string.dump(loadstring(...))");
            return lua::LuaHandler(state(), -1);
        }();
        return dump.call<std::string>(source).value();
    }

    /// An archive of everything in the bundle's folder "chunks".
    std::string zipChunks() const {
        // Changing into the folder first keeps "chunks/" out of the member names, and writing the
        // archive one level up keeps it from containing itself. The test needs a shell and the zip
        // program.
        EXPECT_EQ(std::system(("cd '" + bundlePath().string() + "/chunks' && zip -qr ../all.zip .").c_str()), 0);
        return std::string(asText(FileUtils::getInstance()->getDataFromFile("all.zip")));
    }
};

TEST(ScriptCipherTest, FramesTheBytesWithTheirLength) {
    for (const std::string_view plain : {"a", "four", "fives", "a longer text, of several words"}) {
        const Data cipher = xxtea_encrypt(asBytes(plain), asBytes("key"));
        // The text is padded to a multiple of 4 and 4 bytes are added for its length: "a" and
        // "four" both give 8, "fives" gives 12.
        EXPECT_EQ(cipher.getSize(), (plain.size() + 3) / 4 * 4 + 4);
        // "key" and 13 zeros make 16 bytes. A shorter key is filled up with zeros and whatever
        // follows the sixteenth byte has no effect, so both keys are the same.
        const std::string sameKey = "key" + std::string(13, '\0') + "ignored";
        EXPECT_EQ(asText(xxtea_decrypt(cipher, asBytes(sameKey)).value()), plain);
        EXPECT_FALSE(xxtea_decrypt(cipher, asBytes("other")));
    }
    // Nothing needs padding in an empty text, so only the 4 bytes of its length remain.
    EXPECT_EQ(asText(xxtea_encrypt({}, {})), std::string(4, '\0'));
}

TEST_F(LoadingTest, EveryFormLoadsAsAFileAndAsAModule) {
    const std::string source = "return 40 + 2";
    int number = 0;
    for (const std::string& bytes : {source, precompile(source), encipher(source), encipher(precompile(source))}) {
        const std::string name = "form" + std::to_string(++number);
        writeFile(name + ".lua", bytes);
        EXPECT_EQ(scripts().executeScriptFile(name + ".lua"), 42) << name;
        // Running the file does not register it as a module, so require loads the same bytes once
        // more by its own path.
        EXPECT_EQ(scripts().executeString("return require '" + name + "'"), 42) << name;
    }
    writeFile("empty.lua", encipher(""));
    writeFile("bare.lua", kSign);
    // Both files hold a script without content, one after deciphering and one with nothing behind
    // the sign. A module that returns nothing makes require answer true.
    run("expectEqual({require 'empty', require 'bare'}, {true, true})");
}

TEST_F(LoadingTest, DamagedScriptsFailAndSaySo) {
    const std::string source = "local answer = {42} return answer[1]";
    // Two bytes less break each form differently: the source now ends in "answer[", the
    // precompiled chunk ends early, and the cipher's size is no longer a multiple of 4.
    const auto cut = [](const std::string& bytes) { return bytes.substr(0, bytes.size() - 2); };
    int number = 0;
    for (const std::string& bytes :
         {cut(source), cut(precompile(source)), cut(encipher(source)), encipher(source, "another key")}) {
        const std::string name = "bad" + std::to_string(++number);
        writeFile(name + ".lua", bytes);
        // Empties the log, so the error found below comes from this load.
        takeLog();
        EXPECT_EQ(scripts().executeScriptFile(name + ".lua"), 0);
        EXPECT_THAT(takeLog(), HasSubstr("[LUA ERROR]")) << name;
        run("expectError('', require, '" + name + "')");
    }
    // "bad4" is the script enciphered with another key. A failed module is not remembered as
    // loaded, so require tries it again and gives the specific message.
    run(R"(expect(select(2, pcall(require, "bad4")):find("cannot decipher 'bad4.lua'")))");

    // Without key and sign even a properly enciphered script must fail.
    stack().cleanupXXTEAKeyAndSign();
    writeFile("good.lua", encipher(source));
    run("expectError('', require, 'good')");
}

TEST_F(LoadingTest, APrecompiledChunkThatAnnouncesMoreThanItHoldsIsRefusedBeforeLuaAllocates) {
    std::size_t largest = 0;
    // The chunk without a false count has to load, which shows that the refusals below come from
    // the count and not from the rest of the chunk or the memory limit.
    EXPECT_EQ(loadCapped(chunkAnnouncing(Announcement::None, 0), largest).first, 0);
    using enum Announcement;
    for (const Announcement field :
         {SourceLength, Instructions, Constants, TextConstant, Functions, Lines, Locals, Upvalues}) {
        // INT32_MAX is the most an int field can hold, and 2^40 needs a wider field. 4000 is still
        // more than the chunk holds but small enough for the budget, so there the allocator cannot
        // be what stops it.
        for (const std::uint64_t count : {std::uint64_t{INT32_MAX}, std::uint64_t{1} << 40, std::uint64_t{4000}}) {
            if (count > INT32_MAX && field != SourceLength && field != TextConstant) continue;
            largest = 0;
            const auto [status, message] = loadCapped(chunkAnnouncing(field, count), largest);
            // A syntax error, not LUA_ERRMEM: the chunk itself must be rejected, not an allocation
            // that failed.
            EXPECT_EQ(status, LUA_ERRSYNTAX) << static_cast<int>(field) << " " << count;
            EXPECT_THAT(message, HasSubstr("unexpected end in precompiled chunk"));
            // 64 KiB bounds every single request, including those made while the state is created.
            EXPECT_LT(largest, 64u << 10) << static_cast<int>(field) << " " << count;
        }
    }

    // The same by every way that a chunk arrives, Lua's own functions among them.
    writeFile("announcing.lua", chunkAnnouncing(Constants, INT32_MAX));
    // A sound member next to the damaged one shows that only the latter is left out and the
    // archive still loads.
    writeFile("chunks.zip",
              zipBytes({{"announcing", chunkAnnouncing(Lines, INT32_MAX)}, {"fine", precompile("return 1")}}));
    takeLog();
    const std::string announcing = chunkAnnouncing(Constants, INT32_MAX);
    // Pushed with its size because the chunk contains zero bytes.
    lua_pushlstring(state(), announcing.data(), announcing.size());
    lua_setglobal(state(), "announcing");
    // The first piece ends after 10 bytes, inside the 12-byte header, so the check has to work
    // across calls of the reader. An empty `pieces` afterwards shows that both were taken.
    run(R"(local function refused(ok, message)
               return not ok and message:find('unexpected end in precompiled chunk', 1, true) ~= nil
           end
           expect(refused(pcall(require, 'announcing')))
           expect(cc.LuaLoadChunksFromZIP("chunks.zip"))
           expectEqual({package.preload.fine(), package.preload.announcing}, {1})

           local file = cc.FileUtils:getInstance():fullPathForFilename("announcing.lua")
           local pieces = {announcing:sub(1, 10), announcing:sub(11)}
           expect(refused(pcall(function() return assert(loadstring(announcing)) end)))
           expect(refused(pcall(function() return assert(loadfile(file)) end)))
           expect(refused(pcall(dofile, file)))
           expect(refused(pcall(function() return assert(load(function() return table.remove(pieces, 1) end)) end)))
           expectEqual(#pieces, 0)
           -- Lua's own searcher of files, which follows `require` when the engine's refuses.
           package.path = file:gsub("announcing.lua$", "?.lua")
           expect(refused(pcall(require, 'announcing'))))");
    EXPECT_THAT(takeLog(), HasSubstr("the chunk announcing of chunks.zip is left out: announcing: unexpected end"));
}

TEST_F(LoadingTest, LuasOwnLoadingFunctionsBehaveAsBefore) {
    // The first line must be skipped yet still counted, so currentline is 2. Called with 2 and 3
    // the script answers 5, and without arguments 1 + 0.
    writeFile("dir/script.lua",
              "#!/usr/bin/lua\nlocal a, b = ... return (tonumber(a) or 1) + (b or 0), debug.getinfo(1).currentline");
    // The call counts pin down how lazily the reader is used. Two pieces of the endless reader
    // make "x = (x = (", where the parser stops at the second '=', so a loader that read
    // everything first would never return.
    run(R"(local file = cc.FileUtils:getInstance():fullPathForFilename("dir/script.lua")
           expectEqual({loadfile(file)(2, 3)}, {5, 2})
           expectEqual({dofile(file)}, {1, 2})
           expectEqual({loadstring("return ...", "=named")(7)}, {7})
           local f, message = loadstring("return (", "=named")
           expect(f == nil and message:find("^named:1:"))
           f, message = loadfile(file .. ".missing")
           expect(f == nil and message:find("cannot open " .. file .. ".missing", 1, true))
           expectError("No such file or directory", dofile, file .. ".missing")
           local parts = {"return ", "4", "2"}
           expectEqual(load(function() return table.remove(parts, 1) end)(), 42)
           f, message = load(function() return {} end)
           expect(f == nil and message:find("^script:%d+: reader function must return a string$"))
           local binary = {string.dump(function() end), {}}
           f, message = load(function() return table.remove(binary, 1) end)
           expect(f == nil and message:find("^script:%d+: reader function must return a string$"))
           f, message = load(function() error("in the reader") end)
           expect(f == nil and message:find("in the reader"))
           -- The reader is called only as far as the parser reads: here up to the error, although it never ends.
           local calls = 0
           f, message = load(function() calls = calls + 1 return "x = (" end, "=endless")
           expectEqual({f, message, calls}, {nil, "endless:1: ')' expected near '='", 2})
           -- As the parser asks again after an end: nil, and after an empty text.
           calls = 0
           expectEqual({load(function() calls = calls + 1 end)(), calls}, {nil, 2})
           calls = 0
           f = load(function() calls = calls + 1 return calls == 1 and "" or "return 1" end)
           expectEqual({f, calls}, {nil, 3})
           expectEqual(loadstring(string.dump(function() return 6 end))(), 6)

           package.path = file:gsub("script.lua$", "?.lua")
           expectEqual(require("script"), 1)
           writeFile("dir/broken.lua", "return (")
           expect(not pcall(require, "broken"))
           expect(select(2, pcall(require, "broken")):find("error loading module 'broken' from file", 1, true))
           local ok, message = pcall(require, "absent")
           expect(not ok and message:find("no file '" .. file:gsub("script.lua$", "absent.lua") .. "'", 1, true)))");
}

TEST_F(LoadingTest, ModulesAreSearchedEntryByEntry) {
    // The path mixes a pattern, an entry without '?' and an empty entry. Five loaders are one more
    // than the four of Lua 5.1.
    run(R"(for _, file in ipairs({"x/a/b.lua", "y/a/b.luac", "y/c.lua", "y/c.luac", "libd.lua", "e.lua"}) do
               writeFile(file, "return '" .. file .. "'")
           end
           expectEqual({package.path, package.cpath, #package.loaders}, {"./?.lua", "", 5})
           package.path = "./x/?.lua;lib;")");
    scripts().addSearchPath("y");
    // Module a.b comes from x although y has one too, and c from y/c.luac although y/c.lua exists.
    // "lib" is put straight before the name, so d is found as libd.lua.
    run(R"(local found = {["a.b"] = "x/a/b.lua", ["a.b.lua"] = "x/a/b.lua", ["a.b.luacx"] = "x/a/b.lua",
                          c = "y/c.luac", d = "libd.lua", e = "e.lua"}
           for module, file in pairs(found) do expectEqual(require(module), file) end)");
}

TEST_F(LoadingTest, ReloadTakesAnyNameAsAName) {
    // The apostrophe would end a quoted name if the module were reloaded through a piece of Lua
    // code. The counter reaches 2 only if each reload runs the file again.
    writeFile("it's.lua", "loads = (loads or 0) + 1");
    scripts().reload("it's");
    scripts().reload("it's");
    EXPECT_EQ(scripts().executeString("return loads"), 2);
    EXPECT_EQ(scripts().reload(""), 1);
}

TEST_F(LoadingTest, ArchivesFillThePreloadTable) {
    // Members are stored under their full names, so the dot in "a.b" and the path and ending of
    // "c/d.lua" stay in the keys of package.preload.
    writeFile("chunks/a.b", "return 1");
    writeFile("chunks/broken", "return (");
    // Enciphered and precompiled inside the archive, so a member has to be decoded by itself even
    // when the archive is plain.
    writeFile("chunks/c/d.lua", encipher(precompile("return 2")));
    const std::string archive = zipChunks();
    writeFile("signed.zip", encipher(archive));
    writeFile("foreign.zip", encipher(archive, "another key"));
    // A zip archive keeps its directory at the end, so the first half has lost it.
    writeFile("cut.zip", archive.substr(0, archive.size() / 2));
    writeFile("overlapping.zip", overlappingZipBytes(640, 16 << 20));  // 10 GiB of members from 49 KB.
    // A refused archive, or an argument that is no name at all, must leave package.preload empty.
    // The table is replaced before each good archive, so the second cannot pass on the first one's
    // entries, and "broken" stays nil because it does not compile.
    run(R"(for _, name in ipairs({"missing.zip", "foreign.zip", "cut.zip", "overlapping.zip", {}}) do
               expectEqual({cc.LuaLoadChunksFromZIP(name), next(package.preload)}, {false})
           end
           for _, name in ipairs({"all.zip", "signed.zip"}) do
               package.preload = {}
               expect(cc.LuaLoadChunksFromZIP(name))
               expectEqual({package.preload["a.b"](), package.preload["c/d.lua"](), package.preload.broken}, {1, 2})
           end)");
}

}  // namespace
}  // namespace engine::test
