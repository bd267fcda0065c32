/*
 * Packs a message behind its 10-byte header, and cuts whole frames off the front of received
 * bytes, leaving each payload a view into them.
 */
#include "game/net/MessageFrame.h"

#include "game/net/IOBuffer.h"

std::string MessageFrame::encode() const {
    IOBuffer frame;
    frame.reserve(kHeaderSize + payload.size());
    frame.write(static_cast<std::uint32_t>(payload.size()));
    frame.write(messageId);
    frame.write<std::uint32_t>(0);
    frame.writeBytes(engine::asText(payload));
    return std::string(frame.content());
}

std::optional<MessageFrame> MessageFrame::take(engine::ByteSpan& stream) {
    engine::ByteReader reader(stream, std::endian::big);
    const auto length = reader.read<std::uint32_t>();
    const auto messageId = reader.read<std::uint16_t>();
    reader.seek(kHeaderSize);
    const engine::ByteSpan payload = reader.readBytes(length);
    // `stream` moves on only past a whole, acceptable frame, which is what ends the loop in
    // `wholeFramesSize`.
    if (!reader.ok() || isOversized(stream)) return std::nullopt;
    stream = reader.readRest();
    return MessageFrame{messageId, payload};
}

std::uint32_t MessageFrame::announcedSize(engine::ByteSpan stream) {
    return engine::ByteReader(stream, std::endian::big).read<std::uint32_t>();
}

std::size_t MessageFrame::wholeFramesSize(engine::ByteSpan stream) {
    // Payloads of 5 and 0 bytes, then 7 bytes of a third frame, give 15 + 10 = 25 of 32.
    engine::ByteSpan rest = stream;
    while (take(rest)) {
    }
    return stream.size() - rest.size();
}
