#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <stop_token>
#include <string>

namespace engine::extension {

/// An update's turn on a storage folder, which one update at a time may write, whichever updater it is and whichever
/// process of the game runs it: two that wrote it together would each work from what it saw there before the other
/// landed, and would fetch into the same files. Within a process the updates of a folder wait in a line, in the order
/// they were asked for, each for the one before it to let go, which it does as it reports, or as it goes without a
/// report; each goes on from what the folder holds then. The place is taken on the engine thread as the update is asked
/// for, so that what an update before it landed reaches it even when that one ends before this one's thread has begun;
/// the hold is taken on the update's thread. Two paths of one folder, through links or however spelt, are one line.
/// Between processes the folder itself is the lock: the update that holds it holds the system's lock of the folder,
/// which every name of the folder reaches, and which the system lets go when the process ends, however it ends.
class FolderClaim {
public:
    enum class Turn {
        Held,     ///< The folder is this update's until the claim goes.
        Stopped,  ///< The stop came first.
        Refused,  ///< The folder cannot be held, with a line that says why.
    };

    /// Joins this process's line for `folder`, which `update` names in the lines, as "the update into <folder>" does;
    /// `busy` tells whether another update of this process is in it already, and a line then says that this one waits.
    FolderClaim(const std::filesystem::path& folder, std::string update, bool& busy);
    FolderClaim(const FolderClaim&) = delete;
    FolderClaim& operator=(const FolderClaim&) = delete;
    ~FolderClaim();

    /// Waits until the folder is free in this process and in every other, with a line before it waits for another
    /// process, and holds it. A folder that is missing is made, as the update would make it. Refused where the folder
    /// is not one and cannot be made, or its lock cannot be taken.
    Turn hold(const std::stop_token& stop);
    /// Holds the folder when it is there and free at once, in this process and in every other; waits for nothing and
    /// makes nothing.
    bool tryHold();
    /// Whether the folder that it holds is still the one at its path, as an update checks before it lands: one that was
    /// removed or replaced since is no longer guarded by the lock, and what the update found in it is gone, so that
    /// what it would land there is not what that folder needs. A line says so where it is not.
    bool isStillHeld() const;
    /// Why the folder could not be held, once `hold` has refused it.
    const std::string& refusal() const { return _refusal; }

    /// What the last update before this one in this process's line noted under `key` as it let go, such as the version
    /// that it recorded, which the engine thread may not have had when this one was asked for.
    std::optional<std::string> landedBefore(const std::string& key) const;
    /// Told to those after this one in the line, once it lets go.
    void landed(const std::string& key, std::string what) { _landed.insert_or_assign(key, std::move(what)); }

private:
    /// Takes the line once it is free; false when `stop` comes first.
    bool holdLine(const std::stop_token& stop);
    Turn refuse(std::string why);

    const std::filesystem::path _path;    ///< As it was given, links and all.
    const std::filesystem::path _folder;  ///< Where it leads, which names the line.
    const std::string _update;
    bool _holding = false;
    int _lock = -1;  ///< Open on the folder while its lock is held.
    std::string _refusal;
    std::map<std::string, std::string> _landed;
    std::map<std::string, std::string> _landedBefore;
};

}  // namespace engine::extension
