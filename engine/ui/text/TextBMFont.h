#pragma once

#include "engine/ui/text/LabelWidget.h"

namespace engine::ui {

/// Text in a bitmap font. Text set before the font waits for it.
class TextBMFont : public LabelWidget {
public:
    static TextBMFont* create() { return makeInitialized<TextBMFont>(); }
    static Ref* createInstance() { return create(); }
    static TextBMFont* create(const std::string& text, const std::string& fntFile);

    void setFntFile(const std::string& file);
    const std::string& getString() const { return _text; }
    void setString(const std::string& text);
    std::string getDescription() const override { return "TextBMFont"; }

protected:
    Widget* createCloneInstance() override { return create(); }
    void copyClassProperties(Widget* model) override;

private:
    std::string _fntFile;
    std::string _text;
};

}  // namespace engine::ui
