/*
 * Gives scripts the 3D sprites with their meshes, skeletons and animations, and the billboards.
 * The base classes `Node`, `Sprite` and `ActionInterval` are not declared here and must be
 * registered earlier. Where a C++ method is overloaded, `form` names the parameter types that pick
 * one overload, and the forms are offered to scripts under one name.
 */
#include "engine/3d/BillBoard.h"
#include "engine/3d/Sprite3D.h"
#include "engine/3d/animation/Animate3D.h"
#include "engine/renderer/textures/Texture2D.h"
#include "engine/scripting/modules/3d/Bindings.h"

namespace engine::lua {
namespace {

using Path = const std::string&;

void bindAnimation(const Module& cc) {
    // Scripts only hand bones on.
    Class<Bone3D, Ref>(cc, "Bone3D");

    // Bones have no methods of their own, so questions about them go through the skeleton: a
    // script finds a bone by name and passes it to `getBoneIndex` to learn its place.
    Class<Skeleton3D, Ref>(cc, "Skeleton3D")
        .method("getBoneCount", &Skeleton3D::getBoneCount)
        .method("getBoneByIndex", &Skeleton3D::getBoneByIndex)
        .method("getBoneByName", &Skeleton3D::getBoneByName)
        .method("getBoneIndex", &Skeleton3D::getBoneIndex, nullable(1))
        .method("getRootCount", &Skeleton3D::getRootCount)
        .method("getRootBone", &Skeleton3D::getRootBone)
        .method("updateBoneMatrix", &Skeleton3D::updateBoneMatrix);

    Class<Animation3D, Ref>(cc, "Animation3D")
        .function("create", &Animation3D::create, defaults(""))
        .method("getDuration", &Animation3D::getDuration);

    // `create` takes an animation alone or with two numbers. In `createWithFrames` the last
    // argument may be left out, and 30 takes its place.
    Class<Animate3D, ActionInterval>(cc, "Animate3D")
        .functionOverloads("create", reportedCount(1), form<Animation3D*>(&Animate3D::create),
                           form<Animation3D*, float, float>(&Animate3D::create))
        .function("createWithFrames", &Animate3D::createWithFrames, defaults(30))
        .function("getTransitionTime", &Animate3D::getTransitionTime)
        .method("getSpeed", &Animate3D::getSpeed)
        .method("setSpeed", &Animate3D::setSpeed)
        .method("getWeight", &Animate3D::getWeight)
        .method("setWeight", &Animate3D::setWeight);
}

void bindSprites(const Module& cc) {
    // Both forms of `setTexture` take one argument, so its type, texture or file name, has to tell
    // them apart. Meshes have no `create` here; scripts get them from a sprite.
    Class<Mesh, Ref>(cc, "Mesh")
        .overloads("setTexture", reportedCount(1), form<Texture2D*>(&Mesh::setTexture, nullable(1)),
                   form<Path>(&Mesh::setTexture))
        .method("getTexture", &Mesh::getTexture)
        .method("getName", &Mesh::getName)
        .method("getBlendFunc", &Mesh::getBlendFunc)
        // Always raises: scripts set the blend function through the sprite.
        .method("setBlendFunc", [](Mesh&, Unconvertible) {})
        .method("isVisible", &Mesh::isVisible)
        .method("setVisible", &Mesh::setVisible);

    Class<AttachNode, Node>(cc, "AttachNode").function("create", &AttachNode::create);

    // The forms of `create` differ in the number of paths, those of `setTexture` in the type of
    // their one argument. `getAABB` answers a copy of the box, so what a script does to it does
    // not reach the sprite.
    Class<Sprite3D, Node>(cc, "Sprite3D")
        .functionOverloads("create", reportedCount(1), form<Path>(&Sprite3D::create),
                           form<Path, Path>(&Sprite3D::create))
        .overloads("setTexture", reportedCount(1), form<Texture2D*>(&Sprite3D::setTexture, nullable(1)),
                   form<Path>(&Sprite3D::setTexture))
        .method("getMesh", &Sprite3D::getMesh)
        .method("getMeshCount", &Sprite3D::getMeshCount)
        .method("getMeshByIndex", &Sprite3D::getMeshByIndex)
        .method("getMeshByName", &Sprite3D::getMeshByName)
        .method("getSkeleton", &Sprite3D::getSkeleton)
        .method("getAttachNode", &Sprite3D::getAttachNode)
        .method("removeAttachNode", &Sprite3D::removeAttachNode)
        .method("removeAllAttachNode", &Sprite3D::removeAllAttachNode)
        .method("setCullFace", &Sprite3D::setCullFace)
        .method("setCullFaceEnabled", &Sprite3D::setCullFaceEnabled)
        .method("getLightMask", &Sprite3D::getLightMask)
        .method("setLightMask", &Sprite3D::setLightMask)
        .method("getBlendFunc", &Sprite3D::getBlendFunc)
        .method(
            "setBlendFunc",
            [](Sprite3D& sprite, GLenum src, GLenum dst) {
                // Scripts pass two numbers, source first, while C++ takes them as one structure.
                sprite.setBlendFunc({src, dst});
            },
            quiet())
        .method("getAABB", [](Sprite3D& sprite) { return std::make_shared<AABB>(sprite.getAABB()); });
}

// With one file name, `create` uses the second form and faces the view point. With two arguments
// the type of the second decides: a mode belongs to the second form, a rectangle to the third,
// which then fills in the mode.
void bindBillBoard(const Module& cc) {
    using Mode = BillBoard::Mode;
    // A lone number is taken for a file name, so the form with a mode alone is never reached.
    Class<BillBoard, Sprite>(cc, "BillBoard")
        .functionOverloads(
            "create", reportedCount(2), [] { return BillBoard::create(); },
            form<Path, Mode>(&BillBoard::create, defaults(Mode::FacesViewPoint)),
            form<Path, const Rect&, Mode>(&BillBoard::create, defaults(Mode::FacesViewPoint)))
        .function("createWithTexture", &BillBoard::createWithTexture, defaults(Mode::FacesViewPoint))
        .method("getMode", &BillBoard::getMode)
        .method("setMode", &BillBoard::setMode);
}

}  // namespace

void bindModels(const Module& cc) {
    bindAnimation(cc);
    bindSprites(cc);
    bindBillBoard(cc);
}

}  // namespace engine::lua
