/*
 * Composes two binary documents, a button and a screen that refers to it, writes them as files and
 * runs one Lua script against the builder bindings.
 */
#include "engine/scripting/modules/actions/ActionsModule.h"
#include "engine/scripting/modules/builder/BuilderModule.h"
#include "engine/scripting/modules/extension-controls/ExtensionControlsModule.h"
#include "engine/scripting/modules/menus/MenusModule.h"
#include "engine/scripting/modules/scene/SceneModule.h"
#include "tests/editor-support/builder/DocumentWriter.h"
#include "tests/support/LuaTest.h"

namespace builder::test {
namespace {

using namespace engine::lua;

struct BuilderModuleTest : engine::test::LuaTest, DocumentWriter {
    BuilderModuleTest()
        : LuaTest({registerScene, registerActions, registerMenus, registerExtensionControls, registerBuilder}) {}
};

TEST_F(BuilderModuleTest, Documents) {
    scripted = true;
    const std::string press = property(PropertyType::ControlCallback, "ccControl", "onPress", TargetType::Owner, 33);
    writeFile("button.ccbi", document(node("CCControlButton", {TargetType::Owner, "button", {}, {press}})));

    // The nested document is named button.ccb here, while its file was written as button.ccbi.
    const Records children{
        node("CCMenuItemImage",
             {.properties = {property(PropertyType::Callback, "block", "onTap", TargetType::DocumentRoot)}}),
        node("CCBFile", {.properties = {property(PropertyType::SubDocument, "ccbFile", "button.ccb")}})};
    const std::string root =
        node("CCNode", {TargetType::DocumentRoot, "root", {fields(0, Records{})}, {}, {}, children});
    // The callback onHit is keyed at 0.5 and aimed at the owner, while the menu item's onTap is
    // aimed at the document's root.
    const Records sequences{sequence("intro", 0, 1.0, kNoSequence, {fields(0.5, "onHit", TargetType::Owner)})};
    writeFile("screen.ccbi", document(root, sequences));
    runFile("scripting/modules/builder/builder.lua");
}

}  // namespace
}  // namespace builder::test
