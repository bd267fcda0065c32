#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "engine/foundation/Ref.h"
#include "engine/foundation/RefPtr.h"
#include "engine/renderer/Vertex.h"
#include "engine/renderer/buffers/TexturedGeometry.h"

namespace engine {

class Texture2D;

/// An array of quads over one texture, edited in place and uploaded only when it has changed.
/// An edit that does not fit the capacity, or removes quads that are not in use, is ignored.
class TextureAtlas : public Ref {
public:
    using Index = std::ptrdiff_t;

    static TextureAtlas* createWithTexture(Texture2D* texture, Index capacity);

    TextureAtlas();
    ~TextureAtlas() override;

    /// The texture may be null. False for a capacity that is negative or too large.
    bool initWithTexture(Texture2D* texture, Index capacity);
    /// Cuts the quads in use to the new capacity. A failure leaves the atlas as it was.
    bool resizeCapacity(Index capacity);

    Index getTotalQuads() const { return _totalQuads; }
    Index getCapacity() const { return static_cast<Index>(_quads.size()); }
    Texture2D* getTexture() const { return _texture.get(); }
    void setTexture(Texture2D* texture);

    /// For writing: marks the atlas dirty.
    TexturedQuad* getQuads() {
        _dirty = true;
        return _quads.data();
    }
    const TexturedQuad* getQuads() const { return _quads.data(); }
    bool isDirty() const { return _dirty; }
    void setDirty(bool dirty) { _dirty = dirty; }

    /// Raises the number of quads in use to include the index. Inline, as labels write every letter through it.
    void updateQuad(const TexturedQuad& quad, Index index) {
        if (index < 0 || index >= getCapacity()) return;
        _quads[static_cast<std::size_t>(index)] = quad;
        _totalQuads = std::max(_totalQuads, index + 1);
        _dirty = true;
    }
    void insertQuad(const TexturedQuad& quad, Index index);
    void removeQuadAtIndex(Index index);
    void removeQuadsAtIndex(Index index, Index amount);
    void removeAllQuads();
    void increaseTotalQuadsWith(Index amount);
    /// Moves a block; the quads between the two places close the gap.
    void moveQuadsFromIndex(Index oldIndex, Index amount, Index newIndex);
    /// Copies the quads in use from `index` on so that they start at `newIndex`. Their number does not change.
    void moveQuadsFromIndex(Index index, Index newIndex);
    void fillWithEmptyQuadsFromIndex(Index index, Index amount);

    /// The caller has set the program, its uniforms and the blend function.
    void drawQuads();
    void drawNumberOfQuads(Index count, Index start = 0);

    virtual std::string getDescription() const;

private:
    std::vector<TexturedQuad> _quads;  ///< As many as the capacity.
    Index _totalQuads = 0;
    bool _dirty = false;
    RefPtr<Texture2D> _texture;
    TexturedGeometry _geometry;
};

}  // namespace engine
