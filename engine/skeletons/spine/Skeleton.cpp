/*
 * Holds a skeleton's pose and turns it into world transforms. An update copies the local poses to
 * `applied`, computes the active bones in list order, which needs parents to stand before their
 * children, and then runs the active constraints in sorted order. After a constraint has run, the
 * bones it moved are marked, local values are read back where world transforms were written, and
 * the bones below are computed again, so that a later constraint starts from a finished state. The
 * skin decides which attachments the slots show and which bones and constraints take part. Changes
 * made directly to the pose show in the world transforms only after updateWorldTransform.
 */
#include "engine/skeletons/spine/Skeleton.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "engine/foundation/ScriptEngine.h"
#include "engine/skeletons/spine/Constraints.h"
#include "engine/skeletons/spine/SpineMath.h"

namespace spine {

using namespace engine;

namespace {

Color4F lerp(const Color4F& from, const Color4F& to, float share) {
    return {std::lerp(from.r, to.r, share), std::lerp(from.g, to.g, share), std::lerp(from.b, to.b, share),
            std::lerp(from.a, to.a, share)};
}

/// The linear part of a local pose, with `rotation` in place of its own.
WorldTransform localMatrix(const BoneLocal& local, float rotation) {
    // The two axes get their own angles, and the y axis stands 90 degrees further on unless
    // sheared: rotation 30 with shearY 10 puts x at 30 and y at 130 degrees.
    const float x = rotation + local.shearX;
    const float y = rotation + 90 + local.shearY;
    return {cosDeg(x) * local.scaleX, cosDeg(y) * local.scaleY, sinDeg(x) * local.scaleX, sinDeg(y) * local.scaleY};
}

// Combines the linear parts only, with `l` applied first and `p` after it. The position stays 0,
// so callers set it themselves.
WorldTransform product(const WorldTransform& p, const WorldTransform& l) {
    return {p.a * l.a + p.b * l.c, p.a * l.b + p.b * l.d, p.c * l.a + p.d * l.c, p.c * l.b + p.d * l.d};
}

/// The inverse of the linear part; nothing for a matrix that has none.
WorldTransform inverse(const WorldTransform& m) {
    const float det = m.determinant();
    // A zero matrix keeps infinities out of the products that updateApplied forms with the result.
    if (det == 0) return {0, 0, 0, 0};
    return {m.d / det, -m.b / det, -m.c / det, m.a / det};
}

/// What a bone that inherits no rotation takes of its parent: the parent's angle, and its scale without reflection
/// or shear.
WorldTransform unturnedParent(const WorldTransform& p, float& angle) {
    const float lengthSquared = p.a * p.a + p.c * p.c;
    if (lengthSquared > 1e-4f) {
        // The y axis is rebuilt as the x axis turned a quarter and scaled by s, which keeps the
        // area but drops shear and reflection. For a = 2 and d = -3, s is 6 / 4 = 1.5 and the new
        // y axis is (0, 3).
        const float s = std::abs(p.determinant()) / lengthSquared;
        angle = atan2Deg(p.c, p.a);
        return {p.a, -p.c * s, p.c, p.a * s};
    }
    // With the x axis collapsed, the angle has to come from the y axis, which is kept as it is.
    angle = 90 - atan2Deg(p.d, p.b);
    return {0, p.b, 0, p.d};
}

/// The axes of a bone that inherits no scale, turned by `rotation` in its parent: its parent's direction for that
/// angle and the direction a quarter turn on, mirrored where a parent's reflection passes on.
WorldTransform unscaledAxes(const WorldTransform& p, float rotation, bool reflects) {
    // The parent's image of the unit vector at `rotation`. A parent scaled by (2, 1) takes 45
    // degrees to (1.41, 0.71), which points at about 26.6 degrees; normalizing then drops the
    // scale but keeps that bend.
    float za = p.a * cosDeg(rotation) + p.b * sinDeg(rotation);
    float zc = p.c * cosDeg(rotation) + p.d * sinDeg(rotation);
    const float length = std::hypot(za, zc);
    if (length > 1e-5f) {
        za /= length;
        zc /= length;
    }
    const float mirror = reflects && p.determinant() < 0 ? -1.0f : 1.0f;
    return {za, -zc * mirror, zc, za * mirror};
}

}  // namespace

Vec2 WorldTransform::inverseApply(float wx, float wy) const {
    const float det = determinant();
    // A collapsed transform has no way back, so the result is a default vector rather than a
    // division by zero.
    if (det == 0) return {};
    const float dx = wx - x;
    const float dy = wy - y;
    return {(d * dx - b * dy) / det, (a * dy - c * dx) / det};
}

void WorldTransform::rotate(float degrees) {
    const float cosine = cosDeg(degrees);
    const float sine = sinDeg(degrees);
    // The old values are needed throughout, since c and d are computed after a and b's sources
    // have begun to change. The position is not touched, so the bone turns about its own origin.
    const WorldTransform was = *this;
    a = cosine * was.a - sine * was.c;
    c = sine * was.a + cosine * was.c;
    b = cosine * was.b - sine * was.d;
    d = sine * was.b + cosine * was.d;
}

// Both poses must belong to the same skeleton data: the lists are walked by this pose's sizes and
// indexed alike in `from`.
void SkeletonPose::mixFrom(const SkeletonPose& from, float share, std::span<float> turns) {
    for (std::size_t i = 0; i < bones.size(); ++i) {
        BoneLocal& to = bones[i];
        const BoneLocal& was = from.bones[i];
        to.x = std::lerp(was.x, to.x, share);
        to.y = std::lerp(was.y, to.y, share);
        float turn = wrapDegrees(to.rotation - was.rotation);
        if (i < turns.size()) {
            // A pose that passes the far side during the mix must not make the bone swing back.
            if (!std::isnan(turns[i])) turn += 360 * std::round((turns[i] - turn) / 360);
            // The whole turn is kept, not the mixed share, as the next call compares whole turns.
            // After a turn of 170, a new one of -175 is 345 away, rounds to one full circle and
            // becomes 185, so the bone goes on the same way.
            turns[i] = turn;
        }
        to.rotation = was.rotation + turn * share;
        to.scaleX = std::lerp(was.scaleX, to.scaleX, share);
        to.scaleY = std::lerp(was.scaleY, to.scaleY, share);
        to.shearX = std::lerp(was.shearX, to.shearX, share);
        to.shearY = std::lerp(was.shearY, to.shearY, share);
    }
    for (std::size_t i = 0; i < slots.size(); ++i) {
        Slot& to = slots[i];
        const Slot& was = from.slots[i];
        to.color = lerp(was.color, to.color, share);
        to.dark = lerp(was.dark, to.dark, share);
        // Offsets belong to the vertices of one attachment, so between different attachments there
        // is nothing to mix and this pose keeps its own.
        if (to.attachment != was.attachment) continue;
        // No offsets at all means offsets of zero.
        if (to.deform.empty() && !was.deform.empty()) to.deform.assign(was.deform.size(), 0.0f);
        // Mixing from zero offsets is plain scaling: an offset of 8 at a share of 0.25 becomes 2.
        // Two non-empty lists of different sizes match neither branch and stay as they are.
        if (was.deform.empty() && !to.deform.empty()) {
            for (float& offset : to.deform)
                offset *= share;
        } else if (to.deform.size() == was.deform.size()) {
            for (std::size_t j = 0; j < to.deform.size(); ++j)
                to.deform[j] = std::lerp(was.deform[j], to.deform[j], share);
        }
    }
    for (std::size_t i = 0; i < ik.size(); ++i) {
        // The bend direction and the compress and stretch flags cannot lie in between, so they
        // remain those of this pose.
        ik[i].mix = std::lerp(from.ik[i].mix, ik[i].mix, share);
        ik[i].softness = std::lerp(from.ik[i].softness, ik[i].softness, share);
    }
    for (std::size_t i = 0; i < transforms.size(); ++i) {
        for (std::size_t j = 0; j < transforms[i].size(); ++j)
            transforms[i][j] = std::lerp(from.transforms[i][j], transforms[i][j], share);
    }
    for (std::size_t i = 0; i < paths.size(); ++i) {
        Path& to = paths[i];
        const Path& was = from.paths[i];
        to.position = std::lerp(was.position, to.position, share);
        to.spacing = std::lerp(was.spacing, to.spacing, share);
        to.mixRotate = std::lerp(was.mixRotate, to.mixRotate, share);
        to.mixX = std::lerp(was.mixX, to.mixX, share);
        to.mixY = std::lerp(was.mixY, to.mixY, share);
    }
}

// Takes over the data for good; skins, attachments and attachment names in the pose refer into it.
// The default skin is looked up through `_data`, which relies on `_data` being declared, and so
// initialized, first.
Skeleton::Skeleton(std::unique_ptr<SkeletonData> data)
    : _data(std::move(data)),
      _defaultSkin(engine::skeletons::findNamed(_data->skins, "default")),
      _pathScratch(std::make_unique<PathScratch>()) {
    _bones.resize(_data->bones.size());
    _moved.resize(_bones.size());
    _pose.bones.resize(_bones.size());
    _pose.slots.resize(_data->slots.size());
    _pose.ik.resize(_data->ik.size());
    _pose.transforms.resize(_data->transforms.size());
    _pose.paths.resize(_data->paths.size());
    _pose.drawOrder.resize(_data->slots.size());
    const auto add = [&](Constraint::Kind kind, const auto& list) {
        for (std::size_t i = 0; i < list.size(); ++i)
            _constraints.push_back({kind, static_cast<int>(i)});
    };
    add(Constraint::Kind::Ik, _data->ik);
    add(Constraint::Kind::Transform, _data->transforms);
    add(Constraint::Kind::Path, _data->paths);
    const auto order = [&](const Constraint& constraint) {
        switch (constraint.kind) {
            case Constraint::Kind::Ik: return _data->ik[constraint.index].order;
            case Constraint::Kind::Transform: return _data->transforms[constraint.index].order;
            case Constraint::Kind::Path: return _data->paths[constraint.index].order;
        }
        return 0;
    };
    // The sort is stable, so constraints of equal order run as they were added: IK, then
    // transform, then path.
    std::ranges::stable_sort(_constraints, {}, order);
    _constraintActive.resize(_constraints.size(), 1);
    // Has to follow the sort, because `_constraintActive` is matched to the sorted list by index.
    updateActive();
    // Path constraints read the attachments of the setup pose.
    setSlotsToSetupPose();
    setBonesToSetupPose();
}

Skeleton::~Skeleton() {
    ScriptEngineManager::forgetObject(this);
}

// Covers the constraints' values as well as the bones, and leaves the slots alone. The world
// transforms are computed again at once.
void Skeleton::setBonesToSetupPose() {
    for (std::size_t i = 0; i < _bones.size(); ++i)
        _pose.bones[i] = _data->bones[i].setup;
    for (std::size_t i = 0; i < _pose.ik.size(); ++i) {
        const IkConstraintData& ik = _data->ik[i];
        _pose.ik[i] = {ik.mix, ik.softness, ik.bendPositive, ik.compress, ik.stretch};
    }
    for (std::size_t i = 0; i < _pose.transforms.size(); ++i)
        _pose.transforms[i] = _data->transforms[i].mixes;
    for (std::size_t i = 0; i < _pose.paths.size(); ++i) {
        const PathConstraintData& path = _data->paths[i];
        _pose.paths[i] = {path.position, path.spacing, path.mixRotate, path.mixX, path.mixY};
    }
    updateWorldTransform();
}

// Does not compute world transforms, so a path constraint that reads a slot's attachment takes up
// the change at the next update.
void Skeleton::setSlotsToSetupPose() {
    std::iota(_pose.drawOrder.begin(), _pose.drawOrder.end(), 0);
    for (std::size_t i = 0; i < _pose.slots.size(); ++i) {
        const SlotData& data = _data->slots[i];
        SkeletonPose::Slot& slot = _pose.slots[i];
        slot.color = data.color;
        slot.dark = data.dark.value_or(Color4F::BLACK);
        // Cleared first so that setAttachment cannot stop early on finding the attachment already
        // shown: deform offsets and sequence frame are then reset too.
        slot.attachment = nullptr;
        setAttachment(static_cast<int>(i), data.attachment);
    }
}

// An unknown name returns false and changes nothing. Otherwise the slots' names are looked up
// again, activity is decided anew and the world transforms follow, in that order, since the last
// step reads the other two.
bool Skeleton::setSkin(const std::string& name) {
    const Skin* skin = engine::skeletons::findNamed(_data->skins, name);
    if (!skin && !name.empty()) return false;
    _skin = skin;
    for (std::size_t i = 0; i < _pose.slots.size(); ++i) {
        SkeletonPose::Slot& slot = _pose.slots[i];
        // The name asked for is used, not the attachment found, so a slot that showed nothing
        // under the old skin can show something under the new one.
        const std::string_view shown = slot.attachmentName;
        slot.attachment = nullptr;
        setAttachment(static_cast<int>(i), shown);
    }
    updateActive();
    updateWorldTransform();
    return true;
}

void Skeleton::setAttachment(int index, std::string_view name) {
    SkeletonPose::Slot& slot = _pose.slots[index];
    const Attachment* found = nullptr;
    if (!name.empty()) {
        found = _skin ? _skin->find(index, name) : nullptr;
        if (!found && _defaultSkin) found = _defaultSkin->find(index, name);
    }
    // Stored even when nothing was found, which lets setSkin try the same name again.
    slot.attachmentName = name;
    // Showing the same attachment again keeps its deform offsets and sequence frame; a different
    // one cannot use them, so they are dropped below.
    if (found == slot.attachment) return;
    slot.attachment = found;
    slot.deform.clear();
    slot.sequenceFrame = -1;
}

void Skeleton::setFlipX(bool flip) {
    _flipX = flip;
    updateWorldTransform();
}

void Skeleton::updateActive() {
    const auto listed = [&](const std::vector<int>& list, int index) {
        return std::ranges::find(list, index) != list.end();
    };
    for (std::size_t i = 0; i < _bones.size(); ++i) {
        const BoneData& data = _data->bones[i];
        const bool parentActive = data.parent < 0 || _bones[data.parent].active;
        // Inactivity passes down from parent to child in this one pass, as the parent's flag is
        // already settled. A bone that requires a skin is active only if the chosen skin lists it;
        // the default skin is not asked.
        _bones[i].active = parentActive && (!data.skinRequired || (_skin && listed(_skin->bones, static_cast<int>(i))));
    }
    for (std::size_t i = 0; i < _constraints.size(); ++i) {
        const Constraint& constraint = _constraints[i];
        bool required = false;
        const std::vector<int>* list = nullptr;
        switch (constraint.kind) {
            case Constraint::Kind::Ik: required = _data->ik[constraint.index].skinRequired; break;
            case Constraint::Kind::Transform: required = _data->transforms[constraint.index].skinRequired; break;
            case Constraint::Kind::Path: required = _data->paths[constraint.index].skinRequired; break;
        }
        if (_skin) {
            switch (constraint.kind) {
                case Constraint::Kind::Ik: list = &_skin->ik; break;
                case Constraint::Kind::Transform: list = &_skin->transform; break;
                case Constraint::Kind::Path: list = &_skin->path; break;
            }
        }
        // With no skin chosen the list is null, so constraints that require a skin are off.
        _constraintActive[i] = !required || (list && listed(*list, constraint.index));
    }
}

const WorldTransform& Skeleton::parentWorld(int bone) const {
    const int parent = _data->bones[bone].parent;
    // A root bone sits in `_root`, which updateWorldTransform refreshes from the flip before any
    // bone is computed.
    return parent < 0 ? _root : _bones[parent].world;
}

// Rotation, scale and flips are added up separately down the hierarchy instead of multiplying
// matrices, so a parent's uneven scale never shears its children. Only the position goes through
// the parent's matrix. The parent's accumulated values must be up to date.
void Skeleton::updateLegacyBone(int index) {
    Bone& bone = _bones[index];
    const BoneLocal& local = bone.applied;
    const int parentIndex = _data->bones[index].parent;
    const Bone* parent = parentIndex < 0 ? nullptr : &_bones[parentIndex];
    const bool inheritRotation = local.inherit == Inherit::Normal || local.inherit == Inherit::NoScale;
    const bool inheritScale = local.inherit == Inherit::Normal || local.inherit == Inherit::NoRotationOrReflection;
    bone.worldRotation = local.rotation + (parent && inheritRotation ? parent->worldRotation : 0);
    bone.worldScaleX = local.scaleX * (parent && inheritScale ? parent->worldScaleX : 1);
    bone.worldScaleY = local.scaleY * (parent && inheritScale ? parent->worldScaleY : 1);
    // The comparison works as an exclusive or: a flip on the bone and one from above cancel out.
    // For a root bone the skeleton's own flip counts as the one from above.
    bone.worldFlipX = (parent ? parent->worldFlipX : _flipX) != local.flipX;
    bone.worldFlipY = (parent ? parent->worldFlipY : false) != local.flipY;
    const Vec2 position = parentWorld(index).apply(local.x, local.y);
    const float c = cosDeg(bone.worldRotation);
    const float s = sinDeg(bone.worldRotation);
    // A flip mirrors the world across an axis, so what hangs from a flipped bone lies mirrored too.
    const float x = bone.worldFlipX ? -1.0f : 1.0f;
    const float y = bone.worldFlipY ? -1.0f : 1.0f;
    // The flips multiply whole rows, so they act after the rotation: at 30 degrees and scale 1, a
    // flip in x takes the x axis from (0.87, 0.5) to (-0.87, 0.5).
    bone.world = {c * bone.worldScaleX * x,
                  -s * bone.worldScaleY * x,
                  s * bone.worldScaleX * y,
                  c * bone.worldScaleY * y,
                  position.x,
                  position.y};
}

void Skeleton::updateBone(int index) {
    if (_data->legacyBones) return updateLegacyBone(index);
    Bone& bone = _bones[index];
    const BoneLocal& local = bone.applied;
    const WorldTransform& parent = parentWorld(index);
    const Vec2 position = parent.apply(local.x, local.y);
    WorldTransform world;
    // The root matrix has 1 or -1 in `a` and 1 in `d`, so dividing by them only undoes the flip.
    const float sx = _root.a;
    const float sy = _root.d;
    // The modes other than normal work on the parent without the skeleton's own scale, and give it back at the end.
    WorldTransform p{parent.a / sx, parent.b / sx, parent.c / sy, parent.d / sy};
    switch (local.inherit) {
        case Inherit::Normal: world = product(parent, localMatrix(local, local.rotation)); break;
        // Takes nothing from the parent's axes; the parent still decides the position below.
        case Inherit::OnlyTranslation: world = localMatrix(local, local.rotation); break;
        case Inherit::NoRotationOrReflection: {
            float angle = 0;
            const WorldTransform q = unturnedParent(p, angle);
            // The matrix q still carries the parent's angle, so that angle is subtracted from the
            // bone's rotation and the two cancel out.
            world = product(q, localMatrix(local, local.rotation - angle));
            break;
        }
        case Inherit::NoScale:
        case Inherit::NoScaleOrReflection:
            // The rotation is already in the axes, so the local matrix gets 0 and adds just scale
            // and shear.
            world = product(unscaledAxes(p, local.rotation, local.inherit == Inherit::NoScale), localMatrix(local, 0));
            break;
    }
    // Normal is left out because its parent matrix already contains the skeleton's scale, which
    // would otherwise count twice.
    if (local.inherit != Inherit::Normal) {
        world.a *= sx;
        world.b *= sx;
        world.c *= sy;
        world.d *= sy;
    }
    // Whatever the mode, the origin is the local position taken through the full parent matrix.
    world.x = position.x;
    world.y = position.y;
    bone.world = world;
}

// Runs the steps of updateBone's matrix modes backwards, using the same `inherit` mode, which it
// leaves unchanged. The parent's world transform must be final, as everything is measured against
// it.
void Skeleton::updateApplied(int index) {
    Bone& bone = _bones[index];
    BoneLocal& local = bone.applied;
    const WorldTransform& w = bone.world;
    const WorldTransform& parent = parentWorld(index);
    const Vec2 position = parent.inverseApply(w.x, w.y);
    local.x = position.x;
    local.y = position.y;
    // The linear part in the terms the bone's mode builds it from, and the rotation those terms leave out.
    WorldTransform m;
    float rotation = 0;
    if (local.inherit == Inherit::Normal) {
        m = product(inverse(parent), w);
    } else {
        const float sx = _root.a;
        const float sy = _root.d;
        m = {w.a / sx, w.b / sx, w.c / sy, w.d / sy};
        const WorldTransform p{parent.a / sx, parent.b / sx, parent.c / sy, parent.d / sy};
        switch (local.inherit) {
            // unturnedParent also writes the parent's angle to `rotation`; adding it back at the
            // end mirrors the subtraction in updateBone.
            case Inherit::NoRotationOrReflection: m = product(inverse(unturnedParent(p, rotation)), m); break;
            case Inherit::NoScale:
            case Inherit::NoScaleOrReflection: {
                // The x axis points where the parent takes the bone's own rotation.
                const WorldTransform toParent = inverse(p);
                // Takes the world x axis back into the parent's space to find the angle that
                // unscaledAxes would need: under a parent scaled by (2, 1), an axis at about 26.6
                // degrees gives 45.
                rotation = atan2Deg(toParent.c * m.a + toParent.d * m.c, toParent.a * m.a + toParent.b * m.c);
                const WorldTransform z = unscaledAxes(p, rotation, local.inherit == Inherit::NoScale);
                m = product({z.a, z.c, z.b, z.d}, m);  // The axes are orthonormal: their inverse is their transpose.
                break;
            }
            default: break;
        }
    }
    const float angle = atan2Deg(m.c, m.a);
    const float det = m.determinant();
    // A matrix shows that it is mirrored but not along which axis, so the reflection always goes
    // to scaleY. A bone with scaleX -1 comes back as rotation 180 with scaleY -1, which is the
    // same transform.
    const float reflected = det < 0 ? -1.0f : 1.0f;
    local.rotation = rotation + angle;
    local.scaleX = std::hypot(m.a, m.c);
    local.scaleY = std::hypot(m.b, m.d) * reflected;
    local.shearX = 0;
    // All skew is put in shearY, with shearX 0: axes at 30 and 130 degrees give 130 - 30 - 90 =
    // 10. A mirrored y axis is turned back before its angle is taken.
    local.shearY = wrapDegrees(atan2Deg(m.d * reflected, m.b * reflected) - angle - 90);
}

void Skeleton::updateWorldTransform() {
    _root = skeletonTransform();
    for (std::size_t i = 0; i < _bones.size(); ++i) {
        // Starting again from the pose keeps the constraint results of the last update from piling
        // up.
        _bones[i].applied = _pose.bones[i];
        // What is weighted to a bone that its skin leaves out collapses to the origin, as in the editor.
        if (_bones[i].active) {
            updateBone(static_cast<int>(i));
        } else {
            _bones[i].world = {0, 0, 0, 0, 0, 0};
        }
    }
    // Constraints start once all bones have a world transform, since a target may come later in
    // the list than the bones it steers.
    for (std::size_t i = 0; i < _constraints.size(); ++i) {
        if (_constraintActive[i]) runConstraint(_constraints[i]);
    }
}

void Skeleton::runConstraint(const Constraint& constraint) {
    // The marks describe a single run; those of an earlier constraint would make updateDescendants
    // skip or recompute the wrong bones.
    std::ranges::fill(_moved, 0);
    const std::vector<int>* bones = nullptr;
    bool worldMoved = false;  // The constraint wrote world transforms and left the bones' local values as they were.
    switch (constraint.kind) {
        case Constraint::Kind::Ik: {
            const IkConstraintData& data = _data->ik[constraint.index];
            const auto inactive = [&](int bone) { return !_bones[bone].active; };
            // Nothing has been written at this point, so the descendants need no update either. A
            // single inactive bone in the list switches off the whole IK constraint.
            if (inactive(data.target) || std::ranges::any_of(data.bones, inactive)) return;
            solveIk(*this, data, _pose.ik[constraint.index]);
            bones = &data.bones;
            break;
        }
        case Constraint::Kind::Transform: {
            const TransformConstraintData& data = _data->transforms[constraint.index];
            if (!_bones[data.target].active) return;
            applyTransformConstraint(*this, data, _pose.transforms[constraint.index]);
            bones = &data.bones;
            worldMoved = !data.local;
            break;
        }
        case Constraint::Kind::Path: {
            const PathConstraintData& data = _data->paths[constraint.index];
            // This makes its own checks and may change nothing; its bones are marked and the ones
            // below computed again all the same.
            applyPathConstraint(*this, data, _pose.paths[constraint.index], *_pathScratch);
            bones = &data.bones;
            worldMoved = true;
            break;
        }
    }
    // The local values are read back in every version, for the constraints after this one that start from them;
    // what the versions differ in is whether a bone computed again keeps them (see updateDescendants).
    for (int bone : *bones) {
        _moved[bone] = 1;
        // The order of the list does not matter: updateApplied reads world transforms, which the
        // constraint has finished writing, and changes local values only.
        if (worldMoved && _bones[bone].active) updateApplied(bone);
    }
    updateDescendants();
}

void Skeleton::updateDescendants() {
    for (std::size_t i = 0; i < _bones.size(); ++i) {
        const int parent = _data->bones[i].parent;
        // One pass reaches all depths, because a bone marked below passes the mark on to children
        // later in the list. Bones the constraint moved itself are skipped, or its result would be
        // overwritten.
        if (_moved[i] || parent < 0 || !_moved[parent] || !_bones[i].active) continue;
        // Without keepConstrained a recomputed bone returns to its posed local values and loses
        // what an earlier constraint gave it; with it, `applied` stands and only the new parent is
        // taken in.
        if (!_data->keepConstrained) _bones[i].applied = _pose.bones[i];
        updateBone(static_cast<int>(i));
        _moved[i] = 1;
    }
}

void Skeleton::worldVertices(int slot, const Attachment& attachment, std::span<float> out) const {
    const SkeletonPose::Slot& pose = _pose.slots[slot];
    const Vertices& vertices = attachment.vertices;
    // Offsets whose number does not fit this attachment are ignored, and the vertices are used as
    // they are.
    const bool deformed = pose.deform.size() == vertices.deformSize() && !pose.deform.empty();
    const float* offsets = deformed ? pose.deform.data() : nullptr;
    if (!vertices.weighted()) {
        const WorldTransform& bone = _bones[_data->slots[slot].bone].world;
        for (int i = 0; i < vertices.count; ++i) {
            float x = vertices.values[2 * i];
            float y = vertices.values[2 * i + 1];
            if (offsets) {
                x += offsets[2 * i];
                y += offsets[2 * i + 1];
            }
            const Vec2 world = bone.apply(x, y);
            out[2 * i] = world.x;
            out[2 * i + 1] = world.y;
        }
        return;
    }
    // Two cursors run side by side. `stream` reads a count and then that many bone indices for
    // each vertex, while `influence` counts triples of x, y and weight. With the bones 2, 0, 3, 1,
    // 5, the first vertex hangs on bones 0 and 3, and the second on bone 5 with the values from
    // index 6.
    std::size_t stream = 0;
    std::size_t influence = 0;
    for (int i = 0; i < vertices.count; ++i) {
        const int count = vertices.bones[stream++];
        float wx = 0;
        float wy = 0;
        for (int j = 0; j < count; ++j, ++influence) {
            const WorldTransform& bone = _bones[vertices.bones[stream++]].world;
            float x = vertices.values[3 * influence];
            float y = vertices.values[3 * influence + 1];
            const float weight = vertices.values[3 * influence + 2];
            if (offsets) {
                // Weighted offsets come per influence, not per vertex, as each influence has its
                // own position in its bone's space.
                x += offsets[2 * influence];
                y += offsets[2 * influence + 1];
            }
            const Vec2 world = bone.apply(x, y);
            // The weights are used as stored, without being normalized: x positions of 10 and 20
            // with weights 0.25 and 0.75 give 17.5.
            wx += world.x * weight;
            wy += world.y * weight;
        }
        out[2 * i] = wx;
        out[2 * i + 1] = wy;
    }
}

}  // namespace spine
