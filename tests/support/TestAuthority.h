#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/LoopbackServer.h"
#include "tests/support/TemporaryFolder.h"

namespace engine::test {

/// A certificate authority of the tests' own, made with the openssl tool, that signs server certificates. Nothing
/// trusts it unless it is named, as a file or as a folder of certificates under their hashed names.
class TestAuthority {
public:
    TestAuthority() {
        run("req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 -subj /CN=Test\\ authority"
            " -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign"
            " -keyout authority.key -out authority.pem");
        std::filesystem::create_directory(_folder.path() / "authorities");
        std::filesystem::copy_file(_folder.path() / "authority.pem", _folder.path() / "authorities/authority.pem");
        run("rehash authorities");
    }

    std::string file() const { return _folder.path() / "authority.pem"; }
    std::string folder() const { return _folder.path() / "authorities"; }

    /// A certificate for the host, an IP address or a name, and for the other names given, signed by this authority.
    TlsIdentity identityFor(const std::string& host, const std::vector<std::string>& otherNames = {}) const {
        std::string names;
        for (const std::string& name : otherNames) {
            names += "," + subjectName(name);
        }
        std::ofstream(_folder.path() / (host + ".ext"))
            << "subjectAltName=" << subjectName(host) << names << "\nextendedKeyUsage=serverAuth\n";
        run("req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -subj /CN=" + host + " -keyout " + host +
            ".key -out " + host + ".csr");
        run("x509 -req -days 2 -in " + host + ".csr -CA authority.pem -CAkey authority.key -CAcreateserial -extfile " +
            host + ".ext -out " + host + ".pem");
        return {_folder.path() / (host + ".pem"), _folder.path() / (host + ".key")};
    }

private:
    static std::string subjectName(const std::string& host) {
        const bool isAddress = host.find_first_not_of("0123456789.") == std::string::npos;
        return (isAddress ? "IP:" : "DNS:") + host;
    }

    void run(const std::string& arguments) const {
        const std::string command = "cd '" + _folder.path().string() + "' && openssl " + arguments + " 2>/dev/null";
        if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
    }

    TemporaryFolder _folder;
};

/// Sets an environment variable, or unsets it for an empty name's value, while it lives.
class ScopedEnvironment {
public:
    ScopedEnvironment(std::string name, const std::string& value) : _name(std::move(name)) {
        if (const char* old = std::getenv(_name.c_str())) _old = old;
        value.empty() ? unsetenv(_name.c_str()) : setenv(_name.c_str(), value.c_str(), 1);
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    ~ScopedEnvironment() { _old ? setenv(_name.c_str(), _old->c_str(), 1) : unsetenv(_name.c_str()); }

private:
    std::string _name;
    std::optional<std::string> _old;
};

/// One way of naming the authority or not, and whether a client then trusts a server that shows its certificate.
struct TrustCase {
    std::string setting;
    std::string value;
    bool rightHost;  ///< The certificate is for 127.0.0.1, where the server is, rather than for another host.
    bool trusted;
};

/// Calls `check(identity, trusted)` with a new authority's setting in force, or none, for each case: trusted when the
/// authority is named by either setting, refused when it is not named, refused for the wrong host. The identity is the
/// one that the server at 127.0.0.1 is to show.
template <class Check>
void forEachTrustCase(Check check) {
    const TestAuthority authority;
    const TlsIdentity right = authority.identityFor("127.0.0.1");
    const TlsIdentity wrong = authority.identityFor("elsewhere.test");
    const TrustCase cases[] = {{"SSL_CERT_FILE", "", true, false},
                               {"SSL_CERT_FILE", authority.file(), true, true},
                               {"SSL_CERT_DIR", authority.folder(), true, true},
                               {"SSL_CERT_FILE", authority.file(), false, false}};
    for (const TrustCase& trust : cases) {
        SCOPED_TRACE(trust.setting + "=" + trust.value + (trust.rightHost ? "" : ", for another host"));
        const ScopedEnvironment setting(trust.setting, trust.value);
        check(trust.rightHost ? right : wrong, trust.trusted);
    }
}

/// Calls `check(identity, why)` for each way in which a client refuses the server at 127.0.0.1 that shows the identity,
/// with what the library says of it: an authority that no setting names, and a certificate for another host from one
/// that is named.
template <class Check>
void forEachRefusal(Check check) {
    const TestAuthority authority;
    const struct {
        std::string authorityFile;
        std::string host;
        std::string why;
    } cases[] = {
        {"", "127.0.0.1", "SSL certificate problem: unable to get local issuer certificate"},
        {authority.file(), "elsewhere.test",
         "SSL: no alternative certificate subject name matches target host name '127.0.0.1'"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.why);
        const ScopedEnvironment setting("SSL_CERT_FILE", each.authorityFile);
        check(authority.identityFor(each.host), each.why);
    }
}

}  // namespace engine::test
