#pragma once

#include <concepts>
#include <functional>
#include <utility>

namespace engine {

/// The reference-counted base of every engine object. An object is born with one reference, its creator's, and
/// deletes itself when the last is released. Counts are not synchronised: they belong to the engine thread.
class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain() { ++_count; }
    void release() {
        if ((--_count & kCountBits) == 0) destroy();
    }
    /// Hands one reference to the current pool, which releases it at the end of the frame.
    Ref* autorelease();

    unsigned getReferenceCount() const { return _count & kCountBits; }
    /// True from the last release on, while the destructors run.
    bool isBeingDestroyed() const { return getReferenceCount() >= kCountWhileDying; }

    /// Unique among living objects; the first object has 1.
    unsigned getObjectId() const { return _objectId; }

    /// 0 until a script has seen the object, its object id from then on.
    int getLuaId() const { return (_count & kSeenByScript) ? static_cast<int>(_objectId) : 0; }
    /// From now on the object reports its death to the script engine.
    void markSeenByScript() { _count |= kSeenByScript; }

    /// Where the script engine keeps its pointer to this object, or null. The last release clears that pointer before
    /// the first destructor runs, so that scripts see the object as gone without reading the object itself.
    void setScriptPointer(void** pointer);

protected:
    Ref();

private:
    template <class T>
    friend class WeakRef;

    /// What the watchers of an object share. It lasts as long as the object or any of them.
    struct Watch {
        bool alive = true;
        unsigned holders = 1;

        void drop() {
            if (--holders == 0) delete this;
        }
    };

    /// What only a script's first sight, a weak reference and death read, kept beside the object rather than in it,
    /// so that an object's header leaves the rest of its first line to what its class uses most.
    struct SideRecord;
    class SideRecords;
    static SideRecords& sideRecords();

    // The count shares its word with two marks.
    static constexpr unsigned kSeenByScript = 1u << 31;
    static constexpr unsigned kHasSideRecord = 1u << 30;
    static constexpr unsigned kCountBits = kHasSideRecord - 1;
    /// Far from zero, so that a destructor which briefly holds its own object does not delete it again.
    static constexpr unsigned kCountWhileDying = 1u << 28;

    void destroy();
    Watch* addWatcher() const;

    mutable unsigned _count = 1;  ///< The references, and the marks; only the marks change in a const object.
    unsigned _objectId;
};

/// An object that can copy itself. Always a second base, after Ref.
class Clonable {
public:
    /// A new, autoreleased object of the same class and content.
    virtual Clonable* clone() const = 0;
    virtual ~Clonable() = default;
};

/// The factory behind a `create` that cannot fail: constructs a T and autoreleases it.
template <class T, class... Args>
T* makeAutoreleased(Args&&... args) {
    T* object = new T(std::forward<Args>(args)...);
    object->autorelease();
    return object;
}

/// The factory behind a `create` that can fail: constructs a T and runs `initialise`, a member function or anything
/// else that takes the T and answers whether it succeeded. Gives the object autoreleased, or null.
template <class T, class Initialiser, class... Args>
requires std::predicate<Initialiser, T&, Args...> T* makeInitialized(Initialiser&& initialise, Args&&... args) {
    T* object = new T();
    if (!std::invoke(std::forward<Initialiser>(initialise), *object, std::forward<Args>(args)...)) {
        object->release();
        return nullptr;
    }
    object->autorelease();
    return object;
}

/// The same with the class's plain `init()`.
template <class T>
T* makeInitialized() {
    return makeInitialized<T>([](T& object) { return object.init(); });
}

}  // namespace engine
