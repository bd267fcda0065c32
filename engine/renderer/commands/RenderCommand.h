#pragma once

#include <cstdint>

namespace engine {

/// What a node hands to the renderer: a member of the node, filled again and queued in every frame.
class RenderCommand {
public:
    enum class Type : std::uint8_t { None, Quad, Custom, Batch, Group, Mesh, Primitive, Triangles };

    explicit RenderCommand(Type type = Type::None) : _type(type) {}
    RenderCommand(const RenderCommand&) = default;
    RenderCommand& operator=(const RenderCommand&) = default;
    virtual ~RenderCommand();

    Type getType() const { return _type; }
    float getGlobalOrder() const { return _globalOrder; }

    /// Transparent commands are drawn after all others, by descending global order and with depth testing.
    bool isTransparent() const { return _transparent; }
    void setTransparent(bool transparent) { _transparent = transparent; }

    /// Whether the command was queued and its pass has not finished yet.
    bool isQueued() const;

protected:
    void setGlobalOrder(float order) { _globalOrder = order; }

private:
    friend class Renderer;

    float _globalOrder = 0;
    std::uint32_t _queuedInPass = 0;
    Type _type;
    bool _transparent = false;
};

}  // namespace engine
