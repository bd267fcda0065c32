#include "engine/foundation/Ref.h"

#include <atomic>
#include <memory_resource>
#include <mutex>
#include <unordered_map>

#include "engine/foundation/AutoreleasePool.h"
#include "engine/foundation/ObjectCensus.h"
#include "engine/foundation/ScriptEngine.h"

namespace engine {

struct Ref::SideRecord {
    void** scriptPointer = nullptr;
    Watch* watch = nullptr;  ///< Made for the first WeakRef.
};

namespace {

// Loader threads construct objects too.
std::atomic<unsigned> lastObjectId = 0;
std::atomic<unsigned> destroyedObjects = 0;

}  // namespace

/// The side records of living objects, by address. An object that a loader thread made may die there.
class Ref::SideRecords {
public:
    // Records come from blocks of their own, and the table is made large at once, so that making them leaves the
    // steady distance between objects made one after another, such as a script's nodes, as it was: between nodes and
    // their userdata a record each, or a table that grows and leaves its old buckets behind, made moving the nodes of
    // a scene a tenth slower.
    SideRecords() { _records.reserve(kFirstRecords); }

    /// Calls `use` with the object's record, made if it has none.
    template <class Use>
    auto use(const Ref* object, Use&& use) {
        const std::lock_guard lock(_mutex);
        return use(_records[object]);
    }
    SideRecord take(const Ref* object) {
        const std::lock_guard lock(_mutex);
        auto node = _records.extract(object);
        return node ? node.mapped() : SideRecord{};
    }

private:
    static constexpr std::size_t kFirstRecords = 16384;

    std::mutex _mutex;
    std::pmr::unsynchronized_pool_resource _blocks;
    std::pmr::unordered_map<const Ref*, SideRecord> _records{&_blocks};
};

Ref::SideRecords& Ref::sideRecords() {
    static auto* const records = new SideRecords;  // Never destroyed: objects die after static destructors too.
    return *records;
}

std::size_t livingObjectCount() {
    const unsigned destroyed = destroyedObjects;
    return lastObjectId - destroyed;
}

Ref::Ref() : _objectId(lastObjectId.fetch_add(1, std::memory_order_relaxed) + 1) {}

Ref::~Ref() {
    destroyedObjects.fetch_add(1, std::memory_order_relaxed);
    ScriptEngineProtocol* scripts = ScriptEngineManager::getInstance()->getScriptEngine();
    if (scripts && (getLuaId() != 0 || scripts->getScriptType() == ScriptType::TracksAllObjects)) {
        scripts->removeScriptObjectByObject(this);
    }
    if (!(_count & kHasSideRecord)) return;
    const SideRecord record = sideRecords().take(this);
    if (record.watch) {
        record.watch->alive = false;
        record.watch->drop();
    }
}

Ref* Ref::autorelease() {
    PoolManager::getInstance()->getCurrentPool()->addObject(this);
    return this;
}

void Ref::destroy() {
    // Watchers let go before the first destructor runs, so none of them sees a half-destroyed object.
    if (_count & kHasSideRecord) {
        sideRecords().use(this, [](SideRecord& record) {
            if (record.watch) record.watch->alive = false;
            if (record.scriptPointer) *record.scriptPointer = nullptr;
        });
    }
    _count = (_count & ~kCountBits) | kCountWhileDying;
    delete this;
}

void Ref::setScriptPointer(void** pointer) {
    if (!pointer && !(_count & kHasSideRecord)) return;
    _count |= kHasSideRecord;
    sideRecords().use(this, [pointer](SideRecord& record) { record.scriptPointer = pointer; });
}

Ref::Watch* Ref::addWatcher() const {
    const bool alive = !isBeingDestroyed();
    _count |= kHasSideRecord;
    return sideRecords().use(this, [alive](SideRecord& record) {
        if (!record.watch) record.watch = new Watch{.alive = alive};
        ++record.watch->holders;
        return record.watch;
    });
}

}  // namespace engine
