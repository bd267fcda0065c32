#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/foundation/Ref.h"
#include "engine/foundation/RefPtr.h"
#include "engine/foundation/Vector.h"
#include "engine/math/AffineTransform.h"
#include "engine/math/Color.h"
#include "engine/math/Mat4.h"
#include "engine/math/Rect.h"
#include "engine/math/Size.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"

namespace engine {

class Action;
class ActionManager;
class Component;
class Director;
class EventDispatcher;
class GLProgram;
class GLProgramState;
class NodeBody;
class Renderer;
class Scene;
class Scheduler;
class Touch;
struct VisitRecord;
enum class NodeEventAction;

/// The base of everything that is placed, drawn or grouped on screen. A node has a transform, a size and a colour,
/// retains its children, and is the target through which actions, timers and listeners reach the scene.
///
/// Any notification may end in a script, and the script may add, remove or reorder nodes: every walk over the tree
/// allows for that. Angles are in degrees, clockwise; lengths are in points. Main thread only.
class Node : public Ref {
public:
    static constexpr int kNoTag = -1;

    /// Visit flags: what changed in a node or above it since the last visit.
    static constexpr uint32_t kTransformChanged = 1;
    static constexpr uint32_t kContentSizeChanged = 2;
    static constexpr uint32_t kAnythingChanged = kTransformChanged | kContentSizeChanged;

    static Node* create();

    /// Nodes start and Node ends on a cache line, so that the lines a visit reads of them are as few as their bytes
    /// need: the first of Node, its model-view in the next, and a subclass's first fields in the line after Node's own.
    static constexpr std::size_t kAlignment = 64;
    static void* operator new(std::size_t size);
    static void operator delete(void* node);

    Node();
    ~Node() override;

    virtual bool init() { return true; }
    virtual std::string getDescription() const;

    // Identity

    virtual int getTag() const { return _tag; }
    virtual void setTag(int tag) { _tag = tag; }
    virtual const std::string& getName() const { return _name; }
    virtual void setName(const std::string& name);
    void* getUserData() const { return _userData; }
    void setUserData(void* data) { _userData = data; }
    Ref* getUserObject() const { return _userObject; }
    /// Held until replaced. Never the node itself, which would then hold itself for ever.
    virtual void setUserObject(Ref* object);

    // Position, size and anchor

    virtual const Vec2& getPosition() const { return _position; }
    void getPosition(float* x, float* y) const;
    virtual void setPosition(const Vec2& position) { setPosition(position.x, position.y); }
    virtual void setPosition(float x, float y);
    virtual float getPositionX() const { return _position.x; }
    virtual void setPositionX(float x) { setPosition(x, _position.y); }
    virtual float getPositionY() const { return _position.y; }
    virtual void setPositionY(float y) { setPosition(_position.x, y); }
    virtual float getPositionZ() const { return _positionZ; }
    /// Also sets the global z order.
    virtual void setPositionZ(float z);
    virtual Vec3 getPosition3D() const { return {_position.x, _position.y, _positionZ}; }
    virtual void setPosition3D(const Vec3& position);
    virtual const Vec2& getNormalizedPosition() const { return _normalizedPosition; }
    /// Keeps the node at a fraction of its parent's size, from the next visit until the next `setPosition`.
    virtual void setNormalizedPosition(const Vec2& position);

    virtual const Size& getContentSize() const { return _contentSize; }
    virtual void setContentSize(const Size& size);
    virtual const Vec2& getAnchorPoint() const { return _anchorPoint; }
    /// A node with a physics body keeps its anchor in the middle.
    virtual void setAnchorPoint(const Vec2& anchor);
    virtual const Vec2& getAnchorPointInPoints() const { return _anchorPointInPoints; }
    virtual bool isIgnoreAnchorPointForPosition() const { return _ignoreAnchorPointForPosition; }
    /// When set, the position places the lower-left corner; the node still turns and scales about its anchor.
    virtual void ignoreAnchorPointForPosition(bool ignore);
    /// The content rectangle in the parent's space.
    virtual Rect getBoundingBox() const;

    // Scale, rotation and skew

    virtual float getScale() const { return _scaleX; }
    virtual void setScale(float scale);
    virtual void setScale(float x, float y);
    virtual float getScaleX() const { return _scaleX; }
    virtual void setScaleX(float x);
    virtual float getScaleY() const { return _scaleY; }
    virtual void setScaleY(float y);
    virtual float getScaleZ() const { return _scaleZ; }
    virtual void setScaleZ(float z);

    virtual float getRotation() const { return _rotationSkewX; }
    virtual void setRotation(float degrees);
    virtual Vec3 getRotation3D() const { return {_rotationX, _rotationY, _rotationSkewX}; }
    virtual void setRotation3D(const Vec3& degrees);
    /// The two rotation skews turn the node's axes separately, in the plane of the screen.
    virtual float getRotationSkewX() const { return _rotationSkewX; }
    virtual void setRotationSkewX(float degrees);
    virtual float getRotationSkewY() const { return _rotationSkewY; }
    virtual void setRotationSkewY(float degrees);
    virtual float getSkewX() const { return _skewX; }
    virtual void setSkewX(float degrees);
    virtual float getSkewY() const { return _skewY; }
    virtual void setSkewY(float degrees);

    // Matrices and spaces

    virtual const Mat4& getNodeToParentTransform() const;
    /// The matrix stands until the next change of a property.
    virtual void setNodeToParentTransform(const Mat4& transform);
    virtual const Mat4& getParentToNodeTransform() const;
    virtual Mat4 getNodeToWorldTransform() const;
    virtual Mat4 getWorldToNodeTransform() const;
    virtual AffineTransform getNodeToParentAffineTransform() const;
    virtual AffineTransform getParentToNodeAffineTransform() const;
    virtual AffineTransform getNodeToWorldAffineTransform() const;
    virtual AffineTransform getWorldToNodeAffineTransform() const;
    /// A matrix applied before the node's own. It is copied; null removes it.
    void setAdditionalTransform(const Mat4* transform);
    void setAdditionalTransform(const AffineTransform& transform);
    /// Lets the nodes of a subtree that keep their vertices in a batch rewrite them.
    virtual void updateTransform();

    /// The forms ending in AR measure node space from the anchor point.
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Vec2 convertTouchToNodeSpace(Touch* touch) const;
    Vec2 convertTouchToNodeSpaceAR(Touch* touch) const;

    // The tree

    /// Null, a child of some node and an ancestor of this one are refused with a line in the log.
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    /// Without cleanup the child keeps its actions and timers, paused until it enters a scene again.
    virtual void removeChild(Node* child, bool cleanup = true);
    virtual void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    virtual void removeFromParent() { removeFromParentAndCleanup(true); }
    virtual void removeFromParentAndCleanup(bool cleanup);

    virtual Vector<Node*>& getChildren() {
        mayGainChildren();
        return _children;
    }
    virtual const Vector<Node*>& getChildren() const { return _children; }
    virtual std::size_t getChildrenCount() const { return _children.size(); }
    virtual Node* getChildByTag(int tag) const;
    virtual Node* getChildByName(const std::string& name) const;
    /// Calls back for each node that `path` names, until the callback answers true. A path is regular expressions
    /// joined by "/"; a leading "//" starts from every descendant too, and a trailing "/.." one level further down.
    virtual void enumerateChildren(const std::string& path, const std::function<bool(Node*)>& callback) const;

    Node* getParent() const { return _parent; }
    /// Only names the parent; `addChild` is what makes a child. The link is cleared when the parent dies.
    virtual void setParent(Node* parent);
    /// The scene at the root above this node. A root has none, even when it is a scene itself.
    virtual Scene* getScene() const;

    // Drawing order: siblings by local z, then by arrival; across the scene, commands by global z

    virtual int getLocalZOrder() const { return _localZOrder; }
    virtual void setLocalZOrder(int z);
    /// Stores the value and tells nobody.
    void storeLocalZOrder(int z) { _localZOrder = z; }
    virtual float getGlobalZOrder() const { return _globalZOrder; }
    virtual void setGlobalZOrder(float z);
    int getOrderOfArrival() const { return _orderOfArrival; }
    void setOrderOfArrival(int order) { _orderOfArrival = order; }
    /// Puts the child last among its siblings of that z.
    virtual void reorderChild(Node* child, int localZOrder);
    virtual void sortAllChildren();

    // Drawing

    virtual bool isVisible() const { return _visible; }
    virtual void setVisible(bool visible);
    uint16_t getCameraMask() const { return _cameraMask; }
    virtual void setCameraMask(uint16_t mask, bool applyToChildren = true);
    /// Defined with the camera, whose header a caller includes.
    inline bool isVisibleByVisitingCamera() const;

    /// Queues the commands of the subtree: the children below z 0, the node itself, the other children. Outside the
    /// frame's visit of its scene this is a visit by hand, as `visit()` makes.
    virtual void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags);
    /// Visits under the Director's current model-view matrix, as when drawing into a texture.
    void visit();
    /// Queues the node's own commands.
    virtual void draw(Renderer* renderer, const Mat4& transform, uint32_t flags);
    /// Draws with the node's model-view, by hand as `visit()` visits.
    void draw();

    /// The frame's own visit of its scene, or of what it shows over the scene, for as long as it lasts. Whatever is
    /// visited or drawn outside one, by a script into a render texture for one, is visited by hand: its commands keep
    /// the matrices of that moment and read the nodes' quads as the pass is rendered, while the frame's visit may
    /// draw the same nodes again.
    class FrameVisit {
    public:
        explicit FrameVisit(const Renderer& renderer);
        ~FrameVisit() { --_handVisits.frameVisits; }
        FrameVisit(const FrameVisit&) = delete;
        FrameVisit& operator=(const FrameVisit&) = delete;
    };

    GLProgramState* getGLProgramState() const { return _glProgramState; }
    virtual void setGLProgramState(GLProgramState* state);
    GLProgram* getGLProgram() const;
    virtual void setGLProgram(GLProgram* program);

    // Colour: the displayed values are the node's own, scaled by those of a parent that cascades

    virtual const Color3B& getColor() const { return _realColor; }
    virtual void setColor(const Color3B& color);
    virtual const Color3B& getDisplayedColor() const { return _displayedColor; }
    virtual void updateDisplayedColor(const Color3B& parentColor);
    virtual bool isCascadeColorEnabled() const { return _cascadeColorEnabled; }
    virtual void setCascadeColorEnabled(bool enabled);
    virtual void disableCascadeColor();

    virtual uint8_t getOpacity() const { return _realOpacity; }
    virtual void setOpacity(uint8_t opacity);
    virtual uint8_t getDisplayedOpacity() const { return _displayedOpacity; }
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    virtual bool isCascadeOpacityEnabled() const { return _cascadeOpacityEnabled; }
    virtual void setCascadeOpacityEnabled(bool enabled);
    virtual void disableCascadeOpacity();

    /// Whether vertex colours are multiplied by the opacity, as textures with premultiplied alpha need.
    virtual bool isOpacityModifyRGB() const { return false; }
    virtual void setOpacityModifyRGB(bool /*modify*/) {}

    // Entering and leaving a running scene. Callbacks run parent first, script events children first

    virtual bool isRunning() const { return _running; }
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    /// Ends the actions and timers of the subtree.
    virtual void cleanup();
    /// Holds back the node's own actions, timers and listeners until `resume`.
    virtual void pause();
    virtual void resume();

    void setOnEnterCallback(std::function<void()> callback);
    void setonEnterTransitionDidFinishCallback(std::function<void()> callback);
    void setonExitTransitionDidStartCallback(std::function<void()> callback);
    void setOnExitCallback(std::function<void()> callback);

    // Actions and timers. What a node starts while it is not running waits for `onEnter`

    Action* runAction(Action* action);
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    void stopAllActions();
    Action* getActionByTag(int tag) const;
    std::size_t getNumberOfRunningActions() const;

    /// Runs every frame once scheduled: calls the script's handler, then updates the components.
    virtual void update(float delta);
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    void scheduleUpdateWithPriority(int priority);
    /// The node takes over the script handler and releases it in `unscheduleUpdate`.
    void scheduleUpdateWithPriorityLua(int handler, int priority);
    void unscheduleUpdate();

    /// Calls a member of the subclass every `interval` seconds, or every frame: `schedule(&Door::close, 2)`.
    template <class T>
    void schedule(void (T::*method)(float), float interval = 0) {
        scheduleForever(static_cast<Selector>(method), interval);
    }
    /// Calls it `repeat` + 1 times, the first after `delay` seconds.
    template <class T>
    void schedule(void (T::*method)(float), float interval, unsigned repeat, float delay) {
        scheduleRepeats(static_cast<Selector>(method), interval, repeat, delay);
    }
    template <class T>
    void unschedule(void (T::*method)(float)) {
        unscheduleSelector(static_cast<Selector>(method));
    }
    template <class T>
    bool isScheduled(void (T::*method)(float)) const {
        return isSelectorScheduled(static_cast<Selector>(method));
    }
    bool isScheduled(const std::string& key) const;
    /// Ends every timer and the per-frame update.
    void unscheduleAll();

    // Services: the Director's at first. Changing one drops what the node had in the old one; null is refused

    Scheduler* getScheduler() const;
    virtual void setScheduler(Scheduler* scheduler);
    ActionManager* getActionManager() const;
    virtual void setActionManager(ActionManager* actionManager);
    EventDispatcher* getEventDispatcher() const;
    virtual void setEventDispatcher(EventDispatcher* dispatcher);

    // Components, updated while the node's own update is scheduled

    Component* getComponent(const std::string& name) const;
    virtual bool addComponent(Component* component);
    virtual bool removeComponent(const std::string& name);
    virtual bool removeComponent(Component* component);
    virtual void removeAllComponents();

    // Physics

    NodeBody* getPhysicsBody() const;
    /// Takes the body from any node that has it and centres the anchor. Null detaches.
    void setPhysicsBody(NodeBody* body);
    /// Takes the bodies of the subtree out of their worlds; they stay with their nodes.
    void removeFromPhysicsWorld();
    /// Push the placement of each node of the subtree, in the space of `scene` (may be null), into its body.
    virtual void updatePhysicsBodyPosition(Scene* scene);
    virtual void updatePhysicsBodyRotation(Scene* scene);
    virtual void updatePhysicsBodyScale(Scene* scene);
    /// Whether this node or one below it has a body.
    bool carriesPhysicsBodies() const { return _carriesBodies; }

    // Older names

    int getZOrder() const { return getLocalZOrder(); }
    void setZOrder(int z) { setLocalZOrder(z); }
    float getVertexZ() const { return getPositionZ(); }
    void setVertexZ(float z) { setPositionZ(z); }
    float getRotationX() const { return getRotationSkewX(); }
    void setRotationX(float degrees) { setRotationSkewX(degrees); }
    float getRotationY() const { return getRotationSkewY(); }
    void setRotationY(float degrees) { setRotationSkewY(degrees); }
    Rect boundingBox() const { return getBoundingBox(); }
    AffineTransform nodeToParentTransform() const { return getNodeToParentAffineTransform(); }
    AffineTransform parentToNodeTransform() const { return getParentToNodeAffineTransform(); }
    AffineTransform nodeToWorldTransform() const { return getNodeToWorldAffineTransform(); }
    AffineTransform worldToNodeTransform() const { return getWorldToNodeAffineTransform(); }

protected:
    /// Holds the node's model-view on top of the Director's stack for the length of a visit, by reference: only a new
    /// visit of the node changes it meanwhile. While any exists, a node that is removed lives on to the end of the
    /// frame, since its commands may already be queued.
    class VisitScope {
    public:
        explicit VisitScope(const Mat4& modelView);
        ~VisitScope();
        VisitScope(const VisitScope&) = delete;
        VisitScope& operator=(const VisitScope&) = delete;

    private:
        Director& _director;
        const Mat4& _modelView;
    };

    /// Visits each node of a sorted list once, whatever the visits do to the list.
    class ChildVisitor {
    public:
        ChildVisitor(const Vector<Node*>& list, Renderer* renderer, const Mat4& transform, uint32_t flags);
        void visitThoseBehind() { advance(true); }  ///< Those of negative local z.
        void visitTheRest() { advance(false); }

    private:
        void advance(bool onlyBehind);

        const Vector<Node*>& _list;
        Renderer* _renderer;
        const Mat4& _transform;
        uint32_t _flags;
        uint32_t _stamp;
    };

    // For subclasses with a visit of their own. Node's is: `computeVisitFlags`, a `VisitScope`, `visitContent`

    /// Refreshes `_modelViewTransform` where needed and answers the flags for the children.
    uint32_t computeVisitFlags(const Mat4& parentTransform, uint32_t parentFlags) {
        if (_usingNormalizedPosition) followNormalizedPosition();
        uint32_t flags = parentFlags;
        if (_transformUpdated) flags |= kTransformChanged;
        if (_contentSizeDirty) flags |= kContentSizeChanged;
        if (flags & kAnythingChanged) {
            refreshModelView(parentTransform);
            // The matrix of a visit by hand is not that of the node's place in its tree.
            if (_handVisits.frameVisits == 0) [[unlikely]]
                forgetModelView();
        }
        if (isVisitingByHand()) [[unlikely]]
            keepUntilRendered();
        return flags;
    }
    /// Sorts and visits the children, and draws the node in its turn among them.
    virtual void visitContent(Renderer* renderer, uint32_t flags);
    /// Asks for what the node's own visit reads beyond its first lines and the subclass's first fields, which a
    /// sibling's visit has asked for already. Called a few siblings ahead of the visit, with those lines in the cache.
    virtual void prefetchDataForVisit() const {}
    /// Whether a node that hides its whole subtree from other cameras sits this visit out. It then keeps
    /// `parentFlags` for its next visit, since they are only handed down once.
    /// Defined with the camera, whose header a caller includes.
    inline bool skipsVisit(uint32_t parentFlags);
    /// Whether a visit by hand, as a script makes into a render texture, has come in the pass that `pass` numbers.
    /// Such a visit queues commands with the model-views of the moment, and a node may be drawn again in the same
    /// pass, on the screen for one: a draw that would renew a command queued already, or whose command would refer to
    /// its node's model-view within a visit by hand, queues another command with a copy of the matrix instead.
    static bool mayQueueAgain(uint32_t pass) { return _handVisits.pass == pass || _handVisits.frameVisits == 0; }
    static bool isVisitingByHand() { return _handVisits.open > 0 || _handVisits.frameVisits == 0; }
    /// Brings what the node's waiting commands read up to date, just before the pass that holds them is rendered,
    /// when it was visited by hand and may not be visited again before then.
    virtual void prepareForPass() {}
    /// Whether the content rectangle can touch the window. Tested anew only after the model-view changed.
    bool isOnScreen(Renderer* renderer, const Mat4& transform, uint32_t flags) {
        // Nothing is culled without a culling area, so a node found on screen stays so until its model-view changes.
        return (_culling == Culling::OnScreen && !(flags & kTransformChanged)) ||
               testOnScreen(renderer, transform, flags);
    }

    // For subclasses that keep a list of children of their own

    /// Whether `addChild` would take the node; logs why not.
    bool canAdopt(const Node* child) const;
    /// Makes this node the parent of a child just put into one of its lists, and stamps the child's arrival.
    void linkChild(Node* child);
    /// Enters a child just linked, when this node is running, and passes the cascading colours on.
    void welcomeChild(Node* child);
    /// Exits, cleans up and unlinks the child and takes it out of the list. Nothing for a node that is not in it.
    void detachChild(Vector<Node*>& list, Node* child, bool cleanup);
    void detachAllChildren(Vector<Node*>& list, bool cleanup);
    /// For a destructor: leaves the nodes of the list without a parent.
    void orphanChildren(const Vector<Node*>& list);
    void stampArrival(Node* child);
    /// For a subclass that puts a child into `_children` itself.
    void mayGainChildren() { _mayHaveChildren = true; }
    /// Whether `_children` holds any. Reads nothing of the list of a node that has never had one.
    bool hasChildren() const { return _mayHaveChildren && !_children.empty(); }
    static void sortNodes(Vector<Node*>& list);

    /// A point in the history of all trees, to tell the children that came or went after it.
    using Moment = uint64_t;
    static Moment currentMoment();
    /// Enters each node of the list once, also those added meanwhile, but not one added and entered after `start`.
    void enterChildren(const Vector<Node*>& list, Moment start);
    /// Notifies each node that has been in the list since `start`, when its turn comes.
    void notifyChildren(const Vector<Node*>& list, Moment start, void (Node::*notification)());
    /// The same for running nodes only. Ends early when a handler has this node entered or exited.
    void notifyRunningChildren(const Vector<Node*>& list, Moment start, void (Node::*notification)());

    // Hooks

    void markTransformDirty();
    /// Follows every change of the node's own transform or visibility, while the placement is watched.
    virtual void placementChanged() {}
    /// A subclass whose `placementChanged` has nothing to do for a while stops watching, so that moving its nodes
    /// reads nothing of them past their first line.
    void watchPlacement(bool watch) { _placementWatched = watch; }
    /// Follows every change of the displayed colour or opacity.
    virtual void updateColor() {}
    virtual void updateCascadeColor();
    virtual void updateCascadeOpacity();

    /// Marks the node, and each above it, as changed in a way that its next visit would see: in its transform,
    /// visibility, children, order, camera mask or what it draws. A still subtree queues the commands of its last
    /// visit again without visiting its nodes until then.
    void noteChange() {
        // A node changed again since the last recorded visit is marked with its path already: one test, and no call.
        if (!_subtreeChanged) [[unlikely]]
            markPathChanged();
    }
    /// Whether a visit of the node does nothing but queue commands that stay as they are until `noteChange`: those of
    /// its subtree, when still, can then be queued again without visiting it. A class whose visit or draw does more,
    /// or that changes what it draws without noting it, answers false, as every class does unless it says otherwise.
    virtual bool isReplayable() const;

    /// Whether a script engine was installed when the node was made.
    bool isScripted() const { return _scripted; }

    // What moving a node writes and what a visit reads lie in the node's first line, beside the object's own header,
    // so that a script moving many nodes and the visit after it touch little else. The model-view follows, which only
    // the visit of a node that changed writes. Nodes start on a line, and Node's own fields end on one, but a subclass
    // is not padded to one: padding every object spreads a scene over more memory than the lines it saves.
    Vec2 _position;
    mutable bool _transformDirty = true;
    mutable bool _inverseDirty = true;
    bool _transformUpdated = true;  ///< Since the last visit.
    bool _contentSizeDirty = true;
    bool _usingNormalizedPosition = false;
    bool _visible = true;
    bool _ignoreAnchorPointForPosition = false;

private:
    enum class Culling : uint8_t { Unknown, OnScreen, OffScreen };
    /// What the node-to-parent transform does, kept by the setters so that a visit need not read their fields.
    enum class Shape : uint8_t {
        Moved,         ///< Only moves in the plane.
        MovedInDepth,  ///< Only moves, also off the plane.
        Composed,      ///< Turns, scales, skews or applies an additional transform.
    };
    Culling _culling = Culling::Unknown;
    Shape _shape = Shape::Moved;
    bool _placementWatched : 1 = true;
    /// This node or one below it changed since a recorded visit last reached it: see `noteChange`. Marking stops at a
    /// node already marked, whose ancestors were marked with it, so that moving a node again reads nothing else.
    bool _subtreeChanged : 1 = true;
    /// Whether `_children` may hold any, so that the visit of a node without reads nothing of the list. Set by every
    /// change that may add one, cleared by a visit that finds the list empty.
    bool _mayHaveChildren : 1 = false;
    bool _carriesBodies : 1 = false;  ///< `_bodiesInSubtree` is not 0.

protected:
    uint16_t _cameraMask = 1;

private:
    uint32_t _visitStamp = 0;  ///< Of the last ChildVisitor that reached this node.

protected:
    Vec2 _anchorPointInPoints;
    float _globalZOrder = 0;
    /// Counts the changes of `_modelViewTransform`, which only `computeVisitFlags` makes, so that a copy can tell
    /// whether it is still current. Never 0 once the matrix has been computed.
    uint32_t _modelViewVersion = 0;
    Size _contentSize;
    Mat4 _modelViewTransform;

    Vector<Node*> _children;
    RefPtr<GLProgramState> _glProgramState;
    int _localZOrder = 0;

private:
    int _bodiesInSubtree = 0;

protected:
    mutable Mat4 _transform;
    float _positionZ = 0;
    float _scaleX = 1;
    float _scaleY = 1;
    float _scaleZ = 1;
    float _rotationX = 0;
    float _rotationY = 0;
    float _rotationSkewX = 0;
    float _rotationSkewY = 0;
    float _skewX = 0;
    float _skewY = 0;
    Vec2 _anchorPoint;
    Vec2 _normalizedPosition;
    bool _reorderChildDirty = false;

    Color3B _realColor{255, 255, 255};
    Color3B _displayedColor{255, 255, 255};
    uint8_t _realOpacity = 255;
    uint8_t _displayedOpacity = 255;
    bool _cascadeColorEnabled = false;
    bool _cascadeOpacityEnabled = false;
    bool _running = false;
    bool _transitionFinished = false;

    Node* _parent = nullptr;  ///< Changed only through `setParent`.
    int _orderOfArrival = 0;
    int _tag = kNoTag;
    std::string _name;  ///< Changed only through `setName`.

    RefPtr<Scheduler> _scheduler;
    RefPtr<ActionManager> _actionManager;
    RefPtr<EventDispatcher> _eventDispatcher;

private:
    using Selector = void (Ref::*)(float);
    struct Extras;  ///< What few nodes use, made on first need.

    /// How the node hangs from `_parent`.
    enum class Link : uint8_t {
        Loose,    ///< No parent, or one that was only named by `setParent`.
        Joining,  ///< `linkChild` is about to call `setParent`.
        Listed,
    };

    /// How far the node's removal has come.
    enum class Departure : uint8_t { None, Announced, Exited, OutOfPhysics, CleanedUp };

    static inline Moment _moment = 0;

    Extras& extras() const;
    /// Follows a change of what makes the shape, the turns, scales, skews, depth and additional transform, and marks
    /// the transform dirty.
    void reshape();
    /// Where the origin of a node that only moves lies in its parent: the numbers of the whole composition.
    Vec2 movedOrigin() const {
        return (_ignoreAnchorPointForPosition ? _position + _anchorPointInPoints : _position) - _anchorPointInPoints;
    }
    void composeTransform(Mat4& matrix) const;
    /// The part of `visitContent` for a node with children; `drawn` says whether the node draws itself among them.
    [[gnu::noinline]] void visitChildren(Renderer* renderer, uint32_t flags, bool drawn);
    /// Visits the children and the node itself in their order.
    void visitInOrder(Renderer* renderer, uint32_t flags, bool drawn);
    /// The part of `noteChange` for a node not marked yet.
    [[gnu::noinline]] void markPathChanged();
    /// `visitInOrder`, keeping what it queued for the next visit when that can be replayed.
    void visitRecording(Renderer* renderer, uint32_t flags, bool drawn, VisitRecord& record);
    bool testOnScreen(Renderer* renderer, const Mat4& transform, uint32_t flags);
    void followNormalizedPosition();
    void refreshModelView(const Mat4& parentTransform);
    /// Has the next visit make the model-view anew, and a record of a visit around the node forget what it queued.
    [[gnu::noinline]] void forgetModelView();
    /// Makes the model-view the parent's moved by `(x, y, z, w)`, the last column of a node-to-parent transform whose
    /// others are the identity's.
    void moveModelView(const Mat4& parentTransform, float x, float y, float z, float w);
    bool listChild(Node* child, int localZOrder);
    void enterChild(Node* child);
    void dismissChild(Node* child, bool cleanup);
    void exitIfStranded();
    bool keeps(const Node* child, Moment since) const;
    void forgetParent();
    void sendScriptEvent(NodeEventAction action);
    static void keepWhileVisiting(Node* node);
    /// Has the renderer keep the node until the pass of a visit by hand is rendered, as the caller may let go of it
    /// before then.
    [[gnu::noinline]] void keepUntilRendered();

    /// Visits by hand: the pass of the last, and how many are under way, besides how many of the frame's own are.
    struct HandVisits {
        uint32_t pass;  ///< None for 0.
        int open;
        int frameVisits;
    };
    class HandVisit;
    static inline HandVisits _handVisits{};

    void scheduleForever(Selector selector, float interval);
    void scheduleRepeats(Selector selector, float interval, unsigned repeat, float delay);
    void unscheduleSelector(Selector selector);
    bool isSelectorScheduled(Selector selector) const;

    Scene* findPhysicsScene();
    void countBodies(int change);
    void pushPlacementToBodies(Scene* scene);
    void moveBodies();
    void turnBodies();
    void scaleBodies();

    mutable std::unique_ptr<Extras> _extras;
    RefPtr<Ref> _userObject;
    void* _userData = nullptr;
    std::size_t _nameHash;
    Moment _linkedAt = 0;  ///< When the node last joined or left a list of children.
    Link _link = Link::Loose;
    Departure _departure = Departure::None;
    bool _scripted = false;
    /// Brings Node's end to a line, where a subclass's first fields then begin.
    std::byte _toLineEnd[29]{};
};

}  // namespace engine
