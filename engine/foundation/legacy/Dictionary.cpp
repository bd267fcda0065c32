/*
 * Keeps the entries in a list that holds their order, with a hash map from each key to its list
 * position for lookups. Every removal goes through take, which unlinks an entry from both before
 * its object can be released.
 */
#include "engine/foundation/legacy/Dictionary.h"

#include "engine/foundation/legacy/Boxes.h"

namespace engine {

Ref* __Dictionary::objectForKey(const Key& key) const {
    const auto found = _byKey.find(key);
    return found == _byKey.end() ? nullptr : found->second->object.get();
}

void __Dictionary::setObject(Ref* object, Key key) {
    if (!object || objectForKey(key) == object) return;
    // Held until the function returns, so if this was the last reference, the old object's
    // destructor already finds the new entry under the key.
    const RefPtr<Ref> replaced = take(key);
    const auto element = _elements.insert(_elements.end(), {key, object});
    _byKey.emplace(std::move(key), element);
}

void __Dictionary::removeObjectForKey(const Key& key) {
    take(key);
}

void __Dictionary::removeAllObjects() {
    while (!_elements.empty()) {
        take(_elements.front().key);
    }
}

__Dictionary* __Dictionary::clone() const {
    __Dictionary* copy = create();
    if (_cloning) return copy;
    _cloning = true;
    for (const Element& element : _elements) {
        copy->setObject(cloneOf(element.object), element.key);
    }
    _cloning = false;
    return copy;
}

RefPtr<Ref> __Dictionary::take(const Key& key) {
    const auto entry = _byKey.extract(key);
    if (!entry) return nullptr;
    RefPtr<Ref> object = std::move(entry.mapped()->object);
    _elements.erase(entry.mapped());
    return object;
}

}  // namespace engine
