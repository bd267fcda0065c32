/*
 * Declares the script class Node, and Scene on top of it, by mapping the names that scripts call
 * to native members. One class object is passed by reference through a row of bind functions, so
 * they all add to the same declaration. Small adapters stand in where a native signature does not
 * suit a script, for instance where two numbers replace a struct or a script function replaces an
 * integer id. Options written beside a method or a form say which arguments may be nil, which may
 * be left out and how a wrong count is reported.
 */
#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/Touch.h"
#include "engine/main-loop/Scheduler.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/programs/GLProgram.h"
#include "engine/renderer/programs/GLProgramState.h"
#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"
#include "engine/scripting/modules/foundation/ObjectHandlers.h"
#include "engine/scripting/modules/scene/Bindings.h"

namespace engine::lua {
namespace {

using NodeClass = Class<Node, Ref>;

/// Two numbers, not a point. Older scripts pass two start values, which mean nothing.
Results getPosition(Node& node, Arguments& args) {
    // The count leaves out the node itself. Up to two arguments are let through unread; with
    // three, the call is reported as having 3 where 0 was expected.
    if (args.count() > 2) {
        args.failCount(0, "%s function in Node has wrong number of arguments: %d, was expecting %d\n");
    }
    const Vec2 position = node.getPosition();
    return args.results(position.x, position.y);
}

// The form with two plain numbers, for scripts that have no Size at hand. The native setter takes
// one Size, so the numbers are packed here.
void setContentSize(Node& node, float width, float height) {
    node.setContentSize(Size(width, height));
}

// Packs two numbers into the point that the native setter wants, as setContentSize does for a
// size.
void setAnchorPoint(Node& node, float x, float y) {
    node.setAnchorPoint(Vec2(x, y));
}

// The native overload takes a pointer, while scripts hand over a matrix. Since a reference is
// never null, a script cannot pass a null matrix through this form.
void setAdditionalTransform(Node& node, const Mat4& transform) {
    node.setAdditionalTransform(&transform);
}

// The handler itself serves as the native callback, so the search calls the script function
// without a further adapter.
void enumerateChildren(Node& node, const std::string& path, LuaHandler handler) {
    node.enumerateChildren(path, handler);
}

void scheduleScriptUpdate(Node& node, LuaHandler handler, int priority) {
    // The node takes an integer id, not a handler object. The parameter ends with this call, so
    // newHandlerId makes, from the handler's id, the one that the node is given.
    node.scheduleUpdateWithPriorityLua(newHandlerId(handler.id()), priority);
}

// Declares the methods that take a script function, together with the extra transform. The style
// set in the middle covers the methods declared after it, and the empty style at the end puts the
// default back. Moving a method across either of those calls changes how its errors read.
// Registering and unregistering use the same handler type, so that the one removes what the other
// has stored.
void bindScriptHandlers(NodeClass& node) {
    // The affine form names its parameter list because the native member is overloaded, and its
    // bare address would be ambiguous. The matrix form goes through the adapter, which turns the
    // reference into a pointer.
    node.overloads("setAdditionalTransform", form<const AffineTransform&>(&Node::setAdditionalTransform),
                   &setAdditionalTransform)
        .method("enumerateChildren", &enumerateChildren, quiet(),
                countText("enumerateChildren has wrong number of arguments: %d, was expecting %d \n"))
        .style({countText(kPlainCountText), quiet()})
        .method("registerScriptHandler", &registerHandler<HandlerType::NODE>)
        .method("unregisterScriptHandler", &unregisterHandler<HandlerType::NODE>)
        .method("scheduleUpdateWithPriorityLua", &scheduleScriptUpdate)
        .method("unscheduleUpdate", &Node::unscheduleUpdate)
        .style({});
}

// A function is called on the class and a method on a node, which is why create is declared
// differently from the rest. Positions given to nullable count from the first argument after the
// node, so setUserObject(nil) passes a null object.
void bindIdentity(NodeClass& node) {
    node.function("create", &Node::create)
        .method("getDescription", &Node::getDescription)
        .method("getTag", &Node::getTag)
        .method("setTag", &Node::setTag)
        .method("getName", &Node::getName)
        .method("setName", &Node::setName)
        .method("setUserObject", &Node::setUserObject, nullable(1));
}

// Binds position, size and anchor point. Size and anchor point can each be set with one object or
// with two numbers; the object goes straight to the native setter and the numbers go through the
// adapters above.
void bindPlacement(NodeClass& node) {
    // getPosition needs its adapter because it returns two values. For setPosition both forms are
    // native overloads, so setPosition(p) and setPosition(10, 20) reach different members without
    // one. The option runsNoScript belongs to the declaration, not to the native member, so check
    // that it still holds whenever such a member changes.
    node.method("getPosition", &getPosition)
        .overloads("setPosition", reportedCount(1), runsNoScript(), form<const Vec2&>(&Node::setPosition),
                   form<float, float>(&Node::setPosition))
        .method("getPositionX", &Node::getPositionX, runsNoScript())
        .method("setPositionX", &Node::setPositionX, runsNoScript())
        .method("getPositionY", &Node::getPositionY, runsNoScript())
        .method("setPositionY", &Node::setPositionY, runsNoScript())
        .method("getPositionZ", &Node::getPositionZ)
        .method("setPositionZ", &Node::setPositionZ)
        .method("getPosition3D", &Node::getPosition3D)
        .method("setPosition3D", &Node::setPosition3D)
        .method("getNormalizedPosition", &Node::getNormalizedPosition)
        .method("setNormalizedPosition", &Node::setNormalizedPosition)
        .method("getContentSize", &Node::getContentSize)
        .overloads("setContentSize", quiet(), &Node::setContentSize, &setContentSize)
        .method("getAnchorPoint", &Node::getAnchorPoint)
        .overloads("setAnchorPoint", quiet(), &Node::setAnchorPoint, &setAnchorPoint)
        .method("getAnchorPointInPoints", &Node::getAnchorPointInPoints)
        .method("isIgnoreAnchorPointForPosition", &Node::isIgnoreAnchorPointForPosition)
        .method("ignoreAnchorPointForPosition", &Node::ignoreAnchorPointForPosition)
        .method("getBoundingBox", &Node::getBoundingBox);
}

// Binds scale, rotation and skew. The rotation skews and the plain skews are separate native
// members, not two names for one value, so keep both pairs.
void bindScaleAndRotation(NodeClass& node) {
    // setScale(2) takes the form with one factor and setScale(2, 3) the form with one for each
    // axis. When neither fits, the error names the single count given by reportedCount, here 1,
    // although two arguments are accepted as well.
    node.method("getScale", &Node::getScale)
        .overloads("setScale", reportedCount(1), form<float>(&Node::setScale), form<float, float>(&Node::setScale))
        .method("getScaleX", &Node::getScaleX)
        .method("setScaleX", &Node::setScaleX)
        .method("getScaleY", &Node::getScaleY)
        .method("setScaleY", &Node::setScaleY)
        .method("getScaleZ", &Node::getScaleZ)
        .method("setScaleZ", &Node::setScaleZ)
        .method("getRotation", &Node::getRotation)
        .method("setRotation", &Node::setRotation)
        .method("getRotation3D", &Node::getRotation3D)
        .method("setRotation3D", &Node::setRotation3D)
        .method("getRotationSkewX", &Node::getRotationSkewX)
        .method("setRotationSkewX", &Node::setRotationSkewX)
        .method("getRotationSkewY", &Node::getRotationSkewY)
        .method("setRotationSkewY", &Node::setRotationSkewY)
        .method("getSkewX", &Node::getSkewX)
        .method("setSkewX", &Node::setSkewX)
        .method("getSkewY", &Node::getSkewY)
        .method("setSkewY", &Node::setSkewY);
}

// The matrix and the affine version of a transform have separate script names, so a script chooses
// the result type by the name it calls. Of these transforms, the matrix from node to parent is the
// one that can also be set.
void bindSpaces(NodeClass& node) {
    node.method("getNodeToParentTransform", &Node::getNodeToParentTransform)
        .method("setNodeToParentTransform", &Node::setNodeToParentTransform)
        .method("getParentToNodeTransform", &Node::getParentToNodeTransform)
        .method("getNodeToWorldTransform", &Node::getNodeToWorldTransform)
        .method("getWorldToNodeTransform", &Node::getWorldToNodeTransform)
        .method("getNodeToParentAffineTransform", &Node::getNodeToParentAffineTransform)
        .method("getParentToNodeAffineTransform", &Node::getParentToNodeAffineTransform)
        .method("getNodeToWorldAffineTransform", &Node::getNodeToWorldAffineTransform)
        .method("getWorldToNodeAffineTransform", &Node::getWorldToNodeAffineTransform)
        .method("updateTransform", &Node::updateTransform)
        .method("convertToNodeSpace", &Node::convertToNodeSpace)
        .method("convertToNodeSpaceAR", &Node::convertToNodeSpaceAR)
        .method("convertToWorldSpace", &Node::convertToWorldSpace)
        .method("convertToWorldSpaceAR", &Node::convertToWorldSpaceAR)
        .method("convertTouchToNodeSpace", &Node::convertTouchToNodeSpace)
        .method("convertTouchToNodeSpaceAR", &Node::convertTouchToNodeSpaceAR);
}

// Binds the parent and child links and the drawing order. The remove methods fill in true for a
// cleanup flag that is left out, so a script must pass false to avoid the cleanup. getChildren
// goes through a lambda, whose deduced return type is a value, so the result is made from a copy
// of the list and not from a reference into the node.
void bindTree(NodeClass& node) {
    // Two of the forms take three arguments and differ in the type of the last: addChild(n, 1, 5)
    // suits the integer form and addChild(n, 1, "hud") the string form. Removing all children
    // joins two native members under one script name, one without arguments and one with the
    // cleanup flag.
    node.overloads("addChild", reportedCount(3), form<Node*>(&Node::addChild), form<Node*, int>(&Node::addChild),
                   form<Node*, int, int>(&Node::addChild), form<Node*, int, const std::string&>(&Node::addChild))
        .method("removeChild", &Node::removeChild, defaults(true))
        .method("removeChildByTag", &Node::removeChildByTag, defaults(true))
        .method("removeChildByName", &Node::removeChildByName, defaults(true))
        .overloads("removeAllChildren", reportedCount(0), &Node::removeAllChildren, &Node::removeAllChildrenWithCleanup)
        .overloads("removeFromParent", reportedCount(0), &Node::removeFromParent, &Node::removeFromParentAndCleanup)
        .method("getChildren", [](const Node& node) { return node.getChildren(); })
        .method("getChildrenCount", &Node::getChildrenCount)
        .method("getChildByTag", &Node::getChildByTag)
        .method("getChildByName", &Node::getChildByName)
        .method("getParent", &Node::getParent)
        .method("setParent", &Node::setParent, nullable(1))
        .method("getScene", &Node::getScene)
        .method("getLocalZOrder", &Node::getLocalZOrder)
        .method("setLocalZOrder", &Node::setLocalZOrder)
        .method("getGlobalZOrder", &Node::getGlobalZOrder)
        .method("setGlobalZOrder", &Node::setGlobalZOrder)
        .method("getOrderOfArrival", &Node::getOrderOfArrival)
        .method("setOrderOfArrival", &Node::setOrderOfArrival)
        .method("reorderChild", &Node::reorderChild)
        .method("sortAllChildren", &Node::sortAllChildren);
}

// Binds visibility, shaders, colour and opacity. The shader setters accept nil, which reaches the
// node as a null pointer. A call of setCameraMask with the mask alone gets true for the parameter
// after it.
void bindLook(NodeClass& node) {
    // visit and draw each have a form without arguments and one with all three; one or two
    // arguments fit neither.
    node.method("isVisible", &Node::isVisible)
        .method("setVisible", &Node::setVisible)
        .method("getCameraMask", &Node::getCameraMask)
        .method("setCameraMask", &Node::setCameraMask, defaults(true))
        .overloads("visit", reportedCount(3), form<>(&Node::visit),
                   form<Renderer*, const Mat4&, uint32_t>(&Node::visit))
        .overloads("draw", reportedCount(3), form<>(&Node::draw), form<Renderer*, const Mat4&, uint32_t>(&Node::draw))
        .method("getGLProgram", &Node::getGLProgram)
        .method("setGLProgram", &Node::setGLProgram, nullable(1))
        .method("getGLProgramState", &Node::getGLProgramState)
        .method("setGLProgramState", &Node::setGLProgramState, nullable(1))
        .method("getColor", &Node::getColor)
        .method("setColor", &Node::setColor)
        .method("getDisplayedColor", &Node::getDisplayedColor)
        .method("updateDisplayedColor", &Node::updateDisplayedColor)
        .method("isCascadeColorEnabled", &Node::isCascadeColorEnabled)
        .method("setCascadeColorEnabled", &Node::setCascadeColorEnabled)
        .method("getOpacity", &Node::getOpacity)
        .method("setOpacity", &Node::setOpacity)
        .method("getDisplayedOpacity", &Node::getDisplayedOpacity)
        .method("updateDisplayedOpacity", &Node::updateDisplayedOpacity)
        .method("isCascadeOpacityEnabled", &Node::isCascadeOpacityEnabled)
        .method("setCascadeOpacityEnabled", &Node::setCascadeOpacityEnabled)
        .method("isOpacityModifyRGB", &Node::isOpacityModifyRGB)
        .method("setOpacityModifyRGB", &Node::setOpacityModifyRGB);
}

// Binds the running state, actions, scheduling and components. Some names start with a small
// letter after "set"; they follow the native spelling and are what scripts call, so they must
// stay. The lambda for isScheduled fixes its argument to a string key.
void bindActivity(NodeClass& node) {
    // stopAction accepts nil while runAction does not. For removeComponent the nullable option
    // sits inside the pointer form, as it concerns that form's argument and not the string one.
    node.method("isRunning", &Node::isRunning)
        .method("pause", &Node::pause)
        .method("resume", &Node::resume)
        .method("cleanup", &Node::cleanup)
        .method("update", &Node::update)
        .method("setOnEnterCallback", &Node::setOnEnterCallback)
        .method("setonEnterTransitionDidFinishCallback", &Node::setonEnterTransitionDidFinishCallback)
        .method("setonExitTransitionDidStartCallback", &Node::setonExitTransitionDidStartCallback)
        .method("setOnExitCallback", &Node::setOnExitCallback)
        .method("runAction", &Node::runAction)
        .method("stopAction", &Node::stopAction, nullable(1))
        .method("stopActionByTag", &Node::stopActionByTag)
        .method("stopAllActionsByTag", &Node::stopAllActionsByTag)
        .method("stopAllActions", &Node::stopAllActions)
        .method("getActionByTag", &Node::getActionByTag)
        .method("getNumberOfRunningActions", &Node::getNumberOfRunningActions)
        .method("isScheduled", [](const Node& node, const std::string& key) { return node.isScheduled(key); })
        .method("getScheduler", &Node::getScheduler)
        .method("setScheduler", &Node::setScheduler)
        .method("getActionManager", &Node::getActionManager)
        .method("setActionManager", &Node::setActionManager)
        .method("getEventDispatcher", &Node::getEventDispatcher)
        .method("setEventDispatcher", &Node::setEventDispatcher)
        .method("getComponent", &Node::getComponent)
        .method("addComponent", &Node::addComponent)
        .overloads("removeComponent", reportedCount(1), form<Component*>(&Node::removeComponent, nullable(1)),
                   form<const std::string&>(&Node::removeComponent))
        .method("removeAllComponents", &Node::removeAllComponents);
}

}  // namespace

void bindNodes(const Module& cc) {
    // A named object, because the bind functions below all take it by reference.
    NodeClass node(cc, "Node");
    bindIdentity(node);
    bindPlacement(node);
    bindScaleAndRotation(node);
    bindSpaces(node);
    bindTree(node);
    bindLook(node);
    bindActivity(node);
    // Comes last and ends by resetting the style, so the other groups are declared without its
    // special count text.
    bindScriptHandlers(node);

    // Scene names Node as its base, so Node is declared first and only what Scene adds is listed
    // here.
    Class<Scene, Node>(cc, "Scene")
        .function("create", &Scene::create)
        .function("createWithSize", &Scene::createWithSize)
        .method("render", &Scene::render);
}

}  // namespace engine::lua
