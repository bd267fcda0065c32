#include "engine/foundation/files/RecordSeal.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>

#include "engine/foundation/Log.h"
#include "engine/foundation/files/FileAccess.h"

namespace engine::RecordSeal {
namespace {

namespace fs = std::filesystem;

using Key = std::array<unsigned char, 32>;
constexpr std::size_t kSealLength = 64;  // The digest in hexadecimal.

/// What is found at the key's name.
struct KeyFile {
    std::optional<Key> key;
    bool missing = false;  ///< Nothing is there: a key is to be made.
    bool damaged = false;  ///< Something that is no key is there, such as a link, a folder or a file of another size.
};

/// The key at `path`: a regular file of its exact size, not a link. Whether it is missing or damaged is told by the
/// very call that reads it, as another process may make it at any moment; a file that cannot be read now, as when the
/// process has no descriptor left, is neither, and is never replaced.
KeyFile readKey(const fs::path& path) {
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (descriptor < 0) return {.missing = errno == ENOENT, .damaged = errno == ELOOP};
    Key key{};
    struct stat status {};
    const bool opened = fstat(descriptor, &status) == 0;
    const bool whole = opened && S_ISREG(status.st_mode) && status.st_size == static_cast<off_t>(key.size()) &&
                       ::read(descriptor, key.data(), key.size()) == static_cast<ssize_t>(key.size());
    const bool regular = opened && S_ISREG(status.st_mode);
    close(descriptor);
    if (whole) return {.key = key};
    return {.damaged = opened && (!regular || status.st_size != static_cast<off_t>(key.size()))};
}

/// Writes a new key whole to the disk beside `path` and gives it that name: beside one that a process made meanwhile,
/// which is kept, or in place of one that is damaged. A file system without links takes the last one made.
bool makeKey(const fs::path& path, bool replacing) {
    Key key{};
    if (getrandom(key.data(), key.size(), 0) != static_cast<ssize_t>(key.size())) return false;
    const fs::path draft = path.parent_path() / nextDraftName();
    const int descriptor = open(draft.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (descriptor < 0) return false;
    bool made = write(descriptor, key.data(), key.size()) == static_cast<ssize_t>(key.size()) && fsync(descriptor) == 0;
    close(descriptor);
    OPENSSL_cleanse(key.data(), key.size());
    const bool linked = made && !replacing && (link(draft.c_str(), path.c_str()) == 0 || errno == EEXIST);
    if (made && !linked) made = std::rename(draft.c_str(), path.c_str()) == 0;
    unlink(draft.c_str());
    return syncFolder(path.parent_path()) && made;
}

/// The key of the records in `folder`, made on first use.
std::optional<Key> keyIn(const fs::path& folder) {
    static std::mutex mutex;
    static std::map<fs::path, Key> keys;
    const std::lock_guard lock(mutex);
    if (const auto known = keys.find(folder); known != keys.end()) return known->second;
    const fs::path path = folder / kKeyName;
    const KeyFile found = readKey(path);
    std::optional<Key> key = found.key;
    if (found.missing || found.damaged) {
        if (found.damaged) log("the key of the records in %s is damaged, and a new one is made", folder.c_str());
        if (makeKey(path, found.damaged)) key = readKey(path).key;
    }
    if (!key) {
        log("no key for the records in %s can be made (%s)", folder.c_str(), std::strerror(errno));
        return std::nullopt;
    }
    return keys.emplace(folder, *key).first->second;
}

/// The digest of the record's name and text, in hexadecimal; empty without a key.
std::string sealOf(const fs::path& path, std::string_view text) {
    const std::optional<Key> key = keyIn(path.parent_path());
    if (!key) return {};
    // The name comes first, ended by a zero byte that no name holds, so that no name and text make another's.
    std::string message = path.filename().string();
    message += '\0';
    message += text;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!HMAC(EVP_sha256(), key->data(), static_cast<int>(key->size()),
              reinterpret_cast<const unsigned char*>(message.data()), message.size(), digest, &length)) {
        return {};
    }
    constexpr const char* kDigits = "0123456789abcdef";
    std::string seal;
    for (unsigned int at = 0; at < length; ++at)
        seal += {kDigits[digest[at] / 16], kDigits[digest[at] % 16]};
    return seal;
}

}  // namespace

std::string sealed(const fs::path& path, std::string_view text) {
    const std::string seal = sealOf(path, text);
    return seal.empty() ? std::string() : seal + '\n' + std::string(text);
}

std::optional<std::string> opened(const fs::path& path, std::string_view bytes) {
    if (bytes.size() <= kSealLength || bytes[kSealLength] != '\n') return std::nullopt;
    const std::string_view text = bytes.substr(kSealLength + 1);
    const std::string seal = sealOf(path, text);
    if (seal.size() != kSealLength || CRYPTO_memcmp(seal.data(), bytes.data(), kSealLength) != 0) return std::nullopt;
    return std::string(text);
}

}  // namespace engine::RecordSeal
