#pragma once

#include <string>

#include "engine/foundation/Ref.h"
#include "engine/foundation/WeakRef.h"

namespace engine {

class Node;

/// A named piece of behaviour attached to one node.
class Component : public Ref {
public:
    static Component* create();

    virtual bool init() { return true; }
    /// On being added to a node and removed from it, whether or not that node is running.
    virtual void onEnter() {}
    virtual void onExit() {}
    /// Runs with the owner's update, also while the component is disabled.
    virtual void update(float /*delta*/) {}
    /// Fills the component from a record of an editor file.
    virtual bool readSettings(void* /*record*/) { return true; }

    virtual bool isEnabled() const { return _enabled; }
    virtual void setEnabled(bool enabled) { _enabled = enabled; }
    const std::string& getName() const { return _name; }
    void setName(const std::string& name) { _name = name; }
    Node* getOwner() const { return _owner; }
    void setOwner(Node* owner);

protected:
    WeakRef<Node> _owner;
    std::string _name;
    bool _enabled = true;
};

}  // namespace engine
