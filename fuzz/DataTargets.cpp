// Readers that need no running engine.

#include <cstdlib>

#include "engine/console/ConsoleInput.h"
#include "engine/foundation/compression/ZipFile.h"
#include "engine/foundation/compression/ZipUtils.h"
#include "engine/foundation/files/PropertyList.h"
#include "engine/scripting/host/loading/ScriptCipher.h"
#include "fuzz/Target.h"
#include "game/net/AMF3Serializer.h"
#include "tests/renderer/images/ImageFiles.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/ZipBytes.h"

namespace engine::fuzz {
namespace {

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

}  // namespace

std::vector<Target> dataTargets() {
    return {
        {"archive", readArchive, addArchives}, {"property-list", readPropertyList, addBinaryPropertyList},
        {"amf3", readMessage, addMessages},    {"script-cipher", readCipher, addCipherText},
        {"console", readConsoleInput},
    };
}

}  // namespace engine::fuzz
