#include "engine/editor-support/studio/widget-readers/ReaderRegistry.h"
#include "engine/editor-support/studio/widget-readers/WidgetReader.h"
#include "engine/foundation/NumberCast.h"
#include "engine/ui/controls/Button.h"
#include "engine/ui/controls/CheckBox.h"
#include "engine/ui/controls/ImageView.h"
#include "engine/ui/controls/LoadingBar.h"
#include "engine/ui/controls/Slider.h"

namespace studio {

using namespace engine;
using namespace engine::ui;

namespace {

void setDisplayState(Widget& widget, bool usable) {
    widget.setBright(usable);
    widget.setEnabled(usable);
}

void useOwnSize(Widget& widget) {
    widget.setUnifySizeEnabled(false);
    widget.ignoreContentAdaptWithSize(false);
}

void setWidth(Widget& widget, float width) {
    widget.setContentSize({width, widget.getContentSize().height});
}

class ButtonReader : public KindReader<Button, FlatButtonOptions> {
    using Table = FlatButtonOptions;
    static constexpr ImageSlot<Button, Table> kImages[] = {
        {"normalData", "NormalFileData", &Table::normalData, &Button::loadTextureNormal},
        {"pressedData", "PressedFileData", &Table::pressedData, &Button::loadTexturePressed},
        {"disabledData", "DisabledFileData", &Table::disabledData, &Button::loadTextureDisabled},
    };

    void readJson(Button& button, JsonValue options) const override {
        button.setScale9Enabled(options.getBoolValue("scale9Enable"));
        for (const auto& image : kImages)
            image.read(button, options);
        if (button.isScale9Enabled()) {
            button.setCapInsets(capInsetsOf(options, 0));
            if (const auto size = sizeOf(options, "scale9Width", "scale9Height")) button.setContentSize(*size);
        }
        if (options["text"].exists()) button.setTitleText(options.getStringValue("text"));
        button.setTitleColor(colorOf(options, "textColor", Color3B::WHITE));
        button.setTitleFontSize(static_cast<float>(options.getIntValue("fontSize", 14)));
        button.setTitleFontName(options.getStringValue("fontName"));
    }

    void readBinary(Button& button, const DocNode& options) const override {
        BasicProperties::readPlain(button, options);
        BasicProperties basics(button);
        Size size;
        Color3B titleColor = Color3B::WHITE;
        const BinaryKeys keys = {
            {"scale9Enable", pass(button, &Button::setScale9Enabled)},
            {"text", pass(button, &Button::setTitleText)},
            {"scale9Width", store(size.width)},
            {"scale9Height", store(size.height)},
            {"textColorR", store(titleColor.r)},
            {"textColorG", store(titleColor.g)},
            {"textColorB", store(titleColor.b)},
            {"fontSize", pass(button, &Button::setTitleFontSize)},
            {"fontName", pass(button, &Button::setTitleFontName)},
        };
        basics.read(options, withImageKeys(kImages, button, keys));
        basics.finish();
        if (button.isScale9Enabled()) {
            button.setCapInsets(basics.capInsets);
            button.setContentSize(size);
        }
        button.setTitleColor(titleColor);
    }

    flatbuffers::Offset<void> createFlatOptions(XmlElement element, FlatWriter& writer) const override {
        const auto images = writeImages(kImages, element, writer);
        const FlatColor color = xml::color(element, "TextColor", {255, 255, 255, 255});
        const FlatCapInsets insets = xml::capInsets(element);
        const FlatSize size = xml::scale9Size(element);
        return CreateFlatButtonOptions(writer.builder(), writer.widgetOptions(element), images[0], images[1], images[2],
                                       writer.resource(element, "FontResource", FlatWriter::Typing::Font),
                                       writer.string(element, "ButtonText"), writer.string(element, "FontName"),
                                       xml::integer(element, "FontSize", 14), &color, &insets, &size,
                                       xml::flag(element, "Scale9Enable"), xml::flag(element, "DisplayState", true))
            .Union();
    }

    void applyFlat(Button& button, const Table& options) const override {
        button.setScale9Enabled(options.scale9Enable());
        for (const auto& image : kImages)
            image.read(button, options);
        button.setTitleText(textOf(options.text()));
        button.setTitleColor(colorOf(options.textColor()));
        button.setTitleFontSize(static_cast<float>(options.fontSize()));
        button.setTitleFontName(textOf(options.fontName()));
        if (const auto font = imageOf(options.fontResource()); !font.path.empty()) button.setTitleFontName(font.path);
        setDisplayState(button, options.displayState());
        applyCommonFlat(button, options.nodeOptions());
        if (options.scale9Enable()) {
            useOwnSize(button);
            button.setCapInsets(capInsetsOf(options.capInsets()));
            button.setContentSize(sizeOf(options.scale9Size()));
        }
    }
};

class ImageViewReader : public KindReader<ImageView, FlatImageViewOptions> {
    using Table = FlatImageViewOptions;
    static constexpr ImageSlot<ImageView, Table> kImage{"fileNameData", "FileData", &Table::fileNameData,
                                                        &ImageView::loadTexture};

    void readJson(ImageView& view, JsonValue options) const override {
        kImage.read(view, options);
        view.setScale9Enabled(options.getBoolValue("scale9Enable"));
        if (view.isScale9Enabled()) {
            view.setContentSize({options.getFloatValue("scale9Width", 80), options.getFloatValue("scale9Height", 80)});
            view.setCapInsets(capInsetsOf(options, 1));
        }
    }

    void readBinary(ImageView& view, const DocNode& options) const override {
        BasicProperties::readPlain(view, options);
        BasicProperties basics(view);
        const auto readHeight = [&](const DocNode& node) {
            view.setContentSize({view.getContentSize().width, node.asFloat()});
        };
        basics.read(options, {
                                 kImage.binaryKey(view),
                                 {"scale9Enable", pass(view, &ImageView::setScale9Enabled)},
                                 {"scale9Width", [&](const DocNode& node) { setWidth(view, node.asFloat()); }},
                                 {"scale9Height", readHeight},
                             });
        if (view.isScale9Enabled()) view.setCapInsets(basics.capInsets);
        basics.finish();
    }

    flatbuffers::Offset<void> createFlatOptions(XmlElement element, FlatWriter& writer) const override {
        const FlatCapInsets insets = xml::capInsets(element);
        const FlatSize size = xml::scale9Size(element);
        return CreateFlatImageViewOptions(writer.builder(), writer.widgetOptions(element),
                                          writer.resource(element, kImage.element, FlatWriter::Typing::Image), &insets,
                                          &size, xml::flag(element, "Scale9Enable"))
            .Union();
    }

    void applyFlat(ImageView& view, const Table& options) const override {
        kImage.read(view, options);
        view.setScale9Enabled(options.scale9Enable());
        applyCommonFlat(view, options.nodeOptions());
        if (options.scale9Enable()) {
            useOwnSize(view);
            view.setContentSize(sizeOf(options.scale9Size()));
            view.setCapInsets(capInsetsOf(options.capInsets()));
        }
    }
};

class CheckBoxReader : public KindReader<CheckBox, FlatCheckBoxOptions> {
    using Table = FlatCheckBoxOptions;
    static constexpr ImageSlot<CheckBox, Table> kImages[] = {
        {"backGroundBoxData", "NormalBackFileData", &Table::backGroundBoxData, &CheckBox::loadTextureBackGround},
        {"backGroundBoxSelectedData", "PressedBackFileData", &Table::backGroundBoxSelectedData,
         &CheckBox::loadTextureBackGroundSelected},
        {"frontCrossData", "NodeNormalFileData", &Table::frontCrossData, &CheckBox::loadTextureFrontCross},
        {"backGroundBoxDisabledData", "DisableBackFileData", &Table::backGroundBoxDisabledData,
         &CheckBox::loadTextureBackGroundDisabled},
        {"frontCrossDisabledData", "NodeDisableFileData", &Table::frontCrossDisabledData,
         &CheckBox::loadTextureFrontCrossDisabled},
    };

    void readJson(CheckBox& box, JsonValue options) const override {
        for (const auto& image : kImages)
            image.read(box, options);
    }

    void readBinary(CheckBox& box, const DocNode& options) const override {
        BasicProperties basics(box);
        basics.read(options, withImageKeys(kImages, box, {}));
        basics.finish();
    }

    flatbuffers::Offset<void> createFlatOptions(XmlElement element, FlatWriter& writer) const override {
        const auto images = writeImages(kImages, element, writer, FlatWriter::Typing::UnmarkedImage);
        return CreateFlatCheckBoxOptions(writer.builder(), writer.widgetOptions(element), images[0], images[1],
                                         images[2], images[3], images[4], xml::flag(element, "CheckedState"),
                                         xml::flag(element, "DisplayState", true))
            .Union();
    }

    void applyFlat(CheckBox& box, const Table& options) const override {
        for (const auto& image : kImages)
            image.read(box, options);
        box.setSelected(options.checkedState());
        setDisplayState(box, options.displayState());
        applyCommonFlat(box, options.nodeOptions());
    }
};

class LoadingBarReader : public KindReader<LoadingBar, FlatLoadingBarOptions> {
    using Table = FlatLoadingBarOptions;
    static constexpr ImageSlot<LoadingBar, Table> kImage{"textureData", "ImageFileData", &Table::textureData,
                                                         &LoadingBar::loadTexture};

    void readJson(LoadingBar& bar, JsonValue options) const override {
        kImage.read(bar, options);
        bar.setScale9Enabled(options.getBoolValue("scale9Enable"));
        if (bar.isScale9Enabled()) bar.setCapInsets(capInsetsOf(options, 1));
        bar.setContentSize({options.getFloatValue("width"), options.getFloatValue("height")});
        bar.setDirection(static_cast<LoadingBar::Direction>(options.getIntValue("direction")));
        bar.setPercent(static_cast<float>(options.getIntValue("percent", 100)));
    }

    void readBinary(LoadingBar& bar, const DocNode& options) const override {
        BasicProperties::readPlain(bar, options);
        BasicProperties basics(bar);
        int percent = numberCast<int>(bar.getPercent());
        basics.read(options, {
                                 kImage.binaryKey(bar),
                                 {"scale9Enable", pass(bar, &LoadingBar::setScale9Enabled)},
                                 {"direction", pass(bar, &LoadingBar::setDirection)},
                                 {"percent", store(percent)},
                             });
        if (bar.isScale9Enabled()) bar.setCapInsets(basics.capInsets);
        bar.setPercent(static_cast<float>(percent));
        basics.finish();
    }

    flatbuffers::Offset<void> createFlatOptions(XmlElement element, FlatWriter& writer) const override {
        const int direction = element.getString("ProgressType", "Left_To_Right") == "Left_To_Right" ? 0 : 1;
        return CreateFlatLoadingBarOptions(writer.builder(), writer.widgetOptions(element),
                                           writer.resource(element, kImage.element, FlatWriter::Typing::Image),
                                           xml::integer(element, "ProgressInfo", 80), direction)
            .Union();
    }

    void applyFlat(LoadingBar& bar, const Table& options) const override {
        kImage.read(bar, options);
        bar.setDirection(static_cast<LoadingBar::Direction>(options.direction()));
        bar.setPercent(static_cast<float>(options.percent()));
        applyCommonFlat(bar, options.nodeOptions());
    }
};

class SliderReader : public KindReader<Slider, FlatSliderOptions> {
    using Table = FlatSliderOptions;
    static constexpr ImageSlot<Slider, Table> kImages[] = {
        {"barFileNameData", "BackGroundData", &Table::barFileNameData, &Slider::loadBarTexture},
        {"ballNormalData", "BallNormalData", &Table::ballNormalData, &Slider::loadSlidBallTextureNormal},
        {"ballPressedData", "BallPressedData", &Table::ballPressedData, &Slider::loadSlidBallTexturePressed},
        {"ballDisabledData", "BallDisabledData", &Table::ballDisabledData, &Slider::loadSlidBallTextureDisabled},
        {"progressBarData", "ProgressBarData", &Table::progressBarData, &Slider::loadProgressBarTexture},
    };

    void readJson(Slider& slider, JsonValue options) const override {
        slider.setScale9Enabled(options.getBoolValue("scale9Enable"));
        slider.setPercent(options.getIntValue("percent"));
        kImages[0].read(slider, options);
        if (slider.isScale9Enabled()) setWidth(slider, options.getFloatValue("length", 290));
        for (const auto& image : std::span(kImages).subspan(1))
            image.read(slider, options);
    }

    void readBinary(Slider& slider, const DocNode& options) const override {
        BasicProperties basics(slider);
        int percent = slider.getPercent();
        float length = 0;
        const BinaryKeys keys = {
            {"scale9Enable", pass(slider, &Slider::setScale9Enabled)},
            {"percent", store(percent)},
            {"length", store(length)},
        };
        basics.read(options, withImageKeys(kImages, slider, keys));
        if (slider.isScale9Enabled()) setWidth(slider, length);
        slider.setPercent(percent);
        basics.finish();
    }

    flatbuffers::Offset<void> createFlatOptions(XmlElement element, FlatWriter& writer) const override {
        const auto images = writeImages(kImages, element, writer);
        return CreateFlatSliderOptions(writer.builder(), writer.widgetOptions(element), images[0], images[1], images[2],
                                       images[3], images[4], xml::integer(element, "PercentInfo"),
                                       xml::flag(element, "DisplayState", true))
            .Union();
    }

    void applyFlat(Slider& slider, const Table& options) const override {
        slider.setPercent(options.percent());
        for (const auto& image : kImages)
            image.read(slider, options);
        setDisplayState(slider, options.displayState());
        applyCommonFlat(slider, options.nodeOptions());
    }
};

}  // namespace

void registerControlReaders() {
    registerReader<WidgetReader>("WidgetReader");
    registerReader<ButtonReader>("ButtonReader");
    registerReader<ImageViewReader>("ImageViewReader");
    registerReader<CheckBoxReader>("CheckBoxReader");
    registerReader<LoadingBarReader>("LoadingBarReader");
    registerReader<SliderReader>("SliderReader");
}

}  // namespace studio
