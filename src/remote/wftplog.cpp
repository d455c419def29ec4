#include "remote/wftplog.h"

#include "net/ftp_client.h"

#include "core/ini.h"
#include "core/numbers.h"
#include "core/settings.h"
#include "ui/artwork.h"
#include "ui/controls/imagelist.h"
#include "ui/controls/listview.h"
#include "ui/plain_message.h"
#include "ui/twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QTime>

#include <algorithm>

namespace velkor {
namespace {

QPointer<wFTPLog>& Loaded() {
    static QPointer<wFTPLog> window;
    return window;
}

const QString kMetrics = QStringLiteral("Window Metrics");

QPixmap StandardPicture(QStyle::StandardPixmap which) {
    return QApplication::style()->standardIcon(which).pixmap(16, 16);
}

// The stored value in twips, or the current one when nothing is stored, so
// that a first window keeps the place the system gives it.
int ReadMetric(const QString& key, int currentTwips, bool* stored) {
    const QString text = ReadINI(kMetrics, key, QString(), IniFile);
    *stored = !text.isEmpty();
    return *stored ? static_cast<int>(LeadingNumber32(text)) : currentTwips;
}

// The time column's least width; the space the rest of the list keeps
// beside its two columns (frame and scroll bar).
constexpr int kTimeColumnTwips = 1000;
constexpr int kListRoomTwips = 319;

// The pixels a cell needs to show the text whole, with the row's icon when it has one.
int CellWidth(const ListView& list, const QString& text, bool withIcon) {
    QStyleOptionViewItem option;
    option.initFrom(&list);
    option.font = list.font();
    option.fontMetrics = QFontMetrics(list.font());
    option.text = text;
    option.features = QStyleOptionViewItem::HasDisplay;
    if (withIcon) {
        option.features |= QStyleOptionViewItem::HasDecoration;
        option.decorationSize = list.iconSize().isValid() ? list.iconSize() : QSize(16, 16);
    }
    return list.style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), &list).width();
}

// Measures an event's row at its column's width, so that an event longer
// than the column gets the lines it wraps onto.
class WrappedCellDelegate : public QStyledItemDelegate {
public:
    explicit WrappedCellDelegate(QTreeView* view) : QStyledItemDelegate(view), view_(view) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem wrapped(option);
        wrapped.features |= QStyleOptionViewItem::WrapText;
        wrapped.rect = QRect(0, 0, view_->header()->sectionSize(index.column()), option.fontMetrics.height());
        return QStyledItemDelegate::sizeHint(wrapped, index);
    }

private:
    QTreeView* view_;
};

} // namespace

wFTPLog* wFTPLog::Instance() { return Loaded(); }

wFTPLog::wFTPLog(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("wFTPLog"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window);
    setWindowTitle(QStringLiteral("FTP Log"));
    setWindowIcon(ProgramIcon());
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(8.25);
    setFont(font);
    resize(Twips(5790), Twips(2460));

    imlImages = new ImageList(this);
    imlImages->setObjectName(QStringLiteral("imlImages"));
    imlImages->Add(QStringLiteral("_information"), StandardPicture(QStyle::SP_MessageBoxInformation));
    imlImages->Add(QStringLiteral("_question"), StandardPicture(QStyle::SP_MessageBoxQuestion));
    imlImages->Add(QStringLiteral("_exclamation"), StandardPicture(QStyle::SP_MessageBoxWarning));
    imlImages->Add(QStringLiteral("_critical"), StandardPicture(QStyle::SP_MessageBoxCritical));

    lvwLog = new ListView(this);
    lvwLog->setObjectName(QStringLiteral("lvwLog"));
    lvwLog->SetSmallIcons(imlImages);
    // The time column holds the seconds too, whatever the font.
    timeColumn_ = std::max(kTimeColumnTwips, CellWidth(*lvwLog, QStringLiteral("00:00:00"), true) * 15);
    lvwLog->AddColumn(QStringLiteral("_time"), QStringLiteral("Time"), timeColumn_);
    lvwLog->AddColumn(QStringLiteral("_event"), QStringLiteral("Event"), 15);
    // The event column may shrink to its rule's least width.
    lvwLog->header()->setMinimumSectionSize(1);
    // An event longer than its column wraps onto more lines of its row, so
    // that it is read whole without scrolling sideways.
    lvwLog->setWordWrap(true);
    lvwLog->setUniformRowHeights(false);
    lvwLog->setTextElideMode(Qt::ElideNone);
    lvwLog->setItemDelegateForColumn(1, new WrappedCellDelegate(lvwLog));
    lvwLog->move(Twips(45), Twips(45));
    connect(lvwLog, &ListView::DblClick, this, &wFTPLog::lvwLog_DblClick);
}

wFTPLog::~wFTPLog() { Form_Unload(); }

void wFTPLog::Form_Load() {
    Loaded() = this;
    unloaded_ = false;
    FtpLogLoaded = true;
    SetFtpLogSink([](int icon, const QString& text) { AddFtpLogRow(icon, text); });
    bool stored = false;
    const int left = ReadMetric(QStringLiteral("wFTPLog X"), x() * 15, &stored);
    if (stored) move(Twips(left), y());
    const int top = ReadMetric(QStringLiteral("wFTPLog Y"), y() * 15, &stored);
    if (stored) move(x(), Twips(top));
    const int width = ReadMetric(QStringLiteral("wFTPLog Width"), this->width() * 15, &stored);
    resize(Twips(width), height());
    const int height = ReadMetric(QStringLiteral("wFTPLog Height"), this->height() * 15, &stored);
    resize(this->width(), Twips(height));
    Form_Resize();
}

void wFTPLog::Form_Resize() {
    const int listWidth = std::max(width() * 15 - 90, 15);
    const int listHeight = std::max(height() * 15 - 90, 15);
    lvwLog->resize(Twips(listWidth), Twips(listHeight));
    // The event column fills the list; its events wrap within it.
    lvwLog->SetColumnWidth(2, std::max(listWidth - kListRoomTwips - timeColumn_, 15));
    // The rows take the lines their events need at the new width.
    lvwLog->doItemsLayout();
}

void wFTPLog::Form_Unload() {
    if (unloaded_) return;
    unloaded_ = true;
    if (Loaded() == this) Loaded() = nullptr;
    FtpLogLoaded = false;
    SetFtpLogSink({});
    if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) return;
    WriteINI(kMetrics, QStringLiteral("wFTPLog X"), QString::number(x() * 15), IniFile);
    WriteINI(kMetrics, QStringLiteral("wFTPLog Y"), QString::number(y() * 15), IniFile);
    WriteINI(kMetrics, QStringLiteral("wFTPLog Width"), QString::number(width() * 15), IniFile);
    WriteINI(kMetrics, QStringLiteral("wFTPLog Height"), QString::number(height() * 15), IniFile);
}

void wFTPLog::lvwLog_DblClick() {
    ListItem* row = lvwLog->SelectedItem();
    if (!row) return;
    ShowPlainMessage(PlainIcon::Information, row->Text() + QStringLiteral(" - ") + row->SubItem(1), QString(), this);
}

void wFTPLog::AddLogRow(int icon, const QString& text) {
    ListItem* row = lvwLog->Add(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
    row->SetSmallIcon(icon);
    row->SetTag(QString::number(icon));
    row->SetSubItem(1, text);
    row->EnsureVisible();
}

void wFTPLog::ClearLog() { lvwLog->Clear(); }

void wFTPLog::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Form_Resize();
}

void wFTPLog::closeEvent(QCloseEvent* event) {
    Form_Unload();
    event->accept();
}

void ShowFtpLogWindow() {
    wFTPLog* window = Loaded();
    if (!window) {
        window = new wFTPLog();
        window->Form_Load();
    }
    window->show();
}

void UnloadFtpLogWindow() {
    if (wFTPLog* window = Loaded()) window->close();
}

void AddFtpLogRow(int icon, const QString& text) {
    if (wFTPLog* window = Loaded()) {
        window->AddLogRow(icon, text);
        QCoreApplication::processEvents();
    }
}

void ClearFtpLog() {
    if (wFTPLog* window = Loaded()) window->ClearLog();
}

} // namespace velkor
