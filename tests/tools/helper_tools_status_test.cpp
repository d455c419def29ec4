// The status line of the Helper Tools window holds what it says within its
// line, a long user name included.

#include "tools/helper_tools_art.h"

#include "support/text_fit.h"
#include "tools/helper_tools_fixture.h"

#include <QFontMetrics>

namespace velkor {
namespace {

using HelperToolsStatus = HelperToolsTest;

TEST_F(HelperToolsStatus, AWordWiderThanTheLineIsShortenedInItsMiddle) {
    OpenWindow();
    const QString name = QString(60, u'w');
    const QString text = QStringLiteral(
                             "1 request(s) not imported, the Account Editor holding their user names already: #3 ") +
                         name + QStringLiteral("..");
    window->SetStatus(text);
    const QLabel* line = window->labStatus;
    const QFontMetrics metrics(line->font());
    for (const QString& word : line->text().split(u' '))
        EXPECT_LE(metrics.horizontalAdvance(word), line->contentsRect().width()) << word.toStdString();
    EXPECT_TRUE(line->text().startsWith(QStringLiteral("1 request(s) not imported, the Account Editor holding "
                                                       "their user names already: #3 www")));
    EXPECT_TRUE(line->text().endsWith(QStringLiteral("ww..")));
    EXPECT_TRUE(line->text().contains(QChar(0x2026)));
    // The whole text stays in the tooltip, and the line shows what it holds within itself.
    EXPECT_EQ(line->toolTip(), text);
    EXPECT_EQ(test::DescribeCutTexts(window.get()), "");

    // Words that fit are left as they are.
    for (const QString& plain : {QStringLiteral("Waiting .."), QStringLiteral("0 duplicate username(s) found.")}) {
        window->SetStatus(plain);
        EXPECT_EQ(line->text(), plain);
    }
    EXPECT_EQ(FitStatusLine(QStringLiteral("a  b"), line->font(), 100), "a  b");
}

} // namespace
} // namespace velkor
