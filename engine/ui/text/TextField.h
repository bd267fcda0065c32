/*
 * Declares a text input widget and the label it draws with. The label holds the text, the limit,
 * the mask and four flags for pending events; the widget reaches them through `field()` and, as a
 * friend, reads and sets them directly. Input raises a flag, and the next `update()` sends the
 * event and lowers the flag. The callback, the font description and the touch area belong to the
 * widget.
 */
#pragma once

#include "engine/text/TextFieldTTF.h"
#include "engine/ui/text/LabelWidget.h"
#include "engine/ui/text/WidgetFont.h"

namespace engine::ui {

/// The label of a `TextField`. It limits and masks the input, and notes what happened for the widget to report.
class UICCTextField : public TextFieldTTF, public TextFieldDelegate {
public:
    static UICCTextField* create(const std::string& placeholder, const std::string& fontName, float fontSize);

    void onEnter() override;
    void insertText(const char* text, size_t length) override;
    void deleteBackward() override;

private:
    friend class TextField;

    bool onAttachWithIME(TextFieldTTF*) override { return note(_attached); }
    bool onDetachWithIME(TextFieldTTF*) override { return note(_detached); }
    // Unlike the callbacks around it, this one can refuse the text, by answering true when the
    // field is full.
    bool onInsertText(TextFieldTTF*, const char* text, size_t length) override;
    bool onDeleteBackward(TextFieldTTF*, const char*, size_t) override { return note(_deleted); }
    /// Raises a flag and lets the action go ahead.
    static bool note(bool& flag);
    bool isFull() const { return _maxLengthEnabled && getCharCount() >= _maxLength; }
    // `taken` is the number of characters already in the field: the current count when typing, 0
    // when the whole text is replaced.
    std::string cutToFit(const std::string& text, int taken) const;
    void showPasswordMask();

    // Counted in characters. With the limit switched on and this still 0, the field accepts no
    // text.
    int _maxLength = 0;
    char _mask = '*';
    bool _maxLengthEnabled = false;
    bool _passwordEnabled = false;
    // This and the next three are raised by the delegate callbacks and lowered by
    // `TextField::report()`. They are flags, not counts, so repeats before an update merge.
    bool _attached = false;
    bool _detached = false;
    bool _inserted = false;
    bool _deleted = false;
};

/// A line of text that takes the keyboard when touched. Its events come from the next frame's update.
class TextField : public LabelWidget {
public:
    enum class EventType { AttachWithIME, DetachWithIME, InsertText, DeleteBackward };
    using Callback = std::function<void(Ref* sender, EventType type)>;

    static TextField* create() { return makeInitialized<TextField>(); }
    static TextField* create(const std::string& placeholder, const std::string& fontName, int fontSize);
    static Ref* createInstance() { return create(); }

    TextField() : LabelWidget(UICCTextField::create("input words here", "Thonburi", 20)) {}

    bool init() override;
    std::string getDescription() const override { return "TextField"; }
    void onEnter() override;
    void update(float delta) override;
    void addEventListener(const Callback& callback) { _callback = callback; }

    const std::string& getString() const { return field().getString(); }
    // Cuts the text to the limit if that is enabled. In password mode it counts as an insertion
    // and can be reported as one.
    void setString(const std::string& text);
    const std::string& getPlaceHolder() const { return field().getPlaceHolder(); }
    void setPlaceHolder(const std::string& text);
    const Color4B& getPlaceHolderColor() const { return field().getColorSpaceHolder(); }
    void setPlaceHolderColor(const Color3B& color) { field().setColorSpaceHolder(color); }
    void setPlaceHolderColor(const Color4B& color) { field().setColorSpaceHolder(color); }
    void setTextColor(const Color4B& color) { field().setTextColor(color); }
    const std::string& getFontName() const { return _font.name; }
    void setFontName(const std::string& name);
    int getFontSize() const { return _font.size; }
    void setFontSize(int size);
    void setTextHorizontalAlignment(TextHAlignment alignment) { _label->setHorizontalAlignment(alignment); }
    void setTextVerticalAlignment(TextVAlignment alignment) { _label->setVerticalAlignment(alignment); }
    // The label takes its dimensions from the widget's size, so the two are set as one.
    void setTextAreaSize(const Size& size) { setContentSize(size); }

    bool isMaxLengthEnabled() const { return field()._maxLengthEnabled; }
    // Only switches the check; text already present is cut when it is next set, as
    // `setMaxLength()` does.
    void setMaxLengthEnabled(bool enabled) { field()._maxLengthEnabled = enabled; }
    int getMaxLength() const { return field()._maxLength; }
    void setMaxLength(int characters);
    bool isPasswordEnabled() const { return field()._passwordEnabled; }
    // Does not redraw: text already shown keeps its look until it is set or edited again, for
    // instance through `setPasswordStyleText()`.
    void setPasswordEnabled(bool enabled) { field()._passwordEnabled = enabled; }
    const std::string& getPasswordStyleText() const { return _passwordStyleText; }
    /// Only one printable ASCII character becomes the mask.
    void setPasswordStyleText(const std::string& text);

    Size getTouchSize() const { return _touchSize; }
    void setTouchSize(const Size& size) { _touchSize = size; }
    // Makes `hitTest()` use `_touchSize` in place of the inherited test, so give it a size as
    // well.
    void setTouchAreaEnabled(bool enabled) { _useTouchArea = enabled; }
    bool hitTest(const Vec2& worldPoint) override;
    bool onTouchBegan(Touch* touch, Event* event) override;
    void attachWithIME() { field().attachWithIME(); }
    void didNotSelectSelf() { field().detachWithIME(); }

    // The events waiting for the next update

    bool getAttachWithIME() const { return field()._attached; }
    // Raising a flag by hand makes the next `update()` send the event; clearing it withdraws one
    // not yet sent. Cloning uses these setters to carry pending events over.
    void setAttachWithIME(bool pending) { field()._attached = pending; }
    bool getDetachWithIME() const { return field()._detached; }
    void setDetachWithIME(bool pending) { field()._detached = pending; }
    bool getInsertText() const { return field()._inserted; }
    void setInsertText(bool pending) { field()._inserted = pending; }
    bool getDeleteBackward() const { return field()._deleted; }
    void setDeleteBackward(bool pending) { field()._deleted = pending; }

protected:
    void fitRenderers() override;
    Widget* createCloneInstance() override { return create(); }
    void copyClassProperties(Widget* model) override;

private:
    // The cast holds because the constructor hands `LabelWidget` a `UICCTextField`.
    UICCTextField& field() const { return static_cast<UICCTextField&>(*_label); }
    // Answers whether the event was pending, which tells `update()` to refit after a change of
    // text.
    bool report(bool& pending, EventType type);

    Callback _callback;
    WidgetFont _font;
    // Kept as given even when it cannot serve as a mask, in which case the mask character stays as
    // it was.
    std::string _passwordStyleText;
    Size _touchSize;
    bool _useTouchArea = false;
};

}  // namespace engine::ui
