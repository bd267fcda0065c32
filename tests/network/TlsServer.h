/*
 * Runs a TLS server under a certificate it makes for itself, and writes that certificate to the
 * given path as PEM, where a client can load it. `visits` goes up for a connection, `requests`
 * only when decrypted data follows the handshake, which tells a client that broke off from one
 * that went on.
 */
#pragma once

#include <openssl/pem.h>
#include <openssl/ssl.h>

#include <atomic>
#include <memory>
#include <optional>

#include "engine/foundation/Data.h"
#include "tests/support/LoopbackServer.h"

namespace engine::test {

/// Shows a self-signed certificate for "localhost", and counts the clients that go on to say something.
class TlsServer {
public:
    explicit TlsServer(const std::string& certificatePath) {
        const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_EC_gen("P-256"), EVP_PKEY_free);
        const std::unique_ptr<X509, decltype(&X509_free)> owner(X509_new(), X509_free);
        X509* certificate = owner.get();
        X509_gmtime_adj(X509_getm_notBefore(certificate), -60);
        X509_gmtime_adj(X509_getm_notAfter(certificate), 3600);
        X509_set_pubkey(certificate, key.get());
        X509_NAME* name = X509_get_subject_name(certificate);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, asBytes("localhost").data(), -1, -1, 0);
        // The issuer is the subject itself. Signing comes last because the signature covers the
        // fields set above.
        X509_set_issuer_name(certificate, name);
        X509_sign(certificate, key.get(), EVP_sha256());
        SSL_CTX_use_certificate(_context.get(), certificate);
        SSL_CTX_use_PrivateKey(_context.get(), key.get());

        BIO* file = BIO_new_file(certificatePath.c_str(), "w");
        PEM_write_bio_X509(file, certificate);
        BIO_free(file);
        _server.emplace([this](LoopbackServer::Client& client) { serve(client); });
    }

    std::string url(const std::string& schemeAndHost) const {
        return schemeAndHost + ":" + std::to_string(_server->port());
    }

    std::atomic<int> visits = 0;
    std::atomic<int> requests = 0;

private:
    void serve(LoopbackServer::Client& client) {
        ++visits;
        const std::unique_ptr<SSL, decltype(&SSL_free)> tls(SSL_new(_context.get()), SSL_free);
        BIO *in = BIO_new(BIO_s_mem()), *out = BIO_new(BIO_s_mem());
        // The SSL owns both buffers from here on, so SSL_free releases them.
        SSL_set_bio(tls.get(), in, out);
        SSL_set_accept_state(tls.get());
        for (std::string byte = client.read(1); !byte.empty(); byte = client.read(1)) {
            BIO_write(in, byte.data(), 1);
            char bytes[8192];
            // SSL_read also drives the handshake, and returns more than 0 only once application
            // data has been decrypted.
            if (SSL_read(tls.get(), bytes, sizeof bytes) > 0) return void(++requests);
            // An empty buffer makes BIO_read return -1, which becomes a write of no bytes.
            client.write(std::string_view(bytes, std::max(BIO_read(out, bytes, sizeof bytes), 0)));
        }
    }

    std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> _context{SSL_CTX_new(TLS_server_method()), SSL_CTX_free};
    // Declared after the context, so it is destroyed first.
    std::optional<LoopbackServer> _server;
};

}  // namespace engine::test
