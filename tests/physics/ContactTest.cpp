/*
 * Throws one ball at another and checks whether they collide and which listeners hear of it.
 * listen() registers a listener whose callback notes its name in `heard` and answers whether the
 * pair may collide; hits() then runs the meeting, and heard.take() gives the names noted since it
 * was last called. The last tests change worlds from inside a callback, in the middle of a step.
 */
#include "tests/physics/PhysicsTest.h"
#include "tests/support/Transcript.h"

namespace engine::test {
namespace {

struct ContactTest : PhysicsTest {
    template <class Listener>
    Listener* listen(Listener* listener, const std::string& name, bool answer = true) {
        listener->contactBeginCallback = [this, name, answer](PhysicsContact&) {
            heard.add(name);
            return answer;
        };
        // The rising priority makes listeners run in the order in which they were registered.
        dispatcher().addEventListenerWithFixedPriority(listener, ++_priority);
        return listener;
    }

    /// Throws `a` at `b`, and answers whether that moved it.
    bool hits() {
        // Sets the balls apart again, with a gap of 25 - 20 = 5, so that a new contact begins.
        // With equal masses and full restitution, b leaves with the whole 100.
        a->getNode()->setPosition(0, 0);
        b->getNode()->setPosition(25, 0);
        a->setVelocity({100, 0});
        b->setVelocity({0, 0});
        simulate(60);
        return b->getVelocity().x > 1;
    }

    void reportAll() {
        a->setContactTestBitmask(-1);
        b->setContactTestBitmask(-1);
    }

    PhysicsBody* a = ball({0, 0}, 1);
    PhysicsBody* b = ball({25, 0}, 1);
    Transcript heard;

private:
    int _priority = 0;
};

TEST_F(ContactTest, MasksAndGroupsDecideWhoCollidesAndWhoIsReported) {
    listen(EventListenerPhysicsContact::create(), "begin");
    a->setCategoryBitmask(1);
    b->setCategoryBitmask(2);
    const struct {
        int collisionA, testA, testB, group;
        // Here a is in category 1 and b in 2. A collision needs a's mask to hold 2; a report needs
        // both test masks to hold the other's category, and comes even without a collision. A
        // shared group overrides the collision mask: 3 collides in spite of mask 1, while -3 stops
        // collision and report.
        bool collides, reported;
    } cases[] = {
        {-1, 0, 0, 0, true, false}, {-1, 2, 0, 0, true, false},   {-1, 2, 1, 0, true, true},
        {1, 2, 1, 0, false, true},  {-1, 2, 1, -3, false, false}, {1, 2, 1, 3, true, true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(&row - cases);
        a->setCollisionBitmask(row.collisionA);
        a->setContactTestBitmask(row.testA);
        b->setContactTestBitmask(row.testB);
        a->setGroup(row.group);
        b->setGroup(row.group);
        EXPECT_EQ(hits(), row.collides);
        EXPECT_EQ(heard.take(), row.reported ? "begin" : "");
    }
}

TEST_F(ContactTest, FlatShapesAlongOneLineDoNotUpsetTheLibrary) {
    for (int degrees = 0; degrees < 360; degrees += 3) {
        // Spots lie 300 apart, so only the three flat shapes of one spot overlap. The test passes
        // if the step returns.
        const Vec2 spot(20, 100.0f * (degrees + 1));
        for (PhysicsBody* flat : {PhysicsBody::createEdgeSegment({0, 18}, {0, 0}), PhysicsBody::createBox({0, 34}),
                                  PhysicsBody::createEdgeSegment({0, 6}, {0, 54})}) {
            place(flat, spot)->getNode()->setRotation(static_cast<float>(degrees));
        }
    }
    simulate(1);
}

TEST_F(ContactTest, AJointCanKeepItsBodiesFromMeeting) {
    reportAll();
    listen(EventListenerPhysicsContact::create(), "begin");
    // Limits this wide do not pull, so only the collision switch can keep the two from meeting.
    PhysicsJoint* joint = PhysicsJointLimit::construct(a, b, {}, {}, 0, 1000);
    joint->setCollisionEnable(false);
    world().addJoint(joint);
    EXPECT_FALSE(hits());
    EXPECT_EQ(heard.take(), "");
}

TEST_F(ContactTest, TheLastListenerCalledDecides) {
    reportAll();
    listen(EventListenerPhysicsContact::create(), "all", false);
    // The bodies match in either order. The next listener, given no second shape, does not hear
    // the pair.
    listen(EventListenerPhysicsContactWithBodies::create(b, a), "bodies", false);
    listen(EventListenerPhysicsContactWithShapes::create(a->getFirstShape(), nullptr), "shapes");
    listen(EventListenerPhysicsContactWithGroup::create(3), "group", false);
    // The last one called does not hear the pair, and so lets it collide.
    EXPECT_TRUE(hits());
    EXPECT_EQ(heard.take(), "all bodies");

    // One member of the pair in the group is enough for the group listener, whose refusal now
    // comes last.
    b->setGroup(3);
    EXPECT_FALSE(hits());
    EXPECT_EQ(heard.take(), "all bodies group");

    // Nor does one without a begin callback.
    listen(EventListenerPhysicsContact::create(), "")->contactBeginCallback = nullptr;
    EXPECT_TRUE(hits());
    EXPECT_EQ(heard.take(), "all bodies group");
}

TEST_F(ContactTest, PreSolveChangesOrIgnoresTheCollision) {
    reportAll();
    auto* listener = listen(EventListenerPhysicsContact::create(), "begin");
    listener->contactPreSolveCallback = [&](PhysicsContact& contact, PhysicsContactPreSolve& solve) {
        EXPECT_THAT(contact.getContactData()->normal, isAt(contact.getShapeA()->getBody() == a ? 1 : -1, 0));
        // Leaves b with 100 * (1 + 0.5) / 2 = 75.
        solve.setRestitution(0.5f);
        return true;
    };
    hits();
    EXPECT_THAT(b->getVelocity(), isAt(75, 0));

    listener->contactPreSolveCallback = [&](PhysicsContact&, PhysicsContactPreSolve& solve) {
        heard.add("ignore");
        // Holds until the two part: they overlap for many steps, yet this is heard once.
        solve.ignore();
        return true;
    };
    EXPECT_FALSE(hits());
    EXPECT_EQ(heard.take(), "begin begin ignore");
}

TEST_F(ContactTest, ABodyAddedByAListenerEntersAtTheNextUpdate) {
    reportAll();
    // Overlaps a from the start, so the callback runs within the first step. The bodies it adds
    // have to wait, and the step() it calls must not let them in early.
    b->getNode()->setPosition(15, 0);
    listen(EventListenerPhysicsContact::create(), "")->contactBeginCallback = [&](PhysicsContact&) {
        ball({200, 0});
        ball({300, 0})->removeFromWorld();
        world().step(1);
        return true;
    };
    simulate(1);
    EXPECT_EQ(world().getAllBodies().size(), 3);
    EXPECT_EQ(world().getShape({200, 0}), nullptr);
    simulate(1);
    EXPECT_NE(world().getShape({200, 0}), nullptr);
    EXPECT_EQ(world().getShape({300, 0}), nullptr);
}

TEST_F(ContactTest, AListenerMayMoveABodyToAnotherWorldAndDropItsScene) {
    RefPtr<Scene> doomed = Scene::createWithPhysics(PhysicsWorld::construct);
    const WeakRef<Scene> watched(doomed);
    const RefPtr<PhysicsBody> traveller = place(PhysicsBody::createCircle(10), {200, 0}, doomed);
    traveller->setContactTestBitmask(-1);
    // Centres 19.95 apart with radii of 10 touch at once.
    place(PhysicsBody::createCircle(10), {200, 19.95f}, doomed)->setContactTestBitmask(-1);
    listen(EventListenerPhysicsContact::create(), "")->contactBeginCallback = [&](PhysicsContact&) {
        place(traveller, {300, 0});
        doomed.reset();
        return true;
    };
    step();
    // The callback drops the last strong reference during this call, so `doomed` is null
    // afterwards.
    PhysicsWorld::of(*doomed)->stepFrame(kStep);
    step();
    EXPECT_EQ(watched, nullptr);
    EXPECT_EQ(world().getShape({300, 0}), traveller->getFirstShape());
}

}  // namespace
}  // namespace engine::test
