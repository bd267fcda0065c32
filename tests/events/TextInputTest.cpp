/*
 * Checks which text field gets typed text and what the fields hear as the keyboard changes hands.
 * A field writes a sign and its name for each notice, and its flags make it refuse to let go,
 * attach itself again or destroy another field from inside a notice. The tests set such a flag,
 * move the attachment and compare the transcript and the text received.
 */
#include "engine/main-loop/GLView.h"
#include "tests/support/EngineTest.h"
#include "tests/support/TextSink.h"
#include "tests/support/Transcript.h"

namespace engine::test {
namespace {

struct Field : TextSink {
    Field(std::string name, Transcript& heard) : name(std::move(name)), heard(heard) {}

    bool canDetachWithIME() override { return !stubborn; }
    void didAttachWithIME() override { say("+"); }
    void didDetachWithIME() override {
        say("-");
        if (clingy) attachWithIME();
    }
    void keyboardWillShow(IMEKeyboardNotificationInfo&) override { say("show-"); }
    void keyboardDidHide(IMEKeyboardNotificationInfo&) override { say("hide-"); }

    void say(const std::string& what) {
        heard.add(what + name);
        // Runs inside the notice, while the caller may still be working with the victim. Resetting
        // an already empty pointer does nothing.
        if (victim) victim->reset();
    }

    std::string name;
    Transcript& heard;
    bool stubborn = false;
    bool clingy = false;                       ///< Attaches itself again when it hears that it was detached.
    std::unique_ptr<Field>* victim = nullptr;  ///< Destroyed whenever this field hears anything.
};

class TextInputTest : public EngineTest {
protected:
    // Declared before the fields, which keep a reference to it, so it is destroyed after them.
    Transcript heard;
    std::unique_ptr<Field> a = std::make_unique<Field>("a", heard);
    std::unique_ptr<Field> b = std::make_unique<Field>("b", heard);
};

TEST_F(TextInputTest, TextGoesToTheOneAttachedField) {
    EXPECT_TRUE(a->attachWithIME());
    a->stubborn = true;
    EXPECT_FALSE(b->attachWithIME());
    EXPECT_FALSE(b->detachWithIME());
    typeText("x");
    pressBackspace();
    a->stubborn = false;
    EXPECT_TRUE(b->attachWithIME());
    EXPECT_EQ(heard.take(), "+a -a +b");

    b.reset();
    typeText("lost");
    EXPECT_EQ(a->text, "x<");
}

TEST_F(TextInputTest, EveryFieldHearsTheKeyboardNewestFirst) {
    a->attachWithIME();
    view().setIMEKeyboardState(true);
    step();
    EXPECT_EQ(heard.take(), "+a show-b show-a");

    // `b` hears first and destroys `a`, which is still due its own notice and must be passed over.
    b->victim = &a;
    view().setIMEKeyboardState(false);
    step();
    EXPECT_EQ(heard.take(), "hide-b");
}

TEST_F(TextInputTest, AFieldDestroyedByTheOneItReplacesIsNotAttached) {
    a->attachWithIME();
    a->victim = &b;
    // `b` is destroyed inside its own call: attaching it detaches `a`, whose notice resets `b`.
    EXPECT_FALSE(b->attachWithIME());
    typeText("lost");
}

TEST_F(TextInputTest, AFieldThatTakesTheKeyboardBackWhileDetachedKeepsIt) {
    a->attachWithIME();
    a->clingy = true;
    EXPECT_FALSE(b->attachWithIME());
    typeText("x");
    EXPECT_EQ(heard.take(), "+a -a +a");
    EXPECT_EQ(a->text, "x");
    EXPECT_EQ(b->text, "");
}

}  // namespace
}  // namespace engine::test
