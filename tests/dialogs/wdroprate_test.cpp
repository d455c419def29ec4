/*
 * Drives the wDropRate dialog by mouse clicks and keystrokes and checks what it hands back through
 * the globals. The dialog loads DropRateValue and DropRateFormat when built and clears
 * LoadingControls and DropRateAccepted; Accept writes the box text and format back and sets
 * DropRateAccepted, while Cancel, the close box and Escape leave the caller's values. Format 0
 * takes 0 to 10,000 and format 1 takes 0 to 100, and switching between them scales the box by 100.
 * Message boxes are captured by test::ScriptedMsgBoxes, so a test can count them and read their
 * text and icon.
 */
#include "dialogs/wdroprate.h"

#include "core/ini.h"
#include "core/settings.h"
#include "support/scripted_boxes.h"
#include "support/test_env.h"
#include "ui/controls/command_button.h"
#include "ui/controls/text_box.h"

#include <QGroupBox>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace velkor {
namespace {

void Click(QWidget* control) {
    // The click lands at the control's centre, so it falls inside the control whatever its size.
    QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(control->width() / 2, control->height() / 2));
}

// Replaces the whole text by select-all, Delete and typed keys, so the text reaches the editor as
// a user's would.
void Type(QelTextBoxXP* box, const QString& text) {
    box->txtText->setFocus();
    QTest::keyClick(box->txtText, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box->txtText, Qt::Key_Delete);
    QTest::keyClicks(box->txtText, text);
}

class DropRateTest : public test::ProgramTest {};

TEST_F(DropRateTest, LoadsTheCallersValuesAndClearsLoadingControls) {
    DropRateValue = "12.5";
    DropRateFormat = 0;
    DropRateAccepted = true; // stale, from an earlier opening
    LoadingControls = true;
    wDropRate dialog;
    EXPECT_FALSE(LoadingControls);
    EXPECT_FALSE(DropRateAccepted);
    EXPECT_EQ(dialog.windowTitle(), "Velkor: Items - Drop Rate");
    EXPECT_EQ(dialog.txtDropRate->Text(), "12.5");
    EXPECT_TRUE(dialog.optDropRateFormat[0]->isChecked());
    // The Tag holds the format given, 0, as text.
    EXPECT_EQ(dialog.Tag(), "0");
    EXPECT_EQ(dialog.fraDropRateFormat->palette().color(QPalette::WindowText), QColor(0, 69, 214));
    EXPECT_EQ(dialog.cmdAccept->toolTip(), "Save any changes made and close the window..");
    EXPECT_EQ(dialog.cmdCancel->toolTip(), "Discard any changes made and close the window..");
    // The launch counter in the INI file reads 1 after this one construction.
    EXPECT_EQ(ReadINI("Statistics", "DropRate Launch Total", "", IniFile), "1");
}

// Each case opens the dialog on a value and a format, acts as the user
// would, and checks the box and what the caller gets back.
TEST_F(DropRateTest, ConversionsPresetsClampsAndWaysOut) {
    // The four ways out: Accept, the Cancel button, the window's close box and Escape sent to the
    // dialog itself.
    enum Out { kAccept, kCancelButton, kCloseBox, kEscape };
    using Step = std::function<void(wDropRate&)>;
    struct Case {
        const char* name;
        QString value;
        int format;
        Step act;
        Out out;
        QString shown;      // the box before the way out
        QString returned;   // DropRateValue afterwards
        int returnedFormat; // DropRateFormat afterwards
        bool accepted;
    };
    // Step builders; steps runs its steps in order, and a case with an empty Step does nothing, as
    // the check before calling it allows.
    const auto opt = [](int i) -> Step { return [i](wDropRate& d) { Click(d.optDropRateFormat[i]); }; };
    const auto type = [](const QString& text) -> Step { return [text](wDropRate& d) { Type(d.txtDropRate, text); }; };
    const auto preset = [](int i) -> Step { return [i](wDropRate& d) { Click(d.cmdPreset[i]); }; };
    const auto steps = [](std::vector<Step> all) -> Step {
        return [all](wDropRate& d) {
            for (const Step& step : all) step(d);
        };
    };
    // Traces: 50 in format 1 shows 5000 after option 0 and 50 again after option 1, while clicking
    // the option already chosen changes nothing. Fixed notation is kept, so 0.00005 becomes
    // 0.0000005. One % is dropped from the returned value, and typing 1x2-.5% leaves 12.5 in the
    // box. Presets fill the box in the current format, so preset 2 gives 0.005 in format 0 and
    // 0.00005 in format 1. Cancel keeps 40 though the box shows 9000.
    const Case cases[] = {
        {"percent to original and back", "50", 1, steps({opt(0), opt(1)}), kAccept, "50", "50", 1, true},
        {"percent to original", "50", 1, opt(0), kAccept, "5000", "5000", 0, true},
        {"selected format clicked again", "50", 1, opt(1), kAccept, "50", "50", 1, true},
        {"zero remembered", "0", 1, steps({opt(0), type("7000"), opt(1)}), kAccept, "70", "70", 1, true},
        {"empty remembered", "", 0, steps({opt(1), type("25"), opt(0)}), kAccept, "2500", "2500", 0, true},
        {"fixed notation, tiny", "0.00005", 0, opt(1), kAccept, "0.0000005", "0.0000005", 1, true},
        {"fixed notation, 0.07", "0.07", 1, opt(0), kAccept, "7", "7", 0, true},
        {"10000 itself", "10000", 0, {}, kAccept, "10000", "10000", 0, true},
        {"one percent sign", "25%", 1, {}, kAccept, "25%", "25", 1, true},
        {"typed letters and signs", "", 1, type("1x2-.5%"), kAccept, "12.5", "12.5", 1, true},
        {"preset common, percent", "1", 1, preset(0), kAccept, "80", "80", 1, true},
        {"preset standard, original", "1", 0, preset(1), kAccept, "5000", "5000", 0, true},
        {"preset card, original", "1", 0, preset(2), kAccept, "0.005", "0.005", 0, true},
        {"preset card, percent", "1", 1, preset(2), kAccept, "0.00005", "0.00005", 1, true},
        {"preset card, converted", "1", 0, steps({preset(2), opt(1)}), kAccept, "0.00005", "0.00005", 1, true},
        {"cancel keeps the caller's", "40", 1, steps({type("90"), opt(0)}), kCancelButton, "9000", "40", 1, false},
        {"close box keeps the caller's", "40", 1, type("90"), kCloseBox, "90", "40", 1, false},
        {"escape keeps the caller's", "40", 0, type("90"), kEscape, "90", "40", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScriptedMsgBoxes boxes; // none is shown
        DropRateValue = c.value;
        DropRateFormat = c.format;
        // Stale values go in first, so the checks after closing show that the dialog itself
        // cleared or set them.
        DropRateAccepted = true;
        LoadingControls = true;
        wDropRate dialog;
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        if (c.act) c.act(dialog);
        EXPECT_EQ(dialog.txtDropRate->Text(), c.shown);
        switch (c.out) {
            case kAccept:
                Click(dialog.cmdAccept);
                break;
            case kCancelButton:
                Click(dialog.cmdCancel);
                break;
            case kCloseBox:
                dialog.close();
                break;
            case kEscape:
                QTest::keyClick(&dialog, Qt::Key_Escape);
                break;
        }
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(DropRateAccepted, c.accepted);
        EXPECT_EQ(DropRateValue, c.returned);
        EXPECT_EQ(DropRateFormat, c.returnedFormat);
        EXPECT_FALSE(LoadingControls);
        EXPECT_EQ(boxes.Count(), 0);
    }
}

// A rate beyond the format's range goes in at its nearest end, and the
// administrator is told what is stored.
TEST_F(DropRateTest, ARateOutOfRangeIsBroughtInAndSaidSo) {
    struct Case {
        const char* value;
        int format;
        const char* returned;
        const char* told;
    };
    // Values outside the range are clamped to its nearest end with an information box quoting the
    // text as typed, so 100.5% shows with its sign; 0, 100 and 10,000 are inside and raise none.
    const Case cases[] = {
        {"150", 1, "100", "Drop Rate takes a number from 0 to 100; 150 is stored as 100."},
        {"100.5%", 1, "100", "Drop Rate takes a number from 0 to 100; 100.5% is stored as 100."},
        {"10000.5", 0, "10000", "Drop Rate takes a number from 0 to 10,000; 10000.5 is stored as 10000."},
        {"-3", 1, "0", "Drop Rate takes a number from 0 to 100; -3 is stored as 0."},
        {"100", 1, "100", nullptr},
        {"10000", 0, "10000", nullptr},
        {"0", 0, "0", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        DropRateValue = c.value;
        DropRateFormat = c.format;
        wDropRate dialog;
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        // Made after the dialog is shown, so it counts only the boxes the Accept click raises.
        test::ScriptedMsgBoxes boxes;
        Click(dialog.cmdAccept);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_TRUE(DropRateAccepted);
        EXPECT_EQ(DropRateValue, c.returned);
        EXPECT_EQ(DropRateFormat, c.format);
        if (!c.told) {
            EXPECT_EQ(boxes.Count(), 0);
            continue;
        }
        ASSERT_EQ(boxes.Count(), 1);
        EXPECT_EQ(boxes.Last().request.text, c.told);
        EXPECT_EQ(boxes.Last().request.icon, kIconInformation);
    }
}

// A rate that is no number is refused at Accept, never returned as 0 %:
// the dialog stays open with its text and the caller keeps its rate.
TEST_F(DropRateTest, ARateThatIsNoNumberIsRefused) {
    // One % sign is accepted elsewhere, but 25%% with two, a lone dot and a lone % are not
    // numbers; the empty box is called an empty box in the warning.
    for (const char* value : {"abc", "", "25%%", ".", "%"}) {
        SCOPED_TRACE(value);
        DropRateValue = value;
        DropRateFormat = 1;
        wDropRate dialog;
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        test::ScriptedMsgBoxes boxes;
        Click(dialog.cmdAccept);
        ASSERT_EQ(boxes.Count(), 1);
        // The range it names is the one Accept keeps to.
        EXPECT_EQ(boxes.Last().request.text, QString("Drop Rate takes a number from 0 to 100; %1 is not stored..")
                                                 .arg(QString(value).isEmpty() ? "an empty box" : value));
        EXPECT_EQ(boxes.Last().request.icon, kIconWarning);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_FALSE(DropRateAccepted);
        EXPECT_EQ(DropRateValue, value);
        EXPECT_FALSE(LoadingControls);
        // A number typed then is taken.
        Type(dialog.txtDropRate, "7.5");
        Click(dialog.cmdAccept);
        EXPECT_EQ(boxes.Count(), 1);
        EXPECT_TRUE(DropRateAccepted);
        EXPECT_EQ(DropRateValue, "7.5");
    }
    // Called directly without showing the dialog, in format 0 the warning names the range 0 to
    // 10,000.
    DropRateValue = "abc";
    DropRateFormat = 0;
    wDropRate dialog;
    test::ScriptedMsgBoxes boxes;
    dialog.cmdAccept_Click();
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().request.text, "Drop Rate takes a number from 0 to 10,000; abc is not stored..");
}

// Format 0 values are divided by 100, so 5000 gives 50 and 0.005 gives 0.00005; negatives,
// non-numbers and an empty text give 0, and 25% in format 1 comes back unchanged.
TEST(DropRateAnswer, TheRateTextCallersStore) {
    struct Case {
        const char* value;
        int format;
        const char* text;
    };
    const Case cases[] = {{"50", 1, "50"},  {"12.5", 1, "12.5"}, {"5000", 0, "50"},
                          {"5", 0, "0.05"}, {"7", 0, "0.07"},    {"0.005", 0, "0.00005"},
                          {"0", 1, "0"},    {"-5", 0, "0"},      {"abc", 1, "0"},
                          {"", 0, "0"},     {"25%", 1, "25%"}};
    for (const Case& c : cases)
        EXPECT_EQ(DropRateAnswerText(QString::fromLatin1(c.value), c.format), QString::fromLatin1(c.text)) << c.value;
}

TEST_F(DropRateTest, AskDropRateRunsTheCallingSequence) {
    // The handler stands in for the user while the dialog is modal: it checks what was loaded,
    // accepts and returns Accepted.
    test::ModalWindows modal([](QDialog& dialog) -> std::optional<int> {
        auto& rate = static_cast<wDropRate&>(dialog);
        EXPECT_FALSE(LoadingControls); // the load cleared what the caller set
        EXPECT_EQ(rate.txtDropRate->Text(), "50");
        EXPECT_TRUE(rate.optDropRateFormat[1]->isChecked());
        rate.cmdAccept_Click();
        return QDialog::Accepted;
    });
    EXPECT_TRUE(AskDropRate(nullptr, "50", 1));
    EXPECT_FALSE(LoadingControls);
    // Exactly one modal window, the drop rate dialog, was opened, and accepting gave back the 50
    // that was passed in.
    EXPECT_EQ(modal.Opened(), QStringList({"wDropRate"}));
    EXPECT_EQ(DropRateValue, "50");
}

} // namespace
} // namespace velkor
