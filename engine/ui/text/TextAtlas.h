#pragma once

#include "engine/ui/text/LabelWidget.h"

namespace engine::ui {

/// Text drawn from an image of equal cells, one for each character.
class TextAtlas : public LabelWidget {
public:
    static TextAtlas* create() { return makeInitialized<TextAtlas>(); }
    static Ref* createInstance() { return create(); }
    static TextAtlas* create(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                             const std::string& startChar);

    /// The first byte of `startChar` is the character of the first cell.
    void setProperty(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                     const std::string& startChar);
    const std::string& getString() const { return _label->getString(); }
    void setString(const std::string& text);
    using LabelWidget::adaptRenderers;
    std::string getDescription() const override { return "TextAtlas"; }

protected:
    Widget* createCloneInstance() override { return create(); }
    void copyClassProperties(Widget* model) override;

private:
    std::string _charMapFile;
    std::string _startChar;
    int _itemWidth = 0;
    int _itemHeight = 0;
};

}  // namespace engine::ui
