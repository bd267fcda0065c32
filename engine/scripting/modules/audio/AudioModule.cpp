/*
 * Declares two independent sound interfaces: the older singleton cc.SimpleAudioEngine, whose
 * methods work on an instance, and ccexp.AudioEngine, whose functions are all static and go by the
 * number of a playing sound. AudioProfile belongs to the second and is a plain set of values that
 * scripts read and write as properties. Its setters accept bad values without an error, each
 * falling back in its own way.
 */
#include "engine/scripting/modules/audio/AudioModule.h"

#include "engine/audio/AudioEngine.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/scripting/binding/Binding.h"

namespace engine::lua {
namespace {

using experimental::AudioEngine;
using experimental::AudioProfile;

// Declares the singleton engine. Music methods have shorter names in Lua than in C++, and
// reportedAs keeps the C++ name in error messages: a bad call to playMusic is reported as
// playBackgroundMusic.
void registerSimpleAudioEngine(lua_State* L) {
    using Engine = simpleaudio::SimpleAudioEngine;
    // The module is a temporary that lives to the end of this statement, which covers the whole
    // chain. end is a reserved word in Lua, so a script couldn't write it after a dot or colon;
    // here it is called destroyInstance. For playEffect only the path is required:
    // playEffect(path, true) runs with true, 1, 0 and 1 after the path.
    Class<Engine>(Module(L, "cc", "lua_engine_simpleaudio").familyStyle({nilIsNull()}), "SimpleAudioEngine")
        .function("getInstance", &Engine::getInstance)
        .function("destroyInstance", &Engine::end, reportedAs("end"))
        .method("preloadMusic", &Engine::preloadBackgroundMusic, reportedAs("preloadBackgroundMusic"))
        .method("playMusic", &Engine::playBackgroundMusic, defaults(false), reportedAs("playBackgroundMusic"))
        .method("stopMusic", &Engine::stopBackgroundMusic, defaults(false), reportedAs("stopBackgroundMusic"))
        .method("pauseMusic", &Engine::pauseBackgroundMusic, reportedAs("pauseBackgroundMusic"))
        .method("resumeMusic", &Engine::resumeBackgroundMusic, reportedAs("resumeBackgroundMusic"))
        .method("rewindMusic", &Engine::rewindBackgroundMusic, reportedAs("rewindBackgroundMusic"))
        .method("willPlayMusic", &Engine::willPlayBackgroundMusic, reportedAs("willPlayBackgroundMusic"))
        .method("isMusicPlaying", &Engine::isBackgroundMusicPlaying, reportedAs("isBackgroundMusicPlaying"))
        .method("getMusicVolume", &Engine::getBackgroundMusicVolume, reportedAs("getBackgroundMusicVolume"))
        .method("setMusicVolume", &Engine::setBackgroundMusicVolume, reportedAs("setBackgroundMusicVolume"))
        .method("preloadEffect", &Engine::preloadEffect)
        .method("unloadEffect", &Engine::unloadEffect)
        .method("playEffect", &Engine::playEffect, defaults(false, 1.0f, 0.0f, 1.0f))
        .method("pauseEffect", &Engine::pauseEffect)
        .method("resumeEffect", &Engine::resumeEffect)
        .method("stopEffect", &Engine::stopEffect)
        .method("pauseAllEffects", &Engine::pauseAllEffects)
        .method("resumeAllEffects", &Engine::resumeAllEffects)
        .method("stopAllEffects", &Engine::stopAllEffects)
        .method("getEffectsVolume", &Engine::getEffectsVolume)
        .method("setEffectsVolume", &Engine::setEffectsVolume);
}

// Nil or a value that isn't text leaves the name as it was, unlike the two numeric setters, which
// fall back to 0.
void setName(AudioProfile& profile, Arguments& args) {
    if (!args.isNil(1)) profile.name = args.find<std::string>(1).value_or(profile.name);
}

// A value that isn't a number sets 0. Lua numbers arrive as double, and a plain C++ cast of one
// that doesn't fit, such as -1, to unsigned is undefined, so keep numberCast here.
void setMaxInstances(AudioProfile& profile, Arguments& args) {
    profile.maxInstances = numberCast<unsigned>(args.find<double>(1).value_or(0));
}

// A value that isn't a number sets the delay to 0 and does not keep the old one.
void setMinDelay(AudioProfile& profile, Arguments& args) {
    profile.minDelay = args.find<double>(1).value_or(0);
}

void registerAudioEngine(lua_State* L) {
    // The module is a named variable because two classes share it, and its style is set before
    // either is declared.
    Module ccexp(L, "ccexp", "lua_engine_audioengine");
    ccexp.familyStyle({nilIsNull()});
    // The getters return the field by value, so a script that changes what it has read must assign
    // it back to the property.
    Class<AudioProfile>(ccexp, "AudioProfile")
        .constructor<>()
        .property(
            "name", [](AudioProfile& profile) { return profile.name; }, &setName)
        .property(
            "maxInstances", [](AudioProfile& profile) { return profile.maxInstances; }, &setMaxInstances)
        .property(
            "minDelay", [](AudioProfile& profile) { return profile.minDelay; }, &setMinDelay);

    // Here end keeps its name, so a script has to write ccexp.AudioEngine["end"](), because the
    // plain form doesn't parse. play2d needs only the path; it then runs without a loop, at volume
    // 1 and with no profile. getProfile takes a number or a name, and the type of the argument
    // picks the form.
    Class<AudioEngine>(ccexp, "AudioEngine")
        .function("lazyInit", &AudioEngine::lazyInit)
        .function("end", &AudioEngine::end)
        .function("play2d", &AudioEngine::play2d, defaults(false, 1.0f, nullptr))
        .function("pause", &AudioEngine::pause)
        .function("resume", &AudioEngine::resume)
        .function("stop", &AudioEngine::stop)
        .function("pauseAll", &AudioEngine::pauseAll)
        .function("resumeAll", &AudioEngine::resumeAll)
        .function("stopAll", &AudioEngine::stopAll)
        .function("getState", &AudioEngine::getState)
        .function("isLoop", &AudioEngine::isLoop)
        .function("setLoop", &AudioEngine::setLoop)
        .function("getVolume", &AudioEngine::getVolume)
        .function("setVolume", &AudioEngine::setVolume)
        .function("getDuration", &AudioEngine::getDuration)
        .function("getCurrentTime", &AudioEngine::getCurrentTime)
        .function("setCurrentTime", &AudioEngine::setCurrentTime)
        .function("setFinishCallback", [](int id, LuaHandler handler) { AudioEngine::setFinishCallback(id, handler); })
        .function("uncache", &AudioEngine::uncache)
        .function("uncacheAll", &AudioEngine::uncacheAll)
        .function("getMaxAudioInstance", &AudioEngine::getMaxAudioInstance)
        .function("setMaxAudioInstance", &AudioEngine::setMaxAudioInstance)
        .function("getDefaultProfile", &AudioEngine::getDefaultProfile)
        .functionOverloads("getProfile", form<int>(&AudioEngine::getProfile),
                           form<const std::string&>(&AudioEngine::getProfile));
}

}  // namespace

void registerAudio(lua_State* L) {
    // The two calls use modules of their own and share no class, so neither depends on the other.
    registerSimpleAudioEngine(L);
    registerAudioEngine(L);
}

}  // namespace engine::lua
