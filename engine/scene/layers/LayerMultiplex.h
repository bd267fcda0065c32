#pragma once

#include <vector>

#include "engine/scene/layers/Layer.h"

namespace engine {

/// Holds several layers and shows one at a time as its child.
class LayerMultiplex : public Layer {
public:
    static LayerMultiplex* create();
    /// Shows the first layer, if any.
    static LayerMultiplex* createWithArray(const Vector<Layer*>& layers);

    ~LayerMultiplex() override;

    bool initWithArray(const Vector<Layer*>& layers);
    std::string getDescription() const override;

    void addLayer(Layer* layer);
    /// An index that holds no layer changes nothing.
    void switchTo(int index);
    /// Also lets go of the layer shown until now; its index stays empty.
    void switchToAndReleaseMe(int index);
    /// Also gives the mask to the layers that are not shown, which are not children.
    void setCameraMask(uint16_t mask, bool applyToChildren = true) override;

private:
    Layer* layerAt(int index) const;

    std::vector<RefPtr<Layer>> _layers;
    int _shown = 0;
    bool _maskingLayers = false;  ///< A layer may lead back to this one.
};

}  // namespace engine
