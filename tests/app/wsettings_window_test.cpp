// The Settings window as it shows: the page names in the tree can be read,
// and the FTP page looks as disabled as it is while FTP mode is off.

#include "app/wsettings.h"

#include "support/page_focus.h"
#include "support/scripted_boxes.h"
#include "support/test_env.h"
#include "support/text_fit.h"
#include "ui/controls/check_box.h"
#include "ui/controls/command_button.h"
#include "ui/controls/text_box.h"
#include "ui/controls/treeview.h"

#include <QAbstractItemModel>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace velkor {
namespace {

class SettingsLook : public test::ProgramTest {
protected:
    std::unique_ptr<wSettings> Open() {
        auto window = std::make_unique<wSettings>();
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return window;
    }
    static void Shoot(QWidget* window, const char* name) {
        if (const QByteArray dir = qgetenv("VELKOR_SCREENSHOT_DIR"); !dir.isEmpty()) {
            EXPECT_TRUE(window->grab().save(QString::fromLocal8Bit(dir) + u'/' + QLatin1String(name)));
        }
    }
};

TEST_F(SettingsLook, PageNamesInTheTreeAreNotCut) {
    auto window = Open();
    TreeView* tree = window->tvwSections;
    tree->Flush();
    ASSERT_EQ(tree->model()->rowCount(), 4);
    for (int row = 0; row < 4; ++row) {
        const QModelIndex index = tree->model()->index(row, 0);
        const QString text = index.data(Qt::DisplayRole).toString();
        // The room the view's delegate leaves the text beside the node's picture.
        QStyleOptionViewItem option;
        option.initFrom(tree->viewport());
        option.rect = tree->visualRect(index);
        option.features = QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration;
        option.decorationSize = tree->iconSize().isValid() ? tree->iconSize() : QSize(16, 16);
        option.text = text;
        const QRect room = tree->style()->subElementRect(QStyle::SE_ItemViewItemText, &option, tree);
        const int margins = 2 * (tree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tree) + 1);
        EXPECT_LE(QFontMetrics(tree->font()).horizontalAdvance(text) + margins, room.width()) << text.toStdString();
        EXPECT_LE(room.right(), tree->viewport()->width()) << text.toStdString();
    }
    Shoot(window.get(), "settings-paths.png");
}

TEST_F(SettingsLook, TheFtpPageLooksDisabledWhileFtpIsOff) {
    auto window = Open();
    window->ShowSettingsPage(window->tvwSections->Find(QStringLiteral("_ftp")));
    Shoot(window.get(), "settings-ftp-off.png");
    const QColor white(255, 255, 255);
    const auto looksOn = [&](bool on) {
        for (QLabel* label :
             {window->labFTPHost, window->labFTPDirectory, window->labFTPUsername, window->labFTPPassword})
            EXPECT_EQ(label->isEnabled(), on) << label->objectName().toStdString();
        for (QelTextBoxXP* box :
             {window->txtFTPHost, window->txtFTPDirectory, window->txtFTPUsername, window->txtFTPPassword}) {
            EXPECT_EQ(box->Enabled(), on) << box->objectName().toStdString();
            // An empty box shows its state by its colour.
            EXPECT_EQ(box->txtText->palette().color(QPalette::Base) == white, on) << box->objectName().toStdString();
        }
        EXPECT_EQ(window->cmdFTPTest->Enabled(), on);
    };
    looksOn(false);
    QTest::mouseClick(window->chkFTP, Qt::LeftButton, {}, QPoint(5, 5));
    looksOn(true);
    QTest::mouseClick(window->chkFTP, Qt::LeftButton, {}, QPoint(5, 5));
    looksOn(false);
}

// Pixels of the picture that are pure white.
int WhitePixels(QWidget* widget) {
    const QImage shot = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int white = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) white += shot.pixelColor(x, y) == QColor(Qt::white);
    return white;
}

// The registration frames are drawn as disabled as they are: grey captions,
// boxes that paint no white, and blue captions and white boxes again once
// registration is enabled. The first frame's caption is the caption of the
// enable box over it, which stays usable: it stays blue.
TEST_F(SettingsLook, TheRegistrationFramesLookAsDisabledAsTheyAre) {
    auto window = Open();
    window->ShowSettingsPage(window->tvwSections->Find(QStringLiteral("_registrations")));
    ASSERT_EQ(window->chkEnableRegistration->Value(), 0);
    const QColor blue(0, 69, 214);
    const auto looksOn = [&](bool on) {
        for (QGroupBox* frame :
             {window->fraRegistrationFile, window->fraRegistrationScript, window->fraRegistration_KeyCode}) {
            SCOPED_TRACE(frame->objectName().toStdString());
            EXPECT_EQ(frame->isEnabled(), on);
            const QPalette::ColorGroup group = on ? QPalette::Active : QPalette::Disabled;
            EXPECT_EQ(frame->palette().color(group, QPalette::WindowText) == blue,
                      on || frame == window->fraRegistrationFile);
        }
        for (QelTextBoxXP* box : {window->txtRegistration_RegFilePath, window->txtRegistration_RegScript,
                                  window->txtRegistration_KeyCode}) {
            SCOPED_TRACE(box->objectName().toStdString());
            const int white = WhitePixels(box);
            if (on)
                EXPECT_GT(white, box->width() * box->height() / 2);
            else
                EXPECT_EQ(white, 0) << "a disabled box paints no white";
        }
    };
    looksOn(false);
    QTest::mouseClick(window->chkEnableRegistration, Qt::LeftButton, {}, QPoint(5, 5));
    looksOn(true);
    // The other blue captions keep their colour.
    for (QGroupBox* frame : {window->fraDirectoryRagnarok, window->fraDirectoryDurnap, window->fraDurnapVersion})
        EXPECT_EQ(frame->palette().color(QPalette::Active, QPalette::WindowText), blue)
            << frame->objectName().toStdString();
}

TEST_F(SettingsLook, EveryPageShowsItsTextsWholeWithItsBoxesOnAndOff) {
    auto window = Open();
    for (const char* page : {"_paths", "_misc", "_registrations", "_ftp"}) {
        SCOPED_TRACE(page);
        window->ShowSettingsPage(window->tvwSections->Find(QString::fromLatin1(page)));
        EXPECT_EQ(test::DescribeCutTexts(window.get()), "");
    }
    QTest::mouseClick(window->chkFTP, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(test::DescribeCutTexts(window.get()), "");
}

// Tab past Cancel Changes on the Miscellaneous page goes round that page
// and the window: what is typed then reaches no directory box of the
// Paths page behind it.
TEST_F(SettingsLook, TabReachesNoPageBehindTheFrontOne) {
    auto window = Open();
    const auto showPage = [&](const char* key) {
        TreeView* tree = window->tvwSections;
        tree->Flush();
        const int row = tree->Find(key)->Index() - 1;
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                          tree->visualRect(tree->model()->index(row, 0)).center());
    };
    const QList<QWidget*> pages(window->fraContainer.begin(), window->fraContainer.end());
    EXPECT_EQ(test::TabbedIntoPagesBehind(window.get(), pages, window->fraContainer[0]), QStringList());
    showPage("_misc");
    const QString before = window->txtDirectoryRagnarok->Text();
    window->cmdCloseWindow->setFocus();
    EXPECT_EQ(test::TabbedIntoPagesBehind(window.get(), pages, window->fraContainer[1]), QStringList());
    QTest::keyClick(window->cmdCloseWindow, Qt::Key_Tab);
    QTest::keyClicks(window->focusWidget(), "C:/typed");
    EXPECT_EQ(window->txtDirectoryRagnarok->Text(), before);
    showPage("_ftp");
    EXPECT_EQ(test::TabbedIntoPagesBehind(window.get(), pages, window->fraContainer[4]), QStringList());
}

} // namespace
} // namespace velkor
