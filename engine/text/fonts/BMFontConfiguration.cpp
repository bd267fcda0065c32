/*
 * Loads a bitmap font description and answers questions about its letters, kerning, padding and
 * page image. `load` reads the whole file, turns away XML and JSON by their first meaningful
 * character, and picks the binary or the text parser by the leading mark. Both parsers fill the
 * same stores: letters by id, kerning by a packed pair of codes, and pages through `addPage`,
 * which settles whose image is read. The image path is resolved after parsing, and then the pages
 * left aside are logged.
 */
#include "engine/text/fonts/BMFontConfiguration.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/foundation/ByteReader.h"
#include "engine/foundation/FileUtils.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/NumberCast.h"
#include "engine/foundation/Refusal.h"

namespace engine {
namespace {

constexpr std::string_view kBinaryMark = "BMF";
constexpr size_t kBinaryHeaderSize = 4;
constexpr size_t kCharRecordSize = 20;
constexpr size_t kKerningRecordSize = 10;

enum BlockType : uint8_t { kInfoBlock = 1, kCommonBlock, kPagesBlock, kCharsBlock, kKerningBlock };

uint32_t pairKey(uint32_t first, uint32_t second) {
    // Both codes must fit 16 bits, or they would run into each other; `addKerning` drops those
    // that do not. The pair 65, 86 becomes 65 * 65536 + 86 = 4259926.
    return first << 16 | second;
}

/// Empty when the key is missing.
std::string_view textAfter(std::string_view line, std::string_view key) {
    const size_t found = line.find(key);
    return found == std::string_view::npos ? std::string_view() : line.substr(found + key.size());
}

/// Reads the number that starts the text, and answers the rest. Without one, `value` stays as it is.
template <class T>
std::string_view readNumber(std::string_view text, T& value) {
    if (text.starts_with('+')) text.remove_prefix(1);
    // Whole numbers go through `long long`, as `from_chars` refuses a minus sign for unsigned
    // types: an id of -1 is read, and the cast makes it 4294967295.
    std::conditional_t<std::is_integral_v<T>, long long, T> number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // `from_chars` also accepts words such as "inf" and "nan", which are turned away here. The
    // empty answer makes a caller that reads a list stop.
    if (error != std::errc() || !std::isfinite(number)) return {};
    value = static_cast<T>(number);
    return text.substr(static_cast<size_t>(end - text.data()));
}

template <class T>
T valueOf(std::string_view line, std::string_view key) {
    T value = 0;
    readNumber(textAfter(line, key), value);
    return value;
}

BMFontDef charFromLine(std::string_view line) {
    return {.id = valueOf<uint32_t>(line, "id="),
            .rect = Rect(valueOf<float>(line, "x="), valueOf<float>(line, "y="), valueOf<float>(line, "width="),
                         valueOf<float>(line, "height=")),
            .xOffset = valueOf<int16_t>(line, "xoffset="),
            .yOffset = valueOf<int16_t>(line, "yoffset="),
            .xAdvance = valueOf<int16_t>(line, "xadvance=")};
}

// The fields are read in the order they lie in: 4 bytes of id, 8 of rectangle and 6 of offsets and
// advance, 18 of the record's 20. The reader covers one record only, so the two bytes left over do
// not shift the next.
BMFontDef charFromRecord(ByteReader record) {
    BMFontDef letter;
    letter.id = record.read<uint32_t>();
    Rect& rect = letter.rect;
    for (float* field : {&rect.origin.x, &rect.origin.y, &rect.size.width, &rect.size.height}) {
        *field = record.read<uint16_t>();
    }
    for (int16_t* field : {&letter.xOffset, &letter.yOffset, &letter.xAdvance}) {
        *field = record.read<int16_t>();
    }
    return letter;
}

}  // namespace

BMFontConfiguration* BMFontConfiguration::create(const std::string& fntFile) {
    return makeInitialized<BMFontConfiguration>([&](BMFontConfiguration& font) { return font.load(fntFile); });
}

std::set<uint32_t> BMFontConfiguration::getCharacterSet() const {
    std::set<uint32_t> ids;
    for (const auto& [id, letter] : _definitions) {
        ids.insert(id);
    }
    return ids;
}

int BMFontConfiguration::getKerning(char16_t first, char16_t second) const {
    const auto found = _kernings.find(pairKey(first, second));
    return found == _kernings.end() ? 0 : found->second;
}

void BMFontConfiguration::addKerning(uint32_t first, uint32_t second, int amount) {
    // Without this check the pair 0x40, 0x10042 would pack to 0x410042 and overwrite the kerning
    // of 0x41, 0x42.
    if (first <= 0xFFFF && second <= 0xFFFF) _kernings[pairKey(first, second)] = amount;
}

bool BMFontConfiguration::load(const std::string& fntFile) {
    FileUtils* files = FileUtils::getInstance();
    const Data data = files->getDataFromFile(fntFile);
    if (data.isNull()) {
        logRefusal("Font", fntFile, "it is not found or empty");
        return false;
    }
    const std::string_view text = asText(data);
    // The text parser passes over lines it does not know and never fails, so these forms could
    // otherwise load as a font without letters. The three bytes of a UTF-8 byte order mark are
    // skipped like blanks.
    if (const size_t first = text.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
        first != std::string_view::npos && (text[first] == '<' || text[first] == '{')) {
        logRefusal("Font", fntFile,
                   text[first] == '<' ? "it is in the XML form, which is not read (only the text and binary forms are)"
                                      : "it is in a JSON form, which is not read (only the text and binary forms are)");
        return false;
    }
    // Set before parsing, because `addPage` asks it which page to prefer.
    _binary = text.starts_with(kBinaryMark);
    if (!_binary) {
        parseText(text);
    } else if (!parseBinary(data)) {
        logRefusal("Font", fntFile, "its binary form has a damaged block");
        return false;
    }
    // This waits until parsing is done, as each added page sets the name anew to what the file
    // says. An empty name stays empty instead of being made into a path.
    if (!_atlasName.empty()) _atlasName = files->fullPathFromRelativeFile(_atlasName, fntFile);
    sayWhichPagesAreNotRead(fntFile);
    return true;
}

// A page line that repeats an id is counted again: it is read in place of the other, as any later line would be.
void BMFontConfiguration::addPage(int id, std::string_view image) {
    constexpr std::size_t kListed = 8;  // A damaged file may name millions.
    Page page{id, std::string(image)};
    if (++_pageCount == 1) {
        _readPage = std::move(page);
    } else {
        // With pages 0, 1 and 2 the text form ends up reading 2 and lists 0 and 1; the binary form
        // reads 0 and lists 1 and 2.
        if (!_binary) std::swap(page, _readPage);  // The text form reads its last page line, the binary its first page.
        if (_unreadPages.size() < kListed) _unreadPages.push_back(std::move(page));
    }
    _atlasName = _readPage.image;
}

void BMFontConfiguration::sayWhichPagesAreNotRead(const std::string& fntFile) const {
    if (_pageCount < 2 || _atlasName.empty()) return;
    const auto named = [](const Page& page) {
        return std::to_string(page.id) + " (\"" + printable(page.image) + "\")";
    };
    const std::size_t unread = _pageCount - 1;
    std::string list;
    for (std::size_t i = 0; i < _unreadPages.size(); ++i) {
        // Three unread pages are joined as "a, b and c". When the list was cut at its limit, `i +
        // 1` does not reach `unread`, so only commas are used and the line after the loop adds the
        // "and": of 11 pages 10 are unread, 8 are named and 2 are counted as more.
        list += (i == 0 ? "" : i + 1 == unread ? " and " : ", ") + named(_unreadPages[i]);
    }
    if (unread > _unreadPages.size()) list += " and " + std::to_string(unread - _unreadPages.size()) + " more";
    logLeftOut("Font", fntFile,
               "of its " + std::to_string(_pageCount) + " pages only page " + named(_readPage) +
                   " is read, and the letters of page" + (unread > 1 ? "s " : " ") + list + " are drawn from that one");
}

void BMFontConfiguration::parseText(std::string_view text) {
    for (size_t start = 0; start < text.size();) {
        // `min` turns a missing line feed into the end of the text, so a last line without one is
        // still parsed.
        const size_t end = std::min(text.find('\n', start), text.size());
        parseLine(text.substr(start, end - start));
        start = end + 1;
    }
}

void BMFontConfiguration::parseLine(std::string_view line) {
    if (line.starts_with("info face")) {
        std::string_view sides = textAfter(line, "padding=");
        // A short list sets only the sides it reaches: "1,2" gives top 1 and right 2 and leaves
        // the others alone.
        for (int* side : {&_padding.top, &_padding.right, &_padding.bottom, &_padding.left}) {
            sides = readNumber(sides, *side);
            if (!sides.starts_with(',')) break;
            sides.remove_prefix(1);
        }
    } else if (line.starts_with("common lineHeight")) {
        readNumber(textAfter(line, "lineHeight="), _commonHeight);
    } else if (line.starts_with("page id")) {
        const std::string_view name = textAfter(line, "\"");
        const size_t end = name.find('"');
        addPage(valueOf<int>(line, "id="), end == std::string_view::npos ? std::string_view() : name.substr(0, end));
    } else if (line.starts_with("char") && !line.starts_with("chars c")) {
        const BMFontDef letter = charFromLine(line);
        _definitions[letter.id] = letter;
    } else if (line.starts_with("kerning first")) {
        addKerning(valueOf<uint32_t>(line, "first="), valueOf<uint32_t>(line, "second="),
                   valueOf<int>(line, "amount="));
    }
}

bool BMFontConfiguration::parseBinary(std::span<const uint8_t> bytes) {
    ByteReader file(bytes);
    if (!file.skip(kBinaryHeaderSize)) return false;
    while (!file.atEnd()) {
        const auto type = file.read<uint8_t>();
        const ByteSpan block = file.readBytes(file.read<uint32_t>());
        if (!file.ok()) break;  // A file cut short keeps the blocks that are whole.
        if (!parseBlock(type, block)) return false;
    }
    return true;
}

bool BMFontConfiguration::parseBlock(uint8_t type, std::span<const uint8_t> bytes) {
    constexpr size_t kPaddingOffset = 7;
    ByteReader block(bytes);
    switch (type) {
        case kInfoBlock:
            block.skip(kPaddingOffset);
            // Braces evaluate their reads from left to right, so the bytes land in the order top,
            // right, bottom, left.
            _padding = {block.read<uint8_t>(), block.read<uint8_t>(), block.read<uint8_t>(), block.read<uint8_t>()};
            break;
        case kCommonBlock: _commonHeight = block.read<uint16_t>(); break;
        case kPagesBlock:
            // A later block is read in place of an earlier one. Names that the block does not end are not pages; only
            // the first must be whole.
            _pageCount = 0;
            _unreadPages.clear();
            addPage(0, block.readCString());
            for (std::string_view rest = asText(block.readBytes(block.remaining()));
                 rest.find('\0') != std::string_view::npos; rest.remove_prefix(rest.find('\0') + 1)) {
                // Two zero bytes in a row make an empty name, which is neither added nor counted,
                // so the ids run on without a gap. For the names a and b the count is 1 when b is
                // reached, and b becomes page 1.
                if (rest.front() != '\0') addPage(numberCast<int>(_pageCount), rest.substr(0, rest.find('\0')));
            }
            break;
        case kCharsBlock:
            while (block.remaining() >= kCharRecordSize) {
                const BMFontDef letter = charFromRecord(ByteReader(block.readBytes(kCharRecordSize)));
                _definitions[letter.id] = letter;
            }
            break;
        case kKerningBlock:
            while (block.remaining() >= kKerningRecordSize) {
                // Both codes are read into locals first, because the order in which a call's
                // arguments are evaluated is not fixed; the amount, read inside the call, then
                // surely comes third.
                const auto first = block.read<uint32_t>();
                const auto second = block.read<uint32_t>();
                addKerning(first, second, block.read<int16_t>());
            }
            break;
        default: break;
    }
    return block.ok();
}

}  // namespace engine
