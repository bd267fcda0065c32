#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace engine {

/// A name that is to land in a folder, spelt as the folder's own (`a/b`), with the folders on its way.
struct Landing {
    std::string path;
    /// A folder, which may be the same as another name's folder; a file shares its place with nothing.
    bool isFolder = false;
};

/// Two landings that a folder takes for one.
struct FoldedLandings {
    std::size_t first = 0;
    std::size_t second = 0;
    /// `first` is a file where `second` needs a folder; otherwise both name one place.
    bool needsFolder = false;
};

/// `name` with its letters in one case and one Unicode form, so that names alike here are those that a file system
/// matching names case-blind or by their form may take for one. Coarser than any such file system, never finer.
std::string foldedName(std::string_view name);

/// Of `landings`, whose paths differ byte for byte and none of which is a file on the way of another, the first two
/// that the file system holding `probes` takes for one, as a memory card, a phone's shared storage or a case-folding
/// folder of Linux does: two files at one place, or a file where the other needs a folder. Only names alike once
/// folded are asked about, so that the usual archive costs nothing; the file system itself then answers, in a folder
/// made for the question in `probes` and removed after, so that one which folds case but not form, or form but not
/// case, or neither, is taken as it is.
std::optional<FoldedLandings> findFoldedTogether(std::span<const Landing> landings,
                                                 const std::filesystem::path& probes);

}  // namespace engine
