#include "engine/foundation/files/NameFolding.h"

#include <glib.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/foundation/LibraryLoader.h"
#include "engine/foundation/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

/// The functions of glib that fold names beyond ASCII. It is opened the first time such a name is folded rather than
/// linked: most names are ASCII, and most starts fold none.
struct UnicodeFunctions {
    decltype(&::g_utf8_normalize) normalize = nullptr;
    decltype(&::g_utf8_casefold) casefold = nullptr;
    decltype(&::g_free) free = nullptr;

    static const UnicodeFunctions* get() {
        static const std::unique_ptr<UnicodeFunctions> functions = [] {
            LibraryLoader loader("Names that differ beyond ASCII only in case or Unicode form are told apart");
            auto found = std::make_unique<UnicodeFunctions>();
            const bool complete = loader.open("libglib-2.0.so.0") &&
                                  loader.find(found->normalize, "g_utf8_normalize") &&
                                  loader.find(found->casefold, "g_utf8_casefold") && loader.find(found->free, "g_free");
            return complete ? std::move(found) : nullptr;
        }();
        return functions.get();
    }
};

std::string lowerASCII(std::string_view name) {
    std::string lower(name);
    std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; });
    return lower;
}

/// The compatibility decomposition of the case folding of the decomposition: alike for every two names that differ
/// only in case or in how their letters are composed, and for some more. Nothing for a name that is not UTF-8.
std::optional<std::string> foldedUnicode(std::string_view name) {
    const UnicodeFunctions* glib = UnicodeFunctions::get();
    if (!glib) return std::nullopt;
    const auto owned = [glib](gchar* text) { return std::unique_ptr<gchar, decltype(glib->free)>(text, glib->free); };
    const auto decomposed = owned(glib->normalize(name.data(), std::ssize(name), G_NORMALIZE_NFKD));
    const auto folded = owned(decomposed ? glib->casefold(decomposed.get(), -1) : nullptr);
    const auto again = owned(folded ? glib->normalize(folded.get(), -1, G_NORMALIZE_NFKD) : nullptr);
    if (!again) return std::nullopt;
    return std::string(again.get());
}

/// A landing's own path, or a folder on its way, with the landing that is it or needs it.
struct Place {
    std::string_view path;
    std::size_t landing;
    bool isFolder;
};

/// Each path once: a folder that several landings need is that of the first.
std::vector<Place> placesOf(std::span<const Landing> landings) {
    std::vector<Place> places;
    std::unordered_set<std::string_view> seen;
    for (std::size_t index = 0; index < landings.size(); ++index) {
        if (seen.insert(landings[index].path).second)
            places.push_back({landings[index].path, index, landings[index].isFolder});
    }
    for (std::size_t index = 0; index < landings.size(); ++index) {
        const std::string_view path = landings[index].path;
        for (std::size_t end = path.find('/'); end != path.npos; end = path.find('/', end + 1)) {
            if (seen.insert(path.substr(0, end)).second) places.push_back({path.substr(0, end), index, true});
        }
    }
    return places;
}

/// The places that are alike once folded, in groups, each in the order of the places; places alike with no other are
/// left out.
std::vector<std::vector<std::size_t>> alikeGroups(const std::vector<Place>& places) {
    std::unordered_map<std::string, std::size_t> groupOf;
    std::vector<std::vector<std::size_t>> groups;
    for (std::size_t index = 0; index < places.size(); ++index) {
        const auto [group, added] = groupOf.emplace(foldedName(places[index].path), groups.size());
        if (added) groups.emplace_back();
        groups[group->second].push_back(index);
    }
    std::erase_if(groups, [](const std::vector<std::size_t>& group) { return group.size() < 2; });
    return groups;
}

/// A folder for the question, removed with what it holds.
class ProbeFolder {
public:
    explicit ProbeFolder(const fs::path& in) {
        std::string path = in / ".folding-XXXXXX";
        if (mkdtemp(path.data())) {
            _path = path;
        } else {
            log("the names of %s that differ only in case or Unicode form cannot be compared there (%s)", in.c_str(),
                std::strerror(errno));
        }
    }
    ~ProbeFolder() {
        std::error_code ignored;
        if (!_path.empty()) fs::remove_all(_path, ignored);
    }
    ProbeFolder(const ProbeFolder&) = delete;
    ProbeFolder& operator=(const ProbeFolder&) = delete;

    const fs::path& path() const { return _path; }

private:
    fs::path _path;
};

/// Each place of a group is made in the group's own folder, a file holding its number or a folder holding a file that
/// does, unless the file system finds something at its name already: one of the group made before it, which the
/// number tells, as a folder over FUSE may give one file another inode number under each name.
constexpr const char* kOwner = "owner";

void make(const fs::path& path, std::size_t place, bool isFolder) {
    std::error_code ignored;
    fs::create_directories(path.parent_path(), ignored);
    if (isFolder && !fs::create_directory(path, ignored)) return;
    std::ofstream(isFolder ? path / kOwner : path) << place;
}

std::optional<std::size_t> madeAt(const fs::path& path, fs::file_type type) {
    std::size_t place = 0;
    if (std::ifstream(type == fs::file_type::directory ? path / kOwner : path) >> place) return place;
    return std::nullopt;
}

}  // namespace

std::string foldedName(std::string_view name) {
    if (std::ranges::none_of(name, [](unsigned char c) { return c >= 0x80; })) return lowerASCII(name);
    std::string folded = foldedUnicode(name).value_or(lowerASCII(name));
    // Case folding keeps the dotless ı apart from i, but a file system that compares names in upper case, as FAT and
    // exFAT on a memory card do, takes both for I.
    constexpr std::string_view kDotless = "\u0131";
    for (std::size_t at = 0; (at = folded.find(kDotless, at)) != folded.npos; ++at)
        folded.replace(at, kDotless.size(), "i");
    return folded;
}

std::optional<FoldedLandings> findFoldedTogether(std::span<const Landing> landings, const fs::path& probes) {
    const std::vector<Place> places = placesOf(landings);
    const std::vector<std::vector<std::size_t>> groups = alikeGroups(places);
    if (groups.empty()) return std::nullopt;
    const ProbeFolder probe(probes);
    if (probe.path().empty()) return std::nullopt;
    for (std::size_t group = 0; group < groups.size(); ++group) {
        const fs::path folder = probe.path() / std::to_string(group);
        for (const std::size_t index : groups[group]) {
            const Place& place = places[index];
            const fs::path path = folder / place.path;
            std::error_code error;
            const fs::file_type type = fs::symlink_status(path, error).type();
            if (type == fs::file_type::not_found) {
                make(path, index, place.isFolder);
                continue;
            }
            const std::optional<std::size_t> earlier = madeAt(path, type);
            // Two folders that are one hold what both would.
            if (!earlier || (place.isFolder && places[*earlier].isFolder)) continue;
            const Place& other = places[*earlier];
            if (!other.isFolder && !place.isFolder) {
                return FoldedLandings{std::min(other.landing, place.landing), std::max(other.landing, place.landing)};
            }
            return other.isFolder ? FoldedLandings{place.landing, other.landing, true}
                                  : FoldedLandings{other.landing, place.landing, true};
        }
    }
    return std::nullopt;
}

}  // namespace engine
