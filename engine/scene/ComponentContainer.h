#pragma once

#include <string>
#include <vector>

#include "engine/foundation/RefPtr.h"
#include "engine/scene/Component.h"

namespace engine {

/// The components of one node, under the names they had when added. A component may add and remove others, or
/// itself, from any of its callbacks.
class ComponentContainer {
public:
    explicit ComponentContainer(Node* owner) : _owner(owner) {}

    bool isEmpty() const { return _entries.empty(); }
    Component* get(const std::string& name) const;
    /// False when the name is taken.
    bool add(Component* component);
    bool remove(const std::string& name);
    /// True whether or not the component was here, unless none has been added since `removeAll`.
    bool remove(Component* component);
    /// Also stops the owner's update.
    void removeAll();
    void visit(float delta);

private:
    struct Entry {
        std::string name;
        RefPtr<Component> component;
        bool due = false;      ///< Still to be updated by the visit under way.
        bool leaving = false;  ///< Its onExit is under way.
    };

    void dismiss(std::vector<Entry>::iterator entry);

    Node* _owner;
    std::vector<Entry> _entries;
    bool _used = false;
};

}  // namespace engine
