#pragma once

#include <string>

#include "engine/editor-support/builder/Format.h"
#include "engine/foundation/RefPtr.h"
#include "engine/foundation/Value.h"
#include "engine/foundation/Vector.h"
#include "engine/math/Color.h"

namespace builder {

/// A colour as keyframes and base values hold it.
inline engine::Value colorValue(const engine::Color3B& color) {
    using engine::Value;
    return Value(engine::ValueMap{{"r", Value(color.r)}, {"g", Value(color.g)}, {"b", Value(color.b)}});
}

/// A value or an object at a time, and the easing of the segment that starts there.
class CCBKeyframe : public engine::Ref {
public:
    const engine::Value& getValue() const { return _value; }
    void setValue(engine::Value value) { _value = std::move(value); }
    Ref* getObject() const { return _object; }
    void setObject(Ref* object) { _object = object; }
    float getTime() const { return _time; }
    void setTime(float time) { _time = time; }
    EasingType getEasingType() const { return _easingType; }
    void setEasingType(EasingType type) { _easingType = type; }
    float getEasingOpt() const { return _easingOpt; }
    void setEasingOpt(float option) { _easingOpt = option; }

private:
    engine::Value _value;
    engine::RefPtr<Ref> _object;
    float _time = 0;
    EasingType _easingType = EasingType::Instant;
    float _easingOpt = 0;
};

/// The keyframes of one property of a node, or of a callback or sound channel.
class CCBSequenceProperty : public engine::Ref {
public:
    virtual bool init() { return true; }

    const char* getName() const { return _name.c_str(); }
    void setName(std::string name) { _name = std::move(name); }
    PropertyType getType() const { return _type; }
    void setType(PropertyType type) { _type = type; }
    engine::Vector<CCBKeyframe*>& getKeyframes() { return _keyframes; }

private:
    std::string _name;
    PropertyType _type = PropertyType::Position;
    engine::Vector<CCBKeyframe*> _keyframes;
};

/// One named timeline of a document. A channel without keyframes is null.
class CCBSequence : public engine::Ref {
public:
    float getDuration() const { return _duration; }
    void setDuration(float duration) { _duration = duration; }
    const char* getName() const { return _name.c_str(); }
    void setName(std::string name) { _name = std::move(name); }
    int getSequenceId() const { return _sequenceId; }
    void setSequenceId(int id) { _sequenceId = id; }
    int getChainedSequenceId() const { return _chainedSequenceId; }
    void setChainedSequenceId(int id) { _chainedSequenceId = id; }
    /// Its values are [name, target type].
    CCBSequenceProperty* getCallbackChannel() const { return _callbackChannel; }
    void setCallbackChannel(CCBSequenceProperty* channel) { _callbackChannel = channel; }
    /// Its values are [file, pitch, pan, gain].
    CCBSequenceProperty* getSoundChannel() const { return _soundChannel; }
    void setSoundChannel(CCBSequenceProperty* channel) { _soundChannel = channel; }

private:
    float _duration = 0;
    std::string _name;
    int _sequenceId = 0;
    int _chainedSequenceId = 0;
    engine::RefPtr<CCBSequenceProperty> _callbackChannel;
    engine::RefPtr<CCBSequenceProperty> _soundChannel;
};

}  // namespace builder
