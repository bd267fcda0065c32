/*
 * Exposes the DragonBones skeleton library to Lua as the module db, from the factories that load
 * data and build armatures to the scene node that shows one and the clock that drives them.
 * registerDragonBones sets the module's style and then runs the declare functions, with the base
 * classes of this module ahead of those derived from them. Events travel the other way: a native
 * handler made by relayTo packs an event into a Lua table and calls the script function with it.
 * An armature and its node share their event methods through armatureOf, which finds the armature
 * behind either.
 */
#include "engine/scripting/modules/skeletons/DragonBonesModule.h"

#include <stdexcept>

#include "engine/scripting/binding/Binding.h"
#include "engine/skeletons/dragon-bones/Factory.h"

// Every object but the node travels as a `shared_ptr`, so scripts and owners never free one under each other.
namespace engine::lua {
namespace {

using namespace dragonBones;
using dragonBones::Animation;
using std::shared_ptr;
using Name = const std::string&;

/// Scripts can only pass a handle on, never change what is behind it.
template <class T>
shared_ptr<T> handle(const shared_ptr<const T>& data) {
    // The cast shares ownership with the original pointer, so a handle held by a script keeps the
    // data alive. The const is dropped because the script classes are declared for the types
    // without it. An empty pointer stays empty.
    return std::const_pointer_cast<T>(data);
}

// These classes have no methods. Declaring them gives the types a script name, so that their
// pointers can be results and arguments: the data from getSlotData, for example, can go into the
// constructor of DBCCSlot.
void declareHandles(const Module& db) {
    // The plain names are the short names of the studio's classes.
    Class<Bone>(db, "BoneHandle");
    Class<AnimationData>(db, "AnimationDataHandle");
    Class<ArmatureData>(db, "ArmatureDataHandle");
    Class<SlotData>(db, "SlotDataHandle");
    Class<DragonBonesData>(db, "DragonBonesDataHandle");
    Class<ITextureAtlas>(db, "TextureAtlasHandle");
    Class<IEventDispatcher>(db, "EventDispatcherHandle");
}

// Slot must be declared before DBCCSlot, which names it as its base.
void declareSlots(const Module& db) {
    // A child armature may be nil, and the flag after it is true when left out. getSlotData goes
    // through handle because the native result points to const data.
    Class<Slot>(db, "Slot")
        .method("getZOrder", &Slot::getZOrder)
        .method("setZOrder", &Slot::setZOrder)
        .method("getChildArmature", &Slot::getChildArmature)
        .method("setChildArmature", &Slot::setChildArmature, nullable(1), defaults(true))
        .method("getDisplay", &Slot::getDisplay)
        .method(
            "setDisplay", [](Slot&, Unconvertible, int, bool) {}, defaults(0, true))
        .method("isShowDisplay", &Slot::isShowDisplay)
        .method("getDisplayIndex", &Slot::getDisplayIndex)
        .method("getSlotData", [](Slot& slot) { return handle(slot.getSlotData()); });
    // getCCChildArmature and getCCDisplay are second names for members that Slot already offers,
    // so a change to either member shows under both names.
    Class<DBCCSlot, Slot>(db, "DBCCSlot")
        .constructor<shared_ptr<SlotData>>(nullable(1))
        .method("getGlobalPosition", &Slot::getGlobalPosition)
        .method("getCCChildArmature", &Slot::getChildArmature)
        .method("getCCDisplay", &Slot::getDisplay)
        .method("setDisplayImage", &Slot::setDisplayImage, nullable(1), defaults(true));
}

// The short form for scripts, with the data name as second argument. That name lands in the fourth
// native place; the second native place is the skin, so buildArmature("hero", "main") does not
// choose a skin called main.
shared_ptr<DBCCArmature> buildFrom(BaseFactory& factory, Name armature, Name data) {
    return factory.buildArmature(armature, "", "", data, "");
}

// The factory's result goes straight into a node. The node is returned as a plain pointer, while
// the armature comes as a shared one.
DBCCArmatureNode* buildNode(DBCCFactory& factory, Name armature, Name skin, Name animation, Name data, Name atlas) {
    return DBCCArmatureNode::create(factory.buildArmature(armature, skin, animation, data, atlas));
}

// Takes the same two names as buildFrom, and goes through buildNode so that the armature is put
// into a node in one place only.
DBCCArmatureNode* buildNodeFrom(DBCCFactory& factory, Name armature, Name data) {
    return buildNode(factory, armature, "", "", data, "");
}

void declareFactories(const Module& db) {
    // buildArmature takes one or two names through buildFrom, or all five through the native
    // member; three or four fit neither form, and the error speaks of five. Defaults fill the last
    // parameters, so the pair given for getTextureDisplay stands for its second and third
    // arguments, the third of which may also be nil.
    Class<BaseFactory>(db, "BaseFactory")
        .overloads("buildArmature", reportedCount(5), formOf(&buildFrom, defaults("")),
                   formOf(&BaseFactory::buildArmature))
        .method("addDragonBonesData", &BaseFactory::addDragonBonesData, nullable(1), defaults(""))
        .method("getDragonBonesData", &BaseFactory::getDragonBonesData)
        .method("removeDragonBonesData", &BaseFactory::removeDragonBonesData, defaults(true))
        .method("addTextureAtlas", &BaseFactory::addTextureAtlas, nullable(1), defaults(""))
        .method("getTextureAtlas", &BaseFactory::getTextureAtlas)
        .method("removeTextureAtlas", &BaseFactory::removeTextureAtlas, defaults(true))
        .method("getTextureDisplay", &BaseFactory::getTextureDisplay, nullable(3), defaults("", nullptr))
        .method("dispose", &BaseFactory::dispose, defaults(true));
    // A script can construct a factory of its own or use the one from getInstance.
    // buildArmatureNode accepts the same counts as buildArmature: one, two or five.
    Class<DBCCFactory, BaseFactory>(db, "DBCCFactory")
        .constructor<>()
        .function("getInstance", &DBCCFactory::getInstance)
        .function("destroyInstance", &DBCCFactory::destroyInstance)
        .overloads("buildArmatureNode", reportedCount(5), formOf(&buildNodeFrom, defaults("")), formOf(&buildNode))
        .method("hasDragonBones", &DBCCFactory::hasDragonBones, defaults("", ""))
        .method("loadDragonBonesData", &DBCCFactory::loadDragonBonesData, defaults(""))
        .method("loadTextureAtlas", &DBCCFactory::loadTextureAtlas, defaults(""))
        .method("refreshTextureAtlasTexture", &DBCCFactory::refreshTextureAtlasTexture)
        .method("refreshAllTextureAtlasTexture", &DBCCFactory::refreshAllTextureAtlasTexture);
}

/// The method, answering the state so that calls can be chained.
template <class... Parameters>
auto chained(void (AnimationState::*method)(Parameters...)) {
    // The parameter types are taken from the member itself, so the lambda has the same argument
    // list as the native method, and defaults given beside it fill the same places.
    return [method](AnimationState& state, Parameters... values) {
        (state.*method)(values...);
        // Needs a state that is already owned by a shared_ptr; the standard library throws
        // bad_weak_ptr otherwise. The result shares that ownership, so a script can write
        // state:setTimeScale(2):play() and keep what comes back.
        return state.shared_from_this();
    };
}

// Declares the state of one running animation and the player that starts such states.
void declareAnimation(const Module& db) {
    using State = AnimationState;
    // Methods that change the state go through chained and return it, while getters are bound
    // directly and return their value. A new method that changes the state should follow the first
    // pattern, or chains in scripts break at it. getClip needs handle, as its native result is
    // const.
    Class<State>(db, "AnimationState")
        .constructor<>()
        .method("play", chained(&State::play))
        .method("stop", chained(&State::stop))
        .method("fadeOut", chained(&State::fadeOut))
        .method("setCurrentTime", chained(&State::setCurrentTime))
        .method("setTimeScale", chained(&State::setTimeScale))
        .method("setAdditiveBlending", chained(&State::setAdditiveBlending))
        .method("setPlayTimes", chained(&State::setPlayTimes))
        .method("setAutoFadeOut", chained(&State::setAutoFadeOut), defaults(-1))
        .method("setFrameTween", chained(&State::setFrameTween))
        .method("setWeight", chained(&State::setWeight))
        .method("addMixingTransform", chained(&State::addMixingTransform), defaults(true))
        .method("removeMixingTransform", chained(&State::removeMixingTransform), defaults(true))
        .method("removeAllMixingTransform", chained(&State::removeAllMixingTransform))
        .method("getMixingTransform", &State::getMixingTransform)
        .method("getClip", [](State& state) { return handle(state.getClip()); })
        .method("getGroup", &State::getGroup)
        .method("getLayer", &State::getLayer)
        .method("getPlayTimes", &State::getPlayTimes)
        .method("getCurrentPlayTimes", &State::getCurrentPlayTimes)
        .method("getCurrentTime", &State::getCurrentTime)
        .method("getTotalTime", &State::getTotalTime)
        .method("getTimeScale", &State::getTimeScale)
        .method("getCurrentWeight", &State::getCurrentWeight)
        .method("getIsComplete", &State::getIsComplete)
        .method("getIsPlaying", &State::getIsPlaying);
    using enum Animation::FadeOutMode;
    // The defaults cover the last parameters, so a script may leave out up to eight arguments of
    // gotoAndPlay and up to six of gotoAndStop. The two lists are not alike: the fade-out mode is
    // SameLayer when playing and All when stopping, so neither list can be copied to the other.
    Class<Animation>(db, "Animation")
        .constructor<>()
        .method("gotoAndPlay", &Animation::gotoAndPlay, defaults(-1, -1, -1, 0, "", SameLayer, true, true))
        .method("gotoAndStop", &Animation::gotoAndStop, defaults(-1, 0, -1, 0, "", All))
        .method("play", &Animation::play)
        .method("stop", &Animation::stop)
        .method("clear", &Animation::clear)
        .method("dispose", &Animation::dispose)
        .method("advanceTime", &Animation::advanceTime)
        .method("hasAnimation", &Animation::hasAnimation)
        .method("getAnimationList", &Animation::getAnimationList)
        .method("getState", &Animation::getState, defaults(0))
        .method("getLastAnimationState", &Animation::getLastAnimationState)
        .method("getIsComplete", &Animation::getIsComplete)
        .method("getIsPlaying", &Animation::getIsPlaying)
        .method("getTimeScale", &Animation::getTimeScale)
        .method("setTimeScale", &Animation::setTimeScale);
}

// Builds a new table for the event. The keys armatureNode and boneName are set only in some cases,
// so a script must expect nil for them. The event must carry an armature and an animation state,
// since both are read whatever its type.
void pushDragonBonesEventTable(lua_State* L, const EventData& event) {
    const Table table = Table::create(L);
    // The event holds the base type, and only a DBCCArmature can have a node. For another kind the
    // cast gives null and the key is left out.
    const auto* armature = dynamic_cast<DBCCArmature*>(event.armature);
    if (armature && armature->getArmatureNode()) table.set("armatureNode", armature->getArmatureNode());
    // The armature goes in as a shared pointer, so a script that keeps the table keeps the
    // armature alive. An event without a frame gets an empty label. isLastAnimation compares the
    // states themselves, not their names, so two states of the same animation are told apart.
    table.set("armature", event.armature->shared_from_this())
        .set("frameLabel", event.frame ? event.frame->label.c_str() : "")
        .set("type", event.type)
        .set("animationName", event.animationState->getName())
        .set("isLastAnimation", event.animationState == event.armature->getAnimation()->getLastAnimationState());
    // Here the frame is read without a test, so a bone frame event must come with one.
    if (event.type == EventData::Type::BoneFrame) table.set("boneName", event.frame->bone);
}

DBCCArmature::Handler relayTo(LuaHandler handler) {
    // The handler is captured by value, because the native side calls this lambda after the
    // registering call has returned.
    return [handler](const EventData& event) {
        // The inner lambda holds the event by reference, so it must run before this call ends and
        // must not be stored.
        handler(Pushed{[&](lua_State* L) { pushDragonBonesEventTable(L, event); }});
    };
}

// Returns its argument, so that addArmatureMethods can write armatureOf(self) for both types and
// leave the choice to overload resolution.
DBCCArmature& armatureOf(DBCCArmature& armature) {
    return armature;
}

// A node can exist without an armature, as its constructor takes no arguments and create accepts
// nil. The exception is raised before the null pointer would be dereferenced.
DBCCArmature& armatureOf(DBCCArmatureNode& node) {
    if (!node.getArmature()) throw std::runtime_error("db.DBCCArmatureNode has no armature");
    return *node.getArmature();
}

/// What an armature and its node both answer.
template <class T, class Base>
void addArmatureMethods(Class<T, Base>& type) {
    // The armature is looked up when a method is called, not when it is declared. Handlers are
    // therefore registered on the armature that the node has at that moment, not on the node.
    type.method("registerFrameEventHandler",
                [](T& self, RequiredHandler handler) { armatureOf(self).registerFrameEventHandler(relayTo(handler)); })
        .method(
            "registerAnimationEventHandler",
            [](T& self, RequiredHandler handler) { armatureOf(self).registerAnimationEventHandler(relayTo(handler)); })
        .method("unregisterFrameEventHandler", [](T& self) { armatureOf(self).unregisterFrameEventHandler(); })
        .method("unregisterAnimationEventHandler", [](T& self) { armatureOf(self).unregisterAnimationEventHandler(); })
        .method("getCCEventDispatcher", [](T& self) { return armatureOf(self).getCCEventDispatcher(); })
        .method("getCCDisplay", [](T& self) { return armatureOf(self).getDisplay(); })
        .method("getCCSlot", [](T& self, Name name) { return armatureOf(self).getSlot(name); });
}

// Removes a slot by its name and returns it to the script.
shared_ptr<Slot> removeNamedSlot(Armature& armature, Name name) {
    // The slot is fetched before the removal, and this shared pointer keeps it alive once the
    // armature has let go of it.
    const auto slot = armature.getSlot(name);
    armature.removeSlot(slot);
    return slot;
}

shared_ptr<Bone> removeNamedBone(Armature& armature, Name name) {
    // As with slots, the pointer has to be taken while the armature can still find the bone by its
    // name.
    const auto bone = armature.getBone(name);
    armature.removeBone(bone);
    return bone;
}

// Armature derives from IAnimatable and gets advanceTime from there, so it is not listed here.
void declareArmature(const Module& db) {
    // removeBone and removeSlot accept a name or the object itself; the name form returns what was
    // removed, so a script can add it again elsewhere. invalidUpdate accepts a bone name but
    // updates the whole pose, so invalidUpdate("arm") does the same as invalidUpdate().
    Class<Armature, IAnimatable>(db, "Armature")
        .method("getAnimation", &Armature::getAnimation)
        .method("getArmatureData", [](Armature& armature) { return handle(armature.getArmatureData()); })
        .method("getEventDispatcher", &Armature::getEventDispatcher)
        .method("getDisplay", &Armature::getDisplay)
        .method("getBone", &Armature::getBone)
        .overloads("addBone", reportedCount(1), formOf(&Armature::addBone, nullable(1), defaults("")))
        .overloads("removeBone", reportedCount(1), formOf(&removeNamedBone), formOf(&Armature::removeBone))
        .method("getSlot", &Armature::getSlot)
        .method("addSlot", &Armature::addSlot)
        .overloads("removeSlot", reportedCount(1), formOf(&removeNamedSlot), formOf(&Armature::removeSlot))
        .method("replaceSlot", &Armature::replaceSlot)
        .method("sortSlotsByZOrder", &Armature::sortSlotsByZOrder)
        .method("getSlotByDisplay", [](Armature&, Unconvertible) {})
        .method("getBoneByDisplay", [](Armature&, Unconvertible) {})
        .method("isInheritAnimation", &Armature::isInheritAnimation)
        .method("setInheritAnimation", &Armature::setInheritAnimation)
        .overloads("invalidUpdate", reportedCount(0),
                   formOf([](Armature& armature, Name) { armature.updatePose(); }, defaults("")))
        .method("dispose", &Armature::dispose);
    // Named, unlike the class above, because addArmatureMethods takes it by reference after the
    // chain. All four constructor arguments may be nil.
    Class<DBCCArmature, Armature> armature(db, "DBCCArmature");
    armature
        .constructor<shared_ptr<ArmatureData>, shared_ptr<Animation>, shared_ptr<IEventDispatcher>, Node*>(
            nullable(1, 2, 3, 4))
        .method("getCCBoundingBox", &Armature::getBoundingBox)
        .method("getArmatureNode", &DBCCArmature::getArmatureNode)
        .method("setArmatureNode", &DBCCArmature::setArmatureNode, nullable(1));
    addArmatureMethods(armature);
}

void declareNodeAndClock(const Module& db) {
    // The base Node is declared by bindNodes in the module cc. getArmature is bound directly and
    // does not raise, so a script can use it to test for an armature before it calls the methods
    // that go through armatureOf.
    Class<DBCCArmatureNode, Node> node(db, "DBCCArmatureNode");
    node.constructor<>()
        .function("create", &DBCCArmatureNode::create, nullable(1))
        .function("createWithWorldClock", &DBCCArmatureNode::createWithWorldClock, nullable(1, 2))
        .method("initWithDBCCArmature", &DBCCArmatureNode::initWithDBCCArmature, nullable(1, 2))
        .method("getArmature", &DBCCArmatureNode::getArmature)
        .method("getAnimation", [](DBCCArmatureNode& self) { return armatureOf(self).getAnimation(); })
        .method("getInnerBoundingBox", [](DBCCArmatureNode& self) { return armatureOf(self).getBoundingBox(); })
        .method("advanceTime", [](DBCCArmatureNode& self, float seconds) {
            armatureOf(self);  // Raises when there is none.
            self.advanceTime(seconds);
        });
    addArmatureMethods(node);
    // Both constructor arguments may be left out: WorldClock() means WorldClock(-1, 1), and
    // WorldClock(5) means WorldClock(5, 1). advanceTime comes from the base IAnimatable.
    Class<WorldClock, IAnimatable>(db, "WorldClock")
        .constructor<float, float>(defaults(-1, 1))
        .function("getInstance", &WorldClock::getInstance)
        .method("play", &WorldClock::play)
        .method("stop", &WorldClock::stop)
        .method("getTime", &WorldClock::getTime)
        .method("getTimeScale", &WorldClock::getTimeScale)
        .method("setTimeScale", &WorldClock::setTimeScale)
        .method("dispose", &WorldClock::dispose);
}

}  // namespace

void registerDragonBones(lua_State* L) {
    Module db(L, "db", "lua_dragonbones");
    // Set before the first class is declared, so that the style is in place for all of them.
    db.familyStyle({nilIsNull()});
    declareHandles(db);
    // Must come before declareArmature and declareNodeAndClock, whose classes name it as their
    // base.
    Class<IAnimatable>(db, "IAnimatable").method("advanceTime", &IAnimatable::advanceTime);
    declareSlots(db);
    declareFactories(db);
    declareAnimation(db);
    declareArmature(db);
    declareNodeAndClock(db);
}

}  // namespace engine::lua
