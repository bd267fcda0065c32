#pragma once

#include "engine/editor-support/studio/armature/displays/DecorativeDisplay.h"

namespace studio {

class Skin;

/// Makes the nodes that bones show, and keeps them on their bones.
namespace DisplayFactory {

/// Gives the entry a copy of `data` and a new node. Data of no known type changes nothing.
void addDisplay(Bone& bone, DecorativeDisplay& entry, const DisplayData& data);
/// Makes the node for the entry's data; the entry has none when the image or file is missing.
void createDisplay(Bone& bone, DecorativeDisplay& entry);
/// Takes the pivot and the contours from the texture data of that name, if there is any.
void initSpriteDisplay(Bone& bone, DecorativeDisplay& entry, const std::string& displayName, Skin& skin);
/// Makes a particle system emit in the armature's space without being its child.
void initParticleDisplay(Bone& bone, engine::Node& system);

/// The type that a node is shown as, by its class.
DisplayType typeOf(engine::Node* display);

/// Brings the bone's display up to date; `dirty` says that the bone or its armature has moved.
void updateDisplay(Bone& bone, float dt, bool dirty);

}  // namespace DisplayFactory
}  // namespace studio
