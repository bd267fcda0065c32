#include "engine/scene/layers/LayerMultiplex.h"

#include <utility>

#include "engine/foundation/StringUtils.h"

namespace engine {

LayerMultiplex* LayerMultiplex::create() {
    return makeInitialized<LayerMultiplex>();
}

LayerMultiplex* LayerMultiplex::createWithArray(const Vector<Layer*>& layers) {
    return makeInitialized<LayerMultiplex>(&LayerMultiplex::initWithArray, layers);
}

LayerMultiplex::~LayerMultiplex() {
    for (Layer* layer : std::exchange(_layers, {})) {
        if (layer) layer->cleanup();
    }
}

bool LayerMultiplex::initWithArray(const Vector<Layer*>& layers) {
    Layer::init();
    _layers.insert(_layers.end(), layers.begin(), layers.end());
    _shown = 0;
    if (Layer* first = layerAt(0)) addChild(first);
    return true;
}

std::string LayerMultiplex::getDescription() const {
    return StringUtils::format("<LayerMultiplex | Tag = %d, Layers = %zu", _tag, _children.size());
}

void LayerMultiplex::addLayer(Layer* layer) {
    if (layer && layer != this) _layers.emplace_back(layer);
}

void LayerMultiplex::switchTo(int index) {
    const RefPtr<Layer> self(this), next(layerAt(index));
    if (!next) return;
    removeChild(layerAt(std::exchange(_shown, index)));
    // An exit handler may have switched again.
    if (_shown == index) addChild(next);
}

void LayerMultiplex::switchToAndReleaseMe(int index) {
    if (!layerAt(index)) return;
    const RefPtr<Layer> self(this);
    const int previous = _shown;
    switchTo(index);
    if (previous != _shown) _layers[previous].reset();
}

void LayerMultiplex::setCameraMask(uint16_t mask, bool applyToChildren) {
    Layer::setCameraMask(mask, applyToChildren);
    if (!applyToChildren || std::exchange(_maskingLayers, true)) return;
    for (const RefPtr<Layer>& layer : _layers) {
        if (layer) layer->setCameraMask(mask, true);
    }
    _maskingLayers = false;
}

Layer* LayerMultiplex::layerAt(int index) const {
    return static_cast<size_t>(index) < _layers.size() ? _layers[index].get() : nullptr;
}

}  // namespace engine
