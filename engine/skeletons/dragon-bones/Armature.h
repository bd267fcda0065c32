#pragma once

#include <unordered_map>

#include "engine/events/EventDispatcher.h"
#include "engine/foundation/WeakRef.h"
#include "engine/skeletons/dragon-bones/Animation.h"
#include "engine/skeletons/dragon-bones/Slot.h"

namespace dragonBones {

class DBCCArmatureNode;

class IAnimatable {
public:
    virtual ~IAnimatable() = default;
    virtual void advanceTime(float seconds) = 0;
};

/// Where an armature's events go.
struct IEventDispatcher {
    IEventDispatcher();

    engine::RefPtr<engine::EventDispatcher> dispatcher;
};

/// Bones, the slots on them and the animation that moves them. It always lives in a `shared_ptr`.
class Armature : public IAnimatable, public std::enable_shared_from_this<Armature> {
public:
    /// Makes its own animation, dispatcher and display where it is given none.
    Armature(std::shared_ptr<const ArmatureData> data, std::shared_ptr<Animation> animation,
             std::shared_ptr<IEventDispatcher> events, engine::Node* display);
    ~Armature() override;

    std::shared_ptr<const ArmatureData> getArmatureData() const { return _data; }
    std::shared_ptr<Animation> getAnimation() const { return _animation; }
    std::shared_ptr<IEventDispatcher> getEventDispatcher() const { return _events; }
    engine::EventDispatcher* getCCEventDispatcher() const { return _events->dispatcher; }
    engine::Node* getDisplay() const { return _display; }
    /// Around what the slots show, in armature space.
    engine::Rect getBoundingBox() const;
    /// Whether, as a child, it plays the animations that its parent starts.
    bool isInheritAnimation() const { return _inheritAnimation; }
    void setInheritAnimation(bool inherit) { _inheritAnimation = inherit; }

    std::shared_ptr<Bone> getBone(const std::string& name) const;
    /// An empty parent name makes a root. Nothing happens for an unknown parent, or one below the bone.
    void addBone(std::shared_ptr<Bone> bone, const std::string& parentName = "");
    /// Also removes the bones below it, and the slots of them all.
    void removeBone(std::shared_ptr<Bone> bone);
    std::shared_ptr<Slot> getSlot(const std::string& name) const;
    void addSlot(std::shared_ptr<Slot> slot, const std::string& boneName);
    void removeSlot(std::shared_ptr<Slot> slot);
    void replaceSlot(const std::string& boneName, const std::string& oldSlotName, std::shared_ptr<Slot> slot);
    void sortSlotsByZOrder();

    /// Listeners run last, and may do anything to the armature.
    void advanceTime(float seconds) override;
    /// Brings bones and slots up to date without advancing.
    void updatePose();

    /// Empties the armature and cuts scripts loose from it.
    void dispose();
    bool isDisposed() const { return _disposed; }

private:
    friend class Slot;

    bool contains(const Slot* slot) const;
    void indexBones();
    void poseBone(Bone& bone);
    void playInChildren(const std::string& name);
    /// Plays the animation that a key names, in this armature or in the child armatures on the key's bone.
    void act(const FrameEvent& action);

    std::shared_ptr<const ArmatureData> _data;
    std::shared_ptr<Animation> _animation;
    std::shared_ptr<IEventDispatcher> _events;
    engine::RefPtr<engine::Node> _display;
    std::vector<std::shared_ptr<Bone>> _bones;                          ///< Parents first.
    std::unordered_map<std::string, std::shared_ptr<Bone>> _boneNames;  ///< The first of each name in `_bones`.
    std::vector<std::shared_ptr<Slot>> _slots;
    ColorTransform _outerColor;                     ///< Of the slot that shows the armature, if any.
    BlendMode _outerBlendMode = BlendMode::Normal;  ///< That slot's, for the slots of this one that blend normally.
    unsigned _slotsAdded = 0;
    bool _slotsUnsorted = false;
    bool _inheritAnimation = true;
    bool _advancing = false;
    bool _startingChildren = false;
    mutable bool _measuring = false;
    bool _disposed = false;
};

/// An armature with a node and with a handler for each of two kinds of event.
class DBCCArmature : public Armature {
public:
    using Handler = std::function<void(const EventData&)>;

    using Armature::Armature;

    DBCCArmatureNode* getArmatureNode() const { return _node; }
    void setArmatureNode(DBCCArmatureNode* node);

    /// Replacing or removing a handler drops every listener of its two event names.
    void registerFrameEventHandler(Handler handler);
    void registerAnimationEventHandler(Handler handler);
    void unregisterFrameEventHandler() { registerFrameEventHandler({}); }
    void unregisterAnimationEventHandler() { registerAnimationEventHandler({}); }

private:
    void setHandler(bool& isSet, std::initializer_list<EventData::Type> types, const Handler& handler);

    engine::WeakRef<DBCCArmatureNode> _node;
    bool _hasFrameHandler = false;
    bool _hasAnimationHandler = false;
};

}  // namespace dragonBones
