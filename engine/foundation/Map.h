#pragma once

#include <cstddef>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/foundation/Ref.h"

namespace engine {

/// A hash map to `Ref` pointers that holds one reference for each entry. Values are never null, and an entry always
/// leaves the map before it is released.
template <class K, class V>
class Map {
    static_assert(std::is_pointer_v<V>, "Write Map<std::string, Node*>");

public:
    using const_iterator = typename std::unordered_map<K, V>::const_iterator;

    Map() = default;
    Map(const Map& other) : _entries(other._entries) {
        for (const auto& entry : _entries) {
            entry.second->retain();
        }
    }
    Map(Map&& other) noexcept = default;
    ~Map() { clear(); }

    Map& operator=(Map other) noexcept {
        _entries.swap(other._entries);
        return *this;
    }

    size_t size() const { return _entries.size(); }
    bool empty() const { return _entries.empty(); }
    void reserve(size_t count) { _entries.reserve(count); }

    const_iterator begin() const { return _entries.begin(); }
    const_iterator end() const { return _entries.end(); }

    /// Null for an absent key.
    V at(const K& key) const {
        const auto found = _entries.find(key);
        return found == end() ? nullptr : found->second;
    }
    bool contains(const K& key) const { return _entries.contains(key); }

    std::vector<K> keys() const {
        std::vector<K> result;
        result.reserve(size());
        for (const auto& entry : _entries) {
            result.push_back(entry.first);
        }
        return result;
    }

    /// Replaces what the key held. Inserting null erases the key.
    void insert(const K& key, V object) {
        if (!object) return erase(key);
        object->retain();
        if (V replaced = std::exchange(_entries[key], object)) replaced->release();
    }

    void erase(const K& key) {
        if (const auto found = _entries.find(key); found != _entries.end()) erase(found);
    }

    /// Gives the position of the following entry.
    const_iterator erase(const_iterator position) {
        V object = position->second;
        const const_iterator next = _entries.erase(position);
        object->release();
        return next;
    }

    void clear() {
        for (const auto& entry : std::exchange(_entries, {})) {
            entry.second->release();
        }
    }

private:
    std::unordered_map<K, V> _entries;
};

}  // namespace engine
