#include "engine/scripting/modules/skeletons/SpineModule.h"

#include "engine/math/BlendFunc.h"
#include "engine/scripting/modules/foundation/ObjectHandlers.h"
#include "engine/scripting/modules/scene/BlendBinding.h"
#include "engine/skeletons/spine/SkeletonAnimation.h"

namespace engine::lua {
namespace {

using spine::SkeletonAnimation;
using spine::SkeletonRenderer;

constexpr const char* kWrapperPrefix = "lua_engine_spine";

enum Kind : int { kStart, kEnd, kComplete, kEvent };
constexpr const char* kKindNames[] = {"start", "end", "complete", "event"};

HandlerType handlerType(Kind kind) {
    return ScriptHandlerMgr::typeAfter(HandlerType::EVENT_SPINE_ANIMATION_START, kind);
}

void relaySpineEvent(SkeletonAnimation& node, Kind kind, int track, int loopCount = 0,
                     const spine::Event* event = nullptr) {
    const auto pushEventData = [&](lua_State* L) {
        Table::create(L)
            .set("name", event->name)
            .set("intValue", event->intValue)
            .set("floatValue", event->floatValue)
            .set("stringValue", event->stringValue);
    };
    const auto pushTable = [&](lua_State* L) {
        const spine::Animation* animation = node.getCurrent(track);
        const Table table = Table::create(L);
        table.set("type", kKindNames[kind]).set("trackIndex", track).set("loopCount", loopCount);
        table.set("animation", animation ? animation->name.c_str() : "");
        if (event) table.set("eventData", Pushed{pushEventData});
    };
    callHandler(ScriptHandlerMgr::getInstance()->getObjectHandler(&node, handlerType(kind)), Pushed{pushTable});
}

void registerSpineEventHandler(SkeletonAnimation& node, RequiredHandler handler, Kind kind) {
    switch (kind) {
        case kStart: node.setStartListener([&node](int track) { relaySpineEvent(node, kStart, track); }); break;
        case kEnd: node.setEndListener([&node](int track) { relaySpineEvent(node, kEnd, track); }); break;
        case kComplete:
            node.setCompleteListener([&node](int track, int loops) { relaySpineEvent(node, kComplete, track, loops); });
            break;
        case kEvent:
            node.setEventListener(
                [&node](int track, const spine::Event& event) { relaySpineEvent(node, kEvent, track, 0, &event); });
            break;
        default: return;
    }
    setObjectHandler(node, handlerType(kind), handler);
}

void unregisterSpineEventHandler(SkeletonAnimation& node, Kind kind) {
    switch (kind) {
        case kStart: node.setStartListener({}); break;
        case kEnd: node.setEndListener({}); break;
        case kComplete: node.setCompleteListener({}); break;
        case kEvent: node.setEventListener({}); break;
        default: return;
    }
    ScriptHandlerMgr::getInstance()->removeObjectHandler(&node, handlerType(kind));
}

/// Scripts have no track entries to pass.
void setTrackListener(SkeletonAnimation&, Unconvertible, Ignored) {}

void declareRenderer(const Module& sp) {
    Class<spine::Skeleton>(sp, "Skeleton");
    Class<SkeletonRenderer, Node>(sp, "SkeletonRenderer")
        .method("setTimeScale", &SkeletonRenderer::setTimeScale)
        .method("getTimeScale", &SkeletonRenderer::getTimeScale)
        .method("isOpacityModifyRGB", &SkeletonRenderer::isOpacityModifyRGB)
        .method("setOpacityModifyRGB", &SkeletonRenderer::setOpacityModifyRGB)
        .method("setDebugSlotsEnabled", &SkeletonRenderer::setDebugSlotsEnabled)
        .method("getDebugSlotsEnabled", &SkeletonRenderer::getDebugSlotsEnabled)
        .method("setDebugBonesEnabled", &SkeletonRenderer::setDebugBonesEnabled)
        .method("getDebugBonesEnabled", &SkeletonRenderer::getDebugBonesEnabled)
        .method("setBonesToSetupPose", &SkeletonRenderer::setBonesToSetupPose)
        .method("setSlotsToSetupPose", &SkeletonRenderer::setSlotsToSetupPose)
        .method("setToSetupPose", &SkeletonRenderer::setToSetupPose)
        .method("getSkeleton", &SkeletonRenderer::getSkeleton)
        .overloads("setSkin", reportedCount(1), formOf(&SkeletonRenderer::setSkin))
        .functionOverloads("createWithFile", reportedCount(2), formOf(&SkeletonRenderer::createWithFile, defaults(1)));
}

void declareAnimation(const Module& sp) {
    Class<SkeletonAnimation, SkeletonRenderer>(sp, "SkeletonAnimation")
        .method("setStartListener", &SkeletonAnimation::setStartListener)
        .method("setEndListener", &SkeletonAnimation::setEndListener)
        .method("setCompleteListener", &SkeletonAnimation::setCompleteListener)
        .method("setEventListener", &SkeletonAnimation::setEventListener)
        .method("setTrackStartListener", &setTrackListener)
        .method("setTrackEndListener", &setTrackListener)
        .method("setTrackCompleteListener", &setTrackListener)
        .method("setTrackEventListener", &setTrackListener)
        .method("setMix", &SkeletonAnimation::setMix)
        .method("clearTracks", &SkeletonAnimation::clearTracks)
        .method("clearTrack", &SkeletonAnimation::clearTrack, defaults(0))
        .method("registerSpineEventHandler", &registerSpineEventHandler, typeErrors())
        .method("unregisterSpineEventHandler", &unregisterSpineEventHandler, typeErrors())
        .method("setBlendFunc", &setBlendFactors<SkeletonAnimation>)
        .method("addAnimation", &SkeletonAnimation::addAnimation, defaults(0), quiet(),
                countText("addAnimation has wrong number of arguments: %d, was expecting %d \n"))
        .method("setAnimation", &SkeletonAnimation::setAnimation, quiet(),
                countText("setAnimation has wrong number of arguments: %d, was expecting %d \n"));
}

}  // namespace

void observeSkeletonLoads(lua_State* L, SkeletonLoadObserver observer) {
    const auto create = [observer](Arguments& args) {
        if (args.count() != 2 && args.count() != 3) {
            args.failCount(
                2,
                "'createWithFile' function of SkeletonAnimation has wrong number of arguments: %d, was expecting %d\n");
        }
        const std::string skeletonFile = args.find<std::string>(1).value_or("");
        const std::string atlasFile = args.find<std::string>(2).value_or("");
        observer(skeletonFile, atlasFile);
        auto* node = SkeletonAnimation::createWithFile(skeletonFile, atlasFile, args.find<float>(3).value_or(1));
        observer("", "");
        return node;
    };
    Class<SkeletonAnimation>::extend(Module(L, "sp", kWrapperPrefix)).function("create", create);
}

void registerSpine(lua_State* L) {
    Module sp(L, "sp", kWrapperPrefix);
    sp.familyStyle({nilIsNull()});
    declareRenderer(sp);
    declareAnimation(sp);
    observeSkeletonLoads(L, [](const std::string&, const std::string&) {});
}

}  // namespace engine::lua
