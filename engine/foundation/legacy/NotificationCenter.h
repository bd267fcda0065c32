#pragma once

#include <string>
#include <vector>

namespace engine {

struct NotificationObserver {
    std::string name;
    int handler = 0;
};

/// What remains of the older notification centre: the list in which the script engine looks a name's handler up.
class __NotificationCenter {
public:
    void addObserver(NotificationObserver observer) { _observers.push_back(std::move(observer)); }

    /// The handler of the first observer of the name, or 0.
    int getObserverHandlerByName(const std::string& name) const {
        for (const NotificationObserver& observer : _observers) {
            if (!name.empty() && observer.name == name) return observer.handler;
        }
        return 0;
    }

private:
    std::vector<NotificationObserver> _observers;
};

}  // namespace engine
