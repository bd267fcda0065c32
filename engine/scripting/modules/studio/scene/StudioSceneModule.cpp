/*
 * Binds the studio's component classes and its two file readers into the Lua module ccs. The entry
 * function opens the module, sets its style for nil and passes it to three helpers, which declare
 * their classes by chaining Lua names to C++ members. Nothing is stored in this code between
 * calls; the result lives in the Lua state. Component and Ref serve as bases here without being
 * declared here, so the registration that declares them has to run first.
 */
#include "engine/scripting/modules/studio/scene/StudioSceneModule.h"

#include "engine/editor-support/studio/loader/GUIReader.h"
#include "engine/editor-support/studio/scene/ComAttribute.h"
#include "engine/editor-support/studio/scene/ComAudio.h"
#include "engine/editor-support/studio/scene/ComController.h"
#include "engine/editor-support/studio/scene/ComRender.h"
#include "engine/editor-support/studio/scene/SceneReader.h"
#include "engine/scripting/binding/Binding.h"
#include "engine/ui/Widget.h"

using namespace studio;

namespace engine::lua {
namespace {

using Text = const std::string&;

// Overloads that differ in their parameters share one Lua name, and the arguments choose the form.
// For playBackgroundMusic, an empty call reaches the member without parameters, while a single
// text reaches the form with Text and bool, whose bool is filled in as false. playEffect follows
// the same pattern.
void bindAudio(const Module& ccs) {
    Class<ComAudio, Component>(ccs, "ComAudio")
        .function("create", &ComAudio::create)
        .function("createInstance", &ComAudio::createInstance)
        .method("getFile", &ComAudio::getFile)
        .method("setFile", &ComAudio::setFile)
        .method("isLoop", &ComAudio::isLoop)
        .method("setLoop", &ComAudio::setLoop)
        .method("end", &ComAudio::end)
        .method("preloadBackgroundMusic", &ComAudio::preloadBackgroundMusic)
        .overloads("playBackgroundMusic", reportedCount(0), form<>(&ComAudio::playBackgroundMusic),
                   form<Text, bool>(&ComAudio::playBackgroundMusic, defaults(false)))
        .overloads("stopBackgroundMusic", reportedCount(1), formOf(&ComAudio::stopBackgroundMusic, defaults(false)))
        .method("pauseBackgroundMusic", &ComAudio::pauseBackgroundMusic)
        .method("resumeBackgroundMusic", &ComAudio::resumeBackgroundMusic)
        .method("rewindBackgroundMusic", &ComAudio::rewindBackgroundMusic)
        .method("willPlayBackgroundMusic", &ComAudio::willPlayBackgroundMusic)
        .method("isBackgroundMusicPlaying", &ComAudio::isBackgroundMusicPlaying)
        .method("getBackgroundMusicVolume", &ComAudio::getBackgroundMusicVolume)
        .method("setBackgroundMusicVolume", &ComAudio::setBackgroundMusicVolume)
        .method("preloadEffect", &ComAudio::preloadEffect)
        .method("unloadEffect", &ComAudio::unloadEffect)
        .overloads("playEffect", reportedCount(0), form<>(&ComAudio::playEffect),
                   form<Text, bool>(&ComAudio::playEffect, defaults(false)))
        .method("pauseEffect", &ComAudio::pauseEffect)
        .method("resumeEffect", &ComAudio::resumeEffect)
        .method("stopEffect", &ComAudio::stopEffect)
        .method("pauseAllEffects", &ComAudio::pauseAllEffects)
        .method("resumeAllEffects", &ComAudio::resumeAllEffects)
        .method("stopAllEffects", &ComAudio::stopAllEffects)
        .method("getEffectsVolume", &ComAudio::getEffectsVolume)
        .method("setEffectsVolume", &ComAudio::setEffectsVolume);
}

// The ComAttribute getters have a last argument that scripts may leave out, and the default given
// here then takes its place: 0 for getInt, 0.0 for getFloat, false for getBool and an empty text
// for getString. Each default has to match the type of its getter's last parameter. The setters
// have no such default.
void bindOtherComponents(const Module& ccs) {
    Class<ComAttribute, Component>(ccs, "ComAttribute")
        .function("create", &ComAttribute::create)
        .function("createInstance", &ComAttribute::createInstance)
        .method("parse", &ComAttribute::parse)
        .method("getInt", &ComAttribute::getInt, defaults(0))
        .method("setInt", &ComAttribute::setInt)
        .method("getFloat", &ComAttribute::getFloat, defaults(0.0f))
        .method("setFloat", &ComAttribute::setFloat)
        .method("getBool", &ComAttribute::getBool, defaults(false))
        .method("setBool", &ComAttribute::setBool)
        .method("getString", &ComAttribute::getString, defaults(""))
        .method("setString", &ComAttribute::setString);

    Class<ComController, Component>(ccs, "ComController")
        .constructor<>()
        .function("create", &ComController::create)
        .function("createInstance", &ComController::createInstance);

    // create takes either nothing or a node together with a text, so a single argument fits
    // neither form. Positions count from 1, so nullable(1) marks the node: nil may stand in its
    // place, but the text is still required.
    Class<ComRender, Component>(ccs, "ComRender")
        .functionOverloads("create", reportedCount(0), form<>(&ComRender::create),
                           form<Node*, Text>(&ComRender::create, nullable(1)))
        .function("createInstance", &ComRender::createInstance)
        .method("getNode", &ComRender::getNode)
        .method("setNode", &ComRender::setNode, nullable(1));
}

// Neither reader gets a constructor or a create function, so a script obtains one through
// getInstance, which is called on the class, and then calls the methods on that object.
void bindReaders(const Module& ccs) {
    Class<GUIReader, Ref>(ccs, "GUIReader")
        .function("getInstance", &GUIReader::getInstance)
        .function("destroyInstance", &GUIReader::destroyInstance)
        .method("widgetFromJsonFile", &GUIReader::widgetFromJsonFile)
        .method("widgetFromBinaryFile", &GUIReader::widgetFromBinaryFile)
        .method("getFilePath", &GUIReader::getFilePath)
        .method("setFilePath", &GUIReader::setFilePath)
        .method("getVersionInteger", &GUIReader::getVersionInteger);

    // Declared without a base, unlike GUIReader, so the names listed here are the ones this
    // declaration gives to scripts. When createNodeWithSceneFile is called without its last
    // argument, EmptyNode is passed as the attach type.
    Class<SceneReader>(ccs, "SceneReader")
        .function("getInstance", &SceneReader::getInstance)
        .function("destroyInstance", &SceneReader::destroyInstance)
        .function("sceneReaderVersion", &SceneReader::sceneReaderVersion)
        .method("createNodeWithSceneFile", &SceneReader::createNodeWithSceneFile,
                defaults(SceneReader::AttachComponentType::EmptyNode))
        .method("getNodeByTag", &SceneReader::getNodeByTag)
        .method("getAttachComponentType", &SceneReader::getAttachComponentType)
        .method("setTarget", &SceneReader::setTarget);  // From a script it only clears.
}

}  // namespace

void registerStudioScenes(lua_State* L) {
    Module ccs(L, "ccs", "lua_engine_studio");
    // The style is set before the helpers run, so that it is in place when they declare their
    // classes through this module.
    ccs.familyStyle({nilIsNull()});
    bindAudio(ccs);
    bindOtherComponents(ccs);
    bindReaders(ccs);
}

}  // namespace engine::lua
