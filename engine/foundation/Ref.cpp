#include "engine/foundation/Ref.h"

#include <atomic>

#include "engine/foundation/AutoreleasePool.h"
#include "engine/foundation/ObjectCensus.h"
#include "engine/foundation/ScriptEngine.h"

namespace engine {
namespace {

// Loader threads construct objects too.
std::atomic<unsigned> lastObjectId = 0;
std::atomic<unsigned> destroyedObjects = 0;

}  // namespace

std::size_t livingObjectCount() {
    const unsigned destroyed = destroyedObjects;
    return lastObjectId - destroyed;
}

Ref::Ref() : _objectId(lastObjectId.fetch_add(1, std::memory_order_relaxed) + 1) {}

Ref::~Ref() {
    destroyedObjects.fetch_add(1, std::memory_order_relaxed);
    ScriptEngineProtocol* scripts = ScriptEngineManager::getInstance()->getScriptEngine();
    if (scripts && (_luaId != 0 || scripts->getScriptType() == ScriptType::TracksAllObjects)) {
        scripts->removeScriptObjectByObject(this);
    }
    if (_watch) {
        _watch->alive = false;
        _watch->drop();
    }
}

Ref* Ref::autorelease() {
    PoolManager::getInstance()->getCurrentPool()->addObject(this);
    return this;
}

void Ref::destroy() {
    // Watchers let go before the first destructor runs, so none of them sees a half-destroyed object.
    if (_watch) _watch->alive = false;
    if (_scriptPointer) *_scriptPointer = nullptr;
    _referenceCount = kCountWhileDying;
    delete this;
}

Ref::Watch* Ref::addWatcher() const {
    if (!_watch) _watch = new Watch{.alive = !isBeingDestroyed()};
    ++_watch->holders;
    return _watch;
}

}  // namespace engine
