#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace engine {

struct LocalNotification {
    std::string name;
    int id = 0;
    std::string body;
    std::chrono::system_clock::time_point fireDate;
};

/// Messages that are shown to the player at a later time. They last as long as the process.
class LocalNotifications {
public:
    static LocalNotifications& shared();

    void schedule(LocalNotification notification) { _scheduled.push_back(std::move(notification)); }
    void cancel(const std::string& name, int id);
    const std::vector<LocalNotification>& scheduled() const { return _scheduled; }

    /// Writes those whose time has come to the log, and forgets them.
    void presentDue(std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

private:
    std::vector<LocalNotification> _scheduled;
};

}  // namespace engine
