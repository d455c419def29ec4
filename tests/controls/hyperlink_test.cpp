/*
 * Tests the HyperLink control: how its URL is expanded and opened on a left click, the click
 * options on the window holding it, its hover colouring and underline, the mouse-out poll delay,
 * and how it sizes itself to its caption. OpenedUrls catches whatever the desktop would open, and
 * a recorded message list catches notices, so no browser, viewer or box appears. The fixture
 * builds a shown window with one link and counts Click signals, and TearDown drops any program
 * folder override a test sets.
 */
#include "ui/controls/hyperlink.h"

#include "platform/program_dir.h"
#include "support/pointer.h"
#include "support/qt_print.h"
#include "support/scripted_boxes.h"
#include "support/test_env.h"
#include "ui/text_room.h"

#include <QDesktopServices>
#include <QDialog>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace velkor {
namespace {

// Takes what the desktop would open, so no browser or file viewer starts.
class OpenedUrls : public QObject {
    Q_OBJECT
public:
    // Registers itself for the http, https and file schemes, so QDesktopServices calls the Open
    // slot by name instead of starting a program.
    OpenedUrls() {
        for (const char* scheme : {"http", "https", "file"})
            QDesktopServices::setUrlHandler(QLatin1String(scheme), this, "Open");
    }
    // Unregisters the schemes, so a later openUrl does not reach a destroyed object.
    ~OpenedUrls() override {
        for (const char* scheme : {"http", "https", "file"}) QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    }
    QStringList urls;
public slots:
    void Open(const QUrl& url) { urls << url.toString(); }
};

class HyperLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::UseRealDesktop();
        window = std::make_unique<QWidget>();
        window->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint |
                               Qt::WindowCloseButtonHint);
        window->resize(300, 100);
        link = new HyperLink(window.get(), QStringLiteral("lnkTest"));
        link->move(20, 20);
        link->SetCaption(QStringLiteral("Velkor home page"));
        link->SetURL(QStringLiteral("http://www.velkor.example.org/"));
        window->show();
        // Counts every Click signal, so tests can tell a raised Click from an opened URL.
        QObject::connect(link, &HyperLink::Click, [this] { ++clicks; });
    }
    // Clears the program folder override a test may set, so it does not carry into the next test.
    void TearDown() override { SetProgramDirectoryOverride(QString()); }
    void ClickIt() { QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(5, 5)); }
    // The link's look is read from its inner label: the text colour from its palette, the
    // underline from its font.
    QColor Colour() const { return link->labLink->palette().color(QPalette::WindowText); }
    bool Underline() const { return link->labLink->font().underline(); }

    // Declared first, so it is built before and destroyed after every other member, and its
    // handlers outlast the window and link.
    OpenedUrls opened;
    test::RecordedPlainMessages notices;
    std::unique_ptr<QWidget> window;
    HyperLink* link = nullptr;
    int clicks = 0;
};

TEST(HyperLinkUrl, AppFolderStandsInForTheProgramsFolder) {
    struct Case {
        const char* name;
        QString url;
        QString folder;
        QString expanded;
    };
    const Case cases[] = {
        {"normal folder", "{app}/Manual.html", "/opt/velkor", "/opt/velkor/Manual.html"},
        {"root folder", "{app}/Manual.html", "/", "/Manual.html"},
        {"drive root", "{app}\\Manual.html", "C:\\", "C:\\Manual.html"},
        {"windows folder", "{app}\\Manual.html", "C:\\Velkor", "C:\\Velkor\\Manual.html"},
        {"every occurrence", "{app}/a {app}/b", "/x", "/x/a /x/b"},
        {"exact case only", "{APP}/Manual.html", "/x", "{APP}/Manual.html"},
        {"no placeholder", "http://www.velkor.example.org/", "/x", "http://www.velkor.example.org/"},
    };
    for (const Case& c : cases) EXPECT_EQ(ExpandAppFolder(c.url, c.folder), c.expanded) << c.name;
}

TEST_F(HyperLinkTest, ClickOpensTheUrlWithTheProgramsFolderFilledIn) {
    // ShellExe opens only local files that exist: the program's folder gets a
    // manual, the root folder has none and gets the "ShellExe()" notice.
    const QString appFolder = test::NewDirectory(QStringLiteral("app"));
    test::WriteFile(appFolder + QStringLiteral("/Manual.html"), "<html/>");
    for (const QString& folder : {appFolder, QStringLiteral("/")}) {
        SCOPED_TRACE(folder.toStdString());
        SetProgramDirectoryOverride(folder);
        // The URL is set again on each pass because the click writes the expanded text back into
        // it.
        link->SetURL(QStringLiteral("{app}/Manual.html"));
        opened.urls.clear();
        ClickIt();
        const QString expected =
            folder == "/" ? QStringLiteral("/Manual.html") : appFolder + QStringLiteral("/Manual.html");
        // The replaced text stays in the property.
        EXPECT_EQ(link->URL(), expected);
        if (folder == "/") {
            EXPECT_TRUE(opened.urls.isEmpty());
            ASSERT_EQ(notices.Count(), 1);
            EXPECT_EQ(notices.Shown()[0].title, QStringLiteral("ShellExe()"));
        } else {
            // Local paths reach the handler as file URLs, so the expected text is built with
            // QUrl::fromLocalFile.
            EXPECT_EQ(opened.urls, QStringList({QUrl::fromLocalFile(expected).toString()}));
        }
    }
    // A click that opens the URL does not raise Click.
    EXPECT_EQ(clicks, 0);
}

TEST_F(HyperLinkTest, OverrideClickRaisesClickAndOpensNothing) {
    link->SetURL(QStringLiteral("{app}/Manual.html"));
    link->SetOverrideClick(true);
    ClickIt();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(opened.urls.isEmpty());
    // With the override, the {app} placeholder is left unexpanded.
    EXPECT_EQ(link->URL(), "{app}/Manual.html");
    EXPECT_TRUE(window->isVisible());
}

TEST_F(HyperLinkTest, ClickOptionsOnTheWindowHoldingTheLink) {
    struct Case {
        const char* name;
        bool minimise;
        bool close;
        bool minimiseButton;
        bool minimised;
        bool visible;
    };
    // The URL opens in every case; minimising needs a minimise button on the holder, and closing
    // wins when both options are set.
    const Case cases[] = {
        {"neither", false, false, true, false, true},
        {"minimise", true, false, true, true, true},
        {"minimise without a minimise button", true, false, false, false, true},
        {"close", false, true, true, false, false},
        {"close wins over minimise", true, true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDialog holder;
        // The minimise button is added only where the case asks for it.
        if (c.minimiseButton) holder.setWindowFlags(holder.windowFlags() | Qt::WindowMinimizeButtonHint);
        auto* held = new HyperLink(&holder, QStringLiteral("lnkHeld"));
        held->SetURL(QStringLiteral("http://www.velkor.example.org/"));
        held->SetMinimiseOnClick(c.minimise);
        held->SetCloseOnClick(c.close);
        holder.show();
        opened.urls.clear();
        QTest::mouseClick(held, Qt::LeftButton, {}, QPoint(3, 3));
        EXPECT_EQ(opened.urls, QStringList({"http://www.velkor.example.org/"}));
        EXPECT_EQ(holder.isMinimized(), c.minimised);
        EXPECT_EQ(holder.isVisible(), c.visible);
    }
}

TEST_F(HyperLinkTest, OnlyALeftClickOverTheLinkCounts) {
    QTest::mouseClick(link, Qt::RightButton, {}, QPoint(5, 5));
    test::Press(link, {5, 5});
    // Releasing two pixels past the right edge cancels the click, so nothing opens.
    test::Release(link, {double(link->width() + 2), 5});
    EXPECT_TRUE(opened.urls.isEmpty());
    test::Press(link, {5, 5});
    // Releasing exactly at the width and height still counts as over the link, so this press opens
    // the URL.
    test::Release(link, {double(link->width()), double(link->height())});
    EXPECT_EQ(opened.urls.size(), 1);
}

TEST_F(HyperLinkTest, HoverTakesTheHilightOnceAndThePollRestoresTheLink) {
    test::PlacedCursor cursor;
    EXPECT_EQ(link->HilightColour(), QColor(0, 0, 175)); // a new link's hover colour
    EXPECT_EQ(Colour(), QColor(0, 0, 255));
    EXPECT_FALSE(Underline());

    cursor.Over(link, {5, 5});
    test::Move(link, {5, 5});
    EXPECT_EQ(Colour(), QColor(0, 0, 175));
    EXPECT_TRUE(Underline());
    EXPECT_TRUE(link->tmrMouseOut->isActive());
    EXPECT_EQ(link->tmrMouseOut->interval(), 50);

    // Further moves neither restart the poll nor recolour the link.
    link->SetHilightColour(QColor(255, 0, 0));
    // The red set above is not taken while the hover lasts: the colour is picked once, when the
    // hover starts.
    test::Move(link, {6, 5});
    EXPECT_EQ(Colour(), QColor(0, 0, 175));

    cursor.FarAway();
    // With the pointer far away, the test waits for the poll to find it gone; the poll then stops
    // itself, and the link returns to blue without an underline.
    ASSERT_TRUE(test::WaitUntil([&] { return !link->Hovering(); }));
    EXPECT_FALSE(link->tmrMouseOut->isActive());
    EXPECT_EQ(Colour(), QColor(0, 0, 255));
    EXPECT_FALSE(Underline());

    // The next hover takes the new colour; the leave event ends it too.
    cursor.Over(link, {5, 5});
    test::Move(link, {5, 5});
    EXPECT_EQ(Colour(), QColor(255, 0, 0));
    test::Leave(link);
    EXPECT_FALSE(link->Hovering());
    EXPECT_EQ(Colour(), QColor(0, 0, 255));
}

TEST_F(HyperLinkTest, UnderlineRules) {
    test::PlacedCursor cursor;
    link->SetUnderlined(true);
    EXPECT_TRUE(Underline());
    cursor.Over(link, {5, 5});
    test::Move(link, {5, 5});
    test::Leave(link);
    EXPECT_TRUE(Underline()); // stays: underlined at rest as well
    // A click does not take away the resting underline either.
    ClickIt();
    EXPECT_TRUE(Underline());

    link->SetUnderlined(false);
    link->SetUnderlinedHilight(false);
    test::Move(link, {5, 5});
    EXPECT_FALSE(Underline()); // no underline on hover either
    test::Leave(link);
}

TEST_F(HyperLinkTest, PollDelayIsAtLeastOneMillisecond) {
    struct Case {
        int set;
        int delay;
    };
    // Delays of 1 or more are kept; 0 and negative delays fall back to 50 ms, and the timer's
    // interval follows the stored value.
    for (const Case& c : {Case{200, 200}, Case{1, 1}, Case{0, 50}, Case{-5, 50}}) {
        link->SetMouseOutCheckDelay(c.set);
        EXPECT_EQ(link->MouseOutCheckDelay(), c.delay) << c.set;
        EXPECT_EQ(link->tmrMouseOut->interval(), c.delay) << c.set;
    }
}

TEST_F(HyperLinkTest, RefitsToTheCaption) {
    const QFontMetrics metrics(link->labLink->font());
    for (const QString& caption : {QStringLiteral("-- Link --"), QStringLiteral("A much longer caption here")}) {
        link->SetCaption(caption);
        // The link fits its caption: 3 pixels wider than the text and one pixel shorter than the
        // font height, with the label shifted 2 right and 1 up.
        EXPECT_EQ(link->width(), TextWidth(link->labLink->font(), caption) + 3);
        EXPECT_EQ(link->height(), metrics.height() - 1);
        EXPECT_EQ(link->labLink->pos(), QPoint(2, -1));
    }
    const QSize fitted = link->size();
    // A resize is undone, and the link keeps the size fitted to its caption.
    link->resize(500, 60);
    EXPECT_EQ(link->size(), fitted);
    // The tool tip is set on the inner label.
    link->SetToolTip(QStringLiteral("Click to visit .."));
    EXPECT_EQ(link->labLink->toolTip(), "Click to visit ..");
}

} // namespace
} // namespace velkor

#include "hyperlink_test.moc"
