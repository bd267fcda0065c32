#include <zlib.h>

#include "engine/foundation/compression/Base64.h"
#include "engine/foundation/compression/Xxtea.h"
#include "engine/foundation/compression/ZipFile.h"
#include "engine/foundation/compression/ZipUtils.h"
#include "tests/foundation/FileFixture.h"

namespace engine {
namespace {

using CompressionTest = test::FileFixture;
using namespace std::string_literals;

/// Lines of digits, which pack to about half their size.
std::string sampleText(std::size_t size) {
    std::string text;
    for (unsigned state = 1; text.size() < size; state = state * 1664525 + 1013904223) {
        text += std::to_string(state) + "\n";
    }
    return text.substr(0, size);
}

std::string zlibStream(std::string_view text) {
    uLongf size = compressBound(text.size());
    std::string packed(size, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &size, asBytes(text).data(), text.size());
    return packed.substr(0, size);
}

std::string ccz(std::string_view text, std::uint32_t statedSize) {
    std::string container = "CCZ!\0\0\0\0\0\0\0\0"s;
    for (const int shift : {24, 16, 8, 0}) {
        container += static_cast<char>(statedSize >> shift);
    }
    return container + zlibStream(text);
}

TEST_F(CompressionTest, InflatesGzipAndZlibWhateverTheHint) {
    const std::string text = sampleText(600000);
    put("text", text);
    run("gzip text");
    EXPECT_TRUE(ZipUtils::isGZipBuffer(asBytes(contentOf("text.gz"))));
    for (const std::string& packed : {contentOf("text.gz"), zlibStream(text)}) {
        for (const std::size_t hint : {std::size_t{0}, std::size_t{1}, text.size(), text.size() - 1, SIZE_MAX}) {
            EXPECT_TRUE(asText(ZipUtils::inflateMemoryWithHint(asBytes(packed), hint)) == text) << hint;
        }
    }
}

TEST_F(CompressionTest, ADamagedStreamNeverGivesWrongBytes) {
    const std::string text = sampleText(300);
    put("text", text);
    run("gzip text");
    const auto expectWholeOrNothing = [&](const Data& plain) { EXPECT_TRUE(plain.isNull() || asText(plain) == text); };
    test::forEachDamaged(contentOf("text.gz"),
                         [&](const Data& packed) { expectWholeOrNothing(ZipUtils::inflateMemory(packed)); });
    test::forEachDamaged(ccz(text, 300),
                         [&](const Data& packed) { expectWholeOrNothing(ZipUtils::inflateCCZBuffer(packed)); });
}

TEST_F(CompressionTest, ChecksTheCczHeader) {
    const auto unpackWith = [](std::size_t offset, char byte) {
        std::string container = ccz("hello", 5);
        container[offset] = byte;
        return std::string(asText(ZipUtils::inflateCCZBuffer(asBytes(container))));
    };
    EXPECT_EQ(unpackWith(7, 2), "hello");
    EXPECT_EQ(unpackWith(7, 3), "") << "version";
    EXPECT_EQ(unpackWith(5, 1), "") << "compression type";
    EXPECT_EQ(unpackWith(15, 6), "") << "inflates short";
}

TEST_F(CompressionTest, DeciphersCczWithoutTouchingTheInput) {
    const std::string text = sampleText(400000);  // Long enough for the key stream to wrap.
    std::string container = ccz(text, text.size());
    container[3] = 'p';
    std::array<std::uint32_t, 1024> stream{};
    xxtea::encrypt(stream, {});
    for (std::size_t index = 0;; ++index) {
        const std::size_t offset = 12 + 4 * (index < 512 ? index : 512 + 64 * (index - 512));
        if (offset + 4 > container.size()) break;
        for (int byte = 0; byte < 4; ++byte) {
            container[offset + byte] ^= static_cast<char>(stream[index % 1024] >> 8 * byte);
        }
    }
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_TRUE(asText(ZipUtils::inflateCCZBuffer(asBytes(container))) == text);
    }
}

TEST_F(CompressionTest, XxteaMatchesThePublishedVector) {
    std::array<std::uint32_t, 2> block{};
    xxtea::encrypt(block, {});
    EXPECT_THAT(block, testing::ElementsAre(0x053704ABu, 0x575D8C80u));

    std::array<std::uint32_t, 5> words{1, 2, 3, 4, 5};
    xxtea::encrypt(words, {9, 8, 7, 6});
    xxtea::decrypt(words, {9, 8, 7, 6});
    EXPECT_THAT(words, testing::ElementsAre(1, 2, 3, 4, 5));
}

TEST_F(CompressionTest, DecodesBase64) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"TWFu", "Man"},
        {"TWE=", "Ma"},
        {"TQ==TWFu", "M"},
        {"TWFuTQ", "Man"},
        {"TW\r\nF\xFFu ", "Man"},
        {"+/+/=", "\xFB\xFF\xBF"},
    };
    for (const auto& [encoded, plain] : cases) {
        EXPECT_EQ(asText(base64Decode(encoded).value()), plain) << encoded;
    }
    EXPECT_FALSE(base64Decode("TWFuT="));
    EXPECT_TRUE(base64DecodeAlloc("TWFuT=").isNull());
}

TEST_F(CompressionTest, ReadsArchivesOfTheZipProgram) {
    const std::string longName = std::string(200, 'd') + "/" + std::string(200, 'f');
    const std::string text = sampleText(100000);
    put("a/big", text);
    put("a/empty", "");
    put(longName, "long");
    run("zip -q test.zip a/big a/empty " + longName + " && zip -q -fz wide.zip a/big");

    const std::string bytes = contentOf("test.zip");
    const auto archive = ZipFile::createWithBuffer(asBytes(bytes));
    ASSERT_TRUE(archive);
    std::vector<std::pair<std::string, std::string>> members;
    for (std::string name = archive->getFirstFilename(); !name.empty(); name = archive->getNextFilename()) {
        members.emplace_back(name, asText(archive->getFileData(name).value()));
    }
    EXPECT_TRUE(members == (decltype(members){{"a/big", text}, {"a/empty", ""}, {longName, "long"}}));

    archive->setFilter("a/");
    EXPECT_FALSE(archive->getFileData(longName));
    EXPECT_FALSE(archive->readMember("a/big", [](ByteSpan) { return false; }));
    EXPECT_TRUE(archive->getFileData("a/big"));
    EXPECT_EQ(archive->getNextFilename(), "a/empty");

    EXPECT_TRUE(asText(files.getFileDataFromZip(bundle / "wide.zip", "a/big").value()) == text);
    EXPECT_FALSE(files.getFileDataFromZip(bundle / "test.zip", "A/BIG"));
    EXPECT_FALSE(files.getFileDataFromZip("", "a/big"));
}

TEST_F(CompressionTest, ADamagedArchiveNeverGivesWrongBytes) {
    const std::string text = sampleText(200);
    put("stored", text);
    put("packed", text);
    run("zip -q -0 test.zip stored && zip -q test.zip packed");
    test::forEachDamaged(contentOf("test.zip"), [&](const Data& bytes) {
        const auto archive = ZipFile::createWithBuffer(bytes);
        for (const char* name : {"stored", "packed"}) {
            const auto member = archive ? archive->getFileData(name) : std::nullopt;
            EXPECT_TRUE(!member || asText(*member) == text);
        }
    });
}

}  // namespace
}  // namespace engine
