/*
 * Sets up the label with a character map and its text, then refits the widget to the result; the
 * map's parameters are also stored, as a clone is built from them.
 */
#include "engine/ui/text/TextAtlas.h"

namespace engine::ui {

TextAtlas* TextAtlas::create(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                             const std::string& startChar) {
    TextAtlas* widget = create();
    widget->setProperty(text, charMapFile, itemWidth, itemHeight, startChar);
    return widget;
}

void TextAtlas::setProperty(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                            const std::string& startChar) {
    _charMapFile = charMapFile;
    _itemWidth = itemWidth;
    _itemHeight = itemHeight;
    _startChar = startChar;
    // The cast fixes the sign of the byte, whatever plain `char` is on the platform; '0' gives 48.
    _label->setCharMap(charMapFile, itemWidth, itemHeight, static_cast<signed char>(startChar[0]));
    _label->setString(text);
    // Needed even if the text is unchanged, as new cells can change the label's size.
    refresh();
}

void TextAtlas::setString(const std::string& text) {
    if (text == getString()) return;
    _label->setString(text);
    refresh();
}

void TextAtlas::copyClassProperties(Widget* model) {
    const auto* other = dynamic_cast<TextAtlas*>(model);
    if (!other) return;
    setProperty(other->getString(), other->_charMapFile, other->_itemWidth, other->_itemHeight, other->_startChar);
}

}  // namespace engine::ui
