/*
 * Turns the registered data of a name into a tree of bones, moves that tree frame by frame and
 * draws what the bones show. Initialisation creates missing parents before their children, gives
 * bones a first pose and then measures the result to place the anchor. In a frame the animation is
 * stepped first, the bones follow from the top level down, and drawing goes through the node's
 * children in their sorted order. The bones are listed by name, by order of addition and, for
 * those without a parent, as top bones; whatever adds, removes or moves a bone must keep these
 * lists and the node's children in agreement.
 */
#include "engine/editor-support/studio/armature/Armature.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "engine/editor-support/studio/armature/ArmatureDataManager.h"
#include "engine/editor-support/studio/armature/BatchNode.h"
#include "engine/editor-support/studio/armature/Nesting.h"
#include "engine/editor-support/studio/armature/displays/Skin.h"
#include "engine/editor-support/studio/armature/playback/BonePrefetch.h"
#include "engine/main-loop/Director.h"
#include "engine/renderer/DrawPrimitives.h"
#include "engine/renderer/programs/GLProgram.h"
#include "engine/renderer/programs/GLProgramState.h"
#include "engine/renderer/textures/Texture2D.h"
#include "engine/scene/Camera.h"

namespace studio {

using namespace engine;

namespace {

constexpr const char* kUnnamed = "new_armature";
/// Bones are updated recursively, so a longer chain starts over at the top level.
constexpr std::size_t kMaxBoneDepth = 128;

/// Marks an armature as being built. Displays build further armatures, and a file could make that endless.
class Construction {
public:
    // Has to be asked before a `Construction` is made, as `init` does, because the count starts
    // again only while no name is open. If A shows B and B shows A, the open names are A and B
    // when A comes up again, so that inner A is refused. With 16 names open, the next one is
    // refused whatever it is called.
    static bool isAllowed(const std::string& name) {
        constexpr std::size_t kMaxDepth = 16;
        constexpr std::size_t kMaxArmatures = 4096;
        if (_open.empty()) _started = 0;
        return _open.size() < kMaxDepth && _started < kMaxArmatures && std::ranges::count(_open, name) == 0;
    }

    explicit Construction(const std::string& name) {
        _open.push_back(name);
        // The destructor does not take this back, so armatures built one after another inside the
        // same outermost one add up. That limits the width of the nesting, where the list of open
        // names limits only its depth.
        ++_started;
    }
    ~Construction() { _open.pop_back(); }
    Construction(const Construction&) = delete;
    Construction& operator=(const Construction&) = delete;

private:
    static inline std::vector<std::string> _open;
    static inline std::size_t _started = 0;  ///< For the outermost of them.
};

// Counts the bone together with its ancestors. Null has depth 0 and so has room; a bone with 126
// ancestors has depth 127 and can take a child, one with 127 has depth 128 and cannot.
bool hasRoomBelow(const Bone* bone) {
    std::size_t depth = 0;
    for (; bone && depth < kMaxBoneDepth; bone = bone->getParentBone()) {
        ++depth;
    }
    return depth < kMaxBoneDepth;
}

}  // namespace

// Building

Armature* Armature::create() {
    return create("");
}

Armature* Armature::create(const std::string& name) {
    return create(name, nullptr);
}

Armature* Armature::create(const std::string& name, Bone* parentBone) {
    return makeInitialized<Armature>([&](Armature& armature) { return armature.init(name, parentBone); });
}

Armature::Armature() = default;
Armature::~Armature() = default;

bool Armature::init(const std::string& name, Bone* parentBone) {
    // A parent bone that lies inside this armature would make a circle and is ignored, while the
    // building goes on. It is set before the bones exist, so that they already find it when
    // `addBone` gives them their armature.
    if (!encloses(this, parentBone)) _parentBone = parentBone;
    return init(name);
}

bool Armature::init(const std::string& name) {
    // A refusal comes before anything is touched, so an armature that had bones keeps them.
    if (!Construction::isAllowed(name)) return false;
    const Construction construction(name);
    const bool unnamed = name.empty();
    setName(unnamed ? kUnnamed : name);

    dropBones();
    _animation = makeRef<ArmatureAnimation>();
    _animation->init(this);
    _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    // Has to come after `setName` and before the two lookups below, which find the empty data by
    // that same name.
    if (unnamed) useEmptyData();
    _armatureData = ArmatureDataManager::getInstance()->getArmatureData(_name);
    _animation->setAnimationData(ArmatureDataManager::getInstance()->getAnimationData(_name));
    if (_armatureData && !unnamed) buildBones();

    setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(GLProgram::kPositionTextureColor));
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    return true;
}

// Tells neither the animation nor the bones, unlike `removeBone`. It fits only where the animation
// is replaced as well, as in `init`; otherwise the old one would keep the tweens of bones that are
// gone.
void Armature::dropBones() {
    removeAllChildren();
    _boneDic.clear();
    _bones.clear();
    _topBones.clear();
}

void Armature::useEmptyData() {
    ArmatureData* armature = ArmatureData::create();
    AnimationData* animation = AnimationData::create();
    armature->name = animation->name = _name;
    ArmatureDataManager::getInstance()->addArmatureData(_name, armature);
    ArmatureDataManager::getInstance()->addAnimationData(_name, animation);
}

void Armature::buildBones() {
    // Goes through a copy of the names, so the loop does not depend on that list staying as it is
    // while displays are built. A bone may already be there as the ancestor of an earlier one;
    // `createBone` then adds nothing, and the bone still gets its pose.
    for (const std::string& name : std::vector(_armatureData->boneNames)) {
        createBone(name);
        if (Bone* bone = getBone(name)) takeFirstPose(*bone);
    }
    // The displays have to be in place before they are measured, so this update cannot be swapped
    // with the next line.
    update(0);
    updateOffsetPoint();
}

void Armature::createBone(const std::string& name) {
    // The bone and those of its ancestors that are still missing. A circle of parents is cut where it closes.
    Vector<BoneData*> lineage;
    for (BoneData* data = _armatureData->getBoneData(name);
         data && !getBone(data->name) && !lineage.contains(data) && lineage.size() < kMaxBoneDepth;
         data = data->parentName.empty() ? nullptr : _armatureData->getBoneData(data->parentName)) {
        lineage.pushBack(data);
    }
    // Backwards, so that a parent exists before its child: for a hand whose arm and body are
    // missing, the lineage is hand, arm, body, and the body is made first. If a and b name each
    // other as parent, asking for a collects a, b. Then b is made while there is no a yet, lands
    // at the top level, and a goes below it.
    for (auto data = lineage.rbegin(); data != lineage.rend(); ++data) {
        Bone* bone = Bone::create((*data)->name);
        addBone(bone, hasRoomBelow(getBone((*data)->parentName)) ? (*data)->parentName : "");
        // Last, when the bone already knows its armature and its parent.
        bone->setBoneData(*data);
    }
}

// Uses the first key of the first movement, so that the armature has a pose before anything is
// played. The data, the movement, the bone's track or its key may be missing, and then the bone
// stays as it is.
void Armature::takeFirstPose(Bone& bone) {
    const AnimationData* animation = _animation->getAnimationData();
    const std::string* firstName = animation ? animation->getMovementName(0) : nullptr;
    const MovementData* movement = firstName ? animation->getMovement(*firstName) : nullptr;
    const MovementBoneData* track = movement ? movement->getMovementBoneData(bone.getName()) : nullptr;
    const FrameData* key = track ? track->getFrameData(0) : nullptr;
    if (!key) return;
    bone.getTweenData()->copy(key);
    bone.changeDisplayWithIndex(key->displayIndex, false);
}

// Bones

void Armature::addBone(Bone* bone, const std::string& parentName) {
    if (!canAdopt(bone) || _bones.contains(bone) || encloses(bone, this)) return;
    Bone* parent = parentName.empty() ? nullptr : getBone(parentName);
    // A bone below its own descendant would form a circle, and the recursive update would not come
    // to an end.
    if (parent && encloses(bone, parent)) return;

    // Either a parent or the list of top bones leads to the bone, not both; otherwise `update`
    // would reach it twice.
    parent ? parent->addChildBone(bone) : _topBones.pushBack(bone);
    bone->setArmature(this);
    _boneDic.insert(bone->getName(), bone);
    _bones.pushBack(bone);
    addChild(bone);
}

void Armature::removeBone(Bone* bone, bool recursion) {
    // Also turns away null and the bones of other armatures.
    if (!_bones.contains(bone)) return;
    // The lists and the node tree let go of the bone step by step, and one of those references
    // could be the last.
    const RefPtr<Node> self(this), held(bone);
    unlistBone(bone);
    bone->setArmature(nullptr);
    bone->removeFromParent(recursion);
    // Over a copy, since the loop changes the list of children. Children that stay are not added
    // to the top bones, so `update` no longer reaches them; this is why they stop moving.
    for (Node* child : Vector<Node*>(bone->getChildren())) {
        Bone* childBone = Bone::from(child);
        if (childBone) recursion ? bone->removeChildBone(childBone, true) : childBone->leaveParentBone();
    }
    removeChild(bone, true);
}

void Armature::unlistBone(Bone* bone) {
    // While the bone is still whole, since the animation finds the tween through it. The animation
    // can be null after `setAnimation`.
    if (_animation) _animation->forgetBone(*bone);
    _topBones.eraseObject(bone);
    _bones.eraseObject(bone);
    // Not by its name, which may have changed since it was added.
    const auto entry = std::ranges::find_if(_boneDic, [&](const auto& named) { return named.second == bone; });
    if (entry != _boneDic.end()) _boneDic.erase(entry);
}

void Armature::changeBoneParent(Bone* bone, const std::string& parentName) {
    Bone* parent = parentName.empty() ? nullptr : getBone(parentName);
    // A bone cannot go below itself or one of its own descendants.
    if (!_bones.contains(bone) || encloses(bone, parent)) return;
    // The bone may hang from a parent or be a top bone, so both links are cut before the new one
    // is made.
    bone->leaveParentBone();
    _topBones.eraseObject(bone);
    parent ? parent->addChildBone(bone) : _topBones.pushBack(bone);
    // The same local values mean another place under another parent.
    bone->setTransformDirty(true);
}

Bone* Armature::getBoneAtPoint(float x, float y) const {
    // Children drawn later lie in front, so the search runs backwards. The order is that of the
    // last sort, which `visit` does.
    for (auto child = _children.rbegin(); child != _children.rend(); ++child) {
        Bone* bone = Bone::from(*child);
        if (bone && bone->getDisplayManager() && bone->getDisplayManager()->containPoint(x, y)) return bone;
    }
    return nullptr;
}

void Armature::setAnimation(ArmatureAnimation* animation) {
    _animation = animation;
    // Tweens have a link of their own to the animation and would otherwise stay with the old one.
    for (const Bone* bone : _bones) {
        if (Tween* tween = bone->getTween()) tween->setAnimation(animation);
    }
}

void Armature::setParentBone(Bone* parentBone) {
    if (encloses(this, parentBone)) return;
    _parentBone = parentBone;
    for (Bone* bone : _bones) {
        // The armature is the same, but setting it again lets the bone take up the new parent
        // bone. Marking it dirty makes the next update place it anew.
        bone->setArmature(this);
        bone->setTransformDirty(true);
    }
}

void Armature::setBatchNode(BatchNode* batchNode) {
    _batchNode = batchNode;
}

// Placement

Rect Armature::getBoundingBox() const {
    // Empty until the first real box, because a union with a zero rectangle would pull in the
    // origin. Boxes of 5 by 5 at (10, 10) and (20, 10) give 15 by 5 at (10, 10); starting from
    // zero they would give 25 by 15 at (0, 0).
    std::optional<Rect> bounds;
    for (Node* child : _children) {
        const Bone* bone = Bone::from(child);
        if (!bone || !bone->getDisplayManager()) continue;
        const Rect box = bone->getDisplayManager()->getBoundingBox();
        if (box.equals(Rect::ZERO)) continue;
        if (!bounds) bounds = box;
        bounds->unionWithRect(box);
    }
    return RectApplyTransform(bounds.value_or(Rect::ZERO), getNodeToParentTransform());
}

void Armature::updateOffsetPoint() {
    const Rect box = getBoundingBox();
    setContentSize(box.size);
    // For an untransformed armature whose box is 100 by 50 at (-20, 0), the offset is (20, 0) and
    // the anchor becomes (0.2, 0). In `placeAnchor` that is 20 points from the box's corner, less
    // the offset of 20: the bones' own origin.
    _offsetPoint = -box.origin;
    // An empty box would mean dividing by zero, so the anchor keeps its old fraction.
    if (box.size.width == 0 || box.size.height == 0) return;
    placeAnchor({_offsetPoint.x / box.size.width, _offsetPoint.y / box.size.height});
}

void Armature::setAnchorPoint(const Vec2& anchor) {
    // `updateOffsetPoint` goes round this test, because the same fraction has to be worked out
    // again once the size or offset has changed.
    if (!anchor.equals(_anchorPoint)) placeAnchor(anchor);
}

void Armature::placeAnchor(const Vec2& anchor) {
    _anchorPoint = anchor;
    // Measured from the corner of the box, and what `getAnchorPointInPoints` reports. The value
    // below is measured from the bones' origin: with the box above and an anchor of (0.5, 0.5)
    // they are (50, 25) and (30, 25).
    _realAnchorPointInPoints = {_contentSize.width * anchor.x, _contentSize.height * anchor.y};
    _anchorPointInPoints = _realAnchorPointInPoints - _offsetPoint;
    markTransformDirty();
}

void Armature::placementChanged() {
    _armatureTransformDirty = true;
}

// Each frame

void Armature::onEnter() {
    // Entering can run handlers that drop the last other reference while this method still has
    // work to do.
    const RefPtr<Node> self(this);
    Node::onEnter();
    scheduleUpdate();
}

void Armature::onExit() {
    const RefPtr<Node> self(this);
    Node::onExit();
    if (!_running) unscheduleUpdate();  // A handler may have put it back into the scene.
}

void Armature::update(float delta) {
    const RefPtr<Node> self(this);
    // Each wave asks for what the last one leads to, the animation's list of tweens among them.
    if (_animation) _animation->prefetchForUpdate();
    prefetchBonesForUpdate(_bones);
    if (_animation) _animation->prefetchTweenList();
    prefetchPartsForUpdate(_bones);
    prefetchDisplaysForUpdate(_bones);
    // Before the bones, which turn the values of their tweens into places.
    if (_animation) _animation->update(delta);
    // Only the top bones, since each updates those below it. The list is read anew at every step
    // and ends at null, so it may change during the loop.
    for (std::size_t i = 0; Bone* bone = _topBones.at(i); ++i) {
        bone->update(delta);
    }
    // Cleared last, so that the bones could still see the change during their update.
    _armatureTransformDirty = false;
}

void Armature::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!renderer || skipsVisit(parentFlags)) return;
    const uint32_t flags = computeVisitFlags(parentTransform, parentFlags);
    // Gets the matrix itself; `draw` compares addresses to learn whether it is on top of the
    // stack.
    const VisitScope scope(_modelViewTransform);
    sortAllChildren();
    draw(renderer, _modelViewTransform, flags);
}

void Armature::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    const RefPtr<Node> self(this);
    const Nesting nesting(_drawing);
    // Stops a drawing that leads back into this same armature.
    if (!renderer || nesting.exceeds(1)) return;
    if (!_children.empty()) prefetchSpan(_children.data(), _children.data() + _children.size());
    prefetchForDraw(_bones);
    // Skins draw under the top of the model-view stack. Where that is this armature's own matrix, as in its visit, it
    // stays as it is until the pass has been rendered, and their commands refer to it; not in a visit by a script,
    // after which the scene's visit may rewrite it before the pass is rendered.
    const bool underOwnModelView =
        &Director::getInstance()->getMatrix(MatrixStack::ModelView) == &_modelViewTransform && !isVisitingByHand();
    // Bones are not visited as nodes; only their displays are drawn. Other children are visited as
    // usual, in between, so the sorted order holds for both.
    for (std::size_t i = 0; Node* child = _children.at(i); ++i) {
        const Bone* bone = Bone::from(child);
        bone ? drawDisplay(*bone, renderer, transform, flags, underOwnModelView)
             : child->visit(renderer, transform, flags);
    }
}

void Armature::drawDisplay(const Bone& bone, Renderer* renderer, const Mat4& transform, uint32_t flags,
                           bool underOwnModelView) {
    Node* shown = bone.getDisplayRenderNode();
    if (!shown) return;
    const DisplayType type = bone.getDisplayRenderNodeType();
    if (type == DISPLAY_SPRITE) {
        // Nothing here reaches a script, so the skin needs no holding.
        auto& skin = static_cast<Skin&>(*shown);
        // Before drawing, so the skin follows where the bone went in the last update.
        skin.updateTransform();
        skin.setBlendFunc(blendFuncFor(bone, skin.getTexture()));
        if (underOwnModelView) return skin.drawSharing(renderer, _modelViewTransform, _modelViewVersion);
        return skin.draw(renderer, transform, flags);
    }
    // Nested armatures and other nodes can reach scripts, which may replace the display while it
    // is being drawn.
    const RefPtr<Node> display = shown;
    if (type == DISPLAY_ARMATURE) {
        display->draw(renderer, transform, flags);  // Its bones are in this armature's space already.
    } else {
        // It has missed whatever happened to the armature while it was not shown.
        display->visit(renderer, transform, flags | kTransformChanged);
    }
}

BlendFunc Armature::blendFuncFor(const Bone& bone, const Texture2D* texture) const {
    constexpr BlendFunc kPlain = BlendFunc::ALPHA_PREMULTIPLIED;
    // The plain function counts as not set. A bone's own choice comes first, then the armature's,
    // and only if both are plain does the texture decide. Without a texture, alpha is taken as
    // premultiplied.
    if (bone.getBlendFunc() != kPlain) return bone.getBlendFunc();
    const bool straightAlpha = texture && !texture->hasPremultipliedAlpha();
    return _blendFunc == kPlain && straightAlpha ? BlendFunc::ALPHA_NON_PREMULTIPLIED : _blendFunc;
}

void Armature::drawContour() const {
    for (const Bone* bone : _bones) {
        const ColliderDetector* detector = bone->getColliderDetector();
        if (!detector) continue;
        for (const ColliderBody* body : detector->getColliderBodyList()) {
            const std::vector<Vec2>& outline = body->getCalculatedVertexList();
            DrawPrimitives::drawPoly(outline.data(), static_cast<unsigned>(outline.size()), true);
        }
    }
}

}  // namespace studio
