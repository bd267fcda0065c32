#include "engine/scene/Node.h"
#include "engine/scripting/modules/physics/Bindings.h"

namespace engine::lua {

void bindBody(const Module& cc) {
    using Point = const Vec2&;

    Class<PhysicsBody, Ref>(cc, "PhysicsBody")
        .functionOverloads("create", reportedCount(2), form<>(&PhysicsBody::create), form<float>(&PhysicsBody::create),
                           form<float, float>(&PhysicsBody::create))
        .function("createCircle", &PhysicsBody::createCircle, defaults(kDefaultMaterial, Vec2::ZERO))
        .function("createBox", &PhysicsBody::createBox, defaults(kDefaultMaterial, Vec2::ZERO))
        .function("createEdgeSegment", &PhysicsBody::createEdgeSegment, defaults(kDefaultMaterial, 1))
        .function("createEdgeBox", &PhysicsBody::createEdgeBox, defaults(kDefaultMaterial, 1, Vec2::ZERO))
        .method("getNode", &PhysicsBody::getNode)
        .method("getWorld", &PhysicsBody::getWorld)
        .method("removeFromWorld", &PhysicsBody::removeFromWorld)
        .method("getTag", &PhysicsBody::getTag)
        .method("setTag", &PhysicsBody::setTag)
        .method("getJoints", &PhysicsBody::getJoints, countText(bareCountText("getJoints").c_str()))
        // Shapes
        .method("addShape", &PhysicsBody::addShape, nullable(1), defaults(true))
        .overloads("removeShape", reportedCount(1), form<int, bool>(&PhysicsBody::removeShape, defaults(true)),
                   form<PhysicsShape*, bool>(&PhysicsBody::removeShape, nullable(1), defaults(true)))
        .method("removeAllShapes", &PhysicsBody::removeAllShapes, defaults(true))
        .method("getShapes", &PhysicsBody::getShapes)
        .method("getFirstShape", &PhysicsBody::getFirstShape)
        .method("getShape", &PhysicsBody::getShape)
        .method("getCategoryBitmask", &PhysicsBody::getCategoryBitmask)
        .method("setCategoryBitmask", &PhysicsBody::setCategoryBitmask)
        .method("getCollisionBitmask", &PhysicsBody::getCollisionBitmask)
        .method("setCollisionBitmask", &PhysicsBody::setCollisionBitmask)
        .method("getContactTestBitmask", &PhysicsBody::getContactTestBitmask)
        .method("setContactTestBitmask", &PhysicsBody::setContactTestBitmask)
        .method("getGroup", &PhysicsBody::getGroup)
        .method("setGroup", &PhysicsBody::setGroup)
        // Mass and switches
        .method("getMass", &PhysicsBody::getMass)
        .method("setMass", &PhysicsBody::setMass)
        .method("addMass", &PhysicsBody::addMass)
        .method("getMoment", &PhysicsBody::getMoment)
        .method("setMoment", &PhysicsBody::setMoment)
        .method("addMoment", &PhysicsBody::addMoment)
        .method("isDynamic", &PhysicsBody::isDynamic)
        .method("setDynamic", &PhysicsBody::setDynamic)
        .method("isGravityEnabled", &PhysicsBody::isGravityEnabled)
        .method("setGravityEnable", &PhysicsBody::setGravityEnable)
        .method("isRotationEnabled", &PhysicsBody::isRotationEnabled)
        .method("setRotationEnable", &PhysicsBody::setRotationEnable)
        .method("isEnabled", &PhysicsBody::isEnabled)
        .method("setEnable", &PhysicsBody::setEnable)
        .method("isResting", &PhysicsBody::isResting)
        .method("setResting", &PhysicsBody::setResting)
        // Forces and motion
        .overloads("applyForce", reportedCount(1), form<Point, Point>(&PhysicsBody::applyForce),
                   form<Point>(&PhysicsBody::applyForce))
        .overloads("applyImpulse", reportedCount(1), form<Point, Point>(&PhysicsBody::applyImpulse),
                   form<Point>(&PhysicsBody::applyImpulse))
        .method("applyTorque", &PhysicsBody::applyTorque)
        .method("resetForces", &PhysicsBody::resetForces)
        .method("getVelocityAtLocalPoint", &PhysicsBody::getVelocityAtLocalPoint)
        .method("getVelocityAtWorldPoint", &PhysicsBody::getVelocityAtWorldPoint)
        .method("getVelocity", &PhysicsBody::getVelocity)
        .method("setVelocity", &PhysicsBody::setVelocity)
        .method("getAngularVelocity", &PhysicsBody::getAngularVelocity)
        .method("setAngularVelocity", &PhysicsBody::setAngularVelocity)
        .method("getVelocityLimit", &PhysicsBody::getVelocityLimit)
        .method("setVelocityLimit", &PhysicsBody::setVelocityLimit)
        .method("getAngularVelocityLimit", &PhysicsBody::getAngularVelocityLimit)
        .method("setAngularVelocityLimit", &PhysicsBody::setAngularVelocityLimit)
        .method("getLinearDamping", &PhysicsBody::getLinearDamping)
        .method("setLinearDamping", &PhysicsBody::setLinearDamping)
        .method("getAngularDamping", &PhysicsBody::getAngularDamping)
        .method("setAngularDamping", &PhysicsBody::setAngularDamping)
        // Placement
        .method("getPosition", &PhysicsBody::getPosition)
        .method("getRotation", &PhysicsBody::getRotation)
        .method("getPositionOffset", &PhysicsBody::getPositionOffset)
        .method("setPositionOffset", &PhysicsBody::setPositionOffset)
        .method("getRotationOffset", &PhysicsBody::getRotationOffset)
        .method("setRotationOffset", &PhysicsBody::setRotationOffset)
        .method("local2World", &PhysicsBody::local2World)
        .method("world2Local", &PhysicsBody::world2Local);
}

}  // namespace engine::lua
