/*
 * Runs the map location selector dialog. The constructor builds the controls and calls
 * FillMapSelector, which loads the map names from MapListFile, previews the row named by
 * MapSelectorMap and turns the passed cell into a marker position in preview pixels. Clicking a
 * row reads that map's size from MapInfoTable and loads its .gif into a 256-pixel MapPreviewBox. A
 * left click on the preview scales the pixel back to a cell in MapSelectorX/Y and starts a timer
 * that redraws the marker in random colours. Results leave only through the MapSelector globals:
 * Finish, closeEvent and reject set MapSelectorAccepted, and done, closeEvent and the destructor
 * stop both timers.
 */
#include "dialogs/wmapselector.h"

#include "core/error_report.h"
#include "core/general.h"
#include "core/numbers.h"
#include "core/settings.h"
#include "data/mapinfo.h"
#include "platform/text_lines.h"
#include "ui/controls/column_fit.h"
#include "ui/controls/command_button.h"
#include "ui/controls/dialog_keys.h"
#include "ui/controls/etched_rule.h"
#include "ui/controls/input_codes.h"
#include "ui/controls/listview.h"
#include "ui/controls/placed_controls.h"
#include "ui/controls/statusbar.h"
#include "ui/modal.h"
#include "ui/twips.h"
#include "ui/window_parts.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QTimer>

#include <limits>
#include <optional>

namespace velkor {
namespace {

// Side of the square preview in pixels. Pictures are scaled to this size, and cells are scaled by
// it, so a 512-cell map gives 2 cells per pixel.
constexpr int kPreviewPixels = 256;

// A table size as a whole number: the whole text must be a number (blanks
// around it aside), rounded half to even.
std::optional<int> WholeNumber(const QString& text) {
    // Accepts forms such as " 12", "-3.", ".5" or "+7.25" and rejects "12abc" or "1e3", so
    // RoundedLeadingNumber32 only ever sees text that is wholly a number.
    static const QRegularExpression number(QStringLiteral(R"(^\s*[+-]?(\d+\.?\d*|\.\d+)\s*$)"));
    if (!number.match(text).hasMatch()) return std::nullopt;
    return RoundedLeadingNumber32(text);
}

// Narrows RoundHalfEven's 64-bit result to int32 by clamping, so a value above INT32_MAX gives
// INT32_MAX instead of wrapping.
std::int32_t Rounded32(double value) {
    const std::int64_t rounded = RoundHalfEven(value);
    if (rounded > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (rounded < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(rounded);
}

// Replaces every case-sensitive ".gat" in the name with ".gif" and prefixes MapsDirectory, so
// "town.gat" becomes MapsDirectory + "town.gif". A name without ".gat" is used unchanged.
QString PreviewFile(const QString& mapName) {
    QString name = mapName;
    name.replace(QStringLiteral(".gat"), QStringLiteral(".gif"), Qt::CaseSensitive);
    return MapsDirectory + name;
}

} // namespace

// Leaves MapWidth and MapHeight alone, since those belong to each dialog rather than to these
// globals.
void ResetMapSelectorGlobals() {
    MapSelectorAccepted = false;
    MapSelectorMap.clear();
    MapSelectorX = 0;
    MapSelectorY = 0;
    MapSelectorMarkerX = 0;
    MapSelectorMarkerY = 0;
}

// ---- the map list ----

void LoadMapsIntoListView(ListView* list) {
    // A null list or a missing MapListFile returns silently; only a failed read of a file that
    // exists is reported.
    if (!list || !FileExists(MapListFile)) return;
    QByteArray bytes;
    QString lastLine;
    if (!ReadWholeFile(MapListFile, &bytes)) {
        ReportError(QStringLiteral("Error while loading maps into the map selector. sBuffer = ") + lastLine,
                    MapListFile, QStringLiteral("LoadMapsIntoListView()"), QString(), QString(),
                    MakeError(ErrorNumber::kDeviceIO).Info());
        return;
    }
    // ForEachLine hands over each line's raw bytes; empty lines are skipped and the rest are added
    // in file order.
    ForEachLine(bytes, [&](QByteArrayView raw, bool) {
        lastLine = FromFileBytes(raw);
        if (!lastLine.isEmpty()) list->Add(lastLine);
    });
}

// ---- the preview box ----

MapPreviewBox::MapPreviewBox(QWidget* parent) : QWidget(parent) {
    // Tracking delivers moves without a pressed button, which the dialog uses to show the cell
    // under the pointer.
    setMouseTracking(true);
    // The widget is exactly the picture's size, so mouse positions double as drawing coordinates
    // in picture_.
    setFixedSize(kPreviewPixels, kPreviewPixels);
}

void MapPreviewBox::SetPicture(const QImage& picture) {
    // RGB32 gives an image QPainter can paint on in DrawPoint. Ignoring the aspect ratio makes
    // every picture fill the whole square.
    QImage copy = picture.convertToFormat(QImage::Format_RGB32);
    if (copy.size() != QSize(kPreviewPixels, kPreviewPixels))
        copy = copy.scaled(kPreviewPixels, kPreviewPixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    picture_ = copy;
    update();
}

void MapPreviewBox::ClearPicture() {
    picture_ = QImage();
    update();
}

// Points are painted into picture_ itself, so they stay until SetPicture or ClearPicture replaces
// the image.
void MapPreviewBox::DrawPoint(int x, int y) {
    if (picture_.isNull()) return;
    QPainter painter(&picture_);
    painter.setPen(Qt::NoPen);
    painter.setBrush(penColour_);
    // With width 5, the ellipse's box runs from x-2 to x+3, a circle of radius 2.5 around the
    // pixel's centre.
    if (penWidth_ <= 1) {
        painter.fillRect(x, y, 1, 1, penColour_);
    } else {
        // A round dot of the pen's width centred on the pixel.
        const double radius = penWidth_ / 2.0;
        painter.drawEllipse(QRectF(x + 0.5 - radius, y + 0.5 - radius, penWidth_, penWidth_));
    }
    painter.end();
    update();
}

void MapPreviewBox::paintEvent(QPaintEvent*) {
    // Without a picture nothing is drawn; the dialog hides the box in that case anyway.
    if (picture_.isNull()) return;
    QPainter painter(this);
    painter.drawImage(0, 0, picture_);
}

void MapPreviewBox::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    // SetLocationFromPreview acts only on code 1.
    emit MouseDown(ButtonCode(event->button()), at.x(), at.y());
}

void MapPreviewBox::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    // Qt reports no button in move events, so the code sent here does not describe held buttons;
    // the dialog drops it.
    emit MouseMove(ButtonCode(event->button()), at.x(), at.y());
}

// ---- the window ----

wMapSelector::wMapSelector(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("wMapSelector"));
    setWindowTitle(ProgramName + QStringLiteral(": Map Selector"));
    SetFixedDialogLook(this, true);
    // 6975 x 6015 twips with the border and caption: the inside that leaves.
    setFixedSize(Twips(6885), Twips(5595));

    labHeader = Named(new QLabel(this), QStringLiteral("labHeader"));
    labHeader->setText(QStringLiteral(
        "Here is a list of maps that you can select from (not dynamically generated). Select a map and if it has a "
        "preview available, click on the preview to set the player's new location. -- please note, map selector "
        "currently does not fully work in this version."));
    labHeader->setWordWrap(true);
    labHeader->setGeometry(Twips(90), Twips(75), Twips(6705), Twips(630));
    for (int i = 0; i < 2; ++i) HRule[i] = Named(new MultiRule(this), QStringLiteral("HRule(%1)").arg(i));
    // width() is read after setFixedSize, so the rule spans the whole client area.
    HRule[0]->setGeometry(0, Twips(735), width(), Twips(60));

    lvwMaps = Named(new ListView(this), QStringLiteral("lvwMaps"));
    lvwMaps->setGeometry(Twips(90), Twips(870), Twips(2655), Twips(4080));
    lvwMaps->AddColumn(QStringLiteral("_maps"), QStringLiteral("Maps List"), 3993);
    // The one column fills the list, which the design's 3993 twips would make scroll sideways.
    FitColumnsToView(lvwMaps);

    fraMapPreview = Named(new QGroupBox(QStringLiteral("Map Preview"), this), QStringLiteral("fraMapPreview"));
    fraMapPreview->setGeometry(Twips(2835), Twips(795), Twips(3960), Twips(4155));
    picMapPreview = Named(new MapPreviewBox(fraMapPreview), QStringLiteral("picMapPreview"));
    picMapPreview->move(Twips(60), Twips(255));
    // The preview and labNoPreview share one origin in the frame; ShowMapPreview and ShowNoPreview
    // show one and hide the other.
    picMapPreview->hide();
    labNoPreview =
        Named(new QLabel(QStringLiteral("No Preview Available"), fraMapPreview), QStringLiteral("labNoPreview"));
    labNoPreview->setAlignment(Qt::AlignCenter);
    labNoPreview->setGeometry(Twips(60), Twips(255), Twips(3840), Twips(3840));

    HRule[1]->setGeometry(0, Twips(5025), width(), Twips(60));
    labStatus =
        NewStatusLine(this, QStringLiteral("labStatus"), QStringLiteral("Waiting .."), TwipsRect(90, 5115, 4020, 390));
    cmdSaveChanges = Named(new xpcmdbutton(this, QStringLiteral("cmdSaveChanges")), QStringLiteral("cmdSaveChanges"));
    cmdSaveChanges->SetCaption(QStringLiteral("Save Location"));
    cmdSaveChanges->setToolTip(QStringLiteral("Save any changes made and close the window.."));
    cmdSaveChanges->setGeometry(Twips(4200), Twips(5145), Twips(1260), Twips(345));
    cmdCloseWindow = Named(new xpcmdbutton(this, QStringLiteral("cmdCloseWindow")), QStringLiteral("cmdCloseWindow"));
    cmdCloseWindow->SetCaption(QStringLiteral("Close Window"));
    cmdCloseWindow->setToolTip(QStringLiteral("Discard any changes made and close the window.."));
    cmdCloseWindow->setGeometry(Twips(5535), Twips(5145), Twips(1260), Twips(345));

    tmrDrawPlayerLocation = Named(new QTimer(this), QStringLiteral("tmrDrawPlayerLocation"));
    // Works as a one-shot timer: DrawStartLocation stops it on its first timeout, so the start
    // marker is drawn once the event loop runs.
    tmrDrawPlayerLocation->setInterval(25);
    tmrFlashLocation = Named(new QTimer(this), QStringLiteral("tmrFlashLocation"));
    // While this timer runs, the marker is repainted in a new random colour every 75 ms.
    tmrFlashLocation->setInterval(75);

    connect(lvwMaps, &ListView::ItemClick, this, &wMapSelector::ShowMapPreview);
    connect(lvwMaps, &ListView::DblClick, this, &wMapSelector::AcceptMapOnDoubleClick);
    // A move's button code is dropped; only the pixel matters for the status line.
    connect(picMapPreview, &MapPreviewBox::MouseMove, this, [this](int, int x, int y) { ShowPointerLocation(x, y); });
    connect(picMapPreview, &MapPreviewBox::MouseDown, this, &wMapSelector::SetLocationFromPreview);
    connect(cmdSaveChanges, &xpcmdbutton::Click, this, &wMapSelector::SaveMapLocation);
    connect(cmdCloseWindow, &xpcmdbutton::Click, this, &wMapSelector::CancelMapLocation);
    UseDialogKeys(
        this, [this] { SaveMapLocation(); }, [this] { CancelMapLocation(); });
    connect(tmrDrawPlayerLocation, &QTimer::timeout, this, &wMapSelector::DrawStartLocation);
    connect(tmrFlashLocation, &QTimer::timeout, this, &wMapSelector::FlashLocationMarker);

    CentreOnScreen(this);

    // Filling comes last because FillMapSelector uses the list, the preview and the timers made
    // above.
    FillMapSelector();
}

// Stops both timers before the child controls are destroyed.
wMapSelector::~wMapSelector() { StopMapTimers(); }

void wMapSelector::FillMapSelector() {
    // A stale acceptance from the last showing must not reach this caller.
    MapSelectorAccepted = false;
    IncrementUsageCounter(QStringLiteral("MapsList Launch Total"));
    PlaceFrameCaption(fraMapPreview);
    // Red at 5 pixels is the start marker's look; FlashLocationMarker later changes only the
    // colour.
    picMapPreview->SetPenColour(QColor(255, 0, 0));
    picMapPreview->SetPenWidth(5);
    LoadMapsIntoListView(lvwMaps);
    // Previewing the passed map loads MapWidth and MapHeight, which the scaling below needs. An
    // unknown name leaves both at 0.
    SelectMapByName(MapSelectorMap);
    // A map of unknown size gives no place to mark: no start marker then, and
    // the flashing waits for the first click.
    startMarker_ = MapWidth > 0 && MapHeight > 0;
    if (startMarker_) {
        // Converts a cell to a pixel: cell (150, 100) on a 300 x 200 map gives marker (128, 128).
        MapSelectorMarkerX = Rounded32(static_cast<double>(MapSelectorX) * kPreviewPixels / MapWidth);
        MapSelectorMarkerY = Rounded32(static_cast<double>(MapSelectorY) * kPreviewPixels / MapHeight);
    }
    tmrDrawPlayerLocation->start();
}

void wMapSelector::StopMapTimers() {
    tmrDrawPlayerLocation->stop();
    tmrFlashLocation->stop();
}

void wMapSelector::SelectMapByName(const QString& name) {
    // Rows count from 1. The first row whose text equals the name exactly is previewed, selected
    // and scrolled into view; with no match nothing happens.
    for (int i = 1; i <= lvwMaps->Count(); ++i) {
        ListItem* row = lvwMaps->Item(i);
        if (row->Text() != name) continue;
        ShowMapPreview(row);
        row->SetSelected(true);
        row->EnsureVisible();
        return;
    }
}

void wMapSelector::SetMapSelectorStatus(const QString& text) {
    labStatus->setText(text);
    // The tooltip holds the same text in full, even where the label cuts it short.
    labStatus->setToolTip(text);
}

bool wMapSelector::LoadPreviewPicture(const ListItem* row) {
    if (!row) return false;
    // A picture that is missing or cannot be decoded gives a null QImage, so the result is false.
    QImage picture(PreviewFile(row->Text()));
    if (picture.isNull()) return false;
    picMapPreview->SetPicture(picture);
    return true;
}

void wMapSelector::ShowNoPreview() {
    picMapPreview->ClearPicture();
    picMapPreview->hide();
    labNoPreview->show();
}

void wMapSelector::ShowMapPreview(ListItem* row) {
    if (!row) return;
    // The name is stored before any check, so MapSelectorMap follows the last row clicked even
    // when that row has no preview.
    MapSelectorMap = row->Text();
    shownRow_ = row;
    // A map the table lacks has no size: the size of the map shown before
    // would scale its clicks to another map.
    MapWidth = 0;
    MapHeight = 0;
    // A negative index means MapInfoTable lacks the map: the size stays 0, but the picture may
    // still show, and clicks on it are then refused.
    const int index = FindMapInfoIndex(MapSelectorMap);
    if (index >= 0) {
        const std::optional<int> width = WholeNumber(MapInfoTable[index][1]);
        const std::optional<int> height = WholeNumber(MapInfoTable[index][2]);
        // A size text that is not a whole number hides the preview entirely, and MapWidth and
        // MapHeight stay at the 0 set above.
        if (!width || !height) {
            ShowNoPreview();
            return;
        }
        MapWidth = *width;
        MapHeight = *height;
    }
    if (!LoadPreviewPicture(row)) {
        ShowNoPreview();
        return;
    }
    picMapPreview->show();
    labNoPreview->hide();
}

void wMapSelector::AcceptMapOnDoubleClick() { Finish(true); }

// The status names the cell a click at this pixel stores, not the pixel.
void wMapSelector::ShowPointerLocation(int x, int y) {
    // With a 0 size, every pixel would map to cell 0, so the status says that no cell can be
    // picked.
    if (MapWidth <= 0 || MapHeight <= 0) {
        SetMapSelectorStatus(QStringLiteral("This map's size is unknown: a click picks no cell.."));
        return;
    }
    const QPoint cell = CellAt(x, y);
    SetMapSelectorStatus(QStringLiteral("Click to set location to X: %1, Y:%2").arg(cell.x()).arg(cell.y()));
}

// Converts a pixel to a cell: pixel (64, 200) on a 300 x 200 map gives (75, 156.25), which rounds
// to (75, 156).
QPoint wMapSelector::CellAt(int x, int y) const {
    return {Rounded32(static_cast<double>(x) / kPreviewPixels * MapWidth),
            Rounded32(static_cast<double>(y) / kPreviewPixels * MapHeight)};
}

void wMapSelector::SetLocationFromPreview(int button, int x, int y) {
    // Only the left button sets a location.
    if (button != 1) return;
    if (MapWidth <= 0 || MapHeight <= 0) {
        // No cell can be told from a click: the cell passed in stays.
        setWindowTitle(QStringLiteral("Size unknown: no cell can be picked on this map"));
        return;
    }
    // Reloading the picture wipes the points drawn before.
    if (!LoadPreviewPicture(shownRow_)) {
        // With no picture to reload, flashing stops and the stored cell is left unchanged.
        tmrFlashLocation->stop();
        return;
    }
    const QPoint cell = CellAt(x, y);
    MapSelectorX = cell.x();
    MapSelectorY = cell.y();
    setWindowTitle(QStringLiteral("Width: %1, Height: %2").arg(MapWidth).arg(MapHeight));
    // The marker keeps the clicked pixel itself, not the pixel of the rounded cell.
    MapSelectorMarkerX = x;
    MapSelectorMarkerY = y;
    picMapPreview->DrawPoint(MapSelectorMarkerX, MapSelectorMarkerY);
    // Starts flashing on the first click when there was no start marker; a running timer simply
    // picks up the new globals.
    if (!tmrFlashLocation->isActive()) tmrFlashLocation->start();
}

void wMapSelector::SaveMapLocation() { Finish(true); }

void wMapSelector::CancelMapLocation() { Finish(false); }

void wMapSelector::DrawStartLocation() {
    // Stopping first makes this fire once. Without a start marker nothing is drawn, and flashing
    // waits for a click.
    tmrDrawPlayerLocation->stop();
    if (!startMarker_) return;
    picMapPreview->SetPenColour(QColor(255, 0, 0));
    picMapPreview->DrawPoint(MapSelectorMarkerX, MapSelectorMarkerY);
    tmrFlashLocation->start();
}

void wMapSelector::FlashLocationMarker() {
    // Each tick paints over the same spot, and the dots pile up on the working image until the
    // next click reloads the picture.
    const int r = RandomRange(0, 255);
    const int g = RandomRange(0, 255);
    const int b = RandomRange(0, 255);
    picMapPreview->SetPenColour(QColor(r, g, b));
    picMapPreview->DrawPoint(MapSelectorMarkerX, MapSelectorMarkerY);
}

// The flag is set before done(), so ShowMapSelector can read it after the modal call returns.
// finished_ keeps closeEvent and reject from overwriting it.
void wMapSelector::Finish(bool accepted) {
    MapSelectorAccepted = accepted;
    finished_ = true;
    done(accepted ? QDialog::Accepted : QDialog::Rejected);
}

// Both outcomes pass through here, so the timers stop however the dialog ends.
void wMapSelector::done(int result) {
    StopMapTimers();
    QDialog::done(result);
}

void wMapSelector::closeEvent(QCloseEvent* event) {
    // The close box, like every way out but Save Location and the double click, is a cancel.
    if (!finished_) {
        MapSelectorAccepted = false;
        finished_ = true;
    }
    StopMapTimers();
    QDialog::closeEvent(event);
}

void wMapSelector::reject() {
    // The first reject, such as Escape, goes through CancelMapLocation so the flag is set; once
    // finished, it falls through to QDialog::reject.
    if (!finished_)
        CancelMapLocation();
    else
        QDialog::reject();
}

bool ShowMapSelector(QWidget* owner) {
    // Cleared so that only this showing counts. The dialog lives on the stack and is gone when the
    // result is read, which is why the result travels in a global.
    MapSelectorAccepted = false;
    wMapSelector selector(owner);
    ShowModal(selector);
    return MapSelectorAccepted;
}

} // namespace velkor
