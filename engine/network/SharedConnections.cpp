#include "engine/network/SharedConnections.h"

#include <sys/stat.h>

#include "engine/network/NamedAuthorities.h"

namespace engine::network {
namespace {

/// The path, and what is at it: another file or folder there, or the same one changed, gives another text.
std::string describeOnDisk(const char* path) {
    if (!path || !*path) return "-";
    struct stat status {};
    if (stat(path, &status) != 0) return std::string(path) + " missing";
    const auto number = [](auto value) { return " " + std::to_string(value); };
    return path + number(status.st_dev) + number(status.st_ino) + number(status.st_size) +
           number(status.st_mtim.tv_sec) + number(status.st_mtim.tv_nsec) + number(status.st_ctim.tv_sec) +
           number(status.st_ctim.tv_nsec);
}

/// The authorities that a transfer trusts: the file and folder named, or else the library's own, each of which it
/// reads. The library keeps what it read of a file for a day, in each multi handle.
std::string trustedAuthorities(const NamedAuthorities& named, const CurlLibrary& curl) {
    const curl_version_info_data* version = curl.curl_version_info(CURLVERSION_NOW);
    const char* file = !named.file.empty() ? named.file.c_str() : version->cainfo;
    const char* folder = !named.folder.empty() ? named.folder.c_str() : version->capath;
    return describeOnDisk(file) + "\n" + describeOnDisk(folder);
}

struct Current {
    std::mutex mutex;
    std::shared_ptr<SharedConnections> kept;
};

/// Never destroyed: a transfer that is still running as the process exits gives its handle back after the static
/// objects are gone, and the system closes what is left open.
Current& current() {
    static Current& current = *new Current;
    return current;
}

}  // namespace

SharedConnections::Lease::~Lease() {
    _owner.giveBack(_multi);
}

std::shared_ptr<SharedConnections> SharedConnections::trusting(const NamedAuthorities& named) {
    const CurlLibrary* curl = CurlLibrary::get();
    if (!curl) return nullptr;
    std::string trusted = trustedAuthorities(named, *curl);
    auto& [mutex, kept] = current();
    const std::lock_guard lock(mutex);
    // Transfers under the authorities before, or before the bound, finish with what they hold, which goes with the
    // last of them.
    if (!kept || kept->_trusted != trusted || kept->_opened >= kMostConnections) {
        kept = std::make_shared<SharedConnections>(*curl, std::move(trusted));
    }
    return kept;
}

// Connections are not in the share: the library, in the versions that Debian has, cannot share them between threads
// safely. Each stays in the multi handle that opened it, and one transfer at a time borrows a handle.
SharedConnections::SharedConnections(const CurlLibrary& curl, std::string trusted)
    : _curl(curl), _trusted(std::move(trusted)), _share(curl.curl_share_init()) {
    if (!_share) return;
    (_curl.curl_share_setopt)(_share, CURLSHOPT_LOCKFUNC, &SharedConnections::lock);
    (_curl.curl_share_setopt)(_share, CURLSHOPT_UNLOCKFUNC, &SharedConnections::unlock);
    (_curl.curl_share_setopt)(_share, CURLSHOPT_USERDATA, this);
    (_curl.curl_share_setopt)(_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    (_curl.curl_share_setopt)(_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
}

SharedConnections::~SharedConnections() {
    for (CURLM* multi : _idle) {
        _curl.curl_multi_cleanup(multi);
    }
    if (_share) _curl.curl_share_cleanup(_share);
}

SharedConnections::Lease SharedConnections::lend() {
    {
        const std::lock_guard lock(_mutex);
        if (!_idle.empty()) {
            CURLM* multi = _idle.back();
            _idle.pop_back();
            return Lease(*this, multi);
        }
    }
    CURLM* multi = _curl.curl_multi_init();
    // A server names the hosts that a manifest's assets come from: what each handle keeps of them is bounded.
    if (multi) (_curl.curl_multi_setopt)(multi, CURLMOPT_MAXCONNECTS, kConnectionsEach);
    return Lease(*this, multi);
}

void SharedConnections::giveBack(CURLM* multi) {
    if (!multi) return;
    if (isCurrent()) {
        const std::lock_guard lock(_mutex);
        if (_idle.size() < kHandlesKept) return _idle.push_back(multi);
    }
    _curl.curl_multi_cleanup(multi);
}

bool SharedConnections::isCurrent() const {
    auto& [mutex, kept] = current();
    const std::lock_guard lock(mutex);
    return kept.get() == this;
}

void SharedConnections::lock(CURL*, curl_lock_data data, curl_lock_access, void* self) {
    static_cast<SharedConnections*>(self)->_locks.at(data).lock();
}

void SharedConnections::unlock(CURL*, curl_lock_data data, void* self) {
    static_cast<SharedConnections*>(self)->_locks.at(data).unlock();
}

}  // namespace engine::network
