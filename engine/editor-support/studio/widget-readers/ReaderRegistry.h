#pragma once

#include "engine/foundation/ObjectFactory.h"

namespace studio {

/// Readers have no state, so one of each serves for the life of the process.
template <class Reader>
Reader* readerInstance() {
    static Reader* const reader = new Reader();
    return reader;
}

template <class Reader>
void registerReader(const char* name) {
    engine::ObjectFactory::getInstance()->registerType({name, readerInstance<Reader>});
}

void registerNodeReaders();
void registerControlReaders();
void registerTextReaders();
void registerContainerReaders();

}  // namespace studio
