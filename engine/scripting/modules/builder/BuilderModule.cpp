/*
 * Lets Lua scripts load node trees from CCB files and drive their animations. A script creates a
 * CCBProxy, gets a CCBReader from it and reads a file with readCCBFromFile, or calls load on a
 * reader directly. The reader's animation manager then runs the sequences by name or id. Functions
 * that read their arguments by hand turn bad values into null, empty text or no result, and raise
 * errors only for a wrong count.
 */
#include "engine/scripting/modules/builder/BuilderModule.h"

#include "engine/editor-support/builder/CCBReader.h"
#include "engine/scripting/binding/Binding.h"
#include "engine/scripting/modules/builder/CCBProxy.h"

namespace engine::lua {

namespace {

using builder::CCBReader;
using Manager = builder::CCBAnimationManager;

// These read their arguments as the proxy always has: a value of the wrong kind is no object and no text, so the call
// gives nil or does nothing. The proxy's count errors differ in their blanks, which scripts may match.
constexpr const char* kOneBlankText = "%s function of CCBProxy has wrong number of arguments: %d, was expecting %d\n";
// Has two blanks before "has" and serves createCCBReader and readCCBFromFile. The blanks in each
// %s take the function name, then the count passed and the count expected.
constexpr const char* kTwoBlanksText = "%s function of CCBProxy  has wrong number of arguments: %d, was expecting %d\n";
// Starts with a blank and doesn't name the class. It serves getNodeTypeName and setCallback.
constexpr const char* kLeadingBlankText = " %s has wrong number of arguments: %d, was expecting %d\n";

/// A method that needs a sequence or a channel, which no script can hold.
void refuse(Ref&, Unconvertible) {}

// Binds a call function to a callback name. A first argument that is no CallFunc goes on as null
// and a name that isn't text as "", so the manager's method has to cope with both.
void setCallFunc(Manager& manager, Arguments& args) {
    args.expectCount(2);
    manager.setCallFuncForLuaCallbackNamed(args.find<CallFunc*>(1).value_or(nullptr),
                                           args.find<std::string>(2).value_or(""));
}

// Reads a node tree from a file, with an optional owner and an optional parent size. load(name,
// nil, size) gives a size without an owner.
Results load(CCBReader& reader, Arguments& args) {
    // One to three arguments are accepted, and the error for other counts names one.
    if (args.count() < 1 || args.count() > 3) args.failCount(1);
    const auto name = args.find<std::string>(1);
    if (!name) return {};
    // An owner that is missing or no object becomes null, and the file is still read.
    Ref* owner = args.find<Ref*>(2).value_or(nullptr);
    // Without a third argument the overload without a size is used, so the reader decides on the
    // size itself.
    if (args.count() < 3) return args.results(reader.readNodeGraphFromFile(*name, owner));
    const auto parentSize = args.find<Size>(3);
    // A size that was passed but can't be read gives no result. It doesn't fall back to the
    // overload without a size.
    return parentSize ? args.results(reader.readNodeGraphFromFile(*name, owner, *parentSize)) : Results{};
}

// Reads a file through the proxy with the given reader. A missing name becomes "" and a missing
// reader null, and both go on to the proxy.
Node* readCCBFromFile(CCBProxy& proxy, Arguments& args) {
    if (args.count() != 2 && args.count() != 3) args.failCount(2, kTwoBlanksText);
    // The flag is true when left out, so a script must pass a third argument of false to switch it
    // off.
    return proxy.readCCBFromFile(args.find<std::string>(1).value_or(""), args.find<CCBReader*>(2).value_or(nullptr),
                                 args.count() == 2 || args.isTrue(3));
}

const char* getNodeTypeName(CCBProxy& proxy, Arguments& args) {
    // The count is the one thing checked here; a value that isn't a node goes to the proxy as
    // null.
    args.expectCount(1, kLeadingBlankText);
    return proxy.getNodeTypeName(args.find<Node*>(1).value_or(nullptr));
}

// Attaches a Lua function to a node for a set of control events.
void setCallback(CCBProxy& proxy, Arguments& args) {
    if (args.count() != 2 && args.count() != 3) args.failCount(2, kLeadingBlankText);
    // Leaving the events out and passing bad ones differ: setCallback(node, f) uses 1, while a
    // third argument that is no number gives 0.
    const int events = args.count() == 2 ? 1 : args.find<int>(3).value_or(0);
    proxy.setCallback(args.find<Node*>(1).value_or(nullptr), args.get<LuaHandler>(2), events);
}

void declareManager(const Module& cc) {
    // Numbers in nullable are argument positions, so moveAnimationsFromNode takes nil for either
    // node, but setBaseValue only for its second argument. The last two methods need channels,
    // which scripts can't hold, and are bound to refuse so that their names still exist. refuse
    // takes a Ref, which lets the manager and the reader share it.
    Class<Manager, Ref>(cc, "CCBAnimationManager")
        .constructor<>()
        .method("moveAnimationsFromNode", &Manager::moveAnimationsFromNode, nullable(1, 2))
        .method("setBaseValue", &Manager::setBaseValue, nullable(2))
        .method("setObject", &Manager::setObject, nullable(1, 2))
        .method("setRootNode", &Manager::setRootNode, nullable(1))
        .method("getContainerSize", &Manager::getContainerSize, nullable(1))
        .method("init", &Manager::init)
        .method("debug", &Manager::debug)
        .method("getRootNode", &Manager::getRootNode)
        .method("getRootContainerSize", &Manager::getRootContainerSize)
        .method("setRootContainerSize", &Manager::setRootContainerSize)
        .method("getDocumentControllerName", &Manager::getDocumentControllerName)
        .method("setDocumentControllerName", &Manager::setDocumentControllerName)
        .method("getSequences", &Manager::getSequences)
        .method("setSequences", &Manager::setSequences)
        .method("getAutoPlaySequenceId", &Manager::getAutoPlaySequenceId)
        .method("setAutoPlaySequenceId", &Manager::setAutoPlaySequenceId)
        .method("getSequenceId", &Manager::getSequenceId)
        .method("getSequenceDuration", &Manager::getSequenceDuration)
        .method("runAnimationsForSequenceNamed", &Manager::runAnimationsForSequenceNamed)
        .method("runAnimationsForSequenceNamedTweenDuration", &Manager::runAnimationsForSequenceNamedTweenDuration)
        .method("runAnimationsForSequenceIdTweenDuration", &Manager::runAnimationsForSequenceIdTweenDuration)
        .method("getRunningSequenceName", &Manager::getRunningSequenceName)
        .method("getLastCompletedSequenceName", &Manager::getLastCompletedSequenceName)
        .method("addDocumentOutletName", &Manager::addDocumentOutletName)
        .method("addDocumentOutletNode", &Manager::addDocumentOutletNode)
        .method("addDocumentCallbackName", &Manager::addDocumentCallbackName)
        .method("addDocumentCallbackNode", &Manager::addDocumentCallbackNode)
        .method("addDocumentCallbackControlEvents", &Manager::addDocumentCallbackControlEvents)
        .method("getDocumentOutletNames", &Manager::getDocumentOutletNames)
        .method("getDocumentOutletNodes", &Manager::getDocumentOutletNodes)
        .method("getDocumentCallbackNames", &Manager::getDocumentCallbackNames)
        .method("getDocumentCallbackNodes", &Manager::getDocumentCallbackNodes)
        .method("getDocumentCallbackControlEvents", &Manager::getDocumentCallbackControlEvents)
        .method("getKeyframeCallbacks", &Manager::getKeyframeCallbacks)
        .method("setCallFuncForLuaCallbackNamed", &setCallFunc)
        .method("actionForCallbackChannel", &refuse)
        .method("actionForSoundChannel", &refuse);
}

void declareReader(const Module& cc) {
    // A reader is made from nothing or from another reader. Either way it is autoreleased, so it
    // outlives the current pool only if something retains it. getActionManager and
    // setActionManager deal with the reader's animation manager, not with cc.ActionManager, and
    // errors name the C++ methods. readUTF8 is wrapped in a lambda that calls it without
    // arguments.
    Class<CCBReader, Ref>(cc, "CCBReader")
        .constructorOverloads(
            reportedCount(0), [] { return makeAutoreleased<CCBReader>(); },
            [](CCBReader* parent) { return makeAutoreleased<CCBReader>(parent); })
        .function("setResolutionScale", &CCBReader::setResolutionScale)
        .method("load", &load)
        .method("getActionManager", &CCBReader::getAnimationManager, reportedAs("getAnimationManager"))
        .method("setActionManager", &CCBReader::setAnimationManager, reportedAs("setAnimationManager"))
        .method("getCCBRootPath", &CCBReader::getCCBRootPath)
        .method("setCCBRootPath", &CCBReader::setCCBRootPath)
        .method("addOwnerOutletName", &CCBReader::addOwnerOutletName)
        .method("addOwnerOutletNode", &CCBReader::addOwnerOutletNode, nullable(1))
        .method("addOwnerCallbackControlEvents", &CCBReader::addOwnerCallbackControlEvents)
        .method("addDocumentCallbackControlEvents", &CCBReader::addDocumentCallbackControlEvents)
        .method("getOwnerOutletNames", &CCBReader::getOwnerOutletNames)
        .method("getOwnerOutletNodes", &CCBReader::getOwnerOutletNodes)
        .method("getOwnerCallbackNames", &CCBReader::getOwnerCallbackNames)
        .method("getOwnerCallbackNodes", &CCBReader::getOwnerCallbackNodes)
        .method("getOwnerCallbackControlEvents", &CCBReader::getOwnerCallbackControlEvents)
        .method("getNodesWithAnimationManagers", &CCBReader::getNodesWithAnimationManagers)
        .method("getAnimationManagersForNodes", &CCBReader::getAnimationManagersForNodes)
        .method("readUTF8", [](CCBReader& reader) { return reader.readUTF8(); })
        .method("readCallbackKeyframesForSeq", &refuse)
        .method("readSoundKeyframesForSeq", &refuse);
}

void declareProxy(const Module& cc) {
    // Layer has to be declared before this, as the proxy names it as its base. The two functions
    // bound directly get their error text from countText, while the other three pass theirs when
    // they check the count.
    Class<CCBProxy, Layer>(cc, "CCBProxy")
        .function("create", &CCBProxy::create, countText(kOneBlankText))
        .method("createCCBReader", &CCBProxy::createCCBReader, countText(kTwoBlanksText))
        .method("readCCBFromFile", &readCCBFromFile)
        .method("getNodeTypeName", &getNodeTypeName)
        .method("setCallback", &setCallback);
}

}  // namespace

void registerBuilder(lua_State* L) {
    Module cc(L, "cc", "lua_engine_builder");
    // The style is set on the module before the three groups are declared from it, so all of them
    // are declared with it in place.
    cc.familyStyle({nilIsNull()});
    declareManager(cc);
    declareReader(cc);
    declareProxy(cc);
}

}  // namespace engine::lua
