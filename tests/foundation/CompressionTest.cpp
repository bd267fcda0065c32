/*
 * Checks inflating, deciphering, Base64, reading zip archives and unpacking them to disk, above
 * all with input that is damaged or contradicts itself. The rule behind most tests is all or
 * nothing: a reader gives the right bytes or none, and a refused archive leaves the folder as it
 * was. Small archives are built in memory and altered at known offsets, or made by the zip program
 * and by Python. Refusals are checked by result code and by the exact log line, which names the
 * archive and the reason.
 */
#include <minizip/unzip.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <zlib.h>

#include <csignal>

#include "engine/foundation/Log.h"
#include "engine/foundation/compression/Base64.h"
#include "engine/foundation/compression/Xxtea.h"
#include "engine/foundation/compression/ZipExtraction.h"
#include "engine/foundation/compression/ZipFile.h"
#include "engine/foundation/compression/ZipUtils.h"
#include "engine/foundation/files/FileTransaction.h"
#include "tests/foundation/FileFixture.h"
#include "tests/support/FoldingFolder.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Records.h"
#include "tests/support/ReservedEntries.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/ZipBytes.h"

namespace engine {
namespace {

using CompressionTest = test::FileFixture;
using namespace std::string_literals;

/// Lines of digits, which pack to about half their size.
std::string sampleText(std::size_t size) {
    // The state is an unsigned number that wraps around, so the text depends on the size alone,
    // and a shorter text is the beginning of a longer one. It starts with 1, then 1015568748.
    // Tests rely on this when they call the function again for the expected content.
    std::string text;
    for (unsigned state = 1; text.size() < size; state = state * 1664525 + 1013904223) {
        text += std::to_string(state) + "\n";
    }
    // The last line may overshoot: for a size of 5 the loop stops at 13 characters, and the cut
    // leaves "1", a line break and "101".
    return text.substr(0, size);
}

std::string zlibStream(std::string_view text) {
    // `compressBound` gives the most that zlib may need. `compress` then overwrites `size` with
    // the length it used, and the rest is cut off.
    uLongf size = compressBound(text.size());
    std::string packed(size, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &size, asBytes(text).data(), text.size());
    return packed.substr(0, size);
}

/// The names in a folder, drafts included.
std::vector<std::string> namesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename());
    // A directory iterator gives no particular order, and the tests compare whole lists.
    std::ranges::sort(names);
    return names;
}

/// Unpacks with writes beyond `limit` bytes of a file failing, or killing the process, as `onExcess` says.
UnzipResult extractWithin(rlim_t limit, void (*onExcess)(int), const std::string& archive, const std::string& out) {
    // No core file when the signal kills the process.
    const rlimit none{0, 0};
    const rlimit fileSize{limit, limit};
    setrlimit(RLIMIT_CORE, &none);
    setrlimit(RLIMIT_FSIZE, &fileSize);
    // When ignored, the signal leaves the write to fail with an error; by default it ends the
    // process. The limits and the handler hold for the whole process, so this function belongs
    // inside a death test's child.
    std::signal(SIGXFSZ, onExcess);
    return extractZip(archive, out).result;
}

// Builds a container with a header of 16 bytes: the mark, eight zero bytes and the stated size,
// highest byte first, so 300 becomes 0, 0, 1, 44. The zlib stream follows. The stated size is a
// parameter so that a test can make it disagree with the text. The literal needs its `s`, or it
// would end at the first zero byte.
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
        // The hint may only steer how much is set aside, not the result: none, far too small,
        // exact, one byte short, and more than can be allocated.
        for (const std::size_t hint : {std::size_t{0}, std::size_t{1}, text.size(), text.size() - 1, SIZE_MAX}) {
            // Compared inside EXPECT_TRUE, so a failure prints the hint and not 600000 bytes.
            EXPECT_TRUE(asText(ZipUtils::inflateMemoryWithHint(asBytes(packed), hint)) == text) << hint;
        }
    }
}

TEST_F(CompressionTest, ADamagedStreamNeverGivesWrongBytes) {
    const std::string text = sampleText(300);
    put("text", text);
    run("gzip text");
    // A damaged copy may still inflate, if the damage hit something that does not matter; then the
    // text must be whole.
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
    // The stated size becomes 6 while the stream gives 5 bytes.
    EXPECT_EQ(unpackWith(15, 6), "") << "inflates short";
}

TEST_F(CompressionTest, DeciphersCczWithoutTouchingTheInput) {
    const std::string text = sampleText(400000);  // Long enough for the key stream to wrap.
    std::string container = ccz(text, text.size());
    // Turns the mark into `CCZp`, which says that the content is enciphered.
    container[3] = 'p';
    std::array<std::uint32_t, 1024> stream{};
    // The key stream is the cipher's output over 1024 zero words, and it is combined with the
    // container by exclusive or, so enciphering and deciphering are the same step.
    xxtea::encrypt(stream, {});
    for (std::size_t index = 0;; ++index) {
        // Enciphering starts at byte 12, so the stated size is covered too. The first 512 words
        // lie side by side, up to byte 2059; from there on only every 64th word is changed: index
        // 512 is at byte 2060, index 513 at 2316. Index 1024, where the key stream begins again,
        // is at byte 133132, which the packed text must reach.
        const std::size_t offset = 12 + 4 * (index < 512 ? index : 512 + 64 * (index - 512));
        // A tail shorter than a word stays plain.
        if (offset + 4 > container.size()) break;
        for (int byte = 0; byte < 4; ++byte) {
            // The lowest byte of the key word goes to the first byte, whatever the byte order of
            // the machine.
            container[offset + byte] ^= static_cast<char>(stream[index % 1024] >> 8 * byte);
        }
    }
    // Had the first pass deciphered in place, the second would apply the key stream to plain bytes
    // and fail.
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_TRUE(asText(ZipUtils::inflateCCZBuffer(asBytes(container))) == text);
    }
}

TEST_F(CompressionTest, XxteaMatchesThePublishedVector) {
    std::array<std::uint32_t, 2> block{};
    xxtea::encrypt(block, {});
    EXPECT_THAT(block, testing::ElementsAre(0x053704ABu, 0x575D8C80u));

    // A round trip alone would also pass with a cipher that is wrong in the same way in both
    // directions, which is why the fixed answer above comes first.
    std::array<std::uint32_t, 5> words{1, 2, 3, 4, 5};
    xxtea::encrypt(words, {9, 8, 7, 6});
    xxtea::decrypt(words, {9, 8, 7, 6});
    EXPECT_THAT(words, testing::ElementsAre(1, 2, 3, 4, 5));
}

TEST_F(CompressionTest, DecodesBase64) {
    // Decoding ends at the first padding, so what follows `TQ==` is ignored. A last group without
    // padding is dropped, as in `TWFuTQ`. Bytes outside the alphabet are skipped. In `+/+/` the
    // values 62, 63, 62, 63 make the bytes FB FF BF, and a lone `=` after a full group does no
    // harm.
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
    // One character before the padding carries six bits, too few for a byte, so this is an error
    // and not an empty tail.
    EXPECT_FALSE(base64Decode("TWFuT="));
    EXPECT_TRUE(base64DecodeAlloc("TWFuT=").isNull());
}

TEST_F(CompressionTest, ReadsArchivesOfTheZipProgram) {
    const std::string longName = std::string(200, 'd') + "/" + std::string(200, 'f');
    const std::string text = sampleText(100000);
    put("a/big", text);
    put("a/empty", "");
    put(longName, "long");
    // `-fz` makes zip write its 64-bit fields even for a small file, so that form is read without
    // an archive of several gigabytes.
    run("zip -q test.zip a/big a/empty " + longName + " && zip -q -fz wide.zip a/big");

    const std::string bytes = contentOf("test.zip");
    const auto archive = ZipFile::createWithBuffer(asBytes(bytes));
    ASSERT_TRUE(archive);
    std::vector<std::pair<std::string, std::string>> members;
    // An empty name ends the walk. Reading a member in between must not disturb the position.
    for (std::string name = archive->getFirstFilename(); !name.empty(); name = archive->getNextFilename()) {
        members.emplace_back(name, asText(archive->getFileData(name).value()));
    }
    EXPECT_TRUE(members == (decltype(members){{"a/big", text}, {"a/empty", ""}, {longName, "long"}}));

    archive->setFilter("a/");
    EXPECT_FALSE(archive->getFileData(longName));
    // A consumer that returns false breaks the read off; the archive must stay usable, as the next
    // line shows.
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
    // `-0` stores without packing. Such content has no deflate stream that could break, so a
    // changed byte in it shows by the checksum alone.
    run("zip -q -0 test.zip stored && zip -q test.zip packed");
    test::forEachDamaged(contentOf("test.zip"), [&](const Data& bytes) {
        const auto archive = ZipFile::createWithBuffer(bytes);
        for (const char* name : {"stored", "packed"}) {
            const auto member = archive ? archive->getFileData(name) : std::nullopt;
            EXPECT_TRUE(!member || asText(*member) == text);
        }
    });
}

// Another reader would see another file than the one read here.
TEST_F(CompressionTest, AnEntryWhoseLocalHeaderDisagreesWithTheDirectoryIsRefusedAndSaysSo) {
    const std::string whole = test::zipBytes({{"a.txt", sampleText(1000)}});
    const std::string refusal = " is refused: the local header of its entry a.txt ";
    // `change` is combined by exclusive or with the byte at `offset`. The first local header
    // starts at byte 0 and its name at byte 30, so 'a' ^ 'b' turns a.txt into b.txt at the same
    // length. The directory at the archive's end stays as it was, and so the two disagree.
    const struct {
        std::size_t offset;
        char change;
        std::string says;
    } cases[] = {
        {30, 'a' ^ 'b', "gives it another name"},
        {26, 1, "does not match the archive's directory"},  // The name's length.
        {18, 1, "does not match the archive's directory"},  // The packed size.
        {22, 1, "does not match the archive's directory"},  // The unpacked size.
    };
    for (const auto& [offset, change, says] : cases) {
        std::string bytes = whole;
        bytes[offset] ^= change;
        test::LogCapture log;
        EXPECT_FALSE(ZipFile::createWithBuffer(asBytes(bytes), "update.zip")->getFileData("a.txt")) << offset;
        EXPECT_THAT(log.take(), testing::ElementsAre("the archive update.zip" + refusal + says));

        const std::string archive = put("update.zip", bytes);
        EXPECT_EQ(extractZip(archive, bundle / "out/").result, UnzipResult::EntryNotOpened) << offset;
        EXPECT_THAT(log.take(), testing::ElementsAre("the archive " + archive + refusal + says));
        // The folder itself has been made by then: listing a missing one would throw.
        EXPECT_TRUE(namesIn(bundle / "out").empty());
    }
}

// Other archivers may pack with bzip2 or LZMA, which are not read here: such an entry is refused, and for that reason,
// not as one whose header or bytes are damaged.
TEST_F(CompressionTest, AnEntryPackedByAMethodThatIsNotReadIsRefusedAndSaysSo) {
    for (const auto& [method, number] : {std::pair("ZIP_BZIP2", 12), std::pair("ZIP_LZMA", 14)}) {
        // The line break is needed: Python does not allow a `with` statement after an import on
        // the same line.
        run("python3 -c 'import zipfile\nwith zipfile.ZipFile(\"packed.zip\", \"w\", zipfile."s + method +
            ") as z: z.writestr(\"a.txt\", \"text\" * 100)'");
        const std::string says =
            " is refused: its entry a.txt is packed by method " + std::to_string(number) + ", which is not read here";
        test::LogCapture log;
        const std::string bytes = contentOf("packed.zip");
        const auto archive = ZipFile::createWithBuffer(asBytes(bytes), "packed.zip");
        // The archive opens, as its directory is sound; only the entry is refused.
        ASSERT_TRUE(archive) << method;
        EXPECT_FALSE(archive->getFileData("a.txt")) << method;
        EXPECT_THAT(log.take(), testing::ElementsAre("the archive packed.zip" + says));

        const std::string path = bundle / "packed.zip";
        EXPECT_EQ(extractZip(path, bundle / "out/").result, UnzipResult::EntryNotOpened) << method;
        EXPECT_THAT(log.take(), testing::ElementsAre("the archive " + path + says));
        EXPECT_TRUE(namesIn(bundle / "out").empty());
    }
}

TEST_F(CompressionTest, UnpackingKeepsTheOldFileUntilTheNewOneIsWhole) {
    const std::string good = sampleText(100000);
    const std::string out = put("out/a.txt", good);
    const std::string archive = put("update.zip", test::zipBytes({{"a.txt", sampleText(1 << 20)}}));
    const std::string folder = bundle / "out/";
    // The write fails where it crosses the limit, as on a full disk.
    EXPECT_EXIT(std::exit(static_cast<int>(extractWithin(64 << 10, SIG_IGN, archive, folder))),
                testing::ExitedWithCode(static_cast<int>(UnzipResult::FileNotWritten)), "");
    // The draft had 65536 bytes of the 1048576 when it failed. The old file must be untouched, and
    // the next check shows that the draft is gone as well.
    EXPECT_EQ(contentOf("out/a.txt"), good);
    EXPECT_THAT(namesIn(folder), testing::ElementsAre("a.txt"));
    // Killed in the middle of the write.
    EXPECT_EXIT(extractWithin(64 << 10, SIG_DFL, archive, folder), testing::KilledBySignal(SIGXFSZ), "");
    // The folder is not listed this time: a killed process has no chance to remove its draft.
    EXPECT_EQ(contentOf("out/a.txt"), good);

    std::string damaged = test::zipBytes({{"a.txt", std::string(1000, 'a')}});
    // The first match is the name in the local header. Six bytes on lies the entry's content, so
    // the header still agrees with the directory and the damage shows only while the entry is
    // read.
    damaged[damaged.find("a.txt") + 6] ^= 1;
    EXPECT_EQ(extractZip(put("damaged.zip", damaged), folder).result, UnzipResult::EntryUnreadable);
    EXPECT_EQ(contentOf("out/a.txt"), good);

    // Without the limit the same archive unpacks, whatever the killed process left behind.
    EXPECT_EQ(extractZip(archive, folder).result, UnzipResult::Success);
    EXPECT_EQ(contentOf("out/a.txt"), sampleText(1 << 20));
}

TEST_F(CompressionTest, UnpackingNeverWritesThroughALinkThatLeadsOut) {
    namespace fs = std::filesystem;
    const fs::path outside = root / "outside";
    const fs::path out = bundle / "out";
    fs::create_directories(outside);
    fs::create_directories(out / "real");
    put(outside / "kept", "good");
    fs::create_directory_symlink(outside, out / "folder");
    fs::create_symlink(outside / "kept", out / "file");
    fs::create_symlink(outside / "new", out / "dangling");
    std::string log;
    // The sink refers to the local `log`, so the previous one must be put back before this test
    // ends.
    const LogSink previous = setLogSink([&](std::string_view line) { log += line; });
    // Four ways out: a new file below a linked folder, a link to an existing file, a link to a
    // file that does not exist yet, and the linked folder itself as an entry.
    for (const char* name : {"folder/new", "file", "dangling", "folder/"}) {
        log.clear();
        const std::string archive = put("hostile.zip", test::zipBytes({{name, "evil"}}));
        // Appending an empty path adds the closing separator, so the folder is passed as `out/`.
        EXPECT_EQ(extractZip(archive, out / "").result, UnzipResult::FileNotCreated) << name;
        EXPECT_EQ(log, "the archive " + archive + " is not unpacked: its entry " + name +
                           " would be written through a link that leads out of " + out.string() + "\n");
    }
    setLogSink(previous);
    // `new` would appear here if either the folder link or the dangling one had been followed.
    EXPECT_THAT(namesIn(outside), testing::ElementsAre("kept"));
    EXPECT_EQ(contentOf(outside / "kept"), "good");

    // The name goes on past its zero byte, where it would lead out.
    std::string zeroed = test::zipBytes({{"ok.txt@../../nul.txt", "evil"}});
    // Replaces every `@`, since the name stands in the local header and again in the directory,
    // and the two must agree. The length stays the same, so no other field has to change. Read as
    // a C string the name would end at ok.txt and look harmless.
    for (std::size_t at; (at = zeroed.find('@')) != std::string::npos;)
        zeroed[at] = '\0';
    test::LogCapture zeroLog;
    const std::string archive = put("zero.zip", zeroed);
    EXPECT_EQ(extractZip(archive, out / "").result, UnzipResult::FileNotCreated);
    EXPECT_THAT(
        zeroLog.take(),
        testing::ElementsAre("the archive " + archive +
                             " is not unpacked: the name of its entry ok.txt\\x00../../nul.txt holds a zero byte"));

    // A link that stays inside leads where it points, on the way to a file and in the file's own place.
    fs::create_directory_symlink(out / "real", out / "inner");
    // The target is relative to the link's own folder and does not exist yet; unpacking creates it
    // through the link, and the link stays a link.
    fs::create_symlink("real/z", out / "y");
    EXPECT_EQ(extractZip(put("fine.zip", test::zipBytes({{"inner/x", "1"}, {"y", "2"}})), out / "").result,
              UnzipResult::Success);
    EXPECT_EQ(contentOf(out / "real/x"), "1");
    EXPECT_TRUE(fs::is_symlink(out / "y"));
    EXPECT_EQ(contentOf(out / "real/z"), "2");
}

// Two entries that land at one path would leave which of them counts to the order of the writes, and another reader
// would take the other: such an archive is refused before anything of it is written.
TEST_F(CompressionTest, AnArchiveWithTwoEntriesForOnePathIsRefusedWholeAndSaysSo) {
    namespace fs = std::filesystem;
    using Members = std::vector<test::ZipMember>;
    // Paths are compared after `.` and doubled separators are taken out, so `./d/dup.txt` and
    // `d//dup.txt` both become `d/dup.txt`. It makes no difference whether an entry is a file, a
    // link or a folder. The last case has no equal paths, but `d` cannot be a file and hold `e/f`.
    const struct {
        Members members;
        std::string says;
    } cases[] = {
        {{{"dup.txt", "1"}, {"dup.txt", "2"}}, "its entries dup.txt and dup.txt both name dup.txt"},
        {{{"dup.txt", "target", S_IFLNK | 0777}, {"dup.txt", "2"}},
         "its entries dup.txt and dup.txt both name dup.txt"},
        {{{"./d/dup.txt", "1"}, {"d//dup.txt", "2"}}, "its entries ./d/dup.txt and d//dup.txt both name d/dup.txt"},
        {{{"d", "1"}, {"d/", ""}}, "its entries d and d/ both name d"},
        {{{"d/", ""}, {"d/./", ""}}, "its entries d/ and d/./ both name d"},
        {{{"d/e/f", "1"}, {"d", "2"}}, "its entry d names a file where its entry d/e/f needs a folder"},
    };
    const fs::path out = bundle / "out";
    for (const auto& [members, says] : cases) {
        const std::string archive = put("update.zip", test::zipBytesOf(members));
        test::LogCapture log;
        const UnzipOutcome refused = extractZip(archive, out / "");
        EXPECT_EQ(refused.result, UnzipResult::ArchiveInfoUnreadable) << says;
        EXPECT_EQ(refused.code, UNZ_BADZIPFILE) << says;
        EXPECT_THAT(log.take(), testing::ElementsAre("the archive " + archive + " is not unpacked: " + says));
        EXPECT_TRUE(fs::is_empty(out)) << says;
        EXPECT_THAT(test::recordsLeft(), testing::IsEmpty());
    }
    // A folder and what it holds, and the same letters in another case, are different paths.
    const std::string fine = put("fine.zip", test::zipBytesOf(Members{{"d/", ""}, {"d/e", "1"}, {"D/e", "2"}}));
    EXPECT_EQ(extractZip(fine, out / "").result, UnzipResult::Success);
    // Had one file overwritten the other, this would read 11 or 22.
    EXPECT_EQ(contentOf("out/d/e") + contentOf("out/D/e"), "12");
}

// A folder that matches names case-blind or by their Unicode form, as a memory card or a phone's shared storage does,
// takes entries that differ byte for byte for one: the archive is refused as one with two entries at one path, and
// nothing of it lands. The folding folder is served over FUSE by the test itself; a folder that tells the names apart
// takes every entry.
TEST_F(CompressionTest, EntriesThatTheFolderTakesForOneAreRefusedWholeAndSaySo) {
    namespace fs = std::filesystem;
    const test::FoldingFolder folding;
    if (folding.path().empty()) GTEST_SKIP() << folding.whyNot();
    const fs::path out = folding.path() / "out";
    const std::string apart = " does not tell their names apart";
    // Both show as the same word: one has a single code point for the accented letter, the other
    // an e followed by a combining accent. Their bytes differ.
    const std::string composed = "caf\u00e9.txt";
    const std::string decomposed = "cafe\u0301.txt";
    // With three names that fold to one, only the first pair is reported. Where a file meets a
    // folder the message names the file first, whichever entry comes first in the archive.
    const struct {
        std::vector<test::ZipMember> members;
        std::string says;
    } cases[] = {
        {{{"Readme.txt", "1"}, {"README.txt", "2"}, {"readme.txt", "3"}},
         "its entries Readme.txt and README.txt both name one path in " + out.string() + ", which" + apart},
        {{{composed, "1"}, {decomposed, "2"}},
         "its entries " + composed + " and " + decomposed + " both name one path in " + out.string() + ", which" +
             apart},
        {{{"line\nOne", "1"}, {"LINE\none", "2"}},
         "its entries line\\nOne and LINE\\none both name one path in " + out.string() + ", which" + apart},
        {{{"docs/Guide.txt", "1"}, {"DOCS/guide.txt", "2"}},
         "its entries docs/Guide.txt and DOCS/guide.txt both name one path in " + out.string() + ", which" + apart},
        {{{"a", "1"}, {"A/b", "2"}},
         "its entry a names a file where its entry A/b needs a folder, as " + out.string() + apart},
        {{{"A/", ""}, {"a", "2"}},
         "its entry a names a file where its entry A/ needs a folder, as " + out.string() + apart},
    };
    const fs::path plain = bundle / "plain";
    for (const auto& [members, says] : cases) {
        const std::string archive = put("update.zip", test::zipBytesOf(members));
        test::LogCapture log;
        const UnzipOutcome refused = extractZip(archive, out / "");
        EXPECT_EQ(refused.result, UnzipResult::ArchiveInfoUnreadable) << says;
        EXPECT_THAT(log.take(), testing::ElementsAre("the archive " + archive + " is not unpacked: " + says));
        EXPECT_TRUE(namesIn(out).empty()) << says;
        EXPECT_THAT(test::recordsLeft(), testing::IsEmpty());

        // The same bytes unpack in full where names are told apart, so the refusal comes from the
        // destination and not from the archive. The assertion ends the test on failure, before
        // files that are not there are read.
        ASSERT_EQ(extractZip(archive, plain / "").result, UnzipResult::Success) << says;
        for (const auto& member : members)
            EXPECT_EQ(contentOf("plain/" + member.name), member.bytes) << member.name;
        // Cleared so that no case can pass on the files of an earlier one.
        fs::remove_all(plain);
    }
    // There, the client's own names in any case would be the client's own files.
    for (const test::ReservedEntry& entry : test::kReservedEntries) {
        // The harmless `b` comes first, to show that it does not land either.
        const std::string archive = put("update.zip", test::zipBytes({{"b", "1"}, {entry.name, "planted"}}));
        test::LogCapture log;
        EXPECT_EQ(extractZip(archive, out / "").result, UnzipResult::FileNotCreated) << entry.name;
        EXPECT_THAT(log.take(), testing::ElementsAre("the archive " + archive + entry.refusal()));
        EXPECT_TRUE(namesIn(out).empty()) << entry.name;
    }
    // Folders that the folder takes for one hold what both would.
    const std::string folders = put("folders.zip", test::zipBytes({{"Docs/a", "1"}, {"docs/b", "2"}}));
    EXPECT_EQ(extractZip(folders, out / "").result, UnzipResult::Success);
    // The first spelling makes the folder, and the entry under the second spelling goes into it.
    EXPECT_EQ(namesIn(out), std::vector<std::string>{"Docs"});
    EXPECT_EQ(namesIn(out / "Docs"), (std::vector<std::string>{"a", "b"}));
}

// Whatever stops an unpack, the log says which archive and why, and nothing of it lands.
TEST_F(CompressionTest, EveryArchiveThatIsNotUnpackedSaysWhy) {
    std::string unreachable = test::zipBytes({{"a", "1"}, {"b", "2"}});
    // Each entry in the directory starts with the bytes P, K, 1, 2. The second search begins one
    // byte after the first match and so finds the entry of `b`; the flipped bit makes its 2 a 3,
    // and the walk cannot go past `a`.
    const std::size_t second = unreachable.find("PK\1\2", unreachable.find("PK\1\2") + 1);
    // Without this stop a failed search would index far outside the string.
    ASSERT_NE(second, std::string::npos);
    unreachable[second + 3] ^= 1;
    // A plain file, so that no folder can be made below it in the last case.
    put("file");
    const struct {
        std::string bytes;
        std::string destination;
        UnzipResult result;
        std::string says;
    } cases[] = {
        {"<html>Not found</html>", "out/", UnzipResult::ArchiveNotOpened,
         "it is not a zip archive, or it cannot be read"},
        {unreachable, "out/", UnzipResult::NextEntryUnreachable, "its entry 2 of 2 cannot be reached"},
        {test::zipBytes({{"a", "1"}}), "file/out/", UnzipResult::DirectoryNotCreated,
         "the folder " + (bundle / "file/out/").string() + " cannot be made"},
    };
    // Made beforehand because not every case gets as far as making it, and listing a missing
    // folder would throw.
    std::filesystem::create_directory(bundle / "out");
    for (const auto& [bytes, destination, result, says] : cases) {
        const std::string archive = put("update.zip", bytes);
        test::LogCapture log;
        EXPECT_EQ(extractZip(archive, bundle / destination).result, result) << says;
        EXPECT_THAT(log.take(), testing::ElementsAre("the archive " + archive + " is not unpacked: " + says));
        EXPECT_TRUE(namesIn(bundle / "out").empty()) << says;
    }
}

// The names are the archive's: a line break in one must not end the refusal and begin a line that the archive wrote.
TEST_F(CompressionTest, ARefusalShowsTheArchivesNamesEscapedOnItsOneLine) {
    // Control bytes and 0x7f are shown as escapes, while letters beyond ASCII stay readable.
    // Backslashes are doubled, so a name that spells out a backslash and an n cannot be taken for
    // one with a real line break.
    const struct {
        std::string name;
        std::string shown;
    } cases[] = {
        {"a\nthe archive x.zip is unpacked", "a\\nthe archive x.zip is unpacked"},
        {"b\r\n", "b\\r\\n"},
        {"c\td", "c\\td"},
        {"\x1b[31me", "\\x1b[31me"},
        {"f\x7f", "f\\x7f"},
        {"g\\nh \"i\"", "g\\\\nh \\\"i\\\""},
        {"ça/中文.txt", "ça/中文.txt"},
    };
    for (const auto& [name, shown] : cases) {
        const std::string leading = put("leading.zip", test::zipBytes({{"../" + name, "1"}}));
        const std::string repeated = put("repeated.zip", test::zipBytesOf({{name, "1"}, {name, "2"}}));
        test::LogCapture log;
        EXPECT_EQ(extractZip(leading, bundle / "out/").result, UnzipResult::FileNotCreated) << shown;
        EXPECT_EQ(extractZip(repeated, bundle / "out/").result, UnzipResult::ArchiveInfoUnreadable) << shown;
        // Taken once for both archives: exactly two lines, in the order of the two calls.
        EXPECT_THAT(log.take(), testing::ElementsAre("the archive " + leading + " is not unpacked: its entry ../" +
                                                         shown + " leads out of the folder",
                                                     "the archive " + repeated + " is not unpacked: its entries " +
                                                         shown + " and " + shown + " both name " + shown));
    }
}

TEST_F(CompressionTest, AnArchiveThatWouldInflateBeyondItsBytesOrTheDiskIsRefusedWhole) {
    // 640 members of 16 MiB sharing some 16 KiB: 10 GiB from about 49 KB.
    const std::string bomb = test::overlappingZipBytes(640, 16 << 20);
    EXPECT_LT(bomb.size(), 50000u);
    EXPECT_FALSE(ZipFile::createWithBuffer(asBytes(bomb)));
    EXPECT_FALSE(ZipFile::createWithFile(put("bomb.zip", bomb)));
    const UnzipOutcome refused = extractZip(bundle / "bomb.zip", bundle / "out/");
    EXPECT_EQ(refused.result, UnzipResult::ArchiveInfoUnreadable);
    EXPECT_EQ(refused.code, UNZ_BADZIPFILE);
    EXPECT_TRUE(std::filesystem::is_empty(bundle / "out"));
    // One such member alone is a real archive's worth.
    const std::string one = test::overlappingZipBytes(1, 16 << 20);
    // A high ratio alone is no ground for refusal: 16 MiB from some 16 KiB is about 1000 to 1,
    // which deflate can reach. In the archive above, the members claim the same bytes again and
    // again.
    const auto single = ZipFile::createWithBuffer(asBytes(one));
    ASSERT_TRUE(single);
    EXPECT_EQ(single->getFileData("m0000").value().getSize(), 16u << 20);

    // More than the disk has left; only root may mount the small disk.
    const test::SmallDisk disk(root / "disk", "1m");
    // The checks on the archive above have already run when the test is skipped here.
    if (!disk.isMounted()) GTEST_SKIP() << "no small disk to fill";
    // Either text fits on the disk of 1048576 bytes, but both need 1200000. The disk must end up
    // empty, so the one that had room may not stay either.
    const std::string archive = put("big.zip", test::zipBytes({{"a", sampleText(600000)}, {"b", sampleText(600000)}}));
    EXPECT_EQ(extractZip(archive, disk.path() / "").result, UnzipResult::FileNotWritten);
    EXPECT_TRUE(std::filesystem::is_empty(disk.path()));
}

}  // namespace
}  // namespace engine
