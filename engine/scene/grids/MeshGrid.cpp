/*
 * Keeps the vertices, texture coordinates and 16-bit indices of a grid in plain arrays and draws
 * them as triangles. `calculateVertexPoints` empties the arrays and lets the subclass refill them
 * in `layOut` through `addVertex` and `addIndices`. It then copies the flat vertices as the shape
 * at rest, which `reuse` replaces with the bent one.
 */
#include "engine/scene/grids/MeshGrid.h"

#include "engine/renderer/GLObjects.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/programs/GLProgram.h"
#include "engine/renderer/programs/GLProgramCache.h"
#include "engine/renderer/textures/Texture2D.h"

namespace engine {

void MeshGrid::blit() {
    GLProgram* program = GLProgramCache::getInstance()->getGLProgram(GLProgram::kPositionTexture);
    if (!program || _indices.empty()) return;

    program->use();
    program->setUniformsForBuiltins();
    // Drawing over transparent black has multiplied the captured colours by their alpha.
    GLStateCache::blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    GLStateCache::enableVertexAttribs(GLStateCache::kPosition | GLStateCache::kTexCoord);
    // The pointers below are into client memory; with a buffer bound, GL would read them as
    // offsets into it.
    unbindBuffers();
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, 0, _vertices.data());
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, 0, _texCoords.data());
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(_indices.size()), GL_UNSIGNED_SHORT, _indices.data());
}

void MeshGrid::reuse() {
    if (getReuseGrid() <= 0) return;
    _restVertices = _vertices;
    setReuseGrid(getReuseGrid() - 1);
}

void MeshGrid::calculateVertexPoints() {
    if (!texture() || !isUsable(getGridSize())) return;

    _columns = static_cast<int>(getGridSize().width);
    _rows = static_cast<int>(getGridSize().height);
    _vertices.clear();
    _texCoords.clear();
    _indices.clear();
    layOut();
    _restVertices = _vertices;
}

void MeshGrid::addVertex(int column, int row) {
    const float x = static_cast<float>(column) * getStep().x;
    const float y = static_cast<float>(row) * getStep().y;
    // Mirrors within the texture: at a height of 320 pixels, y = 40 samples 280.
    const float textureY = isTextureFlipped() ? texture()->getContentSizeInPixels().height - y : y;
    _vertices.emplace_back(x, y, 0);
    _texCoords.emplace_back(x / static_cast<float>(texture()->getPixelsWide()),
                            textureY / static_cast<float>(texture()->getPixelsHigh()));
}

void MeshGrid::addIndices(std::initializer_list<int> indices) {
    _indices.insert(_indices.end(), indices.begin(), indices.end());
}

int MeshGrid::indexIn(const Vec2& entry, int columns, int rows) {
    const bool inside =
        entry.x >= 0 && entry.x < static_cast<float>(columns) && entry.y >= 0 && entry.y < static_cast<float>(rows);
    // Entries lie column by column: with 3 rows, entry (2, 1) is 2 * 3 + 1 = 7. Fractions are cut
    // off after the range check, so 2.9 counts as 2.
    return inside ? static_cast<int>(entry.x) * rows + static_cast<int>(entry.y) : -1;
}

}  // namespace engine
