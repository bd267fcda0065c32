#include "engine/assets-update/EventAssetsManagerEx.h"

namespace engine::extension {

EventAssetsManagerEx::EventAssetsManagerEx(AssetsManagerEx& manager, UpdateReport report)
    : EventCustom(manager.getEventName()), _manager(&manager), _report(std::move(report)) {}

EventListenerAssetsManagerEx* EventListenerAssetsManagerEx::create(
    const AssetsManagerEx* manager, std::function<void(EventAssetsManagerEx*)> callback) {
    if (!manager || !callback) return nullptr;
    return makeInitialized<EventListenerAssetsManagerEx>([&](EventListenerAssetsManagerEx& listener) {
        return listener.init(manager->getEventName(), [callback](EventCustom* event) {
            // A script can send an ordinary event under the same name.
            if (auto* report = dynamic_cast<EventAssetsManagerEx*>(event)) callback(report);
        });
    });
}

}  // namespace engine::extension
