#pragma once

#include <string>
#include <string_view>

#include "engine/foundation/Data.h"
#include "engine/foundation/Value.h"

namespace engine {

/// Reads the XML or the binary encoding; damaged input gives a null value. Dates and data are left out. A list nested
/// too deep to be read safely is refused with a line that names it by `source`.
Value parsePropertyList(ByteSpan bytes, std::string_view source = "a property list");

/// What a damaged XML dictionary still holds: the entries before the damage, or before the cut of a file whose tail is
/// lost, and the entries after each damaged stretch of a file written by `serializePropertyList`. Empty for the binary
/// encoding, whose index lies at the end.
ValueMap salvagePropertyList(ByteSpan bytes);

/// The bytes that this thread's readings have passed over so far, a pass at a time: the measure of their work that does
/// not depend on how busy the machine is.
std::size_t propertyListBytesRead();

/// Writes the XML encoding. Null values, bytes and maps with integer keys are left out.
std::string serializePropertyList(const ValueMap& dictionary);

}  // namespace engine
