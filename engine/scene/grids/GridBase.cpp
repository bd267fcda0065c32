/*
 * Redirects a node's drawing into a texture and then draws that texture back through a mesh.
 * `initWithSize` fixes the cell size, attaches the texture to the grabber and has the subclass
 * build its mesh; from then on `beforeDraw` and `afterDraw` must bracket the drawing in pairs. The
 * first saves the view and starts the capture, the second ends it, picks the view for the mesh,
 * calls the blit hooks and puts the saved view back.
 */
#include "engine/scene/grids/GridBase.h"

#include <utility>

#include "engine/foundation/NumberCast.h"
#include "engine/main-loop/Director.h"
#include "engine/math/Mat4.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/textures/Texture2D.h"
#include "engine/scene/grids/Grabber.h"

namespace engine {

GridBase::GridBase() = default;

GridBase::~GridBase() = default;

bool GridBase::initWithSize(const Size& gridSize) {
    const Size window = Director::getInstance()->getWinSizeInPixels();
    const auto texture = makeRef<Texture2D>();
    // The pixels can stay undefined: every capture clears them first.
    return texture->initWithData(nullptr, 0, PixelFormat::RGBA8888, numberCast<int>(std::ceil(window.width)),
                                 numberCast<int>(std::ceil(window.height))) &&
           initWithSize(gridSize, texture, false);
}

bool GridBase::initWithSize(const Size& gridSize, Texture2D* texture, bool flipped) {
    // Rejects before any member changes, so a failed call leaves an earlier grid as it was.
    if (!texture || !isUsable(gridSize)) return false;

    _active = false;
    _reuseCount = 0;
    _gridSize = gridSize;
    _texture = texture;
    _textureFlipped = flipped;
    const Size area = texture->getContentSize();
    // Needed before the mesh is built: 480 by 320 points on a grid of 12 by 8 give cells of 40 by
    // 40.
    _step.set(area.width / gridSize.width, area.height / gridSize.height);
    if (!_grabber) _grabber = makeRef<Grabber>();
    _grabber->attachTexture(*texture);
    calculateVertexPoints();
    return true;
}

bool GridBase::isUsable(const Size& gridSize) const {
    constexpr double kMostVertices = 1 << 16;  // Indices have 16 bits.
    // Counts in doubles, which a huge size cannot overflow. For a shared lattice, 255 by 255 cells
    // take 256 * 256 = 65536 vertices and just fit; 256 by 255 take 65792 and do not.
    return gridSize.width >= 1 && gridSize.height >= 1 &&
           vertexCount(std::trunc(gridSize.width), std::trunc(gridSize.height)) <= kMostVertices;
}

void GridBase::setActive(bool active) {
    _active = active;
    if (active) return;
    Director* director = Director::getInstance();
    director->setProjection(director->getProjection());
}

void GridBase::setTextureFlipped(bool flipped) {
    if (std::exchange(_textureFlipped, flipped) != flipped) calculateVertexPoints();
}

void GridBase::set2DProjection() {
    Director* director = Director::getInstance();
    const Size window = director->getWinSizeInPixels();
    glViewport(0, 0, numberCast<GLsizei>(window.width), numberCast<GLsizei>(window.height));

    Mat4 projection;
    Mat4::createOrthographicOffCenter(0, window.width, 0, window.height, -1, 1, &projection);
    director->loadMatrix(MatrixStack::Projection, projection);
    director->loadIdentityMatrix(MatrixStack::ModelView);
    GLStateCache::projectionChanged();
}

void GridBase::beforeDraw() {
    if (!_grabber) return;
    Director* director = Director::getInstance();
    // Must come before `set2DProjection`, which overwrites both matrices and the viewport.
    _savedView = SavedView{director->getProjection(), director->getMatrix(MatrixStack::Projection),
                           director->getMatrix(MatrixStack::ModelView)};
    glGetIntegerv(GL_VIEWPORT, _savedView->viewport.data());
    set2DProjection();
    _grabber->beginCapture();
}

void GridBase::afterDraw(Node* /*target*/) {
    if (!_grabber) return;
    _grabber->endCapture();
    Director* director = Director::getInstance();
    // Asked only after `endCapture` has left the capture's own offscreen pass, so it tells of the
    // surroundings.
    if (_savedView && GLStateCache::drawsOffscreen()) {
        // Into a render texture or another grid's capture, the grid shows as the pass draws there. On the screen it
        // keeps the default projection, which a moved camera does not move.
        director->loadMatrix(MatrixStack::Projection, _savedView->projectionMatrix);
        director->loadIdentityMatrix(MatrixStack::ModelView);
        const std::array<int, 4>& viewport = _savedView->viewport;
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        GLStateCache::projectionChanged();
    } else {
        director->setProjection(_savedView ? _savedView->projection : director->getProjection());
    }
    GLStateCache::bindTexture2D(_texture->getName());
    beforeBlit();
    blit();
    afterBlit();

    // The commands after this one draw with the matrices of the pass, which may belong to another camera.
    if (const std::optional<SavedView> saved = std::exchange(_savedView, std::nullopt)) {
        // The exchange above has emptied the saved view, so an `afterDraw` without a new
        // `beforeDraw` cannot restore an old one.
        director->loadMatrix(MatrixStack::Projection, saved->projectionMatrix);
        director->loadMatrix(MatrixStack::ModelView, saved->modelView);
        glViewport(saved->viewport[0], saved->viewport[1], saved->viewport[2], saved->viewport[3]);
    }
}

}  // namespace engine
