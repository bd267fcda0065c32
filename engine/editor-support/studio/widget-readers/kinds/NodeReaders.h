#pragma once

#include "engine/editor-support/studio/widget-readers/ReaderProtocols.h"

namespace studio {

/// Two readers that are not registered, since a layout's own classes never stand in for them.

/// Makes no node: the loader builds the nested document, and then applies the options to its root.
const NodeReaderProtocol& projectNodeReader();
/// Makes a plain node that carries an audio component.
const NodeReaderProtocol& audioNodeReader();

}  // namespace studio
