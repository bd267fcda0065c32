#include "engine/scene/ComponentContainer.h"

#include <algorithm>
#include <utility>

#include "engine/scene/Node.h"

namespace engine {

Component* ComponentContainer::get(const std::string& name) const {
    const auto entry = std::ranges::find(_entries, name, &Entry::name);
    return entry == _entries.end() ? nullptr : entry->component.get();
}

bool ComponentContainer::add(Component* component) {
    if (!component || get(component->getName())) return false;
    const RefPtr<Component> held(component);
    _used = true;
    _entries.push_back({component->getName(), component});
    component->setOwner(_owner);
    component->onEnter();
    return true;
}

bool ComponentContainer::remove(const std::string& name) {
    const auto entry = std::ranges::find(_entries, name, &Entry::name);
    if (entry == _entries.end()) return false;
    dismiss(entry);
    return true;
}

bool ComponentContainer::remove(Component* component) {
    const bool used = _used;
    const auto entry = std::ranges::find_if(_entries, [&](const Entry& e) { return e.component == component; });
    if (entry != _entries.end()) dismiss(entry);
    return used;
}

void ComponentContainer::removeAll() {
    if (!_used) return;
    const RefPtr<Node> owner(_owner);
    for (size_t left = _entries.size(); left > 0 && !_entries.empty(); --left) {
        dismiss(_entries.begin());
    }
    _used = !_entries.empty();
    _owner->unscheduleUpdate();
}

void ComponentContainer::dismiss(std::vector<Entry>::iterator entry) {
    const RefPtr<Component> component = std::move(entry->component);
    _entries.erase(entry);
    component->onExit();
    component->setOwner(nullptr);
}

void ComponentContainer::visit(float delta) {
    const RefPtr<Node> owner(_owner);
    for (Entry& entry : _entries) {
        entry.due = true;
    }
    // Searched afresh each time, as an update may change the list.
    for (auto entry = _entries.begin(); entry != _entries.end(); entry = std::ranges::find_if(_entries, &Entry::due)) {
        entry->due = false;
        RefPtr<Component>(entry->component)->update(delta);
    }
}

}  // namespace engine
