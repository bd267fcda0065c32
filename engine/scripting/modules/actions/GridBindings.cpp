/*
 * Declares the actions that deform a node's grid, in two families: effects on a connected surface
 * and effects on separate tiles. Each family has its own base under GridAction, with its own
 * getGrid. Effects that share an amplitude go through bindSwinging, the others through bindAction,
 * and most extra methods are chained onto the class that these return.
 */
#include "engine/actions/grid/SurfaceEffects.h"
#include "engine/actions/grid/TileEffects.h"
#include "engine/scene/grids/GridBase.h"
#include "engine/scripting/modules/actions/Bindings.h"

namespace engine::lua {
namespace {

// Declares an effect with create and the four amplitude accessors, and returns the class so that a
// caller can chain more, as Ripple3D does with its position. Effect must have or inherit all four
// methods, or the template doesn't compile.
template <class Effect, class Base>
Class<Effect, Base> bindSwinging(const Module& cc, const char* name) {
    return bindAction<Effect, Base>(cc, name)
        .method("getAmplitude", &Effect::getAmplitude)
        .method("setAmplitude", &Effect::setAmplitude)
        .method("getAmplitudeRate", &Effect::getAmplitudeRate)
        .method("setAmplitudeRate", &Effect::setAmplitudeRate);
}

void bindSurfaceEffects(const Module& cc) {
    // Grid3DAction has no create in Lua: it is there as the base that the surface effects name,
    // and so comes before them.
    Class<Grid3DAction, GridAction>(cc, "Grid3DAction").method("getGrid", &Grid3DAction::getGrid);
    bindSwinging<Waves3D, Grid3DAction>(cc, "Waves3D");
    bindSwinging<Waves, Grid3DAction>(cc, "Waves");
    bindSwinging<Liquid, Grid3DAction>(cc, "Liquid");
    bindSwinging<Ripple3D, Grid3DAction>(cc, "Ripple3D")
        .method("getPosition", &Ripple3D::getPosition)
        .method("setPosition", &Ripple3D::setPosition);
    bindSwinging<Twirl, Grid3DAction>(cc, "Twirl")
        .method("getPosition", &Twirl::getPosition)
        .method("setPosition", &Twirl::setPosition);
    bindAction<Lens3D, Grid3DAction>(cc, "Lens3D")
        .method("getPosition", &Lens3D::getPosition)
        .method("setPosition", &Lens3D::setPosition)
        .method("getLensEffect", &Lens3D::getLensEffect)
        .method("setLensEffect", &Lens3D::setLensEffect)
        .method("setConcave", &Lens3D::setConcave);
    bindAction<Shaky3D, Grid3DAction>(cc, "Shaky3D");
    bindAction<FlipX3D, Grid3DAction>(cc, "FlipX3D");
    // FlipY3D derives from FlipX3D, so this line has to follow the one for FlipX3D.
    bindAction<FlipY3D, FlipX3D>(cc, "FlipY3D");
    bindAction<PageTurn3D, Grid3DAction>(cc, "PageTurn3D").method("getGrid", &PageTurn3D::getGrid);
}

void bindTileEffects(const Module& cc) {
    using Tiled = TiledGrid3DAction;
    Class<Tiled, GridAction>(cc, "TiledGrid3DAction").method("getGrid", &Tiled::getGrid);
    bindSwinging<WavesTiles3D, Tiled>(cc, "WavesTiles3D");
    bindSwinging<JumpTiles3D, Tiled>(cc, "JumpTiles3D");
    bindAction<ShakyTiles3D, Tiled>(cc, "ShakyTiles3D");
    bindAction<ShatteredTiles3D, Tiled>(cc, "ShatteredTiles3D");
    bindAction<SplitRows, Tiled>(cc, "SplitRows");
    bindAction<SplitCols, Tiled>(cc, "SplitCols");
    bindAction<ShuffleTiles, Tiled>(cc, "ShuffleTiles").method("getDelta", &ShuffleTiles::getDelta);
    // The last argument of create may be left out and is then 0. That default is why this class
    // doesn't use bindAction like its neighbours.
    Class<TurnOffTiles, Tiled>(cc, "TurnOffTiles")
        .functionOverloads("create", formOf(&TurnOffTiles::create, defaults(0)))
        .method("turnOnTile", &TurnOffTiles::turnOnTile)
        .method("turnOffTile", &TurnOffTiles::turnOffTile);
    // The fade effects form a chain, and each must follow its base: FadeOutBLTiles and
    // FadeOutUpTiles stand under this class, FadeOutDownTiles under FadeOutUpTiles.
    // FadeOutDownTiles therefore gets turnOnTile from here but transformTile from FadeOutUpTiles.
    bindAction<FadeOutTRTiles, Tiled>(cc, "FadeOutTRTiles")
        .method("turnOnTile", &FadeOutTRTiles::turnOnTile)
        .method("turnOffTile", &FadeOutTRTiles::turnOffTile)
        .method("transformTile", &FadeOutTRTiles::transformTile)
        .method("testFunc", &FadeOutTRTiles::testFunc);
    bindAction<FadeOutBLTiles, FadeOutTRTiles>(cc, "FadeOutBLTiles");
    bindAction<FadeOutUpTiles, FadeOutTRTiles>(cc, "FadeOutUpTiles")
        .method("transformTile", &FadeOutUpTiles::transformTile);
    bindAction<FadeOutDownTiles, FadeOutUpTiles>(cc, "FadeOutDownTiles");
}

}  // namespace

void bindGridActions(const Module& cc) {
    // reverse is bound directly here, so for grid actions the result goes out with the return type
    // of GridAction::reverse and not through the casts that Action's reverse makes.
    Class<GridAction, ActionInterval>(cc, "GridAction")
        .method("getGrid", &GridAction::getGrid)
        .method("reverse", &GridAction::reverse);
    // These two are instant actions, so they hang under ActionInstant and not under GridAction,
    // and have no getGrid.
    bindAction<StopGrid, ActionInstant>(cc, "StopGrid");
    bindAction<ReuseGrid, ActionInstant>(cc, "ReuseGrid");
    bindSurfaceEffects(cc);
    bindTileEffects(cc);
}

}  // namespace engine::lua
