/*
 * Looks symbols up in the handle of the latest `open`; after a failed one the handle is null, so
 * each lookup logs and gives null.
 */
#include "engine/foundation/LibraryLoader.h"

#include <dlfcn.h>

#include "engine/foundation/Log.h"

namespace engine {

bool LibraryLoader::open(const char* file) {
    _file = file;
    _handle = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (!_handle) log("%s: %s", _lost, dlerror());
    return _handle != nullptr;
}

void* LibraryLoader::symbol(const char* name) {
    void* found = _handle ? dlsym(_handle, name) : nullptr;
    if (!found) log("%s: %s has no %s", _lost, _file ? _file : "no library", name);
    return found;
}

}  // namespace engine
