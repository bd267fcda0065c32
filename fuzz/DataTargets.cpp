// Readers that need no running engine.

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stop_token>

#include "engine/assets-update/Installation.h"
#include "engine/console/ConsoleInput.h"
#include "engine/console/FileSend.pb.h"
#include "engine/foundation/compression/ZipFile.h"
#include "engine/foundation/compression/ZipUtils.h"
#include "engine/foundation/files/PropertyList.h"
#include "engine/scripting/host/loading/ChunkLoader.h"
#include "engine/scripting/host/loading/ScriptCipher.h"
#include "engine/scripting/host/runtime/LuaState.h"
#include "fuzz/Target.h"
#include "game/net/AMF3Serializer.h"
#include "game/net/MessageFrame.h"
#include "game/values/Params.h"
#include "tests/renderer/images/ImageFiles.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/ZipBytes.h"

namespace engine::fuzz {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

void readArchive(ByteSpan input) {
    ZipUtils::inflateCCZBuffer(input);
    ZipUtils::inflateMemory(input);
    const auto archive = ZipFile::createWithBuffer(input);
    if (!archive) return;
    for (auto name = archive->getFirstFilename(); !name.empty(); name = archive->getNextFilename())
        archive->getFileData(name);
}

void addArchives(Seeds& seeds) {
    seeds.push_back(test::zipBytes({{"a.txt", "text text text"}, {"folder/", ""}, {"folder/b", "b"}}));
    seeds.emplace_back(asText(test::cczFile(test::noise(20))));
    seeds.emplace_back(asText(test::gzipped(test::noise(20))));
}

void readPropertyList(ByteSpan input) {
    const Value list = parsePropertyList(input);
    serializePropertyList(list.asValueMap());
}

/// The binary form of {"a": [1, true]}.
void addBinaryPropertyList(Seeds& seeds) {
    seeds.push_back("bplist00\xD1\1\2\x51\x61\xA2\3\4\x10\1\x09\x08\x0B\x0D\x10\x12"s + "\0\0\0\0\0\0\1\1"s +
                    "\0\0\0\0\0\0\0\5"s + std::string(8, '\0') + "\0\0\0\0\0\0\0\x13"s);
}

void readMessage(ByteSpan input) {
    IOBuffer received(input);
    IOBuffer sent;
    Variant value;
    if (AMF3Serializer::readValue(received, value)) AMF3Serializer::writeValue(sent, value);
}

void addMessages(Seeds& seeds) {
    seeds.push_back("\x09\x0D\1\1\3\4\xFF\x7F\6\5hi\6\0\5\x3F\xF0\0\0\0\0\0\0"s);
    seeds.push_back("\x0A\x0B\1\3k\x09\3\1\2\3m\x0A\1\0\4\7\1\1"s);
}

/// The first byte is the length of the key, which follows it.
void readCipher(ByteSpan input) {
    if (input.empty() || input[0] >= input.size()) return;
    const ByteSpan key = input.subspan(1, input[0]);
    const ByteSpan text = input.subspan(1 + key.size());
    xxtea_decrypt(text, key);
    if (text.empty()) return;
    const auto again = xxtea_decrypt(xxtea_encrypt(text, key), key);
    if (!again || asText(*again) != asText(text)) std::abort();
}

void addCipherText(Seeds& seeds) {
    seeds.push_back("\3key" + std::string(asText(xxtea_encrypt(asBytes("return 1"), asBytes("key")))));
}

/// Arrives in pieces, as from a socket. A line that says "upload" begins one.
void readConsoleInput(ByteSpan input) {
    constexpr std::size_t kPiece = 7;
    const test::TemporaryFolder uploads;
    ConsoleInput console(uploads.path());
    for (std::size_t start = 0; start < input.size(); start += kPiece) {
        console.append(asText(input).substr(start, kPiece));
        while (const auto item = console.next()) {
            if (item->text == "upload") console.beginUpload();
        }
    }
}

/// The first byte chooses the size of the pieces in which the stream arrives. The connection hands over the whole
/// frames that have come, and gives up on an oversized one; the socket takes them off one by one and decodes each
/// payload.
void readFrames(ByteSpan input) {
    if (input.empty()) return;
    const std::size_t piece = 1 + input[0];
    std::string received;
    for (ByteSpan rest = input.subspan(1); !rest.empty() && !MessageFrame::isOversized(asBytes(received));) {
        received += asText(rest.first(std::min(piece, rest.size())));
        rest = rest.subspan(std::min(piece, rest.size()));
        const std::size_t whole = MessageFrame::wholeFramesSize(asBytes(received));
        ByteSpan frames = asBytes(received).first(whole);
        while (const auto frame = MessageFrame::take(frames)) {
            Params body;
            IOBuffer payload(frame->payload);
            std::string cause;
            if (!AMF3Serializer::readValue(payload, body.node(), &cause) && cause.empty()) std::abort();
            if (frame->encode().size() != MessageFrame::kHeaderSize + frame->payload.size()) std::abort();
        }
        if (!frames.empty()) std::abort();
        received.erase(0, whole);
    }
}

/// Pieces of 4 bytes and of 256. The first payload is {k = 5} in AMF3.
void addFrames(Seeds& seeds) {
    const std::string payload = "\x0A\x0B\1\3k\x04\x05\1"s;
    const std::string first = MessageFrame{7, asBytes(payload)}.encode();
    const std::string empty = MessageFrame{65535, {}}.encode();
    seeds.push_back("\x03"s + first + empty + first.substr(0, 12));
    seeds.push_back("\xFF"s + empty + "\0\1\0\1\0\0"s);
}

/// The installed manifest and the wanted one. Nothing is fetched: the installation is stopped before it begins, so it
/// only compares them, removes what the installed one lists and the wanted one does not, and stores the wanted one
/// when nothing is missing. Uninstalling removes what the installed one lists. Nothing outside the storage may change.
void readManifests(ByteSpan input) {
    const auto [installedText, wantedText] = splitInTwo(input);
    const auto installed = makeRef<extension::Manifest>(std::string(asText(installedText)));
    const auto wanted = makeRef<extension::Manifest>(std::string(asText(wantedText)));
    wanted->isNewerThan(*installed);

    const test::TemporaryFolder root;
    const fs::path storage = root.path() / "storage";
    fs::create_directories(storage / "b");
    for (const fs::path& file : {root.path() / "outside", storage / "a", storage / "b" / "c"}) {
        replaceFile(file, asBytes("kept"));
    }
    std::stop_source stopped;
    stopped.request_stop();
    extension::Installation(storage, *installed, *wanted)
        .run([](const extension::UpdateReport&) {}, stopped.get_token());
    extension::Installation::uninstall(storage, *installed);
    if (!fs::exists(root.path() / "outside") || std::distance(fs::directory_iterator(root.path()), {}) != 2)
        std::abort();
}

void addManifests(Seeds& seeds) {
    const std::string digest(64, 'a');
    const std::string installed =
        R"({"version": "1.9", "packageUrl": "http://127.0.0.1:1/", "assets": {"a": {"sha256": ")" + digest +
        R"("}, "b/c": {"sha256": ")" + digest + R"(", "compressed": true}}})";
    seeds.push_back(installed + "\n---\n" + installed);
    seeds.push_back(installed + "\n---\n" + R"({"version": "1.10", "assets": {"d/./e": {"sha256": ")" +
                    std::string(64, 'F') + R"("}}, "manifestUrl": "m", "versionUrl": "v"})");
}

/// What a development tool sends about a file, and what it hears back.
void readFileSend(ByteSpan input) {
    runtime::FileSendProtos piece;
    runtime::FileSendComplete answer;
    for (google::protobuf::MessageLite* message :
         std::initializer_list<google::protobuf::MessageLite*>{&piece, &answer}) {
        // The partial form, since the whole one logs every missing field.
        const bool parsed = message->ParsePartialFromArray(input.data(), static_cast<int>(input.size()));
        if (!parsed || !message->IsInitialized()) continue;
        const std::string again = message->SerializeAsString();
        if (!message->ParseFromString(again) || message->SerializeAsString() != again) std::abort();
    }
}

void addFileSend(Seeds& seeds) {
    seeds.push_back("\x0A\1a\x10\2\x18\3\x20\x80\x80\x80\x80\x10\x28\1\x30\6\x38\2\x42\1b\x48\x09"s);
    seeds.push_back("\x0A\3a/b\x10\4\x18\x7F"s);
}

constexpr std::string_view kChunkKey = "key";
constexpr std::string_view kChunkSign = "SIGN";

/// An archive of scripts, or else one script; either may be enciphered. The chunks are loaded, never run.
void readChunks(ByteSpan input) {
    const test::TemporaryFolder folder;
    const std::string path = folder.path() / "chunks.zip";
    replaceFile(path, input);
    ChunkLoader loader;
    loader.setKeyAndSign(kChunkKey, kChunkSign);
    const std::unique_ptr<lua_State, decltype(&lua_close)> state(luaL_newstate(), lua_close);
    if (!loader.preloadArchive(state.get(), path)) loader.load(state.get(), input, "input");
}

std::string precompiled(const std::string& source) {
    const std::unique_ptr<lua_State, decltype(&lua_close)> state(luaL_newstate(), lua_close);
    std::string chunk;
    luaL_loadstring(state.get(), source.c_str());
    lua_dump(
        state.get(),
        [](lua_State*, const void* bytes, std::size_t size, void* into) {
            static_cast<std::string*>(into)->append(static_cast<const char*>(bytes), size);
            return 0;
        },
        &chunk);
    return chunk;
}

void addChunks(Seeds& seeds) {
    const auto enciphered = [](const std::string& plain) {
        return std::string(kChunkSign) + std::string(asText(xxtea_encrypt(asBytes(plain), asBytes(kChunkKey))));
    };
    const std::string source = "local t = {...}\nreturn function(x) return #t + x, 'text', 1.5 end";
    const std::string archive = test::zipBytes({{"a.lua", source}, {"b.luac", precompiled(source)}, {"c", "return ("}});
    // The main function's count of constants follows the header, its source, two line numbers, four bytes and its
    // instructions. Lua fills as many slots as it announces before it reads one.
    std::string announcing = precompiled(source);
    const std::size_t code = 12 + sizeof(std::size_t) + source.size() + 1 + 2 * sizeof(int) + 4;
    int instructions = 0;
    std::memcpy(&instructions, announcing.data() + code, sizeof instructions);
    announcing.replace(code + sizeof(int) + 4 * instructions, sizeof(int), "\x00\xC2\xEB\x0B"s);  // 200,000,000
    for (const std::string& seed : {source, precompiled(source), announcing, archive}) {
        seeds.push_back(seed);
        seeds.push_back(enciphered(seed));
    }
}

}  // namespace

std::vector<Target> dataTargets() {
    return {
        {"archive", readArchive, addArchives},
        {"property-list", readPropertyList, addBinaryPropertyList},
        {"amf3", readMessage, addMessages},
        {"script-cipher", readCipher, addCipherText},
        {"console", readConsoleInput},
        {"message-frames", readFrames, addFrames},
        {"update-manifest", readManifests, addManifests},
        {"file-send", readFileSend, addFileSend},
        {"lua-chunks", readChunks, addChunks},
    };
}

}  // namespace engine::fuzz
