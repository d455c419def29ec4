// The window tests' measure of cut texts finds each kind of cut and passes
// what shows whole.

#include "support/text_fit.h"

#include "ui/controls/command_button.h"
#include "ui/controls/listview.h"
#include "ui/window_parts.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace velkor {
namespace {

// Builds a named label at a fixed place; wrap lets its text flow onto more lines, which changes
// how a short height is judged.
QLabel* Label(QWidget* parent, const char* name, const QString& text, const QRect& place, bool wrap = false) {
    auto* label = Named(new QLabel(text, parent), QString::fromLatin1(name));
    label->setGeometry(place);
    label->setWordWrap(wrap);
    return label;
}

TEST(TextFit, FindsEachKindOfCutAndPassesWholeTexts) {
    const QString sentence = QStringLiteral("A status line that says what happened to the file..");
    struct Case {
        const char* what;
        std::function<void(QWidget&)> build;
        const char* cut; // the start of the one finding, or "" for none
    };
    // Each case is built in a fresh 400 by 200 window named window, so every expected finding is a
    // path of object names starting with window/.
    const Case cases[] = {
        {"a label with room", [&](QWidget& w) { Label(&w, "labFits", sentence, QRect(10, 10, 380, 20)); }, ""},
        {"a label too narrow", [&](QWidget& w) { Label(&w, "labNarrow", sentence, QRect(10, 10, 120, 20)); },
         "window/labNarrow"},
        {"a wrapped label tall enough",
         [&](QWidget& w) { Label(&w, "labWrapped", sentence, QRect(10, 10, 150, 60), true); }, ""},
        {"a wrapped label one line short",
         [&](QWidget& w) { Label(&w, "labShort", sentence, QRect(10, 10, 150, 15), true); }, "window/labShort"},
        {"a label past its frame's edge",
         [&](QWidget& w) {
             // The label starts at x 60 and is 60 wide, so it ends at 120, but the frame is only
             // 100 wide; its last 20 pixels are hidden and the finding names the frame in its
             // path.
             auto* frame = Named(new QWidget(&w), QStringLiteral("fraPage"));
             frame->setGeometry(10, 10, 100, 40);
             Label(frame, "labOver", QStringLiteral("Identified"), QRect(60, 5, 60, 20));
         },
         "window/fraPage/labOver"},
        {"a label under a button",
         [&](QWidget& w) {
             Label(&w, "labUnder", sentence, QRect(10, 10, 380, 20));
             // The button spans x 200 to 300 and y 5 to 35, covering part of the label, so the
             // label counts as cut even though its own size fits.
             auto* button = new xpcmdbutton(&w, QStringLiteral("cmdSave"));
             button->setGeometry(200, 5, 100, 30);
         },
         "window/labUnder"},
        {"a page behind the front one",
         [&](QWidget& w) {
             // Both pages fill the window and paint their background, and the later sibling is in
             // front, so the narrow label on the back page is hidden and must not be reported.
             auto* back = Named(new QWidget(&w), QStringLiteral("fraBack"));
             back->setGeometry(0, 0, 400, 200);
             back->setAutoFillBackground(true);
             Label(back, "labBehind", sentence, QRect(10, 10, 50, 20));
             auto* front = Named(new QWidget(&w), QStringLiteral("fraFront"));
             front->setGeometry(0, 0, 400, 200);
             front->setAutoFillBackground(true);
         },
         ""},
        {"a button caption over its rim",
         [&](QWidget& w) {
             auto* button = new xpcmdbutton(&w, QStringLiteral("cmdPreset"));
             button->SetCaption(QStringLiteral("Standard"));
             // Only 4 pixels wider than its caption, the button leaves no room for its rim, which
             // counts as a cut.
             button->setGeometry(10, 10, button->labCaption->width() + 4, 21);
         },
         "window/cmdPreset"},
        {"a combo entry wider than its box",
         [&](QWidget& w) {
             auto* combo = Named(new QComboBox(&w), QStringLiteral("cboDirection"));
             combo->addItems({QStringLiteral("Up"), QStringLiteral("Decrease a great deal")});
             // The box is 70 wide, and the longer entry does not fit even though the shown one
             // does.
             combo->setGeometry(10, 10, 70, 22);
         },
         "window/cboDirection"},
        {"a frame caption wider than its frame",
         [&](QWidget& w) {
             auto* frame = Named(new QGroupBox(QStringLiteral("Current Backups At Above Location"), &w),
                                 QStringLiteral("fraBackups"));
             frame->setGeometry(10, 10, 90, 60);
         },
         "window/fraBackups"},
        {"a column caption wider than its column",
         [&](QWidget& w) {
             auto* list = Named(new ListView(&w), QStringLiteral("lvwWeapons"));
             // The finding comes from the column caption not fitting a column width of 450.
             list->AddColumn(QStringLiteral("_refine"), QStringLiteral("Refine Level"), 450);
             list->setGeometry(10, 10, 300, 100);
         },
         "window/lvwWeapons"},
        {"columns running past their list",
         [&](QWidget& w) {
             auto* list = Named(new ListView(&w), QStringLiteral("lvwMaps"));
             // A width of 6000 makes the columns run past the 300-wide list, a different finding
             // from a cut caption even though both name the list.
             list->AddColumn(QStringLiteral("_map"), QStringLiteral("Map"), 6000);
             list->setGeometry(10, 10, 300, 100);
         },
         "window/lvwMaps"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto window = std::make_unique<QWidget>();
        window->setObjectName(QStringLiteral("window"));
        // Every case uses WindowFont, so the text widths the cases depend on hold.
        window->setFont(WindowFont());
        window->resize(400, 200);
        c.build(*window);
        window->show();
        const QList<test::CutText> cuts = test::CutTexts(window.get());
        // An empty cut string means no findings; comparing the description with "" puts any
        // finding's text into the failure message.
        if (*c.cut == 0) {
            EXPECT_EQ(test::DescribeCutTexts(window.get()), "");
        } else {
            // Exactly one finding is required, so a case that also cuts something else fails.
            ASSERT_EQ(cuts.size(), 1) << test::DescribeCutTexts(window.get());
            EXPECT_EQ(cuts[0].where, QString::fromLatin1(c.cut));
        }
    }
}

TEST(TextFit, AListAllowedToScrollSidewaysIsPassed) {
    QWidget window;
    window.setObjectName(QStringLiteral("window"));
    window.resize(400, 200);
    auto* list = Named(new ListView(&window), QStringLiteral("lvwMonsters"));
    list->AddColumn(QStringLiteral("_id"), QStringLiteral("ID"), 6000);
    list->setGeometry(10, 10, 300, 100);
    window.show();
    // The same over-wide columns as lvwMaps pass here because the list's name is given in the
    // second argument as one allowed to scroll sideways.
    EXPECT_EQ(test::DescribeCutTexts(&window, {{QStringLiteral("lvwMonsters")}}), "");
}

} // namespace
} // namespace velkor
