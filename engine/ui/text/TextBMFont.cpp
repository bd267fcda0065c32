/*
 * Keeps the text apart from the label until a font file is set, then hands it over.
 */
#include "engine/ui/text/TextBMFont.h"

namespace engine::ui {

TextBMFont* TextBMFont::create(const std::string& text, const std::string& fntFile) {
    TextBMFont* widget = create();
    widget->setFntFile(fntFile);
    widget->setString(text);
    return widget;
}

void TextBMFont::setFntFile(const std::string& file) {
    if (file.empty()) return;
    _fntFile = file;
    _label->setBMFontFilePath(file);
    setString(_text);
}

void TextBMFont::setString(const std::string& text) {
    _text = text;
    // Compares with the label, not with `_text`, which is already overwritten; so text stored
    // before the font still gets through.
    if (_fntFile.empty() || text == _label->getString()) return;
    _label->setString(text);
    refresh();
}

void TextBMFont::copyClassProperties(Widget* model) {
    const auto* other = dynamic_cast<TextBMFont*>(model);
    if (!other) return;
    setFntFile(other->_fntFile);
    setString(other->_text);
}

}  // namespace engine::ui
