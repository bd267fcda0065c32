#pragma once

#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>

namespace engine::extension {

/// An update's place in the line for a folder that one update at a time may write: two that wrote it together would
/// each work from what it saw there before the other landed. Each waits for the one that holds the folder to let go,
/// which it does as it reports, or as it goes without a report; of several that wait, whichever wakes first holds it
/// next, so each goes on from what the folder holds then, not from its place. The place is taken on the engine thread
/// as the update is asked for, so that what an update before it landed reaches it even when that one ends before this
/// one's thread has begun; the hold is taken on the update's thread. Two paths of one folder, through links or however
/// spelt, are one line.
class FolderClaim {
public:
    /// Joins the line for `folder`; `busy` tells whether another update is in it already.
    FolderClaim(const std::filesystem::path& folder, bool& busy);
    FolderClaim(const FolderClaim&) = delete;
    FolderClaim& operator=(const FolderClaim&) = delete;
    ~FolderClaim();

    /// Waits until the folder is free and holds it. False when `stop` comes first.
    bool hold(const std::stop_token& stop);
    /// What the last update before this one in the line said that it landed, such as the version that it recorded,
    /// which the engine thread may not have had when this one was asked for.
    const std::optional<std::string>& landedBefore() const { return _landedBefore; }
    /// Told to those after this one in the line, once it lets go.
    void landed(const std::string& what) { _landed = what; }

private:
    const std::filesystem::path _folder;
    bool _holding = false;
    std::optional<std::string> _landed;
    std::optional<std::string> _landedBefore;
};

}  // namespace engine::extension
