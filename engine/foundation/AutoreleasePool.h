#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Ref;

/// A list of pending releases. A pool is the current one from its construction until it is destroyed or a newer one is
/// made, so pools must end in the reverse order of their making.
class AutoreleasePool {
public:
    explicit AutoreleasePool(std::string name = {});
    AutoreleasePool(const AutoreleasePool&) = delete;
    AutoreleasePool& operator=(const AutoreleasePool&) = delete;
    ~AutoreleasePool();

    void addObject(Ref* object) { _objects.push_back(object); }
    /// Releases the objects in the order of their addition. What their destructors add waits for the next clear.
    void clear();

    const std::string& getName() const { return _name; }

private:
    std::string _name;
    std::vector<Ref*> _objects;
    bool _clearing = false;
};

/// The stack of pools. The bottom one is the engine's own, which the main loop clears after every frame.
class PoolManager {
public:
    static PoolManager* getInstance();
    static void destroyInstance();

    AutoreleasePool* getCurrentPool() const { return _pools.back(); }

private:
    friend class AutoreleasePool;

    PoolManager() = default;
    void push(AutoreleasePool* pool) { _pools.push_back(pool); }
    void pop() { _pools.pop_back(); }

    std::vector<AutoreleasePool*> _pools;
    std::unique_ptr<AutoreleasePool> _enginePool;
};

}  // namespace engine
