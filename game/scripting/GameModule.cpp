/*
 * Makes the game's own classes known to Lua, mostly in the `qam` module. `registerGameModule` is
 * the way in: it creates the module, passes it to one declaring function for each group of
 * classes, and ends with `registerGameFunctions`. Small adapters stand between the binding and the
 * C++ methods where parameter types or their order differ, or where a call has to do more.
 * `Params` trees cross between Lua and C++ through the `Convert` specialisation, which the
 * socket's messages rely on.
 */
#include "game/scripting/GameModule.h"

#include "engine/main-loop/Director.h"
#include "engine/scripting/binding/Binding.h"
#include "engine/scripting/host/LuaBridge.h"
#include "game/actions/CCCircleBy.h"
#include "game/actions/Shake.h"
#include "game/net/TCPSocket.h"
#include "game/scripting/RequiredString.h"
#include "game/services/EngineNotificationCenter.h"
#include "game/services/GameContext.h"
#include "game/ui/ImageData.h"
#include "game/ui/IrregularButton.h"
#include "game/ui/TextInputView.h"
#include "game/ui/WebView.h"
#include "game/updates/FileDownloader.h"
#include "game/updates/UnzipUtils.h"
#include "game/values/LuaParams.h"

using namespace engine;
using namespace engine::lua;

// Has to stand before the bindings that use `Params`, because a specialisation must be declared
// before the first use that would instantiate the general template.
template <>
struct engine::lua::Convert<Params> {
    static bool read(lua_State* L, int index, Params& params) {
        // Anything but a table is refused, as is a table that `readParamsFromLua` gives no tree
        // for; `params` then keeps its old value.
        const std::optional<Params> tree = lua_istable(L, index) ? readParamsFromLua(L, index) : std::nullopt;
        if (tree) params = *tree;
        return tree.has_value();
    }
    static void push(lua_State* L, const Params& params) { pushParamsToLua(L, params); }
};

namespace {

// Scripts see this as `UnzipUtils.RESULT_FAILED`. Unlike `RESULT_SUCCESS` it is not taken from
// `UnzipResult`, so the compiler does not tie the two together.
constexpr int kUnzipFailed = 11;

void declareSocket(const Module& qam) {
    Class<TCPSocket, Ref>(qam, "TCPSocket")
        .function("create", &TCPSocket::create)
        .method("connect", &TCPSocket::connect)
        .method("close", &TCPSocket::close)
        .style({silent()})
        .method("sendMessage", &TCPSocket::sendMessage)
        .method("setConnectHandler", [](TCPSocket& socket, RequiredHandler call) { socket.setConnectHandler(call); })
        .method("setDisconnectHandler",
                [](TCPSocket& socket, RequiredHandler call) { socket.setDisconnectHandler(call); })
        .method("setMessageHandler", [](TCPSocket& socket, RequiredHandler call) { socket.setMessageHandler(call); });
}

void download(RequiredString url, RequiredString path, int offset, int connectTimeout, RequiredHandler onProgress,
              RequiredHandler onResult) {
    // Whatever number type the downloader reports in, the script gets floats, which hold every
    // whole number only up to 16,777,216: a count of 16,777,217 arrives as 16,777,216.
    const auto inSinglePrecision = [onProgress](float done, float total, float speed) {
        onProgress(done, total, speed);
    };
    FileDownloader::download(url, path, offset, connectTimeout, inSinglePrecision, onResult);
}

void unzipFile(RequiredString zipPath, RequiredString destDir, RequiredHandler onProgress, RequiredHandler onResult) {
    UnzipUtils::unzipFile(zipPath, destDir, onProgress, onResult);
}

void declareUpdates(const Module& qam) {
    Class<FileDownloader>(qam, "FileDownloader")
        .constant("RESULT_SUCCESS", FileDownloadResult::Success)
        .constant("RESULT_CANCELLED", FileDownloadResult::Cancelled)
        .constant("RESULT_FAILED", FileDownloadResult::Failed)
        .function("download", &download, silent());
    Class<UnzipUtils>(qam, "UnzipUtils")
        .constant("RESULT_SUCCESS", UnzipResult::Success)
        .constant("RESULT_FAILED", kUnzipFailed)
        .function("unzipFile", &unzipFile, silent());
}

// Low memory is reported through this hook, so not before a script has set a handler. The hook
// refers to `center` without owning it, so `center` must outlive the hook.
void setNotificationHandler(EngineNotificationCenter& center, RequiredHandler handler) {
    center.setHandler(handler);
    Director::getInstance()->addHook(Director::Hook::LowMemory, &center,
                                     [&center] { center.report(EngineNotificationType::LowMemory, {}); });
}

void declareServices(const Module& qam) {
    Class<GameContext, Ref>(qam, "GameContext")
        .function("get", &GameContext::get)
        .method("init", &GameContext::init)
        .method("getValue", &GameContext::getValue)
        .method("setValue", &GameContext::setValue);
    // `setHandler` is bound to the adapter above, not to the center's own method, which would
    // leave out the low-memory hook.
    Class<EngineNotificationCenter, Ref>(qam, "EngineNotificationCenter")
        .function("get", &EngineNotificationCenter::get)
        .method("init", &EngineNotificationCenter::init)
        .method("report", &EngineNotificationCenter::report)
        .method("setHandler", &setNotificationHandler, silent());
    Module(qam.state(), "qam.EngineNotificationType", "lua_talvoren")
        .constant("CRASH", EngineNotificationType::Crash)
        .constant("ERROR_REPORT", EngineNotificationType::ErrorReport)
        .constant("LOW_MEMORY", EngineNotificationType::LowMemory);
}

void declareViews(const Module& qam) {
    using Text = const std::string&;
    Class<ImageData, Image>(qam, "ImageData")
        .constructor<Text>()
        .method("getWidth", &ImageData::getWidth)
        .method("getHeight", &ImageData::getHeight)
        .method("getDataLen", &ImageData::getDataLen)
        .method("getAlpha", &ImageData::getAlpha);
    // `create` takes either nothing or one to four arguments: the three defaults stand for the
    // last three parameters, so the first text alone is enough.
    Class<IrregularButton, ui::Button>(qam, "IrregularButton")
        .constructor<>()
        .functionOverloads(
            "create", reportedCount(0), form<>(&IrregularButton::create),
            form<Text, Text, Text, ui::TextureType>(&IrregularButton::create, defaults("", "", ui::TextureType::File)));
    Class<WebView, Ref>(qam, "WebView")
        .function("getInstance", &WebView::getInstance)
        .method("openURL", &WebView::openURL)
        .method("close", &WebView::close);
    // The script gets an empty `Value`, not the view; the call serves only to run
    // `sharedInstance`.
    LuaObjcBridge::addMethod("TextInputView", "sharedInstance", [] {
        TextInputView::sharedInstance();
        return Value();
    });
}

void declareActions(const Module& qam) {
    Class<Shake, ActionInterval>(qam, "Shake")
        .constructor<>()
        .functionOverloads("create", reportedCount(2), form<float, float>(&Shake::create),
                           form<float, float, float>(&Shake::create));

    // Declared in `cc` instead of `qam`. Scripts pass the duration first and `fromTop` last, while
    // the C++ methods start with the centre, so the lambdas reorder: `create(2, c, s, 90, true)`
    // becomes `CCCircleBy::create(c, s, true, 2, 90)`. Numbers and bools convert to each other
    // silently in C++, so the compiler would not notice a mix-up here.
    Class<CCCircleBy, ActionInterval>(Module(qam.state(), "cc", "lua_circleby", Module::TypeNames::Bare), "CCCircleBy")
        .constructor<>()
        .function("create", [](float duration, Vec2 centre, Vec2 start, float angle,
                               bool fromTop) { return CCCircleBy::create(centre, start, fromTop, duration, angle); })
        .method("init", [](CCCircleBy& circle, float duration, Vec2 centre, Vec2 start, float angle,
                           bool fromTop) { return circle.init(centre, start, fromTop, duration, angle); })
        .method("update", &CCCircleBy::update);
}

}  // namespace

void registerGameModule(lua_State* L) {
    const Module qam(L, "qam", "lua_talvoren", Module::TypeNames::Bare);
    declareSocket(qam);
    declareUpdates(qam);
    declareServices(qam);
    declareViews(qam);
    declareActions(qam);
    // Takes the Lua state, not `qam`, as it opens the module of the same name for itself.
    registerGameFunctions(L);
}
