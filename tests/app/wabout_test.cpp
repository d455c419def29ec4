/*
 * Tests the About window. Each ShowAboutInfo call hides the loading label and adds one to About
 * Launch Total in the settings file. Each link shows its own address as its caption and hands that
 * address to the shell. Enter and Escape close the window from the button or anywhere else, and
 * every text fits, with its bold captions drawn visibly bolder. ShellRecorder records what the
 * shell is asked to open, and the loading handler records the label's visibility.
 */
#include "app/wabout.h"

#include "core/ini.h"
#include "core/settings.h"
#include "support/shell_recorder.h"
#include "support/test_env.h"
#include "support/text_fit.h"
#include "ui/controls/command_button.h"
#include "ui/controls/hyperlink.h"
#include "ui/loading.h"

#include <QLabel>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace velkor {
namespace {

using AboutTest = test::ProgramTest;

TEST_F(AboutTest, EachOpeningCountsOnceAndHidesTheLoadingLabel) {
    bool loading = true;
    // The handler captures a local by reference, so it is cleared at the end and later code cannot
    // call into a dead frame.
    SetShowLoadingHandler([&](bool visible) { loading = visible; });
    for (int i = 1; i <= 2; ++i) {
        // The flag is set back to true each pass, so the check after ShowAboutInfo proves this
        // opening hid the label.
        loading = true;
        wAbout window;
        window.ShowAboutInfo();
        EXPECT_FALSE(loading);
        // The counter lives in the settings file, so after the i-th opening it must read i.
        EXPECT_EQ(ReadINI(QStringLiteral("Statistics"), QStringLiteral("About Launch Total"), QString(), IniFile),
                  QString::number(i));
        EXPECT_EQ(window.labVersion->text(), "0.70, ALPHA build#0230");
        EXPECT_EQ(window.windowTitle(), "Velkor: About");
    }
    SetShowLoadingHandler({});
}

TEST_F(AboutTest, EveryLinkShowsAndOpensItsOwnAddressUnderOurExampleDomains) {
    wAbout window;
    window.ShowAboutInfo();
    window.show();
    test::ShellRecorder shell;
    for (HyperLink* link :
         {window.lnkDurnapSuite, window.lnkOtherSite, window.lnkDurnapProject, window.lnkRagnarokOnline}) {
        SCOPED_TRACE(link->objectName().toStdString());
        // The caption equals the URL, so the text the user reads is the address that opens.
        EXPECT_EQ(link->Caption(), link->URL());
        EXPECT_TRUE(QUrl(link->URL()).host().endsWith(QStringLiteral("example.org")));
        link->ClickLink();
        // ClickLink goes to the shell, and the last path it opened must be this link's own.
        EXPECT_EQ(shell.Last().path, link->URL());
    }
    // The donation image is clicked at its centre and opens its own fixed page, not one of the
    // links'.
    QTest::mouseClick(window.imgDonate, Qt::LeftButton, {}, window.imgDonate->rect().center());
    EXPECT_EQ(shell.Last().path, "http://www.velkor.example.org/misc/velkor_donation.html");
}

// The window only shows: Enter and Escape close it, on its button as anywhere else.
TEST_F(AboutTest, EnterAndEscapeCloseTheWindow) {
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        for (const bool onButton : {true, false}) {
            SCOPED_TRACE(static_cast<int>(key));
            SCOPED_TRACE(onButton);
            wAbout window;
            window.ShowAboutInfo();
            window.show();
            // Each key is tried with focus on the Close button and again on the window itself, six
            // cases in all.
            QWidget* target = onButton ? static_cast<QWidget*>(window.cmdCloseWindow) : &window;
            if (onButton) window.cmdCloseWindow->setFocus();
            QTest::keyClick(target, key);
            EXPECT_FALSE(window.isVisible());
        }
    }
}

TEST_F(AboutTest, ShowsEveryTextWholeAndItsBoldCaptionsBold) {
    wAbout window;
    window.ShowAboutInfo();
    window.show();
    EXPECT_EQ(test::DescribeCutTexts(&window), "");
    // Each bold caption beside the same caption in the regular face of its font.
    QList<QLabel*> captions;
    for (QLabel* label : window.findChildren<QLabel*>()) {
        if (label->font().bold()) captions << label;
    }
    ASSERT_EQ(captions.size(), 5); // "Version", "Compile Date" and the three beside the links
    for (QLabel* caption : captions) {
        SCOPED_TRACE(caption->text().toStdString());
        QLabel regular(caption->text(), &window);
        QFont font = caption->font();
        font.setBold(false);
        regular.setFont(font);
        regular.setGeometry(caption->geometry());
        regular.setWordWrap(caption->wordWrap());
        regular.show();
        // Bold must draw at least 25% more ink than the same text in the regular face. For
        // example, regular at 400 needs bold above 500, since 501×100 > 400×125.
        EXPECT_GT(test::DrawnInk(caption) * 100, test::DrawnInk(&regular) * 125);
    }
}

} // namespace
} // namespace velkor
