// Every text of the Account and Character Editors shows whole, page by page,
// with long names and with nothing loaded.

#include "account_editor_fixture.h"
#include "player_editor_fixture.h"
#include "support/text_fit.h"
#include "ui/controls/toolbar.h"

#include <QGroupBox>

#include <gtest/gtest.h>

namespace velkor {
namespace {

using CharacterEditorTexts = PlayerEditorTest;
using AccountEditorTexts = AccountEditorFixture<test::ProgramTest>;

// A disabled account with a long name and a character with a long name.
const QByteArray kLongAccounts =
    "1\tserver\tpw\t-\tS\t0\r\n"
    "2000000\tthalmorandil|76543\tpw|12345\t2024-01-05 10:00:00.000\tM\t12\r\n"
    "2000001\tAlice\tpw\t-\tF\t3\r\n";

// Two character lines. The first is a long-named character on the long-named account 2000000, with
// an extra trailing field. The second is Kali on account 2000001.
QByteArray LongPlayers() {
    return CharacterLine("150000", "2000000,0", "Belerefonte_the_Bold", "4", false,
                         "0,1201,1,2,1,4,0,4001,0,0,0 0,501,5,0,1,0,0,0,0,0,0 0,2301,1,16,1,0,0,0,0,0,0 ") +
           "\r\n" + CharacterLine("150001", "2000001,0", "Kali", "7", false) + "\r\n";
}

TEST_F(CharacterEditorTexts, EveryPageShowsItsTextsWhole) {
    Open(kLongAccounts, LongPlayers());
    // Each check expects DescribeCutTexts to report nothing; SCOPED_TRACE names the page or
    // category in any failure.
    const auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(test::DescribeCutTexts(window.get()), "");
    };
    // First pass with no character chosen, so each page is checked in its empty state.
    for (const char* page : {"_statistics", "_attributes", "_equipment", "_location"}) {
        ClickSection(QString::fromLatin1(page));
        check(page);
    }
    // The account's node is expanded so its character's node can be clicked.
    Tree()->Find(QStringLiteral("_account2000000"))->SetExpanded(true);
    ClickNode(Character(QStringLiteral("Belerefonte_the_Bold")));
    // Equipment comes last here, so the category buttons below are clicked while that page is on
    // show.
    for (const char* page : {"_statistics", "_attributes", "_location", "_equipment"}) {
        ClickSection(QString::fromLatin1(page));
        check(page);
    }
    for (const char* category : {"_general", "_weapon", "_wearable", "_cards", "_petitems"}) {
        ToolbarButton* button = window->tbrEquipment->Button(QString::fromLatin1(category));
        Click(window->tbrEquipment->widgetForAction(button->Action()));
        check(category);
    }
}

TEST_F(CharacterEditorTexts, TheStatisticsHeadingsDrawBold) {
    Open(kLongAccounts, LongPlayers());
    int headings = 0;
    for (QLabel* label : window->fraContainer[0]->findChildren<QLabel*>()) {
        // Only bold labels on the first page count as headings. Each is compared with a
        // regular-weight twin at the same place.
        if (!label->font().bold()) continue;
        ++headings;
        SCOPED_TRACE(label->text().toStdString());
        QLabel regular(label->text(), window->fraContainer[0]);
        QFont font = label->font();
        font.setBold(false);
        regular.setFont(font);
        regular.setGeometry(label->geometry());
        regular.show();
        // Bold must draw over 25% more ink. With 400 for the twin, the heading needs more than
        // 500, since 500×100 = 400×125.
        EXPECT_GT(test::DrawnInk(label) * 100, test::DrawnInk(&regular) * 125);
    }
    // Exactly 13 bold labels are expected.
    EXPECT_EQ(headings, 13);
}

TEST_F(CharacterEditorTexts, PlacementBoxesAlignByTheirColumn) {
    Open(kLongAccounts, LongPlayers());
    const struct {
        QelTextBoxXP* box;
        int alignment; // 0 left, 1 right, 2 centred
        Qt::Alignment shown;
    } cases[] = {
        {window->txtPlacementLeftHead, 0, Qt::AlignLeft},      {window->txtPlacementLeftHand, 0, Qt::AlignLeft},
        {window->txtPlacementLeftAccessory, 0, Qt::AlignLeft}, {window->txtPlacementMiddleHead, 2, Qt::AlignHCenter},
        {window->txtPlacementBody, 2, Qt::AlignHCenter},       {window->txtPlacementRobe, 2, Qt::AlignHCenter},
        {window->txtPlacementShoes, 2, Qt::AlignHCenter},      {window->txtPlacementRightHead, 1, Qt::AlignRight},
        {window->txtPlacementRightHand, 1, Qt::AlignRight},    {window->txtPlacementRightAccessory, 1, Qt::AlignRight},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box->objectName().toStdString());
        EXPECT_EQ(c.box->Alignment(), c.alignment);
        // The text field's own alignment must include the Qt flag matching the box's code.
        EXPECT_TRUE(c.box->txtText->alignment() & c.shown);
    }
}

TEST_F(CharacterEditorTexts, TheCurrentJobFrameAndItsPictureStayInsideTheirRoom) {
    Open(kLongAccounts, LongPlayers());
    ClickCharacter(QStringLiteral("Kali"));
    ClickSection(QStringLiteral("_attributes"));
    const QWidget* page = window->fraContainer[1];
    EXPECT_TRUE(page->rect().contains(window->fraCurrentJob->geometry())) << "the frame ends inside the page";
    ASSERT_FALSE(window->imgJob->pixmap().isNull());
    // Below the frame's caption and line, inside its border, and the picture whole.
    const QRect caption(0, 0, window->fraCurrentJob->width(), window->fraCurrentJob->fontMetrics().height());
    EXPECT_GE(window->imgJob->y(), caption.bottom());
    // 2 px inside each side leaves room for the border.
    EXPECT_TRUE(window->fraCurrentJob->rect().adjusted(2, 2, -2, -2).contains(window->imgJob->geometry()));
    // deviceIndependentSize divides out the pixmap's device pixel ratio, so the sizes compare in
    // widget units.
    const QSize picture = window->imgJob->pixmap().deviceIndependentSize().toSize();
    EXPECT_LE(picture.width(), window->imgJob->width());
    EXPECT_LE(picture.height(), window->imgJob->height());
}

TEST_F(CharacterEditorTexts, ARefusalGivesWayToTheStatusBeforeItAtTheNextChange) {
    Open(kLongAccounts, LongPlayers());
    ClickCharacter(QStringLiteral("Kali"));
    const QString loaded = Status();
    // This location is refused, as the status shows. Typing into Zeny afterwards must bring back
    // the status shown after Kali loaded, not the refusal.
    window->txtCurrentLocation->SetText(QStringLiteral("prontera,gat"));
    EXPECT_TRUE(Status().startsWith(QStringLiteral("The change was refused"))) << Status().toStdString();
    Type(window->txtZeny, QStringLiteral("500"));
    EXPECT_EQ(Status(), loaded);
}

TEST_F(AccountEditorTexts, BothPagesShowTheirTextsWhole) {
    // The account list keeps the widths its columns are given, wider together than the list.
    const test::TextFitOptions options{{QStringLiteral("lvwAccounts")}};
    Open(kLongAccounts);
    EXPECT_EQ(test::DescribeCutTexts(window.get(), options), "");
    ToolbarButton* pruning = window->tbrSections->Button(QStringLiteral("_pruning"));
    // The pruning page is opened through its toolbar button's widget, then checked with the same
    // options.
    test::Click(window->tbrSections->widgetForAction(pruning->Action()));
    EXPECT_EQ(test::DescribeCutTexts(window.get(), options), "");
}

} // namespace
} // namespace velkor
