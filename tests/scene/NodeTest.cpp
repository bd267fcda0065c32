/*
 * Covers what a node does by itself and with its relatives: its transforms, draw order, tree
 * links, name search, colour cascade, timers, actions, components and matrices. Transform tests
 * map known points to the world or compare matrices, and the others read transcripts, draw orders
 * or counters. Many tests change a property after a frame or a first read, because the engine may
 * then hold a result that the change has to replace. step() and advance() let the main loop run
 * between a change and its check.
 */
#include "engine/actions/MoveActions.h"
#include "engine/foundation/WeakRef.h"
#include "engine/main-loop/Scheduler.h"
#include "engine/scene/Component.h"
#include "engine/scene/NodeUtils.h"
#include "engine/scene/ParallaxNode.h"
#include "engine/scene/ProtectedNode.h"
#include "tests/scene/SceneTest.h"

namespace engine::test {
namespace {

using NodeTest = SceneTest;

TEST_F(NodeTest, PropertiesPlaceTheCornersAroundTheAnchor) {
    // The anchor is the middle of a 20 by 10 node at (100, 50), so the corners lie 10 and 5 away
    // from it. Turning by 90 clockwise sends the offset (-10, -5) to (-5, 10), hence (95, 60); a
    // tilt of 60 halves x, hence 95. The extra matrix works in the node's own space: the far
    // corner becomes (2 * 20 + 3, 10), and with the origin at (90, 45) that is (133, 55).
    const struct {
        const char* what;
        std::function<void(Node&)> change;
        Vec2 origin, farCorner;
    } cases[] = {
        {"plain", [](Node&) {}, {90, 45}, {110, 55}},
        {"anchor ignored", [](Node& n) { n.ignoreAnchorPointForPosition(true); }, {100, 50}, {120, 60}},
        {"scaled", [](Node& n) { n.setScale(2, -1); }, {80, 55}, {120, 45}},
        {"turned clockwise", [](Node& n) { n.setRotation(90); }, {95, 60}, {105, 40}},
        {"y axis turned alone", [](Node& n) { n.setRotationSkewX(90); }, {85, 50}, {115, 50}},
        {"skewed", [](Node& n) { n.setSkewX(45); }, {85, 45}, {115, 55}},
        {"tilted",
         [](Node& n) {
             n.setRotation3D({0, 60, 0});
         },
         {95, 45},
         {105, 55}},
        {"extra matrix",
         [](Node& n) {
             n.setAdditionalTransform(AffineTransform{2, 0, 0, 1, 3, 0});
         },
         {93, 45},
         {133, 55}},
    };
    for (const auto& [what, change, origin, farCorner] : cases) {
        SCOPED_TRACE(what);
        Node* node = Node::create();
        node->setContentSize({20, 10});
        node->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
        node->setPosition(100, 50);
        // Reads the matrix before the change, so that a setter which fails to mark it outdated
        // shows up.
        node->getNodeToParentTransform();
        change(*node);
        EXPECT_TRUE(isAt(node->convertToWorldSpace({0, 0}), origin.x, origin.y));
        EXPECT_TRUE(isAt(node->convertToWorldSpace({20, 10}), farCorner.x, farCorner.y));
    }
}

/// Keeps the model-view that it was last drawn with.
struct Recorder : Node {
    void draw(Renderer*, const Mat4& transform, uint32_t) override { modelView = transform; }
    Mat4 modelView;
};

// A node that is only moved takes its parent's model-view, moved, without the whole product: the numbers must be
// those of the product, also after the node was scaled and is plain again.
TEST_F(NodeTest, AMovedNodeGetsTheModelViewOfTheWholeProduct) {
    auto* parent = makeAutoreleased<Recorder>();
    // Uneven numbers and a rotated parent make rounding visible: arithmetic done in another order
    // would probably differ in the last bits, and the comparison below is exact.
    parent->setPosition(33.3f, 17.1f);
    parent->setRotation(30);
    parent->setScale(1.5f, 0.75f);
    scene().addChild(parent);
    auto* child = makeAutoreleased<Recorder>();
    child->setContentSize({10, 20});
    child->setAnchorPoint({0.3f, 0.6f});
    parent->addChild(child);

    // The steps build on each other on one child, because what an earlier step leaves behind is
    // what could spoil a later one. The height of 2.5, for example, stays until "back on the
    // plane".
    const struct {
        const char* what;
        std::function<void(Node&)> change;
    } steps[] = {
        {"moved", [](Node& n) { n.setPosition(12.7f, -3.1f); }},
        {"anchor ignored", [](Node& n) { n.ignoreAnchorPointForPosition(true); }},
        {"lifted", [](Node& n) { n.setPositionZ(2.5f); }},
        {"scaled", [](Node& n) { n.setScale(2); }},
        {"plain again and moved",
         [](Node& n) {
             n.setScale(1);
             n.setPosition(-7.9f, 40.2f);
         }},
        {"turned", [](Node& n) { n.setRotation(-0.0f); }},
        {"turned and skewed, then neither",
         [](Node& n) {
             n.setRotation(15);
             n.setSkewY(10);
             n.setRotation(0);
             n.setSkewY(0);
             n.setPosition(5.5f, 6.25f);
         }},
        {"back on the plane", [](Node& n) { n.setPositionZ(0); }},
        {"anchor kept and moved",
         [](Node& n) {
             n.ignoreAnchorPointForPosition(false);
             n.setPosition(0.1f, 0.2f);
         }},
        {"an extra matrix, then none",
         [](Node& n) {
             n.setAdditionalTransform(AffineTransform{1, 0, 0, 1, 4, 0});
             n.setAdditionalTransform(nullptr);
             n.setPosition(3.3f, 4.4f);
         }},
    };
    for (const auto& [what, change] : steps) {
        SCOPED_TRACE(what);
        change(*child);
        step();
        // The parent was drawn in the same step, so its recorded matrix is the one that the child
        // started from.
        const Mat4 product = parent->modelView * child->getNodeToParentTransform();
        // A node given the same properties at once composes from nothing left over.
        Node* fresh = Node::create();
        // Rotation and skew are not copied, since every step ends without them. A step that kept
        // one would need it copied here as well.
        fresh->setContentSize(child->getContentSize());
        fresh->setAnchorPoint(child->getAnchorPoint());
        fresh->ignoreAnchorPointForPosition(child->isIgnoreAnchorPointForPosition());
        fresh->setPosition3D(child->getPosition3D());
        fresh->setScale(child->getScaleX(), child->getScaleY());
        fresh->setScaleZ(child->getScaleZ());
        for (int i = 0; i < 16; ++i) {
            EXPECT_EQ(child->modelView.m[i], product.m[i]) << i;
            EXPECT_EQ(child->getNodeToParentTransform().m[i], fresh->getNodeToParentTransform().m[i]) << i;
        }
    }
}

// A matrix given by hand stands for the node's properties until one of them changes, also in the visit.
TEST_F(NodeTest, AMatrixGivenByHandPlacesTheNodeUntilAPropertyChanges) {
    auto* parent = makeAutoreleased<Recorder>();
    parent->setPosition(5, 5);
    scene().addChild(parent);
    auto* node = makeAutoreleased<Recorder>();
    node->setPosition(10, 20);
    parent->addChild(node);
    // Draws once with the matrix made from the properties, so the one set by hand has to replace a
    // result already in use.
    step();

    Mat4 byHand;
    Mat4::createTranslation(70, 0, 0, &byHand);
    node->setNodeToParentTransform(byHand);
    step();
    EXPECT_EQ(node->modelView, parent->modelView * byHand);

    // The new position replaces the whole matrix: x becomes 11, with nothing left of the 70 set by
    // hand.
    node->setPosition(11, 20);
    step();
    Mat4 moved;
    Mat4::createTranslation(11, 20, 0, &moved);
    EXPECT_EQ(node->modelView, parent->modelView * moved);
}

TEST_F(NodeTest, SpacesChainThroughTheAncestors) {
    Node* parent = probe("parent");
    parent->setPosition(100, 100);
    parent->setRotation(90);
    Node* child = probe("child", parent);
    child->setContentSize({10, 20});
    child->setAnchorPoint({1, 0});
    child->setPosition(30, 0);
    child->setScale(2);

    // Scaled by 2 and moved, (0, 5) is (30, 10) in the parent; the clockwise turn makes that (10,
    // -30), and the parent's position gives (110, 70).
    EXPECT_TRUE(isAt(child->convertToWorldSpaceAR({0, 5}), 110, 70));
    EXPECT_TRUE(isAt(child->convertToNodeSpaceAR({110, 70}), 0, 5));
    // Measured from the corner instead of the anchor, x is larger by the anchor's offset of 1 *
    // 10.
    EXPECT_TRUE(isAt(PointApplyAffineTransform({110, 70}, child->getWorldToNodeAffineTransform()), 10, 5));
    // The box is in the parent's space and ignores the parent's rotation: the anchor on the right
    // edge puts the left one at 30 - 2 * 10 = 10.
    EXPECT_EQ(child->getBoundingBox(), Rect(10, 0, 20, 40));
}

TEST_F(NodeTest, TheInverseIsNeverStale) {
    Node* node = Node::create();
    node->setPosition(10, 0);
    // Element 12 is the x translation. Each read may leave an inverse stored, which the next
    // change has to discard, whether it comes through a property or a whole matrix.
    EXPECT_EQ(node->getParentToNodeTransform().m[12], -10);

    Mat4 byHand;
    byHand.translate(7, 0, 0);
    node->setNodeToParentTransform(byHand);
    EXPECT_EQ(node->getParentToNodeTransform().m[12], -7);
    node->setPosition(3, 0);
    EXPECT_EQ(node->getParentToNodeTransform().m[12], -3);
}

TEST_F(NodeTest, NormalizedPositionFollowsTheParentsSize) {
    Node* parent = probe("parent", &scene());
    Node* child = probe("child", parent);
    parent->setContentSize({200, 100});
    child->setNormalizedPosition({0.5f, 0.5f});
    step();
    EXPECT_EQ(child->getPosition(), Vec2(100, 50));

    // The parent is resized and a frame passes while the child is hidden. The change must not be
    // lost: half of 40 gives 20 once the child shows again.
    child->setVisible(false);
    parent->setContentSize({40, 40});
    step();
    child->setVisible(true);
    step();
    EXPECT_EQ(child->getPosition(), Vec2(20, 20));

    // A plain position ends the normalized mode, so the next resize leaves the child alone.
    child->setPosition(1, 1);
    parent->setContentSize({80, 80});
    step();
    EXPECT_EQ(child->getPosition(), Vec2(1, 1));
}

TEST_F(NodeTest, DrawsByLocalZThenByArrival) {
    Node* parent = probe("parent", &scene());
    Node* a = probe("a", parent, 1);
    Node* b = probe("b", parent, 0);
    probe("c", parent, 1);
    probe("d", parent, -1);
    // Children below z 0 come before the parent and the rest after it; a precedes c at z 1 because
    // it was added first.
    EXPECT_EQ(drawOrder(), "d parent b a c");

    // The z stays the same, but reordering counts as a new arrival and puts a behind c.
    parent->reorderChild(a, 1);
    b->setLocalZOrder(-1);
    EXPECT_EQ(drawOrder(), "d b parent c a");
    parent->setVisible(false);
    EXPECT_EQ(drawOrder(), "");
}

TEST_F(NodeTest, ANodeDrawnWithoutChildrenDrawsThoseItGainsLater) {
    Node* leaf = probe("leaf", &scene());
    // The first frame sees no children, so anything remembered from it must give way when one is
    // added.
    EXPECT_EQ(drawOrder(), "leaf");
    probe("behind", leaf, -1);
    EXPECT_EQ(drawOrder(), "behind leaf");
    leaf->removeAllChildren();
    EXPECT_EQ(drawOrder(), "leaf");
    probe("front", leaf, 1);
    EXPECT_EQ(drawOrder(), "leaf front");
}

TEST_F(NodeTest, SortsALongShuffledListStably) {
    Node* parent = Node::create();
    for (int i = 0; i < 200; ++i) {
        parent->addChild(Node::create(), i * 37 % 11, i);
        // With equal arrival numbers, only a stable sort keeps nodes of the same z in the order of
        // their tags. Some 18 nodes share each of the 11 values, because a short list could come
        // out right by luck.
        parent->getChildren().back()->setOrderOfArrival(0);
    }
    parent->sortAllChildren();
    EXPECT_TRUE(std::ranges::is_sorted(parent->getChildren(), {},
                                       [](Node* n) { return std::pair(n->getLocalZOrder(), n->getTag()); }));
}

TEST_F(NodeTest, RefusesWhatWouldBreakTheTree) {
    Node* root = probe("root");
    Node* child = probe("child", root);
    Node* other = Node::create();
    // Tried in turn: a null child, a child added twice, a child that has another parent, a circle
    // made by adding, a circle made by setParent(), and removal by a node that is not the parent.
    // The tree must come out unchanged.
    root->addChild(nullptr);
    root->addChild(child);
    other->addChild(child);
    child->addChild(root);
    root->setParent(child);
    other->removeChild(child);
    EXPECT_EQ(root->getChildrenCount(), 1u);
    EXPECT_EQ(child->getChildrenCount() + other->getChildrenCount(), 0u);
    EXPECT_EQ(child->getParent(), root);
    EXPECT_EQ(root->getParent(), nullptr);
}

TEST_F(NodeTest, ANodeCannotHoldItselfAsItsUserObject) {
    auto node = makeRef<Node>();
    const WeakRef<Node> watched(node);
    Node* other = Node::create();
    node->setUserObject(other);
    // A node that held itself would keep its own count above zero. The refused call leaves the
    // earlier object in place, and the weak reference shows that the node still dies.
    node->setUserObject(node);
    EXPECT_EQ(node->getUserObject(), other);
    node.reset();
    EXPECT_EQ(watched.get(), nullptr);
}

TEST_F(NodeTest, NoNodeKeepsADeadParent) {
    auto* parent = ProtectedNode::create();
    const RefPtr<Node> child = probe("child", parent), part = Node::create(), named = Node::create();
    parent->addProtectedChild(part);
    // Only names the parent without being listed among its children, so clearing the links of
    // listed children would not reach this node.
    named->setParent(parent);
    // This node dies at the end of the statement, before its parent, which must not try to reach
    // it later.
    makeRef<Node>()->setParent(parent);
    step();
    for (Node* node : {child, part, named}) {
        EXPECT_EQ(node->getParent(), nullptr);
    }
}

TEST_F(NodeTest, FindsNodesByNamePattern) {
    Node* root = Node::create();
    Node* ab = probe("ab", root);
    probe("abc", root);
    probe("leaf", probe("x_a", root));
    // Nests one leaf inside another below ab, which makes three leaves in the tree at two
    // different depths.
    probe("leaf", probe("leaf", ab))->setTag(1);

    const std::pair<const char*, const char*> cases[] = {
        {"ab", "ab"},
        {"a.*", "ab abc"},
        {"ab/leaf", "leaf"},
        {".*/leaf", "leaf leaf"},
        {"//leaf", "leaf leaf leaf"},
        {"leaf/..", "leaf"},
        {"//", ""},
        {"//..", "ab"},
        {"a(", ""},
        {"", ""},
    };
    for (const auto& [path, expected] : cases) {
        Transcript found;
        for (Node* node : utils::findChildren(*root, path)) {
            found.add(node->getName());
        }
        EXPECT_EQ(found.take(), expected) << path;
    }

    int calls = 0;
    // Returning true ends the search, so one of the three leaves is visited.
    root->enumerateChildren("//leaf", [&](Node*) { return ++calls > 0; });
    EXPECT_EQ(calls, 1);
    // Returning false continues it, here while the callback removes the very nodes being
    // enumerated; x_a alone remains.
    root->enumerateChildren("a.*", [](Node* node) { return node->removeFromParent(), false; });
    EXPECT_EQ(root->getChildrenCount(), 1u);
    EXPECT_NE(root->getChildByName("x_a"), nullptr);
}

TEST_F(NodeTest, CascadeTruncatesAndStopsAtANodeThatDoesNotPassItOn) {
    Node* top = Node::create();
    top->setCascadeOpacityEnabled(true);
    top->setCascadeColorEnabled(true);
    top->setOpacity(128);
    top->setColor({100, 255, 0});
    Node* middle = probe("middle", top);
    Node* bottom = probe("bottom", middle);
    middle->setOpacity(129);
    // 128 * 129 / 255 is 64.75 and is cut to 64, not rounded to 65.
    EXPECT_EQ(middle->getDisplayedOpacity(), 64);
    EXPECT_EQ(bottom->getDisplayedOpacity(), 255);

    middle->setCascadeOpacityEnabled(true);
    middle->setCascadeColorEnabled(true);
    EXPECT_EQ(bottom->getDisplayedOpacity(), 64);
    EXPECT_EQ(bottom->getDisplayedColor(), Color3B(100, 255, 0));

    // The two switches differ for middle itself: it shows its own opacity of 129 again but keeps
    // the colour from top, while bottom returns to white.
    middle->setCascadeOpacityEnabled(false);
    middle->setCascadeColorEnabled(false);
    EXPECT_EQ(middle->getDisplayedOpacity(), 129);
    EXPECT_EQ(middle->getDisplayedColor(), Color3B(100, 255, 0));
    EXPECT_EQ(bottom->getDisplayedColor(), Color3B::WHITE);
}

TEST_F(NodeTest, ActionsRunOnlyInASceneAndSurviveRemovalWithoutCleanup) {
    const RefPtr<Node> node = Node::create();
    // One unit per second for 100 seconds, so the action cannot finish during the test and a
    // standstill means that it is paused.
    node->runAction(MoveBy::create(100, {100, 0}));
    const auto moves = [&] {
        const float before = node->getPositionX();
        advance(0.1f);
        return node->getPositionX() > before;
    };
    EXPECT_FALSE(moves());
    scene().addChild(node);
    EXPECT_TRUE(moves());
    // Without cleanup the action is only paused and resumes with the next entry; the plain removal
    // further down discards it.
    node->removeFromParentAndCleanup(false);
    EXPECT_FALSE(moves());
    scene().addChild(node);
    EXPECT_TRUE(moves());
    node->removeFromParent();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(NodeTest, ADyingNodeTakesItsTimersAlong) {
    struct Ticker : Node {
        explicit Ticker(int& ticks) : ticks(ticks) {}
        void tick(float) { ++ticks; }
        void update(float) override { ++ticks; }
        // The counter lives outside the node so that it can still be read after the node is gone.
        int& ticks;
    };
    int ticks = 0;
    auto ticker = makeRef<Ticker>(ticks);
    ticker->schedule(&Ticker::tick);
    ticker->scheduleUpdate();
    // The node is in no scene and so would stay paused; resuming it by hand lets the timers run.
    ticker->resume();
    advance(0.1f);
    EXPECT_TRUE(ticker->isScheduled(&Ticker::tick));
    EXPECT_GT(std::exchange(ticks, 0), 6);
    // Drops the only reference held here. The timers must not keep the node alive or call it
    // afterwards.
    ticker.reset();
    advance(0.1f);
    EXPECT_EQ(ticks, 0);
}

TEST_F(NodeTest, ScriptUpdateHandlersAreCalledAndReleased) {
    ScriptDouble& script = installScript();
    Node* node = probe("n", &scene());
    script.heard.take();
    node->scheduleUpdateWithPriorityLua(1, 0);
    step();
    node->scheduleUpdateWithPriorityLua(2, 0);
    // The handler takes its own node out of the scene while it runs. It is not called again in the
    // remaining time, and its release is heard once, after the exit.
    script.reactions["tick2"] = [node] { node->removeFromParentAndCleanup(false); };
    advance(0.1f);
    // Scheduling the second handler replaces the first, which is released before the second one's
    // first call.
    EXPECT_EQ(script.heard.take(), "tick1 free1 tick2 n:leaving n:exit free2");
}

TEST_F(NodeTest, ComponentsUpdateWithTheirOwnerAndMayRemoveEachOther) {
    struct Part : Component {
        Part(const std::string& name, Transcript& heard) : heard(heard) { setName(name); }
        void onEnter() override { heard.add("+" + _name); }
        void onExit() override {
            // Still found under its name while it leaves, and a second removal is not a second exit. The owner is
            // gone only when the node itself is being destroyed.
            Node* owner = getOwner();
            heard.add(!owner || owner->getComponent(_name) == this ? "-" + _name : "lost " + _name);
            if (owner) owner->removeComponent(_name);
        }
        void update(float) override {
            heard.add(_name);
            // Removes a component that has already had its turn and then the one being updated.
            // Nothing touches the object after the last call, which may end it.
            if (_name == "b") getOwner()->removeComponent("a"), getOwner()->removeComponent(this);
        }
        Transcript& heard;
    };
    Transcript heard;
    Node* node = probe("n", &scene());
    EXPECT_FALSE(node->removeComponent(Component::create()));
    // The second "a" is refused because the name is taken, so a single "+a" is heard.
    for (const char* name : {"a", "b", "c", "a"}) {
        node->addComponent(makeAutoreleased<Part>(name, heard));
    }
    node->getComponent("c")->setEnabled(false);
    step();
    EXPECT_EQ(heard.take(), "+a +b +c");

    node->scheduleUpdate();
    step();
    // c still gets its turn after two removals during the round, and it is updated although it was
    // disabled above.
    EXPECT_EQ(heard.take(), "a b -a -b c");
    // A component that was never added gives true here and false on the node without components
    // above, so the result does not tell whether something was removed.
    EXPECT_TRUE(node->removeComponent(Component::create()));

    node->removeAllComponents();
    node->addComponent(makeAutoreleased<Part>("d", heard));
    step();
    node->removeFromParent();
    EXPECT_EQ(heard.take(), "-c +d -d");
}

TEST_F(NodeTest, AMatrixThatAScriptLeavesPushedIsAValueThatOutlivesTheNode) {
    auto outer = makeRef<Node>();
    outer->setPosition(5, 0);
    bool push = true;
    probe("pusher", outer.get())->onDraw = [&] {
        // Pushes during the first visit only. The second visit is balanced and must leave the
        // entry below it untouched.
        if (std::exchange(push, false)) director().pushMatrix(MatrixStack::ModelView);
    };
    outer->visit();
    const Mat4 left = director().getMatrix(MatrixStack::ModelView);
    EXPECT_EQ(left.m[12], 5);

    outer->setPosition(9, 0);
    outer->visit();
    // The second visit used 9 while the stack still shows 5: the entry is a copy, not a link to
    // the node's current matrix, and so it also survives the node.
    EXPECT_EQ(director().getMatrix(MatrixStack::ModelView), left);
    outer = nullptr;
    EXPECT_EQ(director().getMatrix(MatrixStack::ModelView), left);
    // Takes the extra entry off again, so the stack is level when the test ends.
    director().popMatrix(MatrixStack::ModelView);
}

TEST_F(NodeTest, ProtectedChildrenAreDrawnAndColouredButNotListed) {
    auto* node = probe<ProtectedNode>("node", &scene());
    // Added from the highest z to the lowest, so the expected order needs sorting. The tags are
    // 11, 10 and 9 for p1, p0 and p-1.
    for (int z : {1, 0, -1}) {
        probe("c" + std::to_string(z), node, z);
        node->addProtectedChild(probe("p" + std::to_string(z)), z, 10 + z);
    }
    // At equal sign of z, the protected children stand nearer to the node: after the ordinary ones
    // behind it, before them in front.
    EXPECT_EQ(drawOrder(), "c-1 p-1 node p0 p1 c0 c1");

    Node* part = node->getProtectedChildByTag(11);
    EXPECT_EQ(node->getChildByTag(11), nullptr);
    // Cascading was not switched on, yet protected parts take the opacity; ordinary children keep
    // their own.
    node->setOpacity(100);
    EXPECT_EQ(part->getDisplayedOpacity(), 100);
    EXPECT_EQ(node->getChildByName("c0")->getDisplayedOpacity(), 255);

    node->removeAllChildren();
    node->removeProtectedChildByTag(10);
    part->setLocalZOrder(-2);
    EXPECT_EQ(drawOrder(), "p1 p-1 node");
    // The mask is set without passing it on to children, and still the protected parts disappear
    // along with the node.
    node->setCameraMask(2, false);
    EXPECT_EQ(drawOrder(), "");
}

TEST_F(NodeTest, ParallaxChildrenMoveAtTheirRatio) {
    Node* world = probe("world", &scene());
    ParallaxNode* parallax = ParallaxNode::create();
    world->addChild(parallax);
    Node* hills = Node::create();
    parallax->addChild(hills, 0, {0.5f, 0}, {7, 9});
    // A child without a ratio is refused, which the count of one confirms.
    parallax->addChild(Node::create(), 0);
    EXPECT_EQ(parallax->getChildrenCount(), 1u);

    world->setPosition(-100, -100);
    step();
    // x is -100 * 0.5 + 7 = -43, and with a ratio of 0 in y the child stays at its offset of 9.
    EXPECT_TRUE(isAt(hills->convertToWorldSpace({}), -43, 9));

    // Keeps the node alive past its removal, so that the test can see that the parallax no longer
    // moves it.
    const RefPtr<Node> removed = hills;
    hills->removeFromParent();
    hills->setPosition(1, 2);
    world->setPosition(0, 0);
    step();
    EXPECT_EQ(hills->getPosition(), Vec2(1, 2));
}

TEST_F(NodeTest, CascadeBoxCoversVisibleNodesThatHaveAnArea) {
    Node* root = Node::create();
    root->setPosition(5, 5);
    root->addChild(box(Color4B::RED, {10, 0, 10, 10}));
    root->addChild(box(Color4B::RED, {30, 0, 10, 10}), 0, "second");
    // The boxes span 15 to 25 and 35 to 45 in x, together 30 wide. The root has no size, so its
    // own position at 5 does not widen the result.
    EXPECT_EQ(utils::getCascadeBoundingBox(root), Rect(15, 5, 30, 10));
    root->getChildByName("second")->setVisible(false);
    EXPECT_EQ(utils::getCascadeBoundingBox(root), Rect(15, 5, 10, 10));
}

}  // namespace
}  // namespace engine::test
