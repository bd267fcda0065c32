#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/foundation/ByteReader.h"

/// The unit of the game server's stream: the payload's length (32 bits), the message id (16 bits), four reserved bytes
/// and the payload. Numbers are big-endian.
struct MessageFrame {
    static constexpr std::size_t kHeaderSize = 10;
    static constexpr std::size_t kMaxReceivedPayload = 65536;

    std::uint16_t messageId = 0;
    engine::ByteSpan payload;

    std::string encode() const;

    /// Takes the first frame off `stream`, if the whole of it is there.
    static std::optional<MessageFrame> take(engine::ByteSpan& stream);
    /// The payload length that the stream's first frame announces; 0 while fewer than 4 bytes are there.
    static std::uint32_t announcedSize(engine::ByteSpan stream);
    /// Whether the stream's first frame announces more than we accept.
    static bool isOversized(engine::ByteSpan stream) { return announcedSize(stream) > kMaxReceivedPayload; }
    /// How many bytes at the start of `stream` are whole frames.
    static std::size_t wholeFramesSize(engine::ByteSpan stream);
};
