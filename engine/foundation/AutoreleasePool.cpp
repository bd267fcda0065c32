#include "engine/foundation/AutoreleasePool.h"

#include <utility>

#include "engine/foundation/Ref.h"

namespace engine {
namespace {

constexpr size_t kReservedObjects = 150;

// Not a smart pointer: objects must not be released by static destruction, after the services they use are gone.
PoolManager* sharedManager = nullptr;

}  // namespace

AutoreleasePool::AutoreleasePool(std::string name) : _name(std::move(name)) {
    _objects.reserve(kReservedObjects);
    PoolManager::getInstance()->push(this);
}

AutoreleasePool::~AutoreleasePool() {
    while (!_objects.empty()) {
        clear();
    }
    PoolManager::getInstance()->pop();
}

void AutoreleasePool::clear() {
    if (std::exchange(_clearing, true)) return;

    // By index: a destructor may add to the list and move it.
    const size_t count = _objects.size();
    for (size_t i = 0; i < count; ++i) {
        _objects[i]->release();
    }
    _objects.erase(_objects.begin(), _objects.begin() + count);
    _clearing = false;
}

PoolManager* PoolManager::getInstance() {
    if (!sharedManager) {
        sharedManager = new PoolManager;
        sharedManager->_enginePool = std::make_unique<AutoreleasePool>("engine autorelease pool");
    }
    return sharedManager;
}

void PoolManager::destroyInstance() {
    if (!sharedManager) return;
    sharedManager->_enginePool.reset();
    delete std::exchange(sharedManager, nullptr);
}

}  // namespace engine
