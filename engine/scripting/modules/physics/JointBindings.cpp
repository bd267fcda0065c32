#include "engine/physics/PhysicsJointKinds.h"
#include "engine/scripting/modules/physics/Bindings.h"

namespace engine::lua {

void bindJoints(const Module& cc) {
    using Body = PhysicsBody*;
    using Point = const Vec2&;

    Class<PhysicsJoint>(cc, "PhysicsJoint")
        .function("destroy", &PhysicsJoint::destroy)
        .method("getBodyA", &PhysicsJoint::getBodyA)
        .method("getBodyB", &PhysicsJoint::getBodyB)
        .method("getWorld", &PhysicsJoint::getWorld)
        .method("removeFormWorld", &PhysicsJoint::removeFormWorld)
        .method("getTag", &PhysicsJoint::getTag)
        .method("setTag", &PhysicsJoint::setTag)
        .method("isEnabled", &PhysicsJoint::isEnabled)
        .method("setEnable", &PhysicsJoint::setEnable)
        .method("isCollisionEnabled", &PhysicsJoint::isCollisionEnabled)
        .method("setCollisionEnable", &PhysicsJoint::setCollisionEnable)
        .method("getMaxForce", &PhysicsJoint::getMaxForce)
        .method("setMaxForce", &PhysicsJoint::setMaxForce);

    Class<PhysicsJointFixed, PhysicsJoint>(cc, "PhysicsJointFixed")
        .function("construct", &PhysicsJointFixed::construct);
    Class<PhysicsJointPin, PhysicsJoint>(cc, "PhysicsJointPin").function("construct", &PhysicsJointPin::construct);
    Class<PhysicsJointLimit, PhysicsJoint>(cc, "PhysicsJointLimit")
        .functionOverloads("construct", reportedCount(4),
                           form<Body, Body, Point, Point, float, float>(&PhysicsJointLimit::construct),
                           form<Body, Body, Point, Point>(&PhysicsJointLimit::construct))
        .method("getAnchr1", &PhysicsJointLimit::getAnchr1)
        .method("setAnchr1", &PhysicsJointLimit::setAnchr1)
        .method("getAnchr2", &PhysicsJointLimit::getAnchr2)
        .method("setAnchr2", &PhysicsJointLimit::setAnchr2)
        .method("getMin", &PhysicsJointLimit::getMin)
        .method("setMin", &PhysicsJointLimit::setMin)
        .method("getMax", &PhysicsJointLimit::getMax)
        .method("setMax", &PhysicsJointLimit::setMax);
    Class<PhysicsJointDistance, PhysicsJoint>(cc, "PhysicsJointDistance")
        .function("construct", &PhysicsJointDistance::construct)
        .method("getDistance", &PhysicsJointDistance::getDistance)
        .method("setDistance", &PhysicsJointDistance::setDistance);
    Class<PhysicsJointSpring, PhysicsJoint>(cc, "PhysicsJointSpring")
        .function("construct", &PhysicsJointSpring::construct)
        .method("getAnchr1", &PhysicsJointSpring::getAnchr1)
        .method("setAnchr1", &PhysicsJointSpring::setAnchr1)
        .method("getAnchr2", &PhysicsJointSpring::getAnchr2)
        .method("setAnchr2", &PhysicsJointSpring::setAnchr2)
        .method("getRestLength", &PhysicsJointSpring::getRestLength)
        .method("setRestLength", &PhysicsJointSpring::setRestLength)
        .method("getStiffness", &PhysicsJointSpring::getStiffness)
        .method("setStiffness", &PhysicsJointSpring::setStiffness)
        .method("getDamping", &PhysicsJointSpring::getDamping)
        .method("setDamping", &PhysicsJointSpring::setDamping);
    Class<PhysicsJointGroove, PhysicsJoint>(cc, "PhysicsJointGroove")
        .function("construct", &PhysicsJointGroove::construct)
        .method("getGrooveA", &PhysicsJointGroove::getGrooveA)
        .method("setGrooveA", &PhysicsJointGroove::setGrooveA)
        .method("getGrooveB", &PhysicsJointGroove::getGrooveB)
        .method("setGrooveB", &PhysicsJointGroove::setGrooveB)
        .method("getAnchr2", &PhysicsJointGroove::getAnchr2)
        .method("setAnchr2", &PhysicsJointGroove::setAnchr2);
    Class<PhysicsJointRotarySpring, PhysicsJoint>(cc, "PhysicsJointRotarySpring")
        .function("construct", &PhysicsJointRotarySpring::construct)
        .method("getRestAngle", &PhysicsJointRotarySpring::getRestAngle)
        .method("setRestAngle", &PhysicsJointRotarySpring::setRestAngle)
        .method("getStiffness", &PhysicsJointRotarySpring::getStiffness)
        .method("setStiffness", &PhysicsJointRotarySpring::setStiffness)
        .method("getDamping", &PhysicsJointRotarySpring::getDamping)
        .method("setDamping", &PhysicsJointRotarySpring::setDamping);
    Class<PhysicsJointRotaryLimit, PhysicsJoint>(cc, "PhysicsJointRotaryLimit")
        .functionOverloads("construct", reportedCount(4), &PhysicsJointRotaryLimit::construct,
                           [](Body a, Body b) { return PhysicsJointRotaryLimit::construct(a, b); })
        .method("getMin", &PhysicsJointRotaryLimit::getMin)
        .method("setMin", &PhysicsJointRotaryLimit::setMin)
        .method("getMax", &PhysicsJointRotaryLimit::getMax)
        .method("setMax", &PhysicsJointRotaryLimit::setMax);
    Class<PhysicsJointRatchet, PhysicsJoint>(cc, "PhysicsJointRatchet")
        .function("construct", &PhysicsJointRatchet::construct)
        .method("getAngle", &PhysicsJointRatchet::getAngle)
        .method("setAngle", &PhysicsJointRatchet::setAngle)
        .method("getPhase", &PhysicsJointRatchet::getPhase)
        .method("setPhase", &PhysicsJointRatchet::setPhase)
        .method("getRatchet", &PhysicsJointRatchet::getRatchet)
        .method("setRatchet", &PhysicsJointRatchet::setRatchet);
    Class<PhysicsJointGear, PhysicsJoint>(cc, "PhysicsJointGear")
        .function("construct", &PhysicsJointGear::construct)
        .method("getPhase", &PhysicsJointGear::getPhase)
        .method("setPhase", &PhysicsJointGear::setPhase)
        .method("getRatio", &PhysicsJointGear::getRatio)
        .method("setRatio", &PhysicsJointGear::setRatio);
    Class<PhysicsJointMotor, PhysicsJoint>(cc, "PhysicsJointMotor")
        .function("construct", &PhysicsJointMotor::construct)
        .method("getRate", &PhysicsJointMotor::getRate)
        .method("setRate", &PhysicsJointMotor::setRate);
}

}  // namespace engine::lua
