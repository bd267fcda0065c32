/*
 * Answers questions about paths from maps keyed by the path's text, going to the disk only for
 * what is not there yet. A relative path is judged by its parent's answer first, then by where it
 * leads if it is itself a link. References handed out stay valid as the maps grow, since an
 * unordered_map never moves its elements.
 */
#include "engine/foundation/files/FolderChecks.h"

#include <system_error>

#include "engine/foundation/files/FileAccess.h"

namespace engine {

namespace fs = std::filesystem;

bool FolderChecks::staysInside(const fs::path& root, std::string_view relative) {
    if (relative.empty()) return true;
    std::string key = root.native();
    // Without a separator, root `/a` with `bc` and root `/ab` with `c` would share the key `/abc`.
    key += '\0';
    key += relative;
    if (const auto found = _inside.find(key); found != _inside.end()) return found->second;
    const std::size_t slash = relative.rfind('/');
    // For `a/b/c` this asks about `a/b`, `a` and the empty path, which ends the recursion. A
    // parent that leads out settles the answer without a look at the disk.
    bool inside = staysInside(root, relative.substr(0, slash == relative.npos ? 0 : slash));
    const fs::path path = root / relative;
    std::error_code error;
    if (inside && fs::is_symlink(path, error)) {
        // A dangling link has no canonical form and is refused too: writing through it would create its target.
        std::error_code unresolved;
        const fs::path target = fs::canonical(path, unresolved);
        const fs::path& top = canonical(root);
        // With `/r` as top, a link to `/r/b` gives `b` and one to `/x` gives `../x`.
        inside = !target.empty() && !top.empty() && isContainedName(target.lexically_relative(top).native());
    }
    return _inside.emplace(std::move(key), inside).first->second;
}

const fs::path& FolderChecks::resolved(const fs::path& path) {
    const auto found = _resolved.find(path.native());
    if (found != _resolved.end()) return found->second;
    return _resolved.emplace(path.native(), resolvedPath(path)).first->second;
}

const fs::path& FolderChecks::closed() {
    if (!_resolvedClosed) _resolvedClosed = resolvedPath(_closed);
    return *_resolvedClosed;
}

const fs::path& FolderChecks::canonical(const fs::path& path) {
    const auto found = _canonical.find(path.native());
    if (found != _canonical.end()) return found->second;
    std::error_code error;
    fs::path canonical = fs::canonical(path, error);
    if (error) canonical.clear();
    return _canonical.emplace(path.native(), std::move(canonical)).first->second;
}

bool FolderChecks::mayMakeFileIn(const fs::path& folder, const fs::path& path) {
    if (_writable.contains(folder.native())) return true;
    fs::path holder = folder;
    std::error_code error;
    // The link itself is examined, not its target, so a dangling link ends the climb.
    while (!fs::exists(fs::symlink_status(holder, error)) && holder.has_relative_path())
        holder = holder.parent_path();
    if (!engine::mayMakeFileIn(holder, path)) return false;
    _writable.insert(folder.native());
    return true;
}

}  // namespace engine
