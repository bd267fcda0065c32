/*
 * Registers nodes that treat their children in a special way, the grids, Camera and Component in
 * the module passed in, and two helper functions in a separate table, cc.utils. bindContainers is
 * the entry point: it runs bindSpecialParents and bindGrids first, then adds the rest itself.
 * Overloaded C++ members are picked by spelling out their parameter types with form, since the
 * bare name of an overloaded member has no single address. Small free functions adapt calls that
 * write through pointers or take a callback.
 */
#include "engine/renderer/textures/Texture2D.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Component.h"
#include "engine/scene/NodeUtils.h"
#include "engine/scene/ParallaxNode.h"
#include "engine/scene/ProtectedNode.h"
#include "engine/scene/ScreenCapture.h"
#include "engine/scene/clipping/ClippingNode.h"
#include "engine/scene/clipping/ClippingRectangleNode.h"
#include "engine/scene/grids/Grid3D.h"
#include "engine/scene/grids/NodeGrid.h"
#include "engine/scene/grids/TiledGrid3D.h"
#include "engine/scripting/modules/scene/Bindings.h"

namespace engine::lua {
namespace {

// The four parents here are independent of each other; each derives straight from Node, so their
// order is free.
void bindSpecialParents(const Module& cc) {
    using Protected = ProtectedNode;
    // The forms of addProtectedChild take one, two or three arguments and are told apart by that
    // count; a call that fits none is reported as expecting 3. The removal flag of
    // removeProtectedChild and removeProtectedChildByTag is true when left out, so a plain removal
    // passes true, and a script has to pass false to get the other behaviour.
    Class<Protected, Node>(cc, "ProtectedNode")
        .function("create", &Protected::create)
        .overloads("addProtectedChild", reportedCount(3), form<Node*>(&Protected::addProtectedChild),
                   form<Node*, int>(&Protected::addProtectedChild),
                   form<Node*, int, int>(&Protected::addProtectedChild))
        .method("removeProtectedChild", &Protected::removeProtectedChild, nullable(1), defaults(true))
        .method("removeProtectedChildByTag", &Protected::removeProtectedChildByTag, defaults(true))
        .method("removeAllProtectedChildren", &Protected::removeAllProtectedChildren)
        .method("removeAllProtectedChildrenWithCleanup", &Protected::removeAllProtectedChildrenWithCleanup)
        .method("getProtectedChildByTag", &Protected::getProtectedChildByTag)
        .method("reorderProtectedChild", &Protected::reorderProtectedChild)
        .method("sortAllProtectedChildren", &Protected::sortAllProtectedChildren)
        .method("disableCascadeColor", &Protected::disableCascadeColor)
        .method("disableCascadeOpacity", &Protected::disableCascadeOpacity);

    // Here addChild is the form with four parameters: node, int and two vectors. It is registered
    // on this class under the same Lua name that a base may use, so a parallax child is added with
    // both vectors given.
    Class<ParallaxNode, Node>(cc, "ParallaxNode")
        .method("addChild", form<Node*, int, const Vec2&, const Vec2&>(&ParallaxNode::addChild))
        .function("create", &ParallaxNode::create)
        .method("removeAllChildrenWithCleanup", &ParallaxNode::removeAllChildrenWithCleanup);

    // An empty call and a call with a stencil go to different C++ functions. The stencil may be
    // nil in create as well as in setStencil, so create(nil) still counts as a call with one
    // argument and takes the second form.
    Class<ClippingNode, Node>(cc, "ClippingNode")
        .functionOverloads("create", form<>(&ClippingNode::create), form<Node*>(&ClippingNode::create, nullable(1)))
        .method("getStencil", &ClippingNode::getStencil)
        .method("setStencil", &ClippingNode::setStencil, nullable(1))
        .method("getAlphaThreshold", &ClippingNode::getAlphaThreshold)
        .method("setAlphaThreshold", &ClippingNode::setAlphaThreshold)
        .method("isInverted", &ClippingNode::isInverted)
        .method("setInverted", &ClippingNode::setInverted)
        .method("hasContent", &ClippingNode::hasContent);

    using Scissor = ClippingRectangleNode;
    // The region is optional at creation. A call that fits neither form is reported as expecting 1
    // argument, although 0 is accepted too.
    Class<Scissor, Node>(cc, "ClippingRectangleNode")
        .functionOverloads("create", reportedCount(1), form<>(&Scissor::create), form<const Rect&>(&Scissor::create))
        .method("getClippingRegion", &Scissor::getClippingRegion)
        .method("setClippingRegion", &Scissor::setClippingRegion)
        .method("isClippingEnabled", &Scissor::isClippingEnabled)
        .method("setClippingEnabled", &Scissor::setClippingEnabled);
}

// Starts the binding of a grid class with the create forms that the three grids share: a size
// alone, or a size, a texture and a flag. There is no form for two arguments. The Class is
// returned so that the caller can go on chaining its own methods. Grid must have both static
// create overloads, or the instantiation does not compile.
template <class Grid, class Base>
Class<Grid, Base> bindGrid(const Module& cc, const char* name) {
    return Class<Grid, Base>(cc, name).functionOverloads("create", reportedCount(3), form<const Size&>(&Grid::create),
                                                         form<const Size&, Texture2D*, bool>(&Grid::create));
}

// GridBase is registered before Grid3D and TiledGrid3D, which name it as their base. A new kind of
// grid belongs after it too.
void bindGrids(const Module& cc) {
    // initWithSize mirrors the two forms of create, with one argument or three, and the same
    // reported count. Only the argument of afterDraw may be nil in this chain.
    bindGrid<GridBase, Ref>(cc, "GridBase")
        .overloads("initWithSize", reportedCount(3), form<const Size&>(&GridBase::initWithSize),
                   form<const Size&, Texture2D*, bool>(&GridBase::initWithSize))
        .method("isActive", &GridBase::isActive)
        .method("setActive", &GridBase::setActive)
        .method("getReuseGrid", &GridBase::getReuseGrid)
        .method("setReuseGrid", &GridBase::setReuseGrid)
        .method("getGridSize", &GridBase::getGridSize)
        .method("setGridSize", &GridBase::setGridSize)
        .method("getStep", &GridBase::getStep)
        .method("setStep", &GridBase::setStep)
        .method("isTextureFlipped", &GridBase::isTextureFlipped)
        .method("setTextureFlipped", &GridBase::setTextureFlipped)
        .method("set2DProjection", &GridBase::set2DProjection)
        .method("beforeDraw", &GridBase::beforeDraw)
        .method("afterDraw", &GridBase::afterDraw, nullable(1))
        .method("beforeBlit", &GridBase::beforeBlit)
        .method("blit", &GridBase::blit)
        .method("afterBlit", &GridBase::afterBlit)
        .method("reuse", &GridBase::reuse)
        .method("calculateVertexPoints", &GridBase::calculateVertexPoints);
    bindGrid<Grid3D, GridBase>(cc, "Grid3D")
        .constructor<>()
        .method("getNeedDepthTestForBlit", &Grid3D::getNeedDepthTestForBlit)
        .method("setNeedDepthTestForBlit", &Grid3D::setNeedDepthTestForBlit);
    // Beyond create and a constructor this class adds nothing of its own; the rest reaches scripts
    // through GridBase.
    bindGrid<TiledGrid3D, GridBase>(cc, "TiledGrid3D").constructor<>();
    // NodeGrid is a node that holds a grid, not a grid itself, so it does not go through bindGrid.
    // Passing nil to setTarget or setGrid is allowed.
    Class<NodeGrid, Node>(cc, "NodeGrid")
        .function("create", &NodeGrid::create)
        .method("setTarget", &NodeGrid::setTarget, nullable(1))
        .method("getGrid", &NodeGrid::getGrid)
        .method("setGrid", &NodeGrid::setGrid, nullable(1));
}

// Turns an output parameter into a return value. The destination is taken by value, so the camera
// writes into a local copy and the script gets the result back instead of having its own vector
// changed.
Vec3 unproject(Camera& camera, const Size& viewport, const Vec3& source, Vec3 destination) {
    camera.unproject(viewport, &source, &destination);
    return destination;
}

// Gives the binder one plain signature, with the Lua function already read as a LuaHandler, which
// is then converted to the callback type that utils::captureScreen takes. The handler comes first
// so that the file name can be the optional last argument.
void captureScreen(LuaHandler handler, const std::string& fileName) {
    utils::captureScreen(handler, fileName);
}

}  // namespace

void bindContainers(const Module& cc) {
    bindSpecialParents(cc);
    bindGrids(cc);

    // The unproject entry is the free function above, not the member: its first parameter is the
    // camera the method is called on, which leaves three arguments for the script.
    Class<Camera, Node>(cc, "Camera")
        .function("create", &Camera::create)
        .function("createPerspective", &Camera::createPerspective)
        .function("createOrthographic", &Camera::createOrthographic)
        .function("getVisitingCamera", &Camera::getVisitingCamera)
        .method("getType", &Camera::getType)
        .method("getCameraFlag", &Camera::getCameraFlag)
        .method("setCameraFlag", &Camera::setCameraFlag)
        .method("getProjectionMatrix", &Camera::getProjectionMatrix)
        .method("getViewMatrix", &Camera::getViewMatrix)
        .method("getViewProjectionMatrix", &Camera::getViewProjectionMatrix)
        .method("lookAt", &Camera::lookAt)
        .method("unproject", &unproject, quiet());
    Class<Component, Ref>(cc, "Component")
        .function("create", &Component::create)
        .method("init", &Component::init)
        .method("update", &Component::update)
        .method("isEnabled", &Component::isEnabled)
        .method("setEnabled", &Component::setEnabled)
        .method("getName", &Component::getName)
        .method("setName", &Component::setName)
        .method("getOwner", &Component::getOwner)
        .method("setOwner", &Component::setOwner, nullable(1));

    // These go into a module of their own, opened on the same Lua state as cc. The lambda for
    // findChildren turns the node pointer read from Lua into the reference that the C++ function
    // takes.
    Module(cc.state(), "cc.utils", "tolua_engine_utils")
        .colonFunction("captureScreen", &captureScreen, defaults(""))
        .colonFunction("findChildren",
                       [](Node* node, const std::string& path) { return utils::findChildren(*node, path); });
}

}  // namespace engine::lua
