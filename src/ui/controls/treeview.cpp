/*
 * Shows nodes from pooled blocks, with each node's children kept as one run in a shared array and
 * a model that shows Qt only the children it has been told of. Adding a node appends it to the
 * node order and to its parent's run, lists the parent as pending and schedules a zero-delay
 * Flush. Flush turns the pending children into row inserts or, past kResetThreshold, into one
 * reset. Source nodes read their values from a TreeSource row until a setter gives them values of
 * their own. Public calls that need model indexes flush first, and the mouse and key handlers wrap
 * Qt's own so that the highlight follows NodeClick alone.
 */
#include "ui/controls/treeview.h"

#include "ui/controls/imagelist.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>

#include <algorithm>

namespace velkor {
namespace {
// Above this many nodes waiting, the view is told by one reset instead of
// one insert per parent.
constexpr int kResetThreshold = 256;
} // namespace

// Holds nothing but the tree and reads the tree's own structures. A row exists for Qt only below
// its parent's committed count, so children added since the last Flush stay hidden until their
// insert is announced. Each index carries its TreeNode as its internal pointer.
class TreeViewModel : public QAbstractItemModel {
public:
    explicit TreeViewModel(TreeView* tree) : QAbstractItemModel(tree), tree_(tree) {}

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override {
        if (column != 0 || row < 0) return QModelIndex();
        const TreeNode* owner = parent.isValid() ? tree_->NodeOf(parent) : tree_->root_.get();
        // Rows past the committed prefix do not exist yet for Qt, even when the family already
        // holds them.
        if (!owner || row >= tree_->CommittedChildren(owner)) return QModelIndex();
        return createIndex(row, 0, tree_->ChildAt(owner, row));
    }

    QModelIndex parent(const QModelIndex& child) const override {
        const TreeNode* node = tree_->NodeOf(child);
        // Top-level nodes have the hidden root as parent, which Qt sees as the invalid index.
        if (!node || node->parent_ == tree_->root_.get()) return QModelIndex();
        return createIndex(node->parent_->rowInParent_, 0, node->parent_);
    }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        if (parent.column() > 0) return 0;
        const TreeNode* owner = parent.isValid() ? tree_->NodeOf(parent) : tree_->root_.get();
        return owner ? tree_->CommittedChildren(owner) : 0;
    }

    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override { return rowCount(parent) > 0; }

    int columnCount(const QModelIndex& = QModelIndex()) const override { return 1; }

    QVariant data(const QModelIndex& index, int role) const override {
        const TreeNode* node = tree_->NodeOf(index);
        if (!node) return QVariant();
        if (role == Qt::DisplayRole) return node->Text();
        if (role == Qt::DecorationRole && tree_->images_) {
            // The selected-image is used only for the node in selected_ and only when it is not
            // empty; otherwise the plain image is used. With no key, or no icon for the key, the
            // row shows no icon.
            QString key = node == tree_->selected_ ? node->SelectedImage() : QString();
            if (key.isEmpty()) key = node->Image();
            if (key.isEmpty()) return QVariant();
            const QIcon icon = tree_->images_->Icon(key);
            return icon.isNull() ? QVariant() : QVariant(icon);
        }
        return QVariant();
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

    void NodeChanged(const QModelIndex& at) { emit dataChanged(at, at); }

    using QAbstractItemModel::beginInsertRows;
    using QAbstractItemModel::beginRemoveRows;
    using QAbstractItemModel::beginResetModel;
    using QAbstractItemModel::endInsertRows;
    using QAbstractItemModel::endRemoveRows;
    using QAbstractItemModel::endResetModel;

private:
    TreeView* tree_;
};

// ---- TreeNode ----

namespace {
// Never destroyed: nodes may still go after the program's statics.
NodePool& Nodes() {
    static NodePool* pool = new NodePool(sizeof(TreeNode), NodePool::Backing::Default, alignof(TreeNode));
    return *pool;
}
} // namespace

void* TreeNode::operator new(std::size_t size) {
    // Only a request of exactly a TreeNode's size comes from the pool; any other size goes to the
    // global allocator, and operator delete splits on the same size, so each block goes back to
    // where it came from.
    return size == sizeof(TreeNode) ? Nodes().Allocate() : ::operator new(size);
}

void TreeNode::operator delete(void* node, std::size_t size) noexcept {
    if (size == sizeof(TreeNode))
        Nodes().Free(node);
    else
        ::operator delete(node);
}

// Positions are renumbered lazily: Remove only lowers indexDirtyFrom_, and the first Index asked
// of a node at or past that point renumbers from there to the end. Example: of ten nodes, removing
// the one at position 3 leaves the node that was at 5 with position_ 5; 5 >= 3, so RenumberFrom(3)
// gives it 4 and Index returns 5.
int TreeNode::Index() const {
    if (position_ >= tree_->indexDirtyFrom_) tree_->RenumberFrom(tree_->indexDirtyFrom_);
    return position_ + 1;
}

// The hidden root is never handed out: top-level nodes answer null.
TreeNode* TreeNode::Parent() const { return parent_ == tree_->root_.get() ? nullptr : parent_; }

// Counts every child added, including those the view has not been told of yet.
int TreeNode::Children() const { return tree_->ChildCount(this); }

std::vector<TreeNode*> TreeNode::ChildNodes() const {
    std::vector<TreeNode*> children;
    const int count = Children();
    children.reserve(static_cast<size_t>(count));
    for (int row = 0; row < count; ++row) children.push_back(tree_->ChildAt(this, row));
    return children;
}

// A node the view does not know yet needs no repaint: its insert will show the new value.
void TreeNode::Changed() {
    if (tree_->IsCommitted(this)) tree_->model_->NodeChanged(tree_->IndexOf(this));
}

const TreeSource* TreeNode::Source() const { return sourceRow_ >= 0 ? tree_->source_.get() : nullptr; }

// Created on first need, so a source node that is never changed holds no Own.
TreeNode::Own& TreeNode::Owned() {
    if (!own_) own_ = std::make_unique<Own>();
    return *own_;
}

QString TreeNode::Pick(bool Own::*has, QString Own::*value, QString (TreeSource::*get)(int) const) const {
    // A node of its own reads its Own value whether or not the flag is set, since Add fills the
    // values without flags. A source node reads it only once a setter has set the flag; until then
    // it asks the source for its row.
    if (own_ && (own_.get()->*has || sourceRow_ < 0)) return own_.get()->*value;
    const TreeSource* source = Source();
    return source ? (source->*get)(sourceRow_) : QString();
}

QString TreeNode::Key() const {
    // A source node's key always comes from the source: no setter changes keys, and keys_ holds
    // only nodes of their own.
    if (const TreeSource* source = Source()) return source->Key(sourceRow_);
    return own_ ? own_->key : QString();
}

QString TreeNode::Text() const { return Pick(&Own::hasText, &Own::text, &TreeSource::Text); }

QString TreeNode::Tag() const { return Pick(&Own::hasTag, &Own::tag, &TreeSource::Tag); }

QString TreeNode::Image() const { return Pick(&Own::hasImage, &Own::image, &TreeSource::Image); }

QString TreeNode::SelectedImage() const {
    return Pick(&Own::hasSelectedImage, &Own::selectedImage, &TreeSource::SelectedImage);
}

void TreeNode::SetText(const QString& text) {
    Own& own = Owned();
    own.text = text;
    own.hasText = true;
    Changed();
}

// The tag is not shown, so no repaint follows.
void TreeNode::SetTag(const QString& tag) {
    Own& own = Owned();
    own.tag = tag;
    own.hasTag = true;
}

void TreeNode::SetImage(const QString& key) {
    Own& own = Owned();
    own.image = key;
    own.hasImage = true;
    Changed();
}

void TreeNode::SetSelectedImage(const QString& key) {
    Own& own = Owned();
    own.selectedImage = key;
    own.hasSelectedImage = true;
    Changed();
}

void TreeNode::SetExpanded(bool expanded) {
    // Flush first so that IndexOf finds the node. NoteExpanded keeps the record a reset uses to
    // expand the node again, and the view's expanded signal then calls it a second time to no
    // effect.
    tree_->Flush();
    tree_->NoteExpanded(this, expanded);
    tree_->setExpanded(tree_->IndexOf(this), expanded);
}

bool TreeNode::Selected() const { return tree_->SelectedItem() == this; }

void TreeNode::SetSelected(bool selected) {
    // Unselecting a node that is not selected leaves the selection alone.
    if (selected)
        tree_->Select(this);
    else if (Selected())
        tree_->Select(nullptr);
}

void TreeNode::EnsureVisible() {
    tree_->Flush();
    // Ancestors are expanded and noted from the nearest up; ScrollToWhole then keeps the node
    // clear of a horizontal bar the newly shown rows may bring.
    for (TreeNode* up = Parent(); up; up = up->Parent()) {
        tree_->NoteExpanded(up, true);
        tree_->setExpanded(tree_->IndexOf(up), true);
    }
    tree_->ScrollToWhole(tree_->IndexOf(this));
}

// ---- TreeView ----

TreeView::TreeView(QWidget* parent)
    : QTreeView(parent), model_(new TreeViewModel(this)), root_(new TreeNode(this, nullptr, -1)) {
    // root_ is the hidden node with no parent whose family holds the top level.
    setHeaderHidden(true);
    // A name wider than the tree shows whole: the tree scrolls sideways rather
    // than cut it short with "...". Only the rows on show are measured.
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    header()->setResizeContentsPrecision(0);
    setTextElideMode(Qt::ElideNone);
    // Rows of one height spare the view measuring each row, which counts at several hundred
    // thousand nodes.
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setExpandsOnDoubleClick(true);
    setModel(model_);
    // The user's expanding and collapsing is recorded as well, so that a reset in Flush restores
    // it.
    connect(this, &QTreeView::expanded, this, [this](const QModelIndex& index) {
        if (TreeNode* node = NodeOf(index)) NoteExpanded(node, true);
    });
    connect(this, &QTreeView::collapsed, this, [this](const QModelIndex& index) {
        if (TreeNode* node = NodeOf(index)) NoteExpanded(node, false);
    });
    // selected_ follows the selection model; with SingleSelection at most one index is selected,
    // and an empty selection leaves null.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        const QModelIndexList chosen = selectionModel()->selectedIndexes();
        TreeNode* before = selected_;
        selected_ = chosen.isEmpty() ? nullptr : NodeOf(chosen.first());
        // The selected-image of the node that lost or gained the selection.
        if (before && before != selected_ && IsCommitted(before)) model_->NodeChanged(IndexOf(before));
        if (selected_ && before != selected_) model_->NodeChanged(IndexOf(selected_));
    });
}

// model_ is a QObject child of this view, so it is deleted only after the members holding the
// nodes; the view lets go of it while those members still exist.
TreeView::~TreeView() { setModel(nullptr); }

int TreeView::sizeHintForColumn(int column) const {
    int width = QTreeView::sizeHintForColumn(column);
    // A row just below the rows on show counts as well: a wide one there
    // brings the horizontal bar, goes under it, and would otherwise stop
    // counting, so that the bar went again and the row came back.
    const int height = viewport()->height();
    const int covered = height + horizontalScrollBar()->sizeHint().height();
    // The last row on show is the one at the viewport's bottom pixel; with no row there the rows
    // end above the bottom, and nothing lies under a bar.
    QModelIndex row = indexAt(QPoint(0, height - 1));
    if (!row.isValid()) return width;
    // Rows whose top lies within the viewport height plus the bar's height, the strip a horizontal
    // bar can cover.
    for (row = indexBelow(row); row.isValid() && visualRect(row).top() < covered; row = indexBelow(row)) {
        // Depth in indentation steps is one for the root decoration when shown and one per
        // ancestor. A child of a top-level node with decorated roots is two steps, 2 *
        // indentation() pixels before its text.
        int depth = rootIsDecorated() ? 1 : 0;
        for (QModelIndex up = row.parent(); up.isValid(); up = up.parent()) ++depth;
        const QModelIndex cell = row.siblingAtColumn(column);
        width = std::max(width, sizeHintForIndex(cell).width() + (column == 0 ? depth * indentation() : 0));
    }
    return width;
}

void TreeView::ScrollToWhole(const QModelIndex& index) {
    scrollTo(index);
    // The rows now on show may widen the column and bring the horizontal
    // bar; settle both at once and scroll again, so it covers no part of the node.
    header()->resizeSections(QHeaderView::ResizeToContents);
    updateGeometries();
    // Sent rather than posted, so that the layout happens now, before the second scrollTo.
    QEvent layout(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(this, &layout);
    scrollTo(index);
}

void TreeView::SetImageList(ImageList* images) {
    images_ = images;
    // Icons come from data() when a row is painted, so a repaint is enough to show the new list.
    viewport()->update();
}

TreeNode* TreeView::Add(const QString& key, const QString& text, const QString& image, const QString& selectedImage) {
    return Add(QString(), TreeRelation::Child, key, text, image, selectedImage);
}

TreeNode* TreeView::Add(const QString& relative, TreeRelation, const QString& key, const QString& text,
                        const QString& image, const QString& selectedImage) {
    TreeNode* parent = root_.get();
    // Both checks run before anything is created, so a throw leaves the tree as it was. Find also
    // looks at the shown rows of a source, so a key a source node shows counts as present.
    if (!relative.isEmpty()) {
        parent = Find(relative);
        if (!parent) throw MakeError(ErrorNumber::kElementNotFound);
    }
    if (!key.isEmpty() && Find(key)) throw MakeError(ErrorNumber::kKeyNotUnique);
    std::unique_ptr<TreeNode> node(new TreeNode(this, parent, -1));
    // Values go in without their flags; Pick reads a node of its own from Own regardless.
    TreeNode::Own& own = node->Owned();
    own.key = key;
    own.text = text;
    own.image = image;
    own.selectedImage = selectedImage;
    TreeNode* added = Append(parent, std::move(node));
    // Only non-empty keys are indexed. Nodes with an empty key are reached by position or through
    // their parent.
    if (!key.isEmpty()) keys_.insert(key, added);
    return added;
}

void TreeView::SetSource(std::shared_ptr<const TreeSource> source, int rows) {
    // Clear drops the old source, the nodes and every family. sourceNodes_ then has one null slot
    // per row, and a negative count gives none.
    Clear();
    source_ = std::move(source);
    sourceNodes_.assign(static_cast<size_t>(std::max(0, rows)), nullptr);
    nodes_.reserve(sourceNodes_.size() + 1); // the rows and a root of their own, mostly
}

void TreeView::ReserveChildren(TreeNode* parent, int count) {
    // A null parent means the top level; a count of zero or less reserves nothing.
    if (!parent) parent = root_.get();
    if (count > 0) Room(parent, count);
}

TreeView::Family& TreeView::Room(TreeNode* node, int room) {
    // The family is made on first need; the run must then have room free after count.
    if (node->family_ < 0) {
        node->family_ = static_cast<int>(families_.size());
        families_.push_back(Family{});
    }
    Family* family = &families_[static_cast<size_t>(node->family_)];
    if (family->capacity - family->count >= room) return *family;
    // A run that is full moves to the end with room to spare; the room it
    // leaves behind is not used again until the tree is cleared.
    const int capacity = family->capacity == 0 ? room : std::max(family->count + room, family->capacity * 2);
    const size_t start = children_.size();
    children_.resize(start + static_cast<size_t>(capacity), nullptr);
    // Iterators are taken after the resize, which may move children_'s storage; the family keeps
    // offsets, which stay valid.
    std::copy_n(children_.begin() + family->start, family->count, children_.begin() + static_cast<qsizetype>(start));
    family->start = static_cast<int>(start);
    family->capacity = capacity;
    // The reference points into families_ and holds only until the next family is made.
    return *family;
}

void TreeView::NoteExpanded(TreeNode* node, bool expanded) {
    // Pushes and erases only on a change of state, so expandedNodes_ never holds a node twice and
    // holds exactly the nodes with expanded_ set.
    if (expanded && !node->expanded_) expandedNodes_.push_back(node);
    if (!expanded && node->expanded_) std::erase(expandedNodes_, node);
    node->expanded_ = expanded;
}

TreeNode* TreeView::AddSourceNode(TreeNode* parent, int row) {
    // Null, and nothing added, when there is no source, the row is out of range or the row already
    // has its node; a null parent means the top level.
    if (!source_ || row < 0 || static_cast<size_t>(row) >= sourceNodes_.size() ||
        sourceNodes_[static_cast<size_t>(row)])
        return nullptr;
    if (!parent) parent = root_.get();
    TreeNode* added = Append(parent, std::unique_ptr<TreeNode>(new TreeNode(this, parent, row)));
    sourceNodes_[static_cast<size_t>(row)] = added;
    return added;
}

void TreeView::AddSourceNodes(const std::vector<TreeNode*>& parents, std::span<const int> parentOf, int firstRow) {
    if (!source_ || firstRow < 0 || static_cast<size_t>(firstRow) >= sourceNodes_.size()) return;
    // Entries past the source's last row are dropped: with 10 rows and firstRow 8, at most two
    // entries count.
    const size_t rows = std::min(parentOf.size(), sourceNodes_.size() - static_cast<size_t>(firstRow));
    TreeNode** const shown = sourceNodes_.data() + firstRow;
    // An entry is taken when it names an existing parent slot and its row has no node yet; -1 and
    // slots out of range are skipped.
    const auto takes = [&](size_t i) {
        const int parent = parentOf[i];
        return parent >= 0 && static_cast<size_t>(parent) < parents.size() && !shown[i];
    };
    std::vector<int> counts(parents.size(), 0);
    size_t taken = 0;
    for (size_t i = 0; i < rows; ++i) {
        if (!takes(i)) continue;
        ++counts[static_cast<size_t>(parentOf[i])];
        ++taken;
    }
    if (taken == 0) return;
    // Where each parent's next child goes, and where its run starts.
    std::vector<int> next(parents.size(), 0);
    std::vector<int> start(parents.size(), 0);
    // Each parent grows once to its full new size, and its count takes all its new children at
    // once. The slots stay empty until the second pass fills them, and committed is left alone, so
    // the view sees none of them before Flush.
    for (size_t p = 0; p < parents.size(); ++p) {
        if (counts[p] == 0) continue;
        TreeNode* parent = parents[p] ? parents[p] : root_.get();
        Family& family = Room(parent, counts[p]);
        next[p] = family.start + family.count;
        start[p] = family.start;
        family.count += counts[p];
        if (!parent->pendingListed_) {
            parent->pendingListed_ = true;
            pendingParents_.push_back(parent);
        }
    }
    nodes_.reserve(nodes_.size() + taken);
    // The second pass runs in row order, so each parent's new children and nodes_ keep the order
    // of the rows. Example: parentOf {0, 1, 0, -1} with parents {A, null} makes rows firstRow and
    // firstRow + 2 the last two children of A and row firstRow + 1 a top-level node, and skips row
    // firstRow + 3.
    for (size_t i = 0; i < rows; ++i) {
        if (!takes(i)) continue;
        const size_t p = static_cast<size_t>(parentOf[i]);
        TreeNode* parent = parents[p] ? parents[p] : root_.get();
        auto* node = new TreeNode(this, parent, firstRow + static_cast<int>(i));
        // Count() before the emplace: each node of the batch gets the next 0-based position.
        node->position_ = Count();
        const int slot = next[p]++;
        node->rowInParent_ = slot - start[p];
        children_[static_cast<size_t>(slot)] = node;
        nodes_.emplace_back(node);
        shown[i] = node;
    }
    pendingCount_ += static_cast<int>(taken);
    ScheduleFlush();
}

TreeNode* TreeView::Find(const QString& key) const {
    // Nodes of their own come first. A source key is looked up only with a source set, and a row
    // without a node gives null even though its key exists.
    if (TreeNode* own = keys_.value(key, nullptr)) return own;
    if (!source_ || key.isEmpty()) return nullptr;
    const int row = source_->FindRow(key);
    return row >= 0 && static_cast<size_t>(row) < sourceNodes_.size() ? sourceNodes_[static_cast<size_t>(row)]
                                                                      : nullptr;
}

TreeNode* TreeView::Append(TreeNode* parent, std::unique_ptr<TreeNode> node) {
    TreeNode* added = node.get();
    // Position and row are taken before the node joins the lists: the number of nodes, and of the
    // parent's children, before the add.
    added->position_ = Count();
    Family& family = Room(parent, 1);
    added->rowInParent_ = family.count;
    children_[static_cast<size_t>(family.start + family.count++)] = added;
    nodes_.push_back(std::move(node));
    // A parent is listed once per batch, however many children it gets; pendingListed_ tells
    // whether it already is.
    if (!parent->pendingListed_) {
        parent->pendingListed_ = true;
        pendingParents_.push_back(parent);
    }
    ++pendingCount_;
    ScheduleFlush();
    return added;
}

void TreeView::ScheduleFlush() {
    // One zero-delay timer per batch: later adds see the flag and post nothing. Flush clears the
    // flag, so after an earlier Flush the timer's own Flush finds nothing waiting.
    if (flushScheduled_) return;
    flushScheduled_ = true;
    QTimer::singleShot(0, this, [this] { Flush(); });
}

bool TreeView::IsCommitted(const TreeNode* node) const {
    // A node is known to the view when it and every ancestor lie within their parents' committed
    // prefix; the root always is.
    for (; node != root_.get(); node = node->parent_) {
        if (node->rowInParent_ >= CommittedChildren(node->parent_)) return false;
    }
    return true;
}

void TreeView::Flush() {
    flushScheduled_ = false;
    if (pendingCount_ == 0) return;
    // Example: 300 nodes waiting, above 256, make one reset that commits every family; 200 make
    // one insert per listed parent.
    if (pendingCount_ > kResetThreshold) {
        TreeNode* selected = selected_;
        model_->beginResetModel();
        for (Family& family : families_) family.committed = family.count;
        model_->endResetModel();
        // With selected_ cleared, the Select below passes through the selection handler as a
        // change and sets it again from the view's new index.
        selected_ = nullptr;
        for (TreeNode* parent : pendingParents_) parent->pendingListed_ = false;
        pendingParents_.clear();
        pendingCount_ = 0;
        // A reset forgets what was expanded and selected: give it back.
        for (TreeNode* node : expandedNodes_) setExpanded(IndexOf(node), true);
        if (selected) Select(selected);
        return;
    }
    std::vector<TreeNode*> parents;
    parents.swap(pendingParents_);
    pendingCount_ = 0;
    for (TreeNode* parent : parents) {
        parent->pendingListed_ = false;
        // A parent the view does not know yet comes with its ancestor's insert.
        Family* family = FamilyOf(parent);
        // A parent with nothing new is skipped as well; an insert under one of its ancestors
        // earlier in this loop may already have committed it.
        if (!family || !IsCommitted(parent) || family->committed >= family->count) continue;
        const QModelIndex at = parent == root_.get() ? QModelIndex() : IndexOf(parent);
        // Example: committed 2 and count 5 announce rows 2 to 4 under the parent.
        model_->beginInsertRows(at, family->committed, family->count - 1);
        // The new children come with what was added under them.
        std::vector<const TreeNode*> under;
        for (int i = family->committed; i < family->count; ++i) under.push_back(ChildAt(parent, i));
        // Breadth-first over the new rows: each row's children, and theirs in turn, are committed
        // before endInsertRows, so that when Qt asks about the new rows it finds their whole
        // subtrees.
        for (size_t i = 0; i < under.size(); ++i) {
            if (Family* theirs = FamilyOf(under[i])) {
                theirs->committed = theirs->count;
                for (int c = 0; c < theirs->count; ++c) under.push_back(ChildAt(under[i], c));
            }
        }
        family->committed = family->count;
        model_->endInsertRows();
    }
}

TreeNode* TreeView::Item(int position) const {
    if (position < 1 || position > Count()) return nullptr;
    return nodes_[static_cast<size_t>(position - 1)].get();
}

void TreeView::RenumberFrom(int position) const {
    // Gives each node from position on its index in nodes_ and marks every number valid again; it
    // is const because Index calls it on a const node.
    for (size_t i = static_cast<size_t>(std::max(0, position)); i < nodes_.size(); ++i)
        nodes_[i]->position_ = static_cast<int>(i);
    indexDirtyFrom_ = INT_MAX;
}

QModelIndex TreeView::IndexOf(const TreeNode* node) const {
    // The index is built from the root down. It is only right for a node the view knows, so
    // callers that need it flush first.
    if (!node || node == root_.get()) return QModelIndex();
    return model_->index(node->rowInParent_, 0, IndexOf(node->parent_));
}

TreeNode* TreeView::NodeOf(const QModelIndex& index) const {
    // An index of another model carries a pointer that is no TreeNode, so it gives null.
    if (!index.isValid() || index.model() != model_) return nullptr;
    return static_cast<TreeNode*>(index.internalPointer());
}

void TreeView::Select(TreeNode* node) {
    // Flushed so that the node has an index. The selection handler in the constructor then sets
    // selected_; no NodeClick is raised.
    Flush();
    const bool scroll = hasAutoScroll();
    setAutoScroll(false); // EnsureVisible scrolls, selecting does not
    if (node) {
        selectionModel()->setCurrentIndex(IndexOf(node), QItemSelectionModel::ClearAndSelect);
    } else {
        selectionModel()->clearSelection();
    }
    setAutoScroll(scroll);
}

TreeNode* TreeView::SelectedItem() const {
    const_cast<TreeView*>(this)->Flush();
    return selected_;
}

// A position out of range gives no node and removes nothing.
void TreeView::Remove(int position) { Remove(Item(position)); }

void TreeView::Remove(TreeNode* node) {
    // A node already removed, or one of another tree, is ignored. After the Flush every family is
    // known to the view, so the single row removed below covers the whole subtree.
    if (!node || node->tree_ != this || node->removed_) return;
    Flush();
    // The node and everything under it.
    std::vector<TreeNode*> gone{node};
    // Breadth-first: the node, then all its descendants.
    for (size_t i = 0; i < gone.size(); ++i)
        for (int c = 0; c < gone[i]->Children(); ++c) gone.push_back(ChildAt(gone[i], c));
    int firstPosition = INT_MAX;
    for (TreeNode* each : gone) {
        each->removed_ = true;
        if (each->expanded_) NoteExpanded(each, false);
        // The smallest position among the removed nodes is where renumbering starts. Example:
        // removing the 4th node added, whose child was the 9th, gives 3.
        firstPosition = std::min(firstPosition, each->Index() - 1);
        // The source row becomes free again for AddSourceNode, and an own key becomes free for
        // Add.
        if (each->sourceRow_ >= 0)
            sourceNodes_[static_cast<size_t>(each->sourceRow_)] = nullptr;
        else if (each->own_ && !each->own_->key.isEmpty())
            keys_.remove(each->own_->key);
    }
    // Qt would select a neighbour of a removed current node; no node is
    // selected then, so that nothing is written into a node nobody chose.
    const TreeNode* current = NodeOf(selectionModel()->currentIndex());
    if ((current && current->removed_) || (selected_ && selected_->removed_)) selectionModel()->clear();
    TreeNode* parent = node->parent_;
    const int row = node->rowInParent_;
    // One row taken out of the parent's list tells Qt that the whole subtree is gone.
    model_->beginRemoveRows(parent == root_.get() ? QModelIndex() : IndexOf(parent), row, row);
    Family& family = *FamilyOf(parent);
    const auto first = children_.begin() + family.start;
    // The later siblings move one up in the run, and each gets its new rowInParent_, which index()
    // and parent() read.
    std::copy(first + row + 1, first + family.count, first + row);
    --family.count;
    --family.committed;
    for (int i = row; i < family.count; ++i) ChildAt(parent, i)->rowInParent_ = i;
    model_->endRemoveRows();
    // The removed nodes' families stay in families_ and their runs in children_ until Clear,
    // emptied.
    for (TreeNode* each : gone)
        if (Family* theirs = FamilyOf(each)) theirs->count = theirs->committed = 0;
    // The view forgot the removed rows; the selection went with them.
    if (selected_ && selected_->removed_) selected_ = nullptr;
    // Deletes the removed nodes through the pool's operator delete.
    std::erase_if(nodes_, [](const std::unique_ptr<TreeNode>& each) { return each->removed_; });
    // Only lowered: a position already waiting to be renumbered stays so.
    indexDirtyFrom_ = std::min(indexDirtyFrom_, firstPosition);
}

void TreeView::Clear() {
    // All inside one reset. The nodes, families, runs and source go, and the root is left with no
    // family, so the top level is empty.
    model_->beginResetModel();
    nodes_.clear();
    families_.clear();
    children_.clear();
    expandedNodes_.clear();
    keys_.clear();
    source_.reset();
    sourceNodes_.clear();
    root_->family_ = -1;
    root_->pendingListed_ = false;
    pendingParents_.clear();
    pendingCount_ = 0;
    selected_ = nullptr;
    indexDirtyFrom_ = INT_MAX;
    model_->endResetModel();
}

bool TreeView::OnArrow(const QModelIndex& hit, const QPoint& at) const {
    // A row with no children known to the view has no arrow, and neither has a top-level row when
    // root decoration is off.
    if (!hit.isValid() || !itemsExpandable() || model_->rowCount(hit) == 0) return false;
    if (!rootIsDecorated() && !hit.parent().isValid()) return false;
    // The arrow fills the last indentation step before the node's text, as
    // the view draws it.
    const QRect text = visualRect(hit);
    QStyleOption option;
    option.initFrom(this);
    // The arrow's box is one indentation step wide, before the text or after it in a right-to-left
    // layout; the style says where within the box the arrow lies.
    option.rect = isRightToLeft() ? QRect(text.right() + 1, text.top(), indentation(), text.height())
                                  : QRect(text.left() - indentation(), text.top(), indentation(), text.height());
    return style()->subElementRect(QStyle::SE_TreeViewDisclosureItem, &option, this).contains(at);
}

void TreeView::KeepHighlight(TreeNode* node) {
    // A removed node cannot hold the highlight, so null takes its place. When the highlight and
    // the current index already agree, nothing is done and no selection signal fires.
    if (node && node->removed_) node = nullptr;
    const QModelIndex current = selectionModel()->currentIndex();
    if (selected_ == node && (!node || current == IndexOf(node))) return;
    Select(node);
}

void TreeView::mousePressEvent(QMouseEvent* event) {
    // Flushed so that indexAt sees every row added.
    Flush();
    const QPoint at = event->position().toPoint();
    const QModelIndex hit = indexAt(at);
    // Qt selects the row of a press in its indentation too; only the arrow
    // is no press on the node.
    TreeNode* node = OnArrow(hit, at) ? nullptr : NodeOf(hit);
    // The highlight before the press is kept when the press lands on the arrow or on no node.
    TreeNode* before = selected_;
    // The base handler may run code that deletes the view; self is then null and nothing more is
    // touched.
    QPointer<TreeView> self(this);
    QTreeView::mousePressEvent(event);
    if (!self) return;
    // Checked again after the base handler: a node removed meanwhile is no longer clicked.
    if (node && node->removed_) node = nullptr;
    KeepHighlight(node ? node : before);
    // Raised for any mouse button, after the highlight is set.
    if (node) emit NodeClick(node);
}

void TreeView::mouseMoveEvent(QMouseEvent* event) {
    // A drag with a button held would select the rows it passes over.
    if (event->buttons() != Qt::NoButton) {
        // Accepted so that the event does not go on to the parent widget.
        event->accept();
        return;
    }
    QTreeView::mouseMoveEvent(event);
}

void TreeView::mouseReleaseEvent(QMouseEvent* event) {
    // The press chose the node; Qt's release may still select or deselect.
    TreeNode* loaded = selected_;
    QPointer<TreeView> self(this);
    QTreeView::mouseReleaseEvent(event);
    if (self) KeepHighlight(loaded);
}

void TreeView::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt hands a double click on another row to mousePressEvent, which loads
    // that row; nothing else of the double click moves the highlight.
    Flush();
    // The highlight the first press of the double click left.
    TreeNode* loaded = selected_;
    QPointer<TreeView> self(this);
    // Catches a NodeClick raised inside the base handler by writing loaded by reference; it is
    // disconnected before loaded goes out of scope, or goes with the view.
    const QMetaObject::Connection watch =
        connect(this, &TreeView::NodeClick, this, [&loaded](TreeNode* node) { loaded = node; });
    QTreeView::mouseDoubleClickEvent(event);
    if (!self) return;
    disconnect(watch);
    KeepHighlight(loaded);
}

void TreeView::keyPressEvent(QKeyEvent* event) {
    Flush();
    const QModelIndex before = currentIndex();
    TreeNode* highlighted = selected_;
    QPointer<TreeView> self(this);
    QTreeView::keyPressEvent(event);
    if (!self) return;
    const QModelIndex now = currentIndex();
    // Only a move of the current index to another valid node counts; a key that leaves it where it
    // was raises nothing and restores the earlier highlight.
    TreeNode* node = now.isValid() && now != before ? NodeOf(now) : nullptr;
    KeepHighlight(node ? node : highlighted);
    if (node) emit NodeClick(node);
}

} // namespace velkor
