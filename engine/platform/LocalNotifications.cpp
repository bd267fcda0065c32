/*
 * Keeps pending notifications in memory in the order they were scheduled; nothing fires until
 * presentDue is called.
 */
#include "engine/platform/LocalNotifications.h"

#include "engine/foundation/Log.h"

namespace engine {

LocalNotifications& LocalNotifications::shared() {
    static LocalNotifications notifications;
    return notifications;
}

void LocalNotifications::cancel(const std::string& name, int id) {
    // Removes every entry that matches both, as scheduling does not prevent duplicates.
    std::erase_if(_scheduled, [&](const LocalNotification& entry) { return entry.name == name && entry.id == id; });
}

void LocalNotifications::presentDue(std::chrono::system_clock::time_point now) {
    std::erase_if(_scheduled, [now](const LocalNotification& entry) {
        // An entry due exactly at now counts as due.
        if (entry.fireDate <= now) log("Notification: %s", entry.body.c_str());
        return entry.fireDate <= now;
    });
}

}  // namespace engine
