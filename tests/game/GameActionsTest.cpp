/*
 * Runs the game's own actions on a node frame by frame and checks where the node is during and
 * after them.
 */
#include <numbers>

#include "engine/scene/Scene.h"
#include "game/actions/CCCircleBy.h"
#include "game/actions/Shake.h"
#include "tests/support/EngineTest.h"

namespace {

using engine::Node;
using engine::Vec2;
using GameActionsTest = engine::test::EngineTest;

TEST_F(GameActionsTest, ShakeStaysWithinItsStrengthAndEndsWhereItBegan) {
    Node* node = Node::create();
    scene().addChild(node);
    node->setPosition(100, 50);
    node->runAction(Shake::create(1, 4, 0)->reverse());

    std::set<float> visited;
    // The action is still running in these frames. More than 20 different positions show that the
    // offset keeps changing.
    for (int frame = 0; frame < 30; ++frame) {
        step();
        visited.insert(node->getPositionX());
        EXPECT_NEAR(node->getPositionX(), 100, 4);
        EXPECT_EQ(node->getPositionY(), 50);
    }
    EXPECT_GT(visited.size(), 20u);
    advance(1);
    // Compared exactly: the last frame must restore the starting point, not merely come near it.
    EXPECT_EQ(node->getPosition(), Vec2(100, 50));
}

TEST_F(GameActionsTest, CircleAdvancesByFramesWhateverTimeTheyTake) {
    for (const bool fromTop : {true, false}) {
        Node* node = Node::create();
        scene().addChild(node);
        node->runAction(CCCircleBy::create({5, 5}, {15, 5}, fromTop, 1, 2 * std::numbers::pi_v<float>));
        // A quarter turn in 15 frames is 2 pi / 60 a frame. Going by the 0.015 s that pass, the
        // node would have turned by less than 6 degrees.
        advance(15 * 0.001f, 0.001f);
        EXPECT_NEAR(node->getPositionX(), fromTop ? 15 : -5, 0.01);
        EXPECT_NEAR(node->getPositionY(), 5, 0.01);
    }
}

}  // namespace
