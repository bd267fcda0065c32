#pragma once

namespace engine::lua {

class Module;

/// Declares the data classes of armatures, and their registry.
void declareArmatureData(const Module& ccs);

}  // namespace engine::lua
