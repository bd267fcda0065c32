/*
 * Plays a WebSocket server over a LoopbackServer client. The constructor reads the HTTP request
 * and answers it, so frames can flow as soon as the object exists. After that, send builds a frame
 * and writes it, receive blocks on the next one, and echo joins the two until the client is gone.
 * The client is held by reference and must outlive the peer.
 */
#pragma once

#include <openssl/evp.h>
#include <openssl/sha.h>

#include <string>

#include "engine/foundation/Data.h"
#include "tests/support/LoopbackServer.h"

namespace engine::test {

/// The server's side of a WebSocket connection, frame by frame.
class WebSocketPeer {
public:
    enum Opcode { kGone = -1, kContinuation, kText, kBinary, kClose = 8, kPing, kPong };
    using Message = std::pair<int, std::string>;

    /// Answers the handshake.
    explicit WebSocketPeer(LoopbackServer::Client& client, const std::string& headers = "")
        : request(client.readThrough("\r\n\r\n")), _client(client) {
        const std::string key = header("Sec-WebSocket-Key") + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
        // The 20 bytes of the digest become 28 base64 characters and the ending zero that
        // EVP_EncodeBlock adds, which fit in 32.
        unsigned char digest[SHA_DIGEST_LENGTH], accept[32];
        EVP_EncodeBlock(accept, SHA1(asBytes(key).data(), key.size(), digest), sizeof digest);
        client.write("HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n" + headers +
                     "Sec-WebSocket-Accept: " + reinterpret_cast<char*>(accept) + "\r\n\r\n");
    }

    std::string header(const std::string& name) const {
        const size_t found = request.find(name + ": "), start = found + name.size() + 2;
        return found == std::string::npos ? "" : request.substr(start, request.find('\r', start) - start);
    }

    /// A server must not mask its frames; `masked` breaks that rule.
    static std::string frame(int opcode, const std::string& bytes, bool last = true, bool masked = false) {
        // Up to 125 the size stands in the second byte itself; otherwise 126 or 127 there
        // announces 2 or 8 more bytes, highest first. A size of 300 gives 126, then 0x01 and 0x2C.
        const int sizeBytes = bytes.size() < 126 ? 0 : bytes.size() < 65536 ? 2 : 8;
        std::string head{static_cast<char>(last << 7 | opcode),
                         static_cast<char>(masked << 7 | (sizeBytes == 0 ? bytes.size() : 126 + sizeBytes / 8))};
        for (int i = sizeBytes - 1; i >= 0; --i) {
            head += static_cast<char>(bytes.size() >> 8 * i);
        }
        std::string payload = bytes;
        if (masked) {
            const std::string mask = "\x12\x34\x56\x78";
            head += mask;
            for (size_t i = 0; i < payload.size(); ++i) {
                payload[i] ^= mask[i % 4];
            }
        }
        return head + payload;
    }
    void send(int opcode, const std::string& bytes, bool last = true, bool masked = false) {
        write(frame(opcode, bytes, last, masked));
    }
    /// Frames written at once reach the client in one piece.
    void write(const std::string& frames) { _client.write(frames); }

    Message receive() {
        const std::string head = _client.read(2);
        if (head.size() < 2) return {kGone, ""};
        size_t size = head[1] & 127;
        if (size >= 126) {
            const std::string digits = _client.read(size == 126 ? 2 : 8);
            size = 0;
            for (const unsigned char digit : digits) {
                size = size << 8 | digit;
            }
        }
        // Read without a look at the mask bit, because a client has to mask each frame it sends.
        const std::string mask = _client.read(4);
        std::string bytes = _client.read(size);
        for (size_t i = 0; i < bytes.size(); ++i) {
            bytes[i] ^= mask[i % 4];
        }
        // Keeps the opcode and drops the bit that marks a last frame, so the fragments of a
        // message arrive here one by one.
        return {head[0] & 15, bytes};
    }

    void echo() {
        for (Message message = receive(); message.first != kGone; message = receive()) {
            send(message.first, message.second);
        }
    }

    const std::string request;

private:
    LoopbackServer::Client& _client;
};

inline std::string webSocketUrl(const LoopbackServer& server, const std::string& path = "/") {
    return "ws://localhost:" + std::to_string(server.port()) + path;
}

}  // namespace engine::test
