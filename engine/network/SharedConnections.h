#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/network/CurlLibrary.h"

namespace engine::network {

struct NamedAuthorities;

/// What the transfers of the process keep for the ones after them: connections left open, TLS sessions and the
/// addresses that names were found at. A transfer borrows one of a few multi handles, each holding the connections
/// that its transfers left open, and all of them share the sessions and addresses, whatever thread they run on.
///
/// All of it belongs to the certificate authorities that it was made under. A connection or session that a check
/// passed against one set of authorities is never offered under another: a change of `SSL_CERT_FILE` or
/// `SSL_CERT_DIR`, or of the file that they or the library's defaults name, or of the entries of the folder, starts
/// everything afresh. A file rewritten in place inside the folder is not looked at: that would take a look at each
/// of its hundreds of entries for every transfer. Nor is what is kept of the hosts connected to let grow: after a few
/// hundred connections, the transfers that follow start afresh too.
class SharedConnections {
public:
    /// One multi handle, the borrower's alone until this is destroyed. Null where none could be made.
    class Lease {
    public:
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        ~Lease();

        CURLM* multi() const { return _multi; }

    private:
        friend class SharedConnections;
        Lease(SharedConnections& owner, CURLM* multi) : _owner(owner), _multi(multi) {}

        SharedConnections& _owner;
        CURLM* _multi;
    };

    /// Those kept under the authorities that `named` and the library's defaults make trusted now, from any thread.
    /// Null without libcurl.
    static std::shared_ptr<SharedConnections> trusting(const NamedAuthorities& named);

    SharedConnections(const CurlLibrary& curl, std::string trusted);
    SharedConnections(const SharedConnections&) = delete;
    SharedConnections& operator=(const SharedConnections&) = delete;
    ~SharedConnections();

    /// For `CURLOPT_SHARE` of every easy handle that borrows from this; null where it could not be made. The handles
    /// must be cleaned up before this object is.
    CURLSH* share() const { return _share; }
    Lease lend();
    /// Counts the connections that a transfer opened or tried to open. Each leaves a little behind for good, in the
    /// multi handle that opened it, which keeps an empty entry for every host that it has connected to, and for a
    /// minute in the addresses shared: after `kMostConnections` of them, the transfers that follow start afresh.
    void opened(long connections) { _opened += connections; }

    /// How many connections each multi handle keeps open when no transfer uses them, and how many handles are kept.
    static constexpr long kConnectionsEach = 4;
    static constexpr std::size_t kHandlesKept = 4;
    /// A server that sends its clients to ever new hosts grows what is kept by a few hundred bytes each.
    static constexpr long kMostConnections = 256;

private:
    static void lock(CURL*, curl_lock_data data, curl_lock_access, void* self);
    static void unlock(CURL*, curl_lock_data data, void* self);
    void giveBack(CURLM* multi);
    bool isCurrent() const;

    const CurlLibrary& _curl;
    const std::string _trusted;  ///< What the authorities were when this was made.
    std::array<std::mutex, CURL_LOCK_DATA_LAST> _locks;
    CURLSH* _share;
    std::mutex _mutex;
    std::vector<CURLM*> _idle;  ///< The most recently used last.
    std::atomic<long> _opened = 0;
};

}  // namespace engine::network
