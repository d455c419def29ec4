#pragma once
// The map location selector: a list of the maps of Data/MapList.txt and, for
// a map with a preview picture, a 256 x 256 preview on which a click picks a
// cell of that map. The caller passes and takes back the map and cell in the
// MapSelector globals; they count only when MapSelectorAccepted is true,
// which Save Location and a double click in the list alone set.

#include <QDialog>
#include <QImage>
#include <QPoint>

#include <array>
#include <cstdint>

class QGroupBox;
class QLabel;
class QTimer;

namespace velkor {

class ListItem;
class ListView;
class MultiRule;
class xpcmdbutton;

inline bool MapSelectorAccepted = false;
// In: the character's map; out: the name of the last map row shown.
inline QString MapSelectorMap;
// In: the character's cell; out: the cell of the last click on the preview.
inline std::int32_t MapSelectorX = 0;
inline std::int32_t MapSelectorY = 0;
// The flashing marker, in preview pixels.
inline std::int32_t MapSelectorMarkerX = 0;
inline std::int32_t MapSelectorMarkerY = 0;

// The globals above back at their start values.
void ResetMapSelectorGlobals();

// Adds one row per non-empty line of MapListFile, exactly as written; a
// missing file adds nothing and says nothing.
void LoadMapsIntoListView(ListView* list);

// The preview picture box: shows a working copy of the map's picture, on
// which the marker's points are drawn, and reports the mouse in its pixels.
class MapPreviewBox : public QWidget {
    Q_OBJECT
public:
    explicit MapPreviewBox(QWidget* parent = nullptr);

    // The picture as shown, points included; null when cleared.
    const QImage& Picture() const { return picture_; }
    // Takes a copy of the picture at 256 x 256.
    void SetPicture(const QImage& picture);
    void ClearPicture();
    QColor PenColour() const { return penColour_; }
    void SetPenColour(const QColor& colour) { penColour_ = colour; }
    int PenWidth() const { return penWidth_; }
    void SetPenWidth(int width) { penWidth_ = width; }
    // A point of the pen's width and colour centred on (x, y); nothing without a picture.
    void DrawPoint(int x, int y);

signals:
    // button: 1 left, 2 right, 4 middle.
    void MouseDown(int button, int x, int y);
    void MouseMove(int button, int x, int y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QImage picture_;
    QColor penColour_{0, 0, 0};
    int penWidth_ = 1;
};

class wMapSelector : public QDialog {
    Q_OBJECT
public:
    // Loads the window (FillMapSelector).
    explicit wMapSelector(QWidget* parent = nullptr);
    ~wMapSelector() override;

    void FillMapSelector();
    void StopMapTimers();
    void ShowMapPreview(ListItem* row);
    void AcceptMapOnDoubleClick();
    void ShowPointerLocation(int x, int y);
    // The map cell that preview pixel (x, y) stands for.
    QPoint CellAt(int x, int y) const;
    void SetLocationFromPreview(int button, int x, int y);
    void SaveMapLocation();
    void CancelMapLocation();
    void DrawStartLocation();
    void FlashLocationMarker();

    // The size in cells of the map shown; 0 while none is shown or the map
    // table lacks the map shown, when a click on its preview picks no cell.
    int MapWidth = 0;
    int MapHeight = 0;
    // The row whose preview is loaded; null when none.
    ListItem* ShownRow() const { return shownRow_; }

    QLabel* labHeader = nullptr;
    ListView* lvwMaps = nullptr;
    QGroupBox* fraMapPreview = nullptr;
    MapPreviewBox* picMapPreview = nullptr;
    QLabel* labNoPreview = nullptr;
    QLabel* labStatus = nullptr;
    xpcmdbutton* cmdSaveChanges = nullptr;
    xpcmdbutton* cmdCloseWindow = nullptr;
    QTimer* tmrDrawPlayerLocation = nullptr;
    QTimer* tmrFlashLocation = nullptr;
    std::array<MultiRule*, 2> HRule{};

protected:
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;
    void reject() override;

private:
    void SelectMapByName(const QString& name);
    void SetMapSelectorStatus(const QString& text);
    // Loads the row's picture into the preview; false when it cannot be read.
    bool LoadPreviewPicture(const ListItem* row);
    void ShowNoPreview();
    void Finish(bool accepted);

    ListItem* shownRow_ = nullptr;
    bool startMarker_ = false;
    bool finished_ = false;
};

// Opens the selector modally; true when it was accepted.
bool ShowMapSelector(QWidget* owner);

} // namespace velkor
