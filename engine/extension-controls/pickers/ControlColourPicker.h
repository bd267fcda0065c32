#pragma once

#include "engine/extension-controls/pickers/ControlHuePicker.h"
#include "engine/extension-controls/pickers/ControlSaturationBrightnessPicker.h"

namespace engine::extension {

/// A panel with a hue ring and a square picker, drawn centred on its position. The chosen colour is the node's colour.
/// The game supplies the art, as the sheet "extensions/CCControlColourPickerSpriteSheet.plist".
class ControlColourPicker : public Control {
public:
    /// Null when the sheet or one of its frames is missing.
    static ControlColourPicker* create();

    bool init() override;

    /// Moves the markers, and sends nothing.
    void setColor(const Color3B& color) override;
    void setEnabled(bool enabled) override;

    virtual ControlSaturationBrightnessPicker* getcolourPicker() const { return _squarePicker; }
    virtual void setcolourPicker(ControlSaturationBrightnessPicker* picker) { _squarePicker = picker; }
    virtual ControlHuePicker* getHuePicker() const { return _huePicker; }
    virtual void setHuePicker(ControlHuePicker* picker) { _huePicker = picker; }
    virtual Sprite* getBackground() const { return _panel; }
    virtual void setBackground(Sprite* sprite) { _panel = sprite; }

    // What the two pickers call. A sender of another class is ignored
    void hueSliderValueChanged(Ref* sender, EventType event);
    void colourSliderValueChanged(Ref* sender, EventType event);

private:
    void announceColor();
    void updateControlPicker();
    void updateHueAndControlPicker();

    HSV _hsv;
    RefPtr<ControlSaturationBrightnessPicker> _squarePicker;
    RefPtr<ControlHuePicker> _huePicker;
    RefPtr<Sprite> _panel;
};

}  // namespace engine::extension
