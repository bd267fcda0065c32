/*
 * Edits an array of quads in main memory and hands it to the geometry when a draw finds it
 * changed. The vector's size is the capacity, while _totalQuads counts the leading quads in use
 * and stays at or below it. Edits check their range with fits() and set _dirty; the next draw with
 * a valid range uploads the quads in use and clears the flag, so several edits between two draws
 * cost one upload.
 */
#include "engine/renderer/TextureAtlas.h"

#include <algorithm>
#include <cstring>

#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/KeptUntilDrawn.h"
#include "engine/renderer/textures/Texture2D.h"

namespace engine {
namespace {

using Index = TextureAtlas::Index;

/// 400 MB of quads. A larger request is a wild number, which must fail rather than exhaust the memory.
constexpr Index kMaxCapacity = Index{1} << 22;

/// Whether `amount` quads from `index` on lie within the first `limit`.
bool fits(Index index, Index amount, Index limit) {
    // Subtracting, rather than adding index and amount, keeps huge arguments from overflowing:
    // with a limit of 10, index 8 and amount 3 fail because 3 exceeds 2.
    return index >= 0 && amount >= 0 && index <= limit && amount <= limit - index;
}

void copyQuads(std::vector<TexturedQuad>& quads, Index from, Index amount, Index to) {
    // The ranges may overlap, which memmove allows. An amount of zero must not reach the indexing,
    // as `from` or `to` may then equal the size.
    if (amount > 0) std::memmove(&quads[to], &quads[from], amount * sizeof(TexturedQuad));
}

}  // namespace

TextureAtlas* TextureAtlas::createWithTexture(Texture2D* texture, Index capacity) {
    return makeInitialized<TextureAtlas>(&TextureAtlas::initWithTexture, texture, capacity);
}

TextureAtlas::TextureAtlas() = default;
TextureAtlas::~TextureAtlas() = default;

bool TextureAtlas::initWithTexture(Texture2D* texture, Index capacity) {
    // Comes first, so that a refused capacity leaves the texture and the count alone.
    if (!resizeCapacity(capacity)) return false;
    _texture = texture;
    removeAllQuads();
    return true;
}

bool TextureAtlas::resizeCapacity(Index capacity) {
    if (capacity < 0 || capacity > kMaxCapacity) return false;
    if (capacity == getCapacity()) return true;
    // A command queued before the atlas grew reads the quads where they were.
    reserveKeepingOutgrown(_quads, static_cast<std::size_t>(capacity));
    _quads.resize(capacity);
    _totalQuads = std::min(_totalQuads, capacity);
    _dirty = true;
    return true;
}

void TextureAtlas::setTexture(Texture2D* texture) {
    _texture = texture;
}

void TextureAtlas::insertQuad(const TexturedQuad& quad, Index index) {
    if (_totalQuads == getCapacity() || !fits(index, 1, getCapacity())) return;
    const TexturedQuad inserted = quad;  // It may be one of those about to move.
    // With 3 quads in use and an insertion at 1, quads 1 and 2 move to 2 and 3.
    copyQuads(_quads, index, _totalQuads - index, index + 1);
    _quads[index] = inserted;
    ++_totalQuads;
    _dirty = true;
}

void TextureAtlas::removeQuadAtIndex(Index index) {
    removeQuadsAtIndex(index, 1);
}

void TextureAtlas::removeQuadsAtIndex(Index index, Index amount) {
    if (!fits(index, amount, _totalQuads)) return;
    // Lowered first, so that _totalQuads - index counts the quads behind the hole: removing 3 at 2
    // from 10 moves the 5 quads from 5 on down to 2.
    _totalQuads -= amount;
    copyQuads(_quads, index + amount, _totalQuads - index, index);
    _dirty = true;
}

void TextureAtlas::removeAllQuads() {
    _totalQuads = 0;
    _dirty = true;
}

void TextureAtlas::increaseTotalQuadsWith(Index amount) {
    if (!fits(_totalQuads, amount, getCapacity())) return;
    // Writes no quads: the places taken into use show whatever they already hold.
    _totalQuads += amount;
    _dirty = true;
}

void TextureAtlas::moveQuadsFromIndex(Index oldIndex, Index amount, Index newIndex) {
    if (oldIndex == newIndex || !fits(oldIndex, amount, getCapacity()) || !fits(newIndex, amount, getCapacity()))
        return;
    const auto block = _quads.begin() + oldIndex;
    const auto target = _quads.begin() + newIndex;
    if (target < block) {
        // Moving 2 quads from 5 to 1 puts the block at 1 and 2 and shifts the former 1 to 4 to 3
        // to 6.
        std::rotate(target, block, block + amount);
    } else {
        std::rotate(block, block + amount, target + amount);
    }
    _dirty = true;
}

void TextureAtlas::moveQuadsFromIndex(Index index, Index newIndex) {
    if (!fits(index, 0, _totalQuads) || !fits(newIndex, _totalQuads - index, getCapacity())) return;
    copyQuads(_quads, index, _totalQuads - index, newIndex);
    _dirty = true;
}

void TextureAtlas::fillWithEmptyQuadsFromIndex(Index index, Index amount) {
    if (!fits(index, amount, getCapacity())) return;
    std::fill_n(_quads.begin() + index, amount, TexturedQuad{});
    _dirty = true;
}

void TextureAtlas::drawQuads() {
    drawNumberOfQuads(_totalQuads);
}

void TextureAtlas::drawNumberOfQuads(Index count, Index start) {
    if (count <= 0 || start < 0) return;
    GLStateCache::bindTexture2D(_texture ? _texture->getName() : 0);
    // Uploads every quad in use, not just the range asked for, because later draws of other ranges
    // find the flag cleared and rely on this upload.
    if (std::exchange(_dirty, false)) _geometry.uploadQuads(std::span(_quads).first(_totalQuads));
    _geometry.drawQuads(start, count);
}

std::string TextureAtlas::getDescription() const {
    return "<TextureAtlas | totalQuads = " + std::to_string(_totalQuads) + ">";
}

}  // namespace engine
