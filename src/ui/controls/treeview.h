#pragma once
// The tree view of every window, on a model of its own.
//
// Nodes (TreeNode) are added at the top level or as the last child of a
// relative given by key, with a key, a text and optional image keys (from the
// tree's image list). The tree keeps them in the order they were added: that
// is their "node order", and Item(i) gives the i-th node added (from 1),
// whatever its place in the tree. A TreeNode pointer stays valid until the
// node (or one of its ancestors) is removed or the tree cleared.
//
//     tvwAccounts->Add("_accounts", "Accounts");                     // top level
//     TreeNode* account = tvwAccounts->Add("_accounts", TreeRelation::Child, "_account2000000", "admin");
//     account->SetTag(record);
//
// Add throws VelkorError with ErrorNumber::kKeyNotUnique when the key is
// present and ErrorNumber::kElementNotFound when the relative is missing; in
// both cases nothing is added.
//
// NodeClick(node) comes from the user only: a press anywhere on a node's row
// (its text or its indentation, not its expand arrow) with any button, or a
// keyboard move to another node. The highlighted node is always the one the
// last NodeClick named: a press on the arrow, a drag with a button held or a
// Ctrl-press on the highlighted node moves no highlight. Code that selects,
// adds or removes nodes raises none; windows that want the handler to run for
// a node call it themselves.
//
// As with the list view, nodes added in a row reach the view in one go, so a
// fill of several hundred thousand nodes costs no signal per node.
//
// Nodes may also show the rows of a table (TreeSource): such a node holds
// its row only, and its key, text, tag and images are made when someone asks
// for them. Setting one of them keeps the new value in the node (the source
// is never written to); HasOwnTag tells a saver which rows changed.
//
//     tree->SetSource(source, source->Rows());
//     TreeNode* account = tree->AddSourceNode(root, row);

#include "core/errors.h"
#include "core/large_blocks.h"

#include <QHash>
#include <QString>
#include <QTreeView>

#include <climits>
#include <memory>
#include <span>
#include <vector>

namespace velkor {

class ImageList;
class TreeView;

enum class TreeRelation { Child };

// The rows a tree shows from a table, from 0. Keys must be unique among the
// rows and differ from the keys of the tree's own nodes.
class TreeSource {
public:
    virtual ~TreeSource() = default;
    virtual QString Key(int row) const = 0;
    virtual QString Text(int row) const = 0;
    virtual QString Tag(int row) const = 0;
    virtual QString Image(int) const { return QString(); }
    virtual QString SelectedImage(int) const { return QString(); }
    // The row whose key is key, or -1.
    virtual int FindRow(const QString& key) const = 0;
};

class TreeNode {
public:
    QString Key() const;
    // 1-based position in the order of adding.
    int Index() const;

    QString Text() const;
    void SetText(const QString& text);
    QString Tag() const;
    void SetTag(const QString& tag);

    // The row of the tree's source this node shows, or -1 for a node that
    // holds its own texts; and whether its Tag was set since (it then no
    // longer comes from the source).
    int SourceRow() const { return sourceRow_; }
    bool HasOwnTag() const { return own_ && own_->hasTag; }

    // The parent node; null at the top level.
    TreeNode* Parent() const;
    // The number of children, and the children in the order added.
    int Children() const;
    std::vector<TreeNode*> ChildNodes() const;

    bool Expanded() const { return expanded_; }
    void SetExpanded(bool expanded);
    // The selected node of the tree; setting raises no NodeClick.
    bool Selected() const;
    void SetSelected(bool selected);
    // Expands the ancestors and scrolls the node into view.
    void EnsureVisible();

    QString Image() const;
    void SetImage(const QString& key);
    QString SelectedImage() const;
    void SetSelectedImage(const QString& key);

    TreeView* Tree() const { return tree_; }

    // Nodes come from a pool of large blocks: a tree of several hundred
    // thousand nodes costs a few page faults, not one per node.
    static void* operator new(std::size_t size);
    static void operator delete(void* node, std::size_t size) noexcept;

private:
    friend class TreeView;
    friend class TreeViewModel;
    // What a node holds of its own: everything for a node of its own, what
    // was set since for a node of the source.
    struct Own {
        QString key, text, tag, image, selectedImage;
        bool hasText = false, hasTag = false, hasImage = false, hasSelectedImage = false;
    };
    TreeNode(TreeView* tree, TreeNode* parent, int sourceRow) : tree_(tree), parent_(parent), sourceRow_(sourceRow) {}
    Own& Owned();
    const TreeSource* Source() const;
    // The node's own value where it has one, else the source's.
    QString Pick(bool Own::*has, QString Own::*value, QString (TreeSource::*get)(int) const) const;
    void Changed();

    // A node is small and holds no list of its own: its children stand in
    // the tree's list of families, so that a tree of several hundred
    // thousand nodes is a few large blocks.
    TreeView* tree_;
    TreeNode* parent_; // the tree's hidden root for top-level nodes
    std::unique_ptr<Own> own_;
    int sourceRow_ = -1;
    int rowInParent_ = 0;
    int family_ = -1;          // its children: TreeView::families_; -1 for none yet
    mutable int position_ = 0; // 0-based order of adding; see TreeView::indexDirtyFrom_
    bool pendingListed_ = false;
    bool expanded_ = false;
    bool removed_ = false;
};

class TreeViewModel;

class TreeView : public QTreeView {
    Q_OBJECT
public:
    explicit TreeView(QWidget* parent = nullptr);
    ~TreeView() override;

    void SetImageList(ImageList* images);
    ImageList* Images() const { return images_; }

    // A top-level node.
    TreeNode* Add(const QString& key, const QString& text, const QString& image = QString(),
                  const QString& selectedImage = QString());
    // A node related to the node with key relative (an empty relative adds
    // at the top level). Throws as described at the top of this file.
    TreeNode* Add(const QString& relative, TreeRelation relation, const QString& key, const QString& text,
                  const QString& image = QString(), const QString& selectedImage = QString());

    // The table the source nodes show (replacing any before; the tree is
    // then empty; Clear lets it go), and a node for its row as the last child of parent (null:
    // at the top level). The caller keeps the keys unique: nothing is
    // checked, so a fill costs no key.
    void SetSource(std::shared_ptr<const TreeSource> source, int rows);
    const TreeSource* Source() const { return source_.get(); }
    TreeNode* AddSourceNode(TreeNode* parent, int row);
    // Many rows at once, as AddSourceNode adds them one after the other:
    // row firstRow + i as the last child of parents[parentOf[i]] (null: at
    // the top level), for every i whose parentOf is not -1. A parent's new
    // children take one run made at its size, so that a fill of several
    // hundred thousand rows visits each parent once, not once per child.
    void AddSourceNodes(const std::vector<TreeNode*>& parents, std::span<const int> parentOf, int firstRow);
    // The node that shows a row of the source; null for none.
    TreeNode* SourceNode(int row) const {
        return row >= 0 && static_cast<size_t>(row) < sourceNodes_.size() ? sourceNodes_[static_cast<size_t>(row)]
                                                                          : nullptr;
    }
    // Room for count more children of parent (null: the top level), so that
    // a fill that knows its sizes grows no list.
    void ReserveChildren(TreeNode* parent, int count);

    int Count() const { return static_cast<int>(nodes_.size()); }
    TreeNode* Item(int position) const; // 1-based, order of adding; null outside
    TreeNode* Find(const QString& key) const;
    bool Contains(const QString& key) const { return Find(key) != nullptr; }
    // Removes the node with all its descendants. Raises no NodeClick, also
    // when the selected node goes; no node is selected afterwards then.
    void Remove(TreeNode* node);
    void Remove(int position);
    void Clear();

    // The selected node, or null.
    TreeNode* SelectedItem() const;

    // Tells the view of nodes added since the last call at once; normally
    // not needed.
    void Flush();

    // The rows on show measured, and the row a horizontal scroll bar covers.
    int sizeHintForColumn(int column) const override;

signals:
    void NodeClick(TreeNode* node);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class TreeNode;
    friend class TreeViewModel;
    // Whether a press at this point of the viewport is on the expand arrow of
    // the node whose row it is.
    bool OnArrow(const QModelIndex& hit, const QPoint& at) const;
    // Scrolls the node into view and keeps it out from under a horizontal
    // scroll bar that the rows then on show bring.
    void ScrollToWhole(const QModelIndex& index);
    // A node's children, in the order added: a run of children_, with room
    // to grow; committed of them the view has been told of (a prefix).
    struct Family {
        int start = 0;
        int count = 0;
        int capacity = 0;
        int committed = 0;
    };
    Family* FamilyOf(const TreeNode* node) { return node->family_ >= 0 ? &families_[node->family_] : nullptr; }
    const Family* FamilyOf(const TreeNode* node) const {
        return node->family_ >= 0 ? &families_[static_cast<size_t>(node->family_)] : nullptr;
    }
    int ChildCount(const TreeNode* node) const {
        const Family* family = FamilyOf(node);
        return family ? family->count : 0;
    }
    int CommittedChildren(const TreeNode* node) const {
        const Family* family = FamilyOf(node);
        return family ? family->committed : 0;
    }
    TreeNode* ChildAt(const TreeNode* node, int row) const {
        return children_[static_cast<size_t>(families_[static_cast<size_t>(node->family_)].start + row)];
    }
    // Room for at least room children of node in one run.
    Family& Room(TreeNode* node, int room);
    void NoteExpanded(TreeNode* node, bool expanded);
    // After one of the view's own handlers: the highlight is on node (null:
    // none), whatever the handler did to it.
    void KeepHighlight(TreeNode* node);
    QModelIndex IndexOf(const TreeNode* node) const;
    TreeNode* NodeOf(const QModelIndex& index) const;
    bool IsCommitted(const TreeNode* node) const;
    void RenumberFrom(int position) const;
    void ScheduleFlush();
    void Select(TreeNode* node);
    TreeNode* Append(TreeNode* parent, std::unique_ptr<TreeNode> node);

    TreeViewModel* model_ = nullptr;
    template <typename T>
    using LargeVector = std::vector<T, LargeAllocator<T>>;
    std::unique_ptr<TreeNode> root_;               // hidden; its children are the top level
    LargeVector<std::unique_ptr<TreeNode>> nodes_; // in the order of adding
    LargeVector<Family> families_;
    LargeVector<TreeNode*> children_;      // the families' runs
    std::vector<TreeNode*> expandedNodes_; // the nodes marked expanded, so a reset finds them at once
    QHash<QString, TreeNode*> keys_;       // of the nodes of their own
    std::shared_ptr<const TreeSource> source_;
    LargeVector<TreeNode*> sourceNodes_; // by source row; null for rows not shown
    std::vector<TreeNode*> pendingParents_;
    int pendingCount_ = 0;
    bool flushScheduled_ = false;
    mutable int indexDirtyFrom_ = INT_MAX;
    TreeNode* selected_ = nullptr;
    ImageList* images_ = nullptr;
};

} // namespace velkor
