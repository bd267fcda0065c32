/*
 * Applies a widget's font name and size to its label and remembers both; the stored type decides
 * which label interface a later size change uses.
 */
#include "engine/ui/text/WidgetFont.h"

#include "engine/foundation/FileUtils.h"
#include "engine/foundation/NumberCast.h"

namespace engine::ui {

void WidgetFont::setName(Label& label, const std::string& newName) {
    name = newName;
    if (FileUtils::getInstance()->isFileExist(name)) {
        TTFConfig config = label.getTTFConfig();
        config.fontFilePath = name;
        config.fontSize = size;
        label.setTTFConfig(config);
        type = FontType::TTF;
        return;
    }
    label.setSystemFontName(name);
    // The type still tells the previous font here; set any earlier, it would never ask for the
    // refresh.
    if (type == FontType::TTF) label.requestSystemFontRefresh();
    type = FontType::System;
}

void WidgetFont::setSize(Label& label, float newSize) {
    size = numberCast<int>(newSize);
    if (type == FontType::System) return label.setSystemFontSize(newSize);
    TTFConfig config = label.getTTFConfig();
    config.fontSize = size;
    label.setTTFConfig(config);
}

}  // namespace engine::ui
