/*
 * Checks TreeView, a tree keyed by strings, against the way the character editor fills it. Nodes
 * are added under a parent's key, counted and indexed from 1 in order of adding, found by key, and
 * removed with their descendants. The tests compare the node API with the Qt model and selection
 * model behind the view, and check that NodeClick, recorded in clicks, comes from user clicks and
 * key moves but not from code. Further cases cover a TreeSource whose row texts are read only when
 * shown, batch adds against one-by-one adds, and names wider than the tree.
 */
#include "ui/controls/treeview.h"

#include "core/errors.h"
#include "support/qt_print.h"
#include "ui/controls/imagelist.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QPixmap>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace velkor {
namespace {

// Accounts and characters, added in the order the character editor adds them.
class TreeViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        tree = std::make_unique<TreeView>();
        tree->resize(300, 400);
        tree->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(tree.get()));
        QObject::connect(tree.get(), &TreeView::NodeClick, tree.get(),
                         [this](TreeNode* node) { clicks.append(node->Text()); });
    }

    void FillAccounts() {
        tree->Add("_accounts", "Accounts");
        tree->Add("_accounts", TreeRelation::Child, "_account1", "alice");
        tree->Add("_accounts", TreeRelation::Child, "_account2", "bob");
        // The root is expanded before the characters are added, while alice and bob stay
        // collapsed.
        tree->Find("_accounts")->SetExpanded(true);
        tree->Add("_account1", TreeRelation::Child, "_player1,0", "Kali");
        tree->Add("_account2", TreeRelation::Child, "_player2,0", "Bo");
        tree->Add("_account1", TreeRelation::Child, "_player1,1", "Ann");
        // Lets pending updates reach the view before a test reads its model.
        QApplication::processEvents();
    }

    QStringList NodeOrder() const {
        QStringList texts;
        for (int i = 1; i <= tree->Count(); ++i) texts << tree->Item(i)->Text();
        return texts;
    }

    QPoint CentreOf(TreeNode* node) {
        // Flush comes before any view geometry is read, so the model already holds the node.
        tree->Flush();
        const QModelIndex index = IndexOfText(node->Text());
        return tree->visualRect(index).center();
    }

    QModelIndex IndexOfText(const QString& text) {
        // A recursive, exact search by display text that returns the first hit; the texts in these
        // tests are unique.
        const QModelIndexList hits = tree->model()->match(tree->model()->index(0, 0), Qt::DisplayRole, text, 1,
                                                          Qt::MatchExactly | Qt::MatchRecursive);
        return hits.isEmpty() ? QModelIndex() : hits.first();
    }

    std::unique_ptr<TreeView> tree;
    QStringList clicks;
};

// Returns the VelkorError number thrown by add, or 0 when nothing is thrown.
int ErrorOf(const std::function<void()>& add) {
    try {
        add();
    } catch (const VelkorError& error) {
        return error.Info().number;
    }
    return 0;
}

TEST_F(TreeViewTest, TheTwoAddFailuresAreDistinctAndAddNothing) {
    // A repeated key, a missing parent and a repeated top-level key each throw their own error,
    // and none adds a node: the count stays 6.
    FillAccounts();
    EXPECT_EQ(ErrorOf([&] { tree->Add("_account1", TreeRelation::Child, "_player1,0", "Twin"); }),
              ErrorNumber::kKeyNotUnique);
    EXPECT_EQ(ErrorOf([&] { tree->Add("_account9", TreeRelation::Child, "_player9,0", "Orphan"); }),
              ErrorNumber::kElementNotFound);
    EXPECT_EQ(ErrorOf([&] { tree->Add("_accounts", "Again"); }), ErrorNumber::kKeyNotUnique);
    EXPECT_EQ(tree->Count(), 6);
    EXPECT_EQ(tree->Find("_account1")->Children(), 2);
    EXPECT_FALSE(tree->Contains("_player9,0"));
}

TEST_F(TreeViewTest, NodesKeepTheOrderOfAdding) {
    FillAccounts();
    // The order is the order of adding, not tree order, so Kali comes after bob.
    EXPECT_EQ(NodeOrder(), QStringList({"Accounts", "alice", "bob", "Kali", "Bo", "Ann"}));
    TreeNode* root = tree->Item(1);
    TreeNode* alice = tree->Find("_account1");
    EXPECT_EQ(root->Parent(), nullptr);
    EXPECT_EQ(alice->Parent(), root);
    EXPECT_EQ(tree->Find("_player1,1")->Parent(), alice);
    EXPECT_EQ(root->Children(), 2);
    ASSERT_EQ(alice->ChildNodes().size(), 2u);
    EXPECT_EQ(alice->ChildNodes()[1]->Text(), "Ann");
    // Index is the 1-based position in that order: Bo was added fifth.
    EXPECT_EQ(tree->Find("_player2,0")->Index(), 5);
    // In the view each child sits under its parent.
    EXPECT_EQ(tree->model()->rowCount(), 1);
    EXPECT_EQ(tree->model()->rowCount(IndexOfText("alice")), 2);
    EXPECT_EQ(IndexOfText("Ann").parent(), IndexOfText("alice"));
}

TEST_F(TreeViewTest, RemovingANodeTakesItsDescendants) {
    FillAccounts();
    TreeNode* bo = tree->Find("_player2,0");
    // Removing alice also removes Kali and Ann, so Bo moves from 5 to 3.
    tree->Remove(tree->Find("_account1"));
    EXPECT_EQ(NodeOrder(), QStringList({"Accounts", "bob", "Bo"}));
    EXPECT_EQ(bo->Index(), 3);
    EXPECT_FALSE(tree->Contains("_player1,0"));
    // The removed key is free to use again.
    EXPECT_NO_THROW(tree->Add("_accounts", TreeRelation::Child, "_account1", "alice again"));
    QApplication::processEvents();
    EXPECT_EQ(tree->model()->rowCount(IndexOfText("Accounts")), 2);
    EXPECT_EQ(IndexOfText("Bo").parent(), IndexOfText("bob"));
    tree->Remove(2); // by position: "bob" with "Bo"
    EXPECT_EQ(NodeOrder(), QStringList({"Accounts", "alice again"}));
    tree->Clear();
    EXPECT_EQ(tree->Count(), 0);
    EXPECT_EQ(tree->model()->rowCount(), 0);
}

TEST_F(TreeViewTest, NodeClickComesFromTheUserOnly) {
    FillAccounts();
    TreeNode* bob = tree->Find("_account2");
    // Selecting from code raises no NodeClick.
    bob->SetSelected(true);
    EXPECT_EQ(tree->SelectedItem(), bob);
    EXPECT_TRUE(bob->Selected());
    EXPECT_TRUE(clicks.isEmpty());

    TreeNode* alice = tree->Find("_account1");
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, CentreOf(alice));
    EXPECT_EQ(clicks, QStringList({"alice"}));
    EXPECT_EQ(tree->SelectedItem(), alice);
    // A second click on the selected node raises NodeClick again, and Down moves to bob and raises
    // it too.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, CentreOf(alice)); // again: clicks again
    QTest::keyClick(tree.get(), Qt::Key_Down);
    EXPECT_EQ(clicks, QStringList({"alice", "alice", "bob"}));

    // The expand arrow expands and clicks nothing.
    const QRect aliceRect = tree->visualRect(IndexOfText("alice"));
    // Half an indentation left of the text is alice's expand arrow.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                      QPoint(aliceRect.left() - tree->indentation() / 2, aliceRect.center().y()));
    EXPECT_TRUE(alice->Expanded());
    EXPECT_EQ(clicks.size(), 3);

    // Removing the selected node clicks nothing and leaves no node selected.
    tree->Remove(tree->SelectedItem());
    QApplication::processEvents();
    EXPECT_EQ(tree->SelectedItem(), nullptr);
    EXPECT_EQ(clicks.size(), 3);
}

// Whatever the user presses or types, the highlighted node is the one the
// last NodeClick named: a window loads exactly what it shows highlighted.
TEST_F(TreeViewTest, TheHighlightedNodeIsAlwaysTheClickedOne) {
    FillAccounts();
    tree->Find("_account1")->SetExpanded(true);
    QApplication::processEvents();
    TreeNode* alice = tree->Find("_account1");
    TreeNode* kali = tree->Find("_player1,0");
    TreeNode* ann = tree->Find("_player1,1");
    TreeNode* bob = tree->Find("_account2");
    const int indent = tree->indentation();
    auto rectOf = [&](TreeNode* node) {
        tree->Flush();
        return tree->visualRect(IndexOfText(node->Text()));
    };
    // x measured from the left of the node's text: -indent / 2 is where its
    // arrow is (alice has one, the characters none), further left is the
    // indentation of its ancestors.
    struct Case {
        const char* what;
        TreeNode* node;
        int dx;
        Qt::MouseButton button;
        Qt::KeyboardModifiers modifiers;
        TreeNode* loaded; // the node NodeClick names, or null for none
    };
    // Each click outside an arrow loads the node of its row, even in an ancestor's indentation,
    // with the right button, or with Ctrl held. Only the arrow case leaves the selection and
    // toggles expansion.
    const Case cases[] = {
        {"the text of Kali", kali, 10, Qt::LeftButton, {}, kali},
        {"the ancestors' indentation of Ann", ann, -indent * 2 - indent / 2, Qt::LeftButton, {}, ann},
        {"where a leaf has no arrow (Kali)", kali, -indent / 2, Qt::LeftButton, {}, kali},
        {"the indentation left of alice's arrow", alice, -indent - indent / 2, Qt::LeftButton, {}, alice},
        {"the indentation of Ann, right button", ann, -indent * 2 - indent / 2, Qt::RightButton, {}, ann},
        {"Ctrl on the highlighted Ann", ann, 10, Qt::LeftButton, Qt::ControlModifier, ann},
        {"Ctrl in the indentation of bob", bob, -indent / 2 - indent, Qt::LeftButton, Qt::ControlModifier, bob},
        {"the arrow of alice", alice, -indent / 2, Qt::LeftButton, {}, nullptr}, // collapses it
    };
    TreeNode* highlighted = nullptr;
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        clicks.clear();
        const QRect rect = rectOf(each.node);
        const bool expanded = each.node->Expanded();
        QTest::mouseClick(tree->viewport(), each.button, each.modifiers,
                          QPoint(rect.left() + each.dx, rect.center().y()));
        if (each.loaded) {
            EXPECT_EQ(clicks, QStringList({each.loaded->Text()}));
            highlighted = each.loaded;
            EXPECT_EQ(each.node->Expanded(), expanded);
        } else {
            EXPECT_TRUE(clicks.isEmpty());
            EXPECT_NE(each.node->Expanded(), expanded); // only the arrow expands
        }
        // After the arrow case the selection stays on bob, the last node loaded.
        EXPECT_EQ(tree->SelectedItem(), highlighted);
        EXPECT_TRUE(tree->selectionModel()->isSelected(IndexOfText(highlighted->Text())));
    }

    // A drag from the highlighted node to another one moves nothing.
    alice->SetExpanded(true);
    clicks.clear();
    TreeNode* from = tree->SelectedItem();
    // A drag from the selected node to Kali raises NodeClick for the pressed node only and leaves
    // the selection on it.
    QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, rectOf(from).center());
    QTest::mouseMove(tree->viewport(), rectOf(kali).center());
    QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, rectOf(kali).center());
    EXPECT_EQ(clicks, QStringList({from->Text()}));
    EXPECT_EQ(tree->SelectedItem(), from);

    // Ctrl+Space would take the highlight off the loaded node.
    clicks.clear();
    tree->setFocus();
    QTest::keyClick(tree.get(), Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(tree->SelectedItem(), from);
    EXPECT_TRUE(clicks.isEmpty());
    // A key that moves the focus moves the highlight and loads.
    QTest::keyClick(tree.get(), Qt::Key_Up, Qt::ControlModifier);
    ASSERT_EQ(clicks.size(), 1);
    EXPECT_EQ(tree->SelectedItem()->Text(), clicks.first());
}

TEST_F(TreeViewTest, ExpandedFollowsCodeAndUser) {
    FillAccounts();
    TreeNode* root = tree->Item(1);
    TreeNode* alice = tree->Find("_account1");
    EXPECT_TRUE(root->Expanded());
    EXPECT_TRUE(tree->isExpanded(IndexOfText("Accounts")));
    EXPECT_FALSE(alice->Expanded());
    // A collapse done in the view shows in Expanded; EnsureVisible then expands both the root and
    // alice.
    tree->collapse(IndexOfText("Accounts")); // as the user would
    EXPECT_FALSE(root->Expanded());
    tree->Find("_player1,1")->EnsureVisible();
    EXPECT_TRUE(root->Expanded());
    EXPECT_TRUE(alice->Expanded());
}

TEST_F(TreeViewTest, ALargeFillReachesTheViewInOneGoAndKeepsItsState) {
    int inserts = 0, resets = 0;
    QObject::connect(tree->model(), &QAbstractItemModel::rowsInserted, [&] { ++inserts; });
    QObject::connect(tree->model(), &QAbstractItemModel::modelReset, [&] { ++resets; });
    tree->Add("_accounts", "Accounts");
    for (int a = 0; a < 500; ++a)
        tree->Add("_accounts", TreeRelation::Child, "_account" + QString::number(a), "user" + QString::number(a));
    tree->Item(1)->SetExpanded(true);
    tree->Find("_account7")->SetSelected(true);
    for (int c = 0; c < 1500; ++c) {
        // Character c goes to account c % 500 with key suffix c / 500 (0 to 2), so each account
        // gets 3 children.
        const QString account = QString::number(c % 500);
        tree->Add("_account" + account, TreeRelation::Child, "_player" + account + "," + QString::number(c / 500),
                  "char" + QString::number(c));
    }
    QApplication::processEvents();
    // All the adds reach the model in at most two inserts or resets, and the expansion and
    // selection set in between survive.
    EXPECT_LE(inserts + resets, 2);
    EXPECT_TRUE(tree->isExpanded(IndexOfText("Accounts")));
    EXPECT_EQ(tree->SelectedItem(), tree->Find("_account7"));
    EXPECT_TRUE(tree->selectionModel()->isSelected(IndexOfText("user7")));
    EXPECT_EQ(tree->model()->rowCount(IndexOfText("user7")), 3);
    // 1 root + 500 accounts + 1500 characters = 2001, so the last item is char1499.
    EXPECT_EQ(tree->Item(2001)->Text(), "char1499");
    EXPECT_TRUE(clicks.isEmpty());
}

TEST_F(TreeViewTest, TheSelectedNodeShowsItsSelectedImage) {
    ImageList images;
    QPixmap red(8, 8), blue(8, 8);
    red.fill(Qt::red);
    blue.fill(Qt::blue);
    images.Add("_paths", red);
    images.Add("_selected", blue);
    tree->SetImageList(&images);
    // The last two arguments name the image and the selected image; "_misc" is not in the list, so
    // that node shows no icon.
    TreeNode* paths = tree->Add("_paths", "Paths", "_paths", "_selected");
    tree->Add("_misc", "Miscellaneous", "_misc", "_selected");
    auto colourOf = [&](const QString& text) {
        const QIcon icon = IndexOfText(text).data(Qt::DecorationRole).value<QIcon>();
        return icon.isNull() ? QColor() : icon.pixmap(8, 8).toImage().pixelColor(4, 4);
    };
    QApplication::processEvents();
    EXPECT_EQ(colourOf("Paths"), QColor(Qt::red));
    EXPECT_FALSE(colourOf("Miscellaneous").isValid()); // no such picture
    paths->SetSelected(true);
    EXPECT_EQ(colourOf("Paths"), QColor(Qt::blue));
}

// Rows of a table shown through the tree: "_rowN" with text "rowN" and a
// counter of the texts made, so that a fill is seen to make none.
class CountingSource : public TreeSource {
public:
    QString Key(int row) const override { return "_row" + QString::number(row); }
    QString Text(int row) const override {
        // Counts each call; mutable because Text is const.
        ++texts;
        return "row" + QString::number(row);
    }
    QString Tag(int row) const override { return "tag" + QString::number(row); }
    int FindRow(const QString& key) const override {
        bool ok = false;
        // "_row15" gives 15; a key without the prefix, such as "_accounts", gives -1.
        const int row = key.startsWith("_row") ? key.mid(4).toInt(&ok) : -1;
        return ok ? row : -1;
    }
    mutable int texts = 0;
};

TEST_F(TreeViewTest, SourceNodesBehaveAsNodesOfTheirOwn) {
    auto source = std::make_shared<CountingSource>();
    // The source has 1000 rows.
    tree->SetSource(source, 1000);
    TreeNode* root = tree->Add("_accounts", "Accounts");
    tree->ReserveChildren(root, 10); // room made ahead changes nothing the tree shows
    for (int row = 0; row < 1000; ++row) {
        // Rows 0 to 9 go under the root, and row r from 10 up goes under row r % 10, so each of
        // rows 0 to 9 gets 99 children.
        TreeNode* node = tree->AddSourceNode(row < 10 ? root : tree->Find("_row" + QString::number(row % 10)), row);
        if (row < 10) tree->ReserveChildren(node, 99);
    }
    // Adding rows reads no text.
    EXPECT_EQ(source->texts, 0);
    // A row already shown gives nullptr.
    EXPECT_EQ(tree->AddSourceNode(root, 3), nullptr); // a row is shown once
    root->SetExpanded(true);
    QApplication::processEvents();
    EXPECT_LT(source->texts, 200); // only what the view showed
    EXPECT_EQ(tree->Count(), 1001);
    TreeNode* five = tree->Find("_row5");
    ASSERT_NE(five, nullptr);
    EXPECT_EQ(five->Parent(), root);
    // The root is 1 and row0 is 2, so row5 is at 7.
    EXPECT_EQ(five->Index(), 7);
    EXPECT_EQ(five->Children(), 99);
    EXPECT_EQ(five->Tag(), "tag5");
    // The tag comes from the source until SetTag gives the node its own.
    EXPECT_FALSE(five->HasOwnTag());
    EXPECT_EQ(ErrorOf([&] { tree->Add("_accounts", TreeRelation::Child, "_row5", "again"); }),
              ErrorNumber::kKeyNotUnique);

    five->SetText("five");
    five->SetTag("own");
    EXPECT_TRUE(five->HasOwnTag());
    EXPECT_EQ(five->Tag(), "own");
    EXPECT_TRUE(IndexOfText("five").isValid());
    EXPECT_EQ(tree->Find("_row6")->Text(), "row6");

    // The user's click raises NodeClick; removing the selected node selects none.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, CentreOf(five));
    EXPECT_EQ(clicks, QStringList{"five"});
    EXPECT_EQ(tree->SelectedItem(), five);
    tree->Remove(five);
    EXPECT_EQ(tree->SelectedItem(), nullptr);
    EXPECT_EQ(tree->Find("_row5"), nullptr);
    EXPECT_EQ(tree->Find("_row15"), nullptr); // went with its parent
    // Row5 goes with its 99 children, 100 nodes in all, and row6 moves from 8 to 7.
    EXPECT_EQ(tree->Count(), 1001 - 100);
    EXPECT_EQ(tree->Find("_row6")->Index(), 7);
    EXPECT_EQ(clicks.size(), 1);
    // A node of its own may take a removed row's key.
    EXPECT_NE(tree->Add("_accounts", TreeRelation::Child, "_row5", "new five"), nullptr);
    tree->Clear();
    // Clear also drops the source.
    EXPECT_EQ(tree->Source(), nullptr);
    EXPECT_EQ(tree->Find("_row6"), nullptr);
}

TEST_F(TreeViewTest, ANameWiderThanTheTreeShowsWholeAndTheTreeScrollsSideways) {
    FillAccounts();
    const QString name = QStringLiteral("thalmorandil_of_the_northern_marches|76543");
    tree->Add("_accounts", TreeRelation::Child, "_account3", name);
    tree->resize(120, 200);
    QApplication::processEvents();
    // Each visible row is at least as wide as its size hint, so no name is cut.
    for (QModelIndex index = tree->indexAt(QPoint(1, 1)); index.isValid(); index = tree->indexBelow(index)) {
        SCOPED_TRACE(index.data().toString().toStdString());
        EXPECT_GE(tree->visualRect(index).width(), tree->sizeHintForIndex(index).width());
    }
    EXPECT_EQ(tree->textElideMode(), Qt::ElideNone);
    EXPECT_GT(tree->horizontalScrollBar()->maximum(), 0);
    // A long name far down the list, scrolled to, shows whole as well.
    for (int i = 4; i < 200; ++i)
        tree->Add("_accounts", TreeRelation::Child, QStringLiteral("_account%1").arg(i), QStringLiteral("a%1").arg(i));
    tree->Add("_accounts", TreeRelation::Child, "_account200", name + QStringLiteral("_the_second"));
    QApplication::processEvents();
    tree->scrollToBottom();
    QApplication::processEvents();
    const QModelIndex root = tree->model()->index(0, 0);
    const QModelIndex last = tree->model()->index(tree->model()->rowCount(root) - 1, 0, root);
    ASSERT_TRUE(tree->viewport()->rect().intersects(tree->visualRect(last)));
    EXPECT_GE(tree->visualRect(last).width(), tree->sizeHintForIndex(last).width())
        << last.data().toString().toStdString();
}

// A node scrolled into view shows whole, also when the rows that come on
// show with it are the first ones wider than the tree: the horizontal
// scroll bar that then appears must not cover it.
TEST_F(TreeViewTest, EnsureVisibleShowsTheNodeWholeUnderAScrollBarItBrings) {
    tree->Add("_accounts", "Accounts");
    for (int i = 1; i <= 40; ++i)
        tree->Add("_accounts", TreeRelation::Child, QStringLiteral("_account%1").arg(i), QStringLiteral("a%1").arg(i));
    tree->Find("_accounts")->SetExpanded(true);
    const QString name = QStringLiteral("a_character_whose_name_is_far_wider_than_the_tree");
    TreeNode* found = tree->Add("_account40", TreeRelation::Child, "_player40,0", name);
    tree->resize(120, 200);
    QApplication::processEvents();
    // Before EnsureVisible no shown row is wider than the tree, so there is no horizontal bar.
    ASSERT_FALSE(tree->horizontalScrollBar()->isVisible());
    // The wide name's parent, account40, is collapsed; showing the name expands it and brings the
    // horizontal bar.
    found->EnsureVisible();
    found->SetSelected(true);
    // Before anything else runs, and after the window's pending work alike.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        const QModelIndex index = IndexOfText(name);
        const QRect rect = tree->visualRect(index);
        EXPECT_TRUE(tree->horizontalScrollBar()->isVisible());
        // The whole height of the row lies in the viewport, so the bar does not cover it.
        EXPECT_TRUE(tree->viewport()->rect().contains(QRect(0, rect.top(), 1, rect.height())))
            << rect.top() << " " << rect.bottom() << " in " << tree->viewport()->height();
        // Its text starts in view.
        EXPECT_GE(rect.left(), 0);
        EXPECT_LT(rect.left(), tree->viewport()->width());
        QApplication::processEvents();
    }
}

// A fill of many rows at once gives the tree a fill row by row gives it.
TEST_F(TreeViewTest, SourceRowsAddedAtOnceStandAsAddedOneByOne) {
    auto source = std::make_shared<CountingSource>();
    // parentOf for rows 4 to 19: an account (0 to 2), the top level (3), none (-1).
    const std::vector<int> parentOf = {0, 1, -1, 0, 2, 3, 1, 1, -1, 2, 0, 0, 3, 1, 2, 0};
    TreeView oneByOne;
    const auto fill = [&](TreeView& each, bool atOnce) {
        each.SetSource(source, 20);
        TreeNode* root = each.Add("_accounts", "Accounts");
        // Row 9 is shown already; parentOf also names it (entry 5), and both fills must pass it
        // over.
        each.AddSourceNode(root, 9); // already shown: the fill passes it over
        if (atOnce) {
            // Rows 0, 0 + 1 and 0 + 2 all go under parents[0], the root.
            each.AddSourceNodes({root}, std::vector<int>{0, 0, 0}, 0);
        } else {
            for (int row = 0; row < 3; ++row) each.AddSourceNode(root, row);
        }
        const std::vector<TreeNode*> parents = {each.SourceNode(0), each.SourceNode(1), each.SourceNode(2), nullptr};
        if (atOnce) {
            each.AddSourceNodes(parents, parentOf, 4);
        } else {
            for (size_t i = 0; i < parentOf.size(); ++i)
                if (parentOf[i] >= 0)
                    each.AddSourceNode(parents[static_cast<size_t>(parentOf[i])], 4 + static_cast<int>(i));
        }
        each.Item(1)->SetExpanded(true);
        QApplication::processEvents();
    };
    fill(*tree, true);
    fill(oneByOne, false);
    const auto shape = [](TreeView& each) {
        QStringList lines;
        for (int i = 1; i <= each.Count(); ++i) {
            TreeNode* node = each.Item(i);
            lines << node->Text() + " under " + (node->Parent() ? node->Parent()->Text() : "-") + " with " +
                         QString::number(node->Children()) + " at " + QString::number(node->Index());
        }
        for (TreeNode* node : each.SourceNode(0)->ChildNodes()) lines << "row0 has " + node->Text();
        return lines;
    };
    EXPECT_EQ(shape(*tree), shape(oneByOne));
    // The root, row 9, rows 0 to 2, and 13 of the 16 entries: two are -1 and one is row 9.
    EXPECT_EQ(tree->Count(), 1 + 1 + 3 + 13);
    EXPECT_EQ(tree->SourceNode(6), nullptr); // parentOf -1
    // Row 13 is entry 9, whose value 2 names row 2.
    EXPECT_EQ(tree->Find("_row13")->Parent(), tree->Find("_row2"));
    // In the view each stands in its row under its parent.
    EXPECT_EQ(tree->model()->rowCount(IndexOfText("row0")), 5);
    EXPECT_EQ(IndexOfText("row14").parent(), IndexOfText("row0"));
    EXPECT_EQ(IndexOfText("row14").row(), 2);                // after rows 4 and 7
    EXPECT_EQ(IndexOfText("row16").parent(), QModelIndex()); // the top level
}

} // namespace
} // namespace velkor
