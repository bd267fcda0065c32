#pragma once

#include <vector>

#include "engine/ui/controls/Button.h"

/// A button that takes a touch only where its normal image is not transparent. One that has no such image file is
/// touched by its rectangle.
class IrregularButton : public engine::ui::Button {
public:
    static IrregularButton* create() { return engine::makeInitialized<IrregularButton>(); }
    static IrregularButton* create(const std::string& normal, const std::string& selected, const std::string& disabled,
                                   engine::ui::TextureType type);

    using Widget::init;
    /// Images that are loaded later leave the mask as it is.
    bool init(const std::string& normal, const std::string& selected, const std::string& disabled,
              engine::ui::TextureType type);

    bool hitTest(const engine::Vec2& worldPoint) override;

private:
    void loadMask(const std::string& path);

    std::vector<bool> _normalTransparent;  ///< Row after row, from the top.
    int _imageWidth = 0;
    int _imageHeight = 0;
};
