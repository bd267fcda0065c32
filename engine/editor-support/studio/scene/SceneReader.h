#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/foundation/WeakRef.h"

namespace engine {
class Component;
class Node;
}  // namespace engine

namespace studio {

/// Builds a scene of the editor: a tree of game objects with their components, and the scene's triggers.
class SceneReader : public std::enable_shared_from_this<SceneReader> {
public:
    /// Any other value means `RenderNode` too.
    enum class AttachComponentType {
        EmptyNode,   ///< A game object is a plain node, whose render component adds a child.
        RenderNode,  ///< The render component's node is the game object itself.
    };
    /// Hears of every component entry. The component is null when none came of it; the record is a `SerData` for binary
    /// scenes and null for JSON.
    using Target = std::function<void(engine::Ref* component, void* record)>;

    static SceneReader* getInstance();
    /// Also ends the triggers and the simple audio engine.
    static void destroyInstance();
    static const char* sceneReaderVersion() { return "1.0.0.0"; }
    /// By its class name in scene files; null for an unknown one.
    static engine::Component* createComponent(std::string_view className);

    /// From a ".json" or ".csb" file, in any case. Null for a missing or damaged one.
    engine::Node* createNodeWithSceneFile(const std::string& fileName,
                                          AttachComponentType attach = AttachComponentType::EmptyNode);
    void setTarget(Target target) { _target = std::move(target); }
    /// Searches the scene that was read last, as long as that lives.
    engine::Node* getNodeByTag(int tag) const;
    /// The default: a mode passed for one file is not remembered.
    AttachComponentType getAttachComponentType() const { return AttachComponentType::EmptyNode; }

private:
    SceneReader();

    engine::Node* readJsonScene(const std::string& fileName, AttachComponentType attach);
    engine::Node* readBinaryScene(const std::string& fileName, AttachComponentType attach);

    Target _target;
    engine::WeakRef<engine::Node> _root;
};

}  // namespace studio
