/*
 * Keeps a node's components in the order added and tells each when it enters, leaves or is
 * updated. Callbacks may change the list, so entries carry flags, references are held across
 * calls, and entries are looked up again afterwards.
 */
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
    // A component still in its onExit keeps its name taken, so adding a namesake from there fails.
    if (!component || get(component->getName())) return false;
    // Its own onEnter may remove the component, which drops the entry's reference.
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
    // Every component is told while all of them can still be found, then they go together.
    std::vector<RefPtr<Component>> leaving;
    for (Entry& entry : _entries) {
        if (!std::exchange(entry.leaving, true)) leaving.push_back(entry.component);
    }
    for (const RefPtr<Component>& component : leaving) {
        component->onExit();
        component->setOwner(nullptr);
    }
    // Only those gathered above go: if A's onExit calls this with B and C listed, B and C are
    // erased, while A stays until its own `dismiss` ends.
    std::erase_if(_entries,
                  [&](const Entry& entry) { return std::ranges::find(leaving, entry.component) != leaving.end(); });
    _used = !_entries.empty();
    _owner->unscheduleUpdate();
}

void ComponentContainer::dismiss(std::vector<Entry>::iterator entry) {
    // A component is still found under its name during its own onExit; one already leaving is not told twice.
    if (std::exchange(entry->leaving, true)) return;
    // Copied first, as onExit may change the list and leave `entry` dangling.
    const RefPtr<Component> component = entry->component;
    component->onExit();
    component->setOwner(nullptr);
    std::erase_if(_entries, [&](const Entry& e) { return e.component == component; });
}

void ComponentContainer::visit(float delta) {
    const RefPtr<Node> owner(_owner);
    for (Entry& entry : _entries) {
        // Components added during the visit are not due, so they wait for the next one.
        entry.due = true;
    }
    // Searched afresh each time, as an update may change the list.
    for (auto entry = _entries.begin(); entry != _entries.end(); entry = std::ranges::find_if(_entries, &Entry::due)) {
        // Cleared before the call, so the search moves on to the next due entry.
        entry->due = false;
        RefPtr<Component>(entry->component)->update(delta);
    }
}

}  // namespace engine
