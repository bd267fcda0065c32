#pragma once

namespace engine {

/// How scenes are mapped to the view. Scripts pass the numbers. It lives beside the nodes because grids and cameras
/// keep one, while the Director, which applies it, sits further down.
enum class Projection {
    Orthographic,
    Perspective,
    Custom,  ///< The Director leaves the matrices alone.
};

}  // namespace engine
