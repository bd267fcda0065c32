#pragma once

#include "engine/skeletons/dragon-bones/Armature.h"

namespace dragonBones {

/// Advances its nodes when it is itself advanced.
class WorldClock : public IAnimatable {
public:
    static std::shared_ptr<WorldClock> getInstance();

    /// A negative time starts at 0.
    explicit WorldClock(float time = -1, float timeScale = 1);

    void play() { _playing = true; }
    void stop() { _playing = false; }
    double getTime() const { return _time; }
    float getTimeScale() const { return _timeScale; }
    void setTimeScale(float scale) { _timeScale = scale; }
    void add(DBCCArmatureNode* node);
    /// Forgets its nodes.
    void dispose() { _nodes.clear(); }
    void advanceTime(float seconds) override;

private:
    std::vector<engine::WeakRef<DBCCArmatureNode>> _nodes;
    double _time;
    float _timeScale;
    bool _playing = true;
    bool _advancing = false;
};

/// Puts an armature into the scene, and disposes of it when it dies.
class DBCCArmatureNode : public engine::Node {
public:
    /// Null without an armature.
    static DBCCArmatureNode* create(std::shared_ptr<DBCCArmature> armature);
    /// A null clock is the shared one.
    static DBCCArmatureNode* createWithWorldClock(std::shared_ptr<DBCCArmature> armature,
                                                  std::shared_ptr<WorldClock> clock);

    ~DBCCArmatureNode() override;

    /// Without a clock the node advances in `update`. False when the node has an armature already, or the armature is
    /// shown elsewhere.
    bool initWithDBCCArmature(std::shared_ptr<DBCCArmature> armature, std::shared_ptr<WorldClock> clock);
    std::shared_ptr<DBCCArmature> getArmature() const {
        return _armature && !_armature->isDisposed() ? _armature : nullptr;
    }

    void advanceTime(float seconds);
    engine::Rect getBoundingBox() const override;
    void onEnter() override;
    void update(float delta) override;

private:
    std::shared_ptr<DBCCArmature> _armature;
    std::shared_ptr<WorldClock> _clock;
};

}  // namespace dragonBones
