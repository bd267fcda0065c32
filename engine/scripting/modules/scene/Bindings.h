#pragma once

#include "engine/scripting/binding/Binding.h"

/// The parts of the scene module, a file for each.
namespace engine::lua {

void bindNodes(const Module& cc);
void bindNodeTouches(const Module& cc);
void bindSprites(const Module& cc);
void bindAtlasNodes(const Module& cc);
void bindAnimations(const Module& cc);
void bindLayers(const Module& cc);
void bindDrawing(const Module& cc);
void bindContainers(const Module& cc);

}  // namespace engine::lua
