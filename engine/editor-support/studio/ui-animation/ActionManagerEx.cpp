/*
 * Holds the animations under their file's name and plays them on request. Both readers build a
 * whole list first and pass it to store, which puts it in place and stops the list it replaces.
 * The single instance lives until the director shuts down or destroyInstance is called.
 */
#include "engine/editor-support/studio/ui-animation/ActionManagerEx.h"

#include "engine/editor-support/studio/formats/DocLoader.h"
#include "engine/foundation/Json.h"
#include "engine/main-loop/Director.h"

using namespace engine;

namespace studio {
namespace {

ActionManagerEx* sharedManager = nullptr;

std::string keyOf(const std::string& file) {
    // Without a slash rfind gives npos, and adding 1 wraps to 0, so the whole name is kept.
    // "ui/menu.json" becomes "menu.json".
    return file.substr(file.rfind('/') + 1);
}

void stopAll(const Vector<ActionObject*>& animations) {
    for (ActionObject* animation : animations) {
        animation->stop();
    }
}

}  // namespace

ActionManagerEx* ActionManagerEx::getInstance() {
    if (!sharedManager) {
        sharedManager = new ActionManagerEx;
        Director::getInstance()->addHook(Director::Hook::Shutdown, sharedManager, &destroyInstance);
    }
    return sharedManager;
}

void ActionManagerEx::destroyInstance() {
    // Takes over the reference that came from new. The pointer is cleared first, so a second call
    // finds nothing to do.
    const auto manager = RefPtr<ActionManagerEx>::adopt(std::exchange(sharedManager, nullptr));
    if (!manager) return;
    // Called explicitly, so that the animations stop even if someone else still holds the manager.
    manager->releaseActions();
    if (Director* director = Director::getExistingInstance()) director->removeHooks(manager);
}

void ActionManagerEx::initWithDictionary(const std::string& file, JsonValue animation, Ref* root) {
    Animations animations;
    for (const JsonValue entry : animation["actionlist"].elements()) {
        animations.pushBack(makeRef<ActionObject>());
        animations.back()->initWithDictionary(entry, root);
    }
    store(file, std::move(animations));
}

void ActionManagerEx::initWithBinary(const std::string& file, Ref* root, const DocNode& animation) {
    Animations animations;
    for (const DocNode& entry : animation["actionlist"].getChildren()) {
        animations.pushBack(makeRef<ActionObject>());
        animations.back()->initWithBinary(entry, root);
    }
    store(file, std::move(animations));
}

void ActionManagerEx::store(const std::string& file, Animations animations) {
    // The new list is in the map before the old one stops, and the old list lives until stopAll
    // returns. For a new file operator[] makes an empty list, so nothing is stopped.
    stopAll(std::exchange(_animationsByFile[keyOf(file)], std::move(animations)));
}

ActionObject* ActionManagerEx::getActionByName(const std::string& file, const std::string& name) const {
    const auto entry = _animationsByFile.find(keyOf(file));
    if (entry == _animationsByFile.end()) return nullptr;
    // Of two animations with one name, the first is found.
    const auto found = std::ranges::find(entry->second, name, &ActionObject::getName);
    return found == entry->second.end() ? nullptr : *found;
}

ActionObject* ActionManagerEx::playActionByName(const std::string& file, const std::string& name) {
    ActionObject* animation = getActionByName(file, name);
    if (animation) animation->play();
    return animation;
}

ActionObject* ActionManagerEx::playActionByName(const std::string& file, const std::string& name, CallFunc* onEnd) {
    ActionObject* animation = getActionByName(file, name);
    if (animation) animation->play(onEnd);
    return animation;
}

void ActionManagerEx::releaseActions() {
    // The map is emptied before the animations stop; the loop keeps the old contents alive until
    // it ends.
    for (const auto& [file, animations] : std::exchange(_animationsByFile, {})) {
        stopAll(animations);
    }
}

}  // namespace studio
