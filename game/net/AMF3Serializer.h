#pragma once

#include "game/net/IOBuffer.h"
#include "game/values/Variant.h"

/// Converts between a `Variant` tree and AMF3, the payload encoding of the game server's messages. Dates, XML, byte
/// arrays, vectors, dictionaries and externalizable objects are refused. Reference tables last for one call.
class AMF3Serializer {
public:
    /// After a failure `value` holds what was decoded up to it, and `cause` says what the payload does wrong and at
    /// which byte the reading stopped, as in "nests deeper than 100 at byte 300"; it is emptied on success.
    static bool readValue(IOBuffer& buffer, Variant& value, std::string* cause = nullptr);
    /// After a failure the buffer holds what was encoded up to it.
    static bool writeValue(IOBuffer& buffer, const Variant& value);

    enum class Marker : std::uint8_t {
        Undefined = 0x00,
        Null = 0x01,
        False = 0x02,
        True = 0x03,
        Integer = 0x04,
        Double = 0x05,
        String = 0x06,
        Array = 0x09,
        Object = 0x0A,
    };
};
