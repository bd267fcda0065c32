/*
 * Pins down object lifetime: when counted objects die, who may still see them then, and what their
 * destructors may do to the pool or container that is letting them go. Probe reports its death
 * through a callback, so a test can record the order of deaths or change things from inside a
 * destructor. Reference counts are compared exactly, and the pools are local to a test so that it
 * decides when their references are dropped.
 */
#include "engine/foundation/Ref.h"

#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/foundation/AutoreleasePool.h"
#include "engine/foundation/Map.h"
#include "engine/foundation/RefPtr.h"
#include "engine/foundation/Vector.h"
#include "engine/foundation/WeakRef.h"

namespace engine {
namespace {

using testing::ElementsAre;

class Probe : public Ref {
public:
    explicit Probe(std::function<void()> onDeath = [] {}) : onDeath(std::move(onDeath)) {}
    // Runs while the Probe and its Ref base still exist, so the callback may use the object that
    // is dying.
    ~Probe() override { onDeath(); }

    bool initWith(bool result) { return result; }

    std::function<void()> onDeath;
};

TEST(RefTest, PoolReleasesInOrderAndKeepsLateEntriesForTheNextClear) {
    std::vector<int> deaths;
    AutoreleasePool pool;
    // The first clear drops the three entries present at its start. What this callback adds
    // meanwhile waits for the second clear, so 3 is recorded then and not after 2.
    makeAutoreleased<Probe>([&] {
        deaths.push_back(1);
        // Enough to move the pool's list while it is being walked.
        for (int i = 0; i < 1000; ++i) {
            makeAutoreleased<Probe>();
        }
        makeAutoreleased<Probe>([&] { deaths.push_back(3); });
    });
    makeAutoreleased<Probe>([&] { deaths.push_back(2); });
    const RefPtr<Probe> kept = makeAutoreleased<Probe>();

    pool.clear();
    EXPECT_THAT(deaths, ElementsAre(1, 2));
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    pool.clear();
    EXPECT_THAT(deaths, ElementsAre(1, 2, 3));
}

TEST(RefTest, NestedPoolIsCurrentWhileItLives) {
    AutoreleasePool* outer = PoolManager::getInstance()->getCurrentPool();
    WeakRef<Probe> probe;
    {
        AutoreleasePool inner;
        // A weak reference adds nothing to the count, so the inner pool alone keeps the probe
        // alive, and it dies at the closing brace. When the initializer returns false, the result
        // is null instead of an object.
        probe = makeInitialized<Probe>(&Probe::initWith, true);
        EXPECT_NE(probe, nullptr);
        EXPECT_EQ(makeInitialized<Probe>(&Probe::initWith, false), nullptr);
    }
    EXPECT_EQ(probe, nullptr);
    EXPECT_EQ(PoolManager::getInstance()->getCurrentPool(), outer);
}

TEST(RefTest, DyingObjectIsInvisibleToWatchersAndMayHoldItself) {
    RefPtr<Probe> owner = makeRef<Probe>();
    const WeakRef<Probe> watcher = owner.get();
    int deaths = 0;
    // The raw pointer matters: the callback is stored in the object, and a RefPtr captured here
    // would keep it alive for good. Holding and dropping a reference during destruction must not
    // start a second one, hence a single death.
    owner->onDeath = [&, self = owner.get()] {
        const RefPtr<Probe> held = self;
        EXPECT_EQ(watcher, nullptr);
        EXPECT_EQ(WeakRef<Probe>(self), nullptr);
        ++deaths;
    };
    // Assigning the object to its own owner must not let the count reach zero on the way.
    owner = owner.get();
    EXPECT_EQ(watcher, owner);
    owner = nullptr;
    EXPECT_EQ(deaths, 1);
}

TEST(RefTest, WhatAScriptAndWatchersKnowOfAnObjectLeavesItsCountAloneAndDiesWithIt) {
    void* scriptPointer = nullptr;
    RefPtr<Probe> owner = makeRef<Probe>();
    // One watcher is made before the script marks and one after, so that both orders are covered.
    const WeakRef<Probe> early = owner.get();
    owner->markSeenByScript();
    scriptPointer = owner.get();
    owner->setScriptPointer(&scriptPointer);
    const WeakRef<Probe> late = owner.get();
    EXPECT_EQ(owner->getReferenceCount(), 1u);
    EXPECT_EQ(owner->getLuaId(), static_cast<int>(owner->getObjectId()));
    owner->retain();
    owner->release();
    EXPECT_EQ(owner->getReferenceCount(), 1u);
    EXPECT_EQ(late, owner);

    bool sawScriptPointer = true;
    // The script's pointer has to be null already when the destructor body runs, not merely after
    // it.
    owner->onDeath = [&] { sawScriptPointer = scriptPointer != nullptr; };
    owner = nullptr;
    EXPECT_FALSE(sawScriptPointer);
    EXPECT_EQ(early, nullptr);
    EXPECT_EQ(late, nullptr);

    // Whatever comes next, perhaps at the same address, starts unseen and unwatched.
    for (int i = 0; i < 8; ++i) {
        const RefPtr<Probe> next = makeRef<Probe>();
        EXPECT_EQ(next->getLuaId(), 0);
        const WeakRef<Probe> watcher = next.get();
        EXPECT_EQ(watcher, next);
    }
}

TEST(RefTest, VectorHoldsOneReferenceForEachEntry) {
    const RefPtr<Probe> probe = makeRef<Probe>();
    Vector<Probe*> list{probe, probe, probe};
    {
        const Vector<Probe*> copy = list;
        // One for the RefPtr and three for each of the two lists. The copy's three go at the
        // brace, the plain erase takes one more, and the last erase removes both that remain.
        EXPECT_EQ(probe->getReferenceCount(), 7u);
    }
    list.eraseObject(probe);
    EXPECT_EQ(probe->getReferenceCount(), 3u);
    list.eraseObject(probe, true);
    EXPECT_EQ(probe->getReferenceCount(), 1u);
    EXPECT_EQ(list.at(0), nullptr);
}

TEST(RefTest, DestructorsMayEditTheContainerThatReleasesThem) {
    Vector<Probe*> list;
    // The dying entry appends to the list being cleared, and that late entry has to survive the
    // clear.
    list.pushBack(makeRef<Probe>([&] { list.pushBack(makeRef<Probe>()); }));
    list.pushBack(makeRef<Probe>());
    list.clear();
    EXPECT_EQ(list.size(), 1u);

    Map<std::string, Probe*> map;
    map.insert("a", makeRef<Probe>([&] { map.erase("b"); }));
    map.insert("b", makeRef<Probe>());
    // Inserting the object already stored under the key must not destroy it, or its callback would
    // erase b and leave one entry.
    map.insert("a", map.at("a"));
    EXPECT_EQ(map.size(), 2u);
    // Here the old value does die, and it erases b while the insertion is still under way, so a is
    // left alone.
    map.insert("a", makeRef<Probe>());
    EXPECT_THAT(map.keys(), ElementsAre("a"));
}

}  // namespace
}  // namespace engine
