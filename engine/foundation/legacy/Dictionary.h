#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>
#include <variant>

#include "engine/foundation/RefPtr.h"

namespace engine {

/// Objects under string or integer keys, in the order in which they were set.
class __Dictionary : public Ref, public Clonable {
public:
    using Key = std::variant<std::string, std::intptr_t>;

    struct Element {
        Key key;
        RefPtr<Ref> object;
    };

    static __Dictionary* create() { return makeAutoreleased<__Dictionary>(); }
    ~__Dictionary() override { removeAllObjects(); }

    std::size_t count() const { return _elements.size(); }
    auto begin() const { return _elements.begin(); }
    auto end() const { return _elements.end(); }

    Ref* objectForKey(const Key& key) const;
    /// A key that gets another object moves to the end. Null is not stored.
    void setObject(Ref* object, Key key);
    void removeObjectForKey(const Key& key);
    void removeAllObjects();

    /// Holds copies of the objects that can copy themselves.
    __Dictionary* clone() const override;

private:
    /// The object outlives its entry, so that its destructor finds the dictionary whole.
    RefPtr<Ref> take(const Key& key);

    std::list<Element> _elements;
    std::unordered_map<Key, std::list<Element>::iterator> _byKey;
    mutable bool _cloning = false;  ///< A dictionary met again inside itself is copied empty.
};

}  // namespace engine
