#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/renderer/images/Image.h"
#include "engine/scene/Node.h"
#include "engine/scene/drawing/RenderTarget.h"

namespace engine {

class Sprite;

/// Catches whatever is visited between `begin` and `end` in a texture, and shows that texture through a sprite.
/// Drawing, clearing and saving are only queued: each takes effect once, in order, when the frame is rendered.
class RenderTexture : public Node {
public:
    using SaveCallback = std::function<void(RenderTexture*, const std::string& path)>;

    /// The size is in points and must be above 0. The depth and stencil format is GL's, or 0 for no such buffer.
    static RenderTexture* create(int width, int height, PixelFormat format = PixelFormat::RGBA8888,
                                 unsigned depthStencilFormat = 0);

    RenderTexture();
    ~RenderTexture() override;

    bool initWithWidthAndHeight(int width, int height, PixelFormat format, unsigned depthStencilFormat = 0);

    virtual void begin();
    virtual void beginWithClear(float r, float g, float b, float a);
    virtual void beginWithClear(float r, float g, float b, float a, float depth);
    virtual void beginWithClear(float r, float g, float b, float a, float depth, int stencil);
    virtual void beginWithClear(float r, float g, float b, float a, float depth, int stencil, unsigned flags);
    /// Does nothing without a `begin`.
    virtual void end();
    /// For scripts, where "end" is a keyword.
    void endToLua() { end(); }

    void clear(float r, float g, float b, float a);
    virtual void clearDepth(float depth);
    virtual void clearStencil(int stencil);

    /// What has been rendered so far, with one reference that the caller owns; null without a texture. Flipped, the
    /// image is upright.
    Image* newImage(bool flipImage = true);
    /// Queues a save into the writable folder. The file is a PNG when its name has ".png" in it, else a JPEG.
    bool saveToFile(const std::string& fileName, bool isRGBA = true, SaveCallback callback = nullptr);
    /// The format is not consulted; here too the name decides.
    bool saveToFile(const std::string& fileName, Image::Format format, bool isRGBA = true,
                    SaveCallback callback = nullptr);

    /// When set, the children are drawn into the texture in every frame, after a clear by the values below.
    bool isAutoDraw() const { return _autoDraw; }
    void setAutoDraw(bool autoDraw) { _autoDraw = autoDraw; }
    unsigned getClearFlags() const { return _clear.flags; }
    void setClearFlags(unsigned flags) { _clear.flags = flags; }
    const Color4F& getClearColor() const { return _clear.color; }
    void setClearColor(const Color4F& color) { _clear.color = color; }
    float getClearDepth() const { return _clear.depth; }
    void setClearDepth(float depth) { _clear.depth = depth; }
    int getClearStencil() const { return _clear.stencil; }
    void setClearStencil(int stencil) { _clear.stencil = stencil; }

    /// When set, the projection stays the one in force at `begin`, instead of one point to one point of the texture.
    void setKeepMatrix(bool keep) { _keepMatrix = keep; }
    /// Makes the texture a window, at `origin`, onto `fullRect`, all of which would cover `fullViewport` pixels.
    void setVirtualViewport(const Vec2& origin, const Rect& fullRect, const Rect& fullViewport);

    Sprite* getSprite() const;
    /// The sprite is shown, but does not become a child.
    void setSprite(Sprite* sprite);

    using Node::draw;
    using Node::visit;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

private:
    struct Pass;
    struct Save;
    struct Requests;

    Rect computeViewport() const;
    void beginByClearing(GLbitfield flags);
    void holdUntilFrameEnds();
    void performSave(Save& save);

    std::shared_ptr<RenderTarget> _target;  ///< Shared with the passes queued for it.
    RefPtr<Sprite> _sprite;
    std::unique_ptr<Requests> _requests;
    ClearValues _clear;
    Vec2 _virtualOrigin;
    Rect _fullRect;
    Rect _fullViewport;
    bool _autoDraw = false;
    bool _keepMatrix = false;
    bool _visiting = false;  ///< The sprite may lead back to this node.
};

}  // namespace engine
