/*
 * Runs the server control panel's log window: a fixed-size form whose toolbar brings one of four
 * stacked pages forward, with server lamps and an event list on the first page and each server's
 * console text on the other three. A 1.5-second poll copies each server's console text and running
 * state onto its page and lamp, and counts char-server logins from the bytes added to its log file
 * since the last look. One window at a time is held in a function-static QPointer:
 * LoadServerLogsWindow creates it and must call Form_Load, and a close only hides it unless the
 * program is quitting or UnloadServerLogsWindow set unloadNow_. StartServers drives the Server
 * Status window's launch and switches the poll on. The map diagnosis runs the map server alone
 * into a private file, reads that file half a second later, then ends the run.
 */
#include "tools/wserverlogs.h"

#include "core/error_report.h"
#include "core/settings.h"
#include "platform/private_dir.h"
#include "platform/server_process.h"
#include "platform/text_lines.h"
#include "tools/server_control.h"
#include "tools/wserverstatus.h"
#include "ui/controls/command_button.h"
#include "ui/controls/etched_rule.h"
#include "ui/controls/imagelist.h"
#include "ui/controls/listview.h"
#include "ui/controls/pages.h"
#include "ui/controls/placed_controls.h"
#include "ui/controls/toolbar.h"
#include "ui/fixed_window.h"
#include "ui/msgbox.h"
#include "ui/plain_message.h"
#include "ui/twips.h"
#include "ui/window_parts.h"
#include "ui/window_routine.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyle>
#include <QTime>
#include <QTimer>

#include <algorithm>

namespace velkor {
namespace {

// The loaded window, set by Form_Load and cleared by Form_Unload; as a QPointer it also reads null
// once that window is deleted.
QPointer<wServerLog>& Loaded() {
    static QPointer<wServerLog> window;
    return window;
}

// Set by SetServerLogsHiddenHandler and called only when a close merely hides the window.
std::function<void()>& HiddenHandler() {
    static std::function<void()> handler;
    return handler;
}

// The inside of the window: 7110 x 6285 twips with its border and caption.
constexpr int kInsideWidth = 7020;
constexpr int kInsideHeight = 5865;
// Interval of the poll that refreshes lamps, console pages and the login count.
constexpr int kPollMilliseconds = 1500;
// How long the map server runs in a diagnosis before its output is read and the process is ended.
constexpr int kMapDebugMilliseconds = 500;
// The most of the char server's log read in one go.
constexpr qint64 kLogChunk = 1024 * 1024;

// Image key for the icon on every event row; it is added to imlImages in the constructor before
// any row can use it.
const QString kInformationIcon = QStringLiteral("_information");

// Each key serves as the button's image key, its key and its tag, and is also the tag of the page
// at the same index, which is how ShowPage pairs a button with its page.
struct PageButton {
    const char* key;
    const char* caption;
    QStyle::StandardPixmap picture;
};
// Order matters: entry i matches fraContainer[i], and entries 1 to 3 hold txtLog[0] to txtLog[2]
// in kServers order.
const PageButton kPages[] = {
    {"_statistics", "Statistics   ", QStyle::SP_FileDialogInfoView},
    {"_loginserver", "Login Server", QStyle::SP_ComputerIcon},
    {"_charserver", "Char Server", QStyle::SP_DriveNetIcon},
    {"_mapserver", "Map Server", QStyle::SP_DirHomeIcon},
};

// What the poll shows of each server: its program, its name on this
// window's lamps and the colour of its console text.
struct ServerRow {
    // A pointer to the global path, so each poll reads whatever path is current rather than a copy
    // taken at start.
    QString* executable;
    const char* name;       // "Login"
    QColor text;
};
// Index 0 is login, 1 char and 2 map, the same order as labServerStatus, txtLog and ServerStatus's
// arguments; PollServer treats index 1 as the char server.
const ServerRow kServers[] = {
    {&LoginServerExe, "Login", QColor(0, 255, 0)},
    {&CharServerExe, "Char", QColor(255, 255, 0)},
    {&MapServerExe, "Map", QColor(0, 255, 255)},
};

// Padded with a space on each side; for index 2 the text is " Map: Offline ".
QString OfflineText(int index) { return u' ' + QLatin1String(kServers[index].name) + QStringLiteral(": Offline "); }
QString OnlineText(int index) { return u' ' + QLatin1String(kServers[index].name) + QStringLiteral(": Online "); }

// The colour only shows on a widget that fills its background, as the lamps here are set to do.
void SetBackground(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
}

// A square pixmap, size by size pixels, of the current style's standard icon.
QPixmap StandardPicture(QStyle::StandardPixmap which, int size) {
    return QApplication::style()->standardIcon(which).pixmap(size, size);
}

// A login in the char server's output.
bool IsLoginLine(QByteArrayView line) {
    static const QByteArray marker = "parse_char : ";
    const QString text = FromFileBytes(line);
    // The raw bytes are decoded first and then matched without regard to case.
    return text.contains(QLatin1String(marker), Qt::CaseInsensitive) && text.indexOf(u' ', 12) >= 0;
}

// The scrollbar is pushed to its maximum after the caret moves, so the last line stays in view.
void MoveCaretToEnd(QPlainTextEdit* box) {
    QTextCursor cursor = box->textCursor();
    cursor.movePosition(QTextCursor::End);
    box->setTextCursor(cursor);
    box->verticalScrollBar()->setValue(box->verticalScrollBar()->maximum());
}

// Used on the Server Status window's lamps, which take their colour from the same table as this
// window's lamps.
void SetLampColour(QLabel* lamp, int state) {
    QPalette palette = lamp->palette();
    palette.setColor(QPalette::Window, ServerStatusColour(state));
    lamp->setPalette(palette);
}

// A guard that keeps a routine which lets window events run from being
// entered again meanwhile.
class BusyScope {
public:
    // entered_ is true only when the flag was clear, so only the outermost scope clears it again.
    // A nested scope finds the flag already set, reports not entered and leaves the flag alone
    // when it ends.
    explicit BusyScope(bool& flag) : flag_(flag), entered_(!flag) { flag_ = true; }
    ~BusyScope() {
        if (entered_) flag_ = false;
    }
    bool Entered() const { return entered_; }

private:
    bool& flag_;
    bool entered_;
};

// An event of the panel's own; once the program is ending there is no log to load again.
void PanelEvent(const QString& text) {
    // LoadServerLogsWindow would create the window again if none is loaded, so nothing is logged
    // while the program is quitting; an empty text adds no row.
    if (text.isEmpty() || QuittingFlag) return;
    LoadServerLogsWindow()->ServerLog(text);
}

// The Server Status window asks for a start, and reports the launches of its
// timer, through its signals: it knows nothing of this window.
void ConnectServerStatusWindow(wServerStatus* status) {
    // The property marks a Server Status window already joined, so its signals are connected once
    // per window object.
    if (status->property("velkorConnected").toBool()) return;
    status->setProperty("velkorConnected", true);
    // With the status window as the context object, both connections end when that window is
    // destroyed.
    QObject::connect(status, &wServerStatus::StartRequested, status, [] { StartServers(); });
    QObject::connect(status, &wServerStatus::ServerEvent, status, [](const QString& text) { PanelEvent(text); });
}

} // namespace

wServerLog* wServerLog::Instance() { return Loaded().data(); }

// Builds every control at twip positions with the timers stopped. It does not register the window:
// Form_Load must follow. With WA_DeleteOnClose set, an accepted close deletes the window, and the
// destructor then unloads it.
wServerLog::wServerLog(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("wServerLog"));
    setAttribute(Qt::WA_DeleteOnClose);
    SetupFixedWindow(this, kInsideWidth, kInsideHeight);

    picHeader = AddHeaderPicture(this, TwipsRect(90, 90, 720, 720));
    labHeader = PlacedLabel(
        this, QStringLiteral("labHeader"),
        QStringLiteral("Please note that this is extremely early work-in-progress, and that many more features and "
                       "statistics will be available in a future version. Closing this window will not stop the "
                       "Durnap servers running, if they are already doing so."),
        TwipsRect(900, 105, 6030, 720));
    // Rule 0 sits under the header, rule 1 under the toolbar and rule 2 above the buttons, and
    // Form_Resize moves rule 2 again.
    for (int i = 0; i < 3; ++i) HRule[i] = new MultiRule(this, QStringLiteral("HRule(%1)").arg(i));
    HRule[0]->setGeometry(TwipsRect(0, 870, kInsideWidth, 60));

    imlImages = Named(new ImageList(this), QStringLiteral("imlImages"));
    tbrMain = Named(new Toolbar(this), QStringLiteral("tbrMain"));
    tbrMain->setGeometry(TwipsRect(60, 930, kInsideWidth - 120, 600));
    tbrMain->SetImageList(imlImages);
    // The four buttons are part of the window's design.
    for (const PageButton& page : kPages) {
        const QString key = QLatin1String(page.key);
        imlImages->Add(key, StandardPicture(page.picture, 24));
        // The tag equals the page key, and tbrMain_ButtonClick passes it to ShowPage.
        tbrMain->AddButton(key, QLatin1String(page.caption), ButtonStyle::Check, key)->SetTag(key);
    }
    tbrMain->Button(1)->SetValue(1);
    HRule[1]->setGeometry(TwipsRect(0, 1530, kInsideWidth, 60));

    // All four pages share one rectangle, so only the frontmost one is seen.
    for (int i = 0; i < 4; ++i) {
        auto* frame = Named(new QFrame(this), QStringLiteral("fraContainer(%1)").arg(i));
        frame->setFrameShape(QFrame::NoFrame);
        frame->setAutoFillBackground(true);
        frame->setGeometry(TwipsRect(0, 1590, kInsideWidth, 3675));
        SetWidgetTag(frame, QLatin1String(kPages[i].key));
        fraContainer[i] = frame;
    }

    // Statistics.
    QWidget* page = fraContainer[0];
    labServers =
        PlacedLabel(page, QStringLiteral("labServers"), QStringLiteral("Servers"), TwipsRect(120, 90, 2000, 225));
    // The lamps are spaced 2280 twips apart, so lamp 2 starts at 120 + 4560 = 4680.
    for (int i = 0; i < 3; ++i) {
        QLabel* lamp = PlacedLabel(page, QStringLiteral("labServerStatus(%1)").arg(i), OfflineText(i),
                                   TwipsRect(120 + i * 2280, 345, 2160, 285));
        lamp->setWordWrap(false);
        lamp->setAlignment(Qt::AlignCenter);
        lamp->setFrameShape(QFrame::Box);
        lamp->setAutoFillBackground(true);
        SetBackground(lamp, ServerStatusColour(kServerOffline));
        labServerStatus[i] = lamp;
    }
    labServerLog =
        PlacedLabel(page, QStringLiteral("labServerLog"), QStringLiteral("Server Log"), TwipsRect(120, 780, 3000, 225));
    QFont bold = labServerLog->font();
    bold.setBold(true);
    labServerLog->setFont(bold);
    imlImages->Add(kInformationIcon, StandardPicture(QStyle::SP_MessageBoxInformation, 16));
    lvwLog = Named(new ListView(page), QStringLiteral("lvwLog"));
    lvwLog->setGeometry(TwipsRect(120, 1035, 6780, 2535));
    lvwLog->SetSmallIcons(imlImages);
    lvwLog->AddColumn(QStringLiteral("_time"), QStringLiteral("Time"), 1940);
    lvwLog->AddColumn(QStringLiteral("_event"), QStringLiteral("Logged Event"), 9790);

    // One page per server with what it printed.
    for (int i = 0; i < 3; ++i) {
        // Console page i lives on fraContainer[i + 1], because page 0 is the statistics page.
        auto* box = Named(new QPlainTextEdit(fraContainer[i + 1]), QStringLiteral("txtLog(%1)").arg(i));
        box->setGeometry(TwipsRect(120, 90, 6780, 3480));
        box->setReadOnly(true);
        box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // Placeholder text; the first poll that finds the server running replaces it, since the
        // texts then differ.
        box->setPlainText(QStringLiteral("Server log.."));
        QPalette colours = box->palette();
        colours.setColor(QPalette::Base, QColor(0, 0, 0));
        colours.setColor(QPalette::Text, kServers[i].text);
        box->setPalette(colours);
        txtLog[i] = box;
    }

    HRule[2]->setGeometry(TwipsRect(0, 5340, kInsideWidth, 60));
    cmdStartServers = PlacedButton(this, QStringLiteral("cmdStartServers"), QStringLiteral("Start Servers"),
                                   TwipsRect(120, 5445, 1335, 345));
    cmdStopServers = PlacedButton(this, QStringLiteral("cmdStopServers"), QStringLiteral("Stop Servers"),
                                  TwipsRect(1530, 5445, 1335, 345));
    cmdMapServerDiagnosis =
        PlacedButton(this, QStringLiteral("cmdMapServerDiagnosis"), QStringLiteral("My Map server won't go online!"),
                     TwipsRect(2940, 5445, 2520, 345));
    cmdCloseWindow = PlacedButton(this, QStringLiteral("cmdCloseWindow"), QStringLiteral("Close Window"),
                                  TwipsRect(5565, 5445, 1335, 345));

    // Both timers repeat until stopped; tmrServerPoll is started by StartServers and tmrMapDebug
    // by a diagnosis run.
    tmrServerPoll = Named(new QTimer(this), QStringLiteral("tmrServerPoll"));
    tmrServerPoll->setInterval(kPollMilliseconds);
    tmrMapDebug = Named(new QTimer(this), QStringLiteral("tmrMapDebug"));
    tmrMapDebug->setInterval(kMapDebugMilliseconds);

    // The statistics page is shown first, and the toolbar and rule 1 are raised after it in this
    // order.
    fraContainer[0]->raise();
    tbrMain->raise();
    HRule[1]->raise();

    connect(tbrMain, &Toolbar::ButtonClick, this, &wServerLog::tbrMain_ButtonClick);
    connect(lvwLog, &ListView::DblClick, this, &wServerLog::lvwLog_DblClick);
    connect(cmdStartServers, &xpcmdbutton::Click, this, &wServerLog::cmdStartServers_Click);
    connect(cmdStopServers, &xpcmdbutton::Click, this, &wServerLog::cmdStopServers_Click);
    connect(cmdMapServerDiagnosis, &xpcmdbutton::Click, this, &wServerLog::cmdMapServerDiagnosis_Click);
    connect(cmdCloseWindow, &xpcmdbutton::Click, this, &wServerLog::cmdCloseWindow_Click);
    connect(tmrServerPoll, &QTimer::timeout, this, &wServerLog::tmrServerPoll_Timer);
    connect(tmrMapDebug, &QTimer::timeout, this, &wServerLog::tmrMapDebug_Timer);
}

// The diagnosis process is ended and deleted before the children go. Form_Unload is guarded by
// unloaded_, so it does nothing if closeEvent already ran it.
wServerLog::~wServerLog() {
    EndDiagnosisRun();
    Form_Unload();
}

// ---- load, resize, close ----

void wServerLog::Form_Load() {
    // Registers this window as the loaded one; LoadServerLogsWindow calls this right after
    // construction.
    Loaded() = this;
    unloaded_ = false;
    setWindowTitle(ProgramName + QStringLiteral(": Server Logs"));
    QPalette heading = labServerLog->palette();
    heading.setColor(QPalette::WindowText, kFrameCaptionColour);
    labServerLog->setPalette(heading);
    ServerLogLoaded = true;
    IncrementUsageCounter(QStringLiteral("ServerLogs Launch Total"));
    // Logins already in the char server's log were counted before, or never happened while we watched.
    charLog_ = ServerLogFile(CharServerExe);
    // A negative size from FileSizeOf counts as 0, so a log that does not exist yet is read from
    // its start once it appears.
    charLogOffset_ = std::max<qint64>(0, FileSizeOf(charLog_));
    Form_Resize();
    ServerLog(QStringLiteral("Logging has started."));
}

void wServerLog::Form_Resize() {
    // Pixel sizes are turned into twips at 15 per pixel. For example, a height of 391 px is 5865
    // twips, which puts rule 2 at 5865 - 525 = 5340, where the constructor placed it.
    const int scaleWidth = width() * 15;
    const int scaleHeight = height() * 15;
    HRule[2]->setGeometry(Twips(0), Twips(std::max(scaleHeight - 525, 1395)), Twips(std::max(scaleWidth + 545, 15)),
                          Twips(60));
}

void wServerLog::Form_Unload() {
    // Runs once, whether it is reached from closeEvent or from the destructor.
    if (unloaded_) return;
    unloaded_ = true;
    tmrServerPoll->stop();
    tmrMapDebug->stop();
    // The global state is cleared only if this window is the registered one, so an older window
    // being destroyed cannot unregister a newer one.
    if (Loaded() == this) {
        Loaded() = nullptr;
        ServerLogLoaded = false;
    }
}

void wServerLog::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Form_Resize();
}

void wServerLog::closeEvent(QCloseEvent* event) {
    // An accepted close lets WA_DeleteOnClose delete the window, and the QPointer in Loaded() then
    // reads null.
    if (QuittingFlag || unloadNow_) {
        EndDiagnosisRun();
        Form_Unload();
        event->accept();
        return;
    }
    // Closing only hides it: the log and the poll go on.
    event->ignore();
    // The window stays registered and its timers keep running.
    hide();
    if (HiddenHandler()) HiddenHandler()();
}

void wServerLog::cmdCloseWindow_Click() { close(); }

// ---- lamps and events ----

void wServerLog::ServerStatus(int serverLogin, int serverChar, int serverMap) {
    // kServerUnchanged skips that lamp. Each change is mirrored onto the Server Status window's
    // lamps only while that window is shown.
    const int states[] = {serverLogin, serverChar, serverMap};
    wServerStatus* status = StatusWindowShown ? wServerStatus::Instance() : nullptr;
    for (int i = 0; i < 3; ++i) {
        if (states[i] == kServerUnchanged) continue;
        SetBackground(labServerStatus[i], ServerStatusColour(states[i]));
        if (status) SetBackground(status->labStatus[i], ServerStatusColour(states[i]));
    }
}

void wServerLog::ServerLog(const QString& sText) {
    // The first column holds the wall-clock time as HH:mm:ss, and subitem 1 holds the event text.
    ListItem* row = lvwLog->Add(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
    row->SetSmallIcon(kInformationIcon);
    row->SetSubItem(1, sText);
    row->EnsureVisible();
}

void wServerLog::DoCharServerStats() {
    const QString log = ServerLogFile(CharServerExe);
    // A different log path means a different char server: its existing bytes are skipped and
    // counting starts on the next poll.
    if (log != charLog_) {
        // Another char server since the last look: its log counts from now on.
        charLog_ = log;
        charLogOffset_ = std::max<qint64>(0, FileSizeOf(log));
        return;
    }
    // A negative size means the file could not be read, and the offset is kept for the next poll.
    const qint64 size = FileSizeOf(log);
    if (size < 0) return;
    // A file shorter than the offset has been replaced or truncated, so it is read again from its
    // start.
    if (size < charLogOffset_) charLogOffset_ = 0; // a new log in the old one's place
    int logins = 0;
    while (charLogOffset_ < size) {
        const QByteArray bytes = ReadFileFrom(log, charLogOffset_, kLogChunk);
        // An empty read stops the loop rather than spinning on the same offset.
        if (bytes.isEmpty()) break;
        const qsizetype lastEnd = bytes.lastIndexOf('\n');
        if (lastEnd < 0) {
            // A line longer than a chunk is no login; one still being written waits for its end.
            if (bytes.size() == kLogChunk) charLogOffset_ += bytes.size();
            break;
        }
        // Only complete lines, up to and including the last newline, are scanned. For example,
        // with an offset of 100 and a last newline at 2399 in the chunk, the offset becomes 100 +
        // 2400 = 2500.
        ForEachLine(QByteArrayView(bytes.constData(), lastEnd + 1), [&](QByteArrayView line, bool) {
            if (IsLoginLine(line)) ++logins;
        });
        // The bytes after the last newline are read again next time, once their line has ended.
        charLogOffset_ += lastEnd + 1;
    }
    for (int i = 0; i < logins; ++i) ServerLog(QStringLiteral("A player has logged into the server."));
}

// ---- the poll ----

void wServerLog::tmrServerPoll_Timer() {
    // The servers are polled in kServers order; an exception from one stops only that server's
    // step.
    for (int i = 0; i < 3; ++i) {
        // A step that fails leaves the others to run.
        try {
            PollServer(i);
        } catch (const std::exception&) {}
    }
}

void wServerLog::PollServer(int index) {
    bool running = false;
    // Returns the console text and reports through running whether the process was found.
    const QString text = GetConsoleText(*kServers[index].executable, &running);
    wServerStatus* status = StatusWindowShown ? wServerStatus::Instance() : nullptr;
    int states[3] = {kServerUnchanged, kServerUnchanged, kServerUnchanged};
    QPlainTextEdit* box = txtLog[index];
    if (running) {
        // The text is replaced only when it has changed; the char page keeps its scroll position
        // when its text is unchanged.
        if (box->toPlainText() != text) {
            box->setPlainText(text);
            MoveCaretToEnd(box);
        } else if (index != 1) {
            // The login and map texts follow their end at each poll.
            MoveCaretToEnd(box);
        }
        // The Server Status window's online text comes from StatusOnlineText, while its offline
        // text uses this window's OfflineText.
        labServerStatus[index]->setText(OnlineText(index));
        if (status) status->labServerStatus[index]->setText(StatusOnlineText(index));
        states[index] = kServerOnline;
    } else {
        labServerStatus[index]->setText(OfflineText(index));
        if (status) status->labServerStatus[index]->setText(OfflineText(index));
        states[index] = kServerOffline;
    }
    // Logins are read from the log itself, so a line written just before the server ended still counts.
    if (index == 1) DoCharServerStats();
    // Only this server's state is set, and the other two are passed as unchanged. Before this, the
    // char server's step also counts logins whether or not it is running.
    ServerStatus(states[0], states[1], states[2]);
}

// ---- buttons ----

void wServerLog::tbrMain_ButtonClick(ToolbarButton* button) {
    // ShowPage picks the page whose tag matches the button's tag.
    ShowPage(fraContainer, button->Tag(), tbrMain, button->Index(), true);
    // Rule 1 is raised again after the page switch, keeping the constructor's stacking.
    HRule[1]->raise();
}

void wServerLog::lvwLog_DblClick() {
    ListItem* row = lvwLog->SelectedItem();
    if (!row) return;
    // Shows the selected row as "time: event".
    ShowPlainMessage(PlainIcon::Information, row->Text() + QStringLiteral(": ") + row->SubItem(1), QString(), this);
}

void wServerLog::cmdStartServers_Click() {
    ServerLog(QStringLiteral("Admin has manually started the servers."));
    StartServers();
}

void wServerLog::cmdStopServers_Click() {
    ServerLog(QStringLiteral("Admin has manually stopped the servers."));
    StopServers();
}

// ---- the map server diagnosis ----

qint64 wServerLog::DiagnosisProcessId() const {
    // Returns 0 when no run exists or its process has ended.
    return diagnosis_ && diagnosis_->state() != QProcess::NotRunning ? diagnosis_->processId() : 0;
}

void wServerLog::cmdMapServerDiagnosis_Click() {
    // diagnosing_ and the disabled button stop a second run. FinishDiagnosis resets both on each
    // early return, and tmrMapDebug_Timer resets them after a run.
    if (diagnosing_) return;
    diagnosing_ = true;
    cmdMapServerDiagnosis->SetEnabled(false);
    // Window events run: a close asked for meanwhile waits for this routine,
    // and a window about to be unloaded starts no map server.
    const WindowRoutine routine(this, CloseWhileRunning::kWaits);
    // Lets the disabled button repaint and pending events run before the run starts.
    QCoreApplication::processEvents();
    // The run is dropped only if a close waited meanwhile and the program is quitting or the
    // window is being unloaded.
    if (routine.CloseWaiting() && (QuittingFlag || unloadNow_)) {
        FinishDiagnosis();
        return;
    }

    // Started only where Start Servers would start it: never beside a
    // running map server, never by a bare name looked up along PATH.
    if (const QString refusal = ServerStartRefusal(MapServerExe, QStringLiteral("map server")); !refusal.isEmpty()) {
        // The refusal text is shown as given, and no process starts.
        MsgBoxEx(refusal, kIconInformation, kButtonsOkay, QStringLiteral("Message"), 0, 0, false, false);
        FinishDiagnosis();
        return;
    }

    // A file of its own each time: no other window reads or deletes it.
    if (!diagnosisFile_.isEmpty()) QFile::remove(diagnosisFile_);
    // A fresh private name for each run, after the previous run's file is removed.
    diagnosisFile_ = NewPrivateFileName(QStringLiteral("mapdebug"));
    // Cleared so an earlier run's start failure is not appended to this run's report.
    diagnosisStartError_.clear();
    QString error;
    // If the file cannot be made, no process is started, but the timer below still starts, so the
    // report and FinishDiagnosis follow either way.
    if (!MakePrivateFile(diagnosisFile_, &error)) {
        diagnosisStartError_ =
            QStringLiteral("The map server's output file could not be made (") + error + QStringLiteral(").");
    } else {
        // A child of this window; EndDiagnosisRun terminates and deletes it.
        diagnosis_ = new QProcess(this);
        diagnosis_->setProgram(MapServerExe);
        diagnosis_->setArguments({});
        diagnosis_->setWorkingDirectory(DurnapDirectory);
        // Standard input reads from the null device, so anything the server reads from its input
        // gets end of file.
        diagnosis_->setStandardInputFile(QProcess::nullDevice());
        // Both streams through one descriptor: each line lands after the one
        // before it, whichever stream wrote it.
        diagnosis_->setProcessChannelMode(QProcess::MergedChannels);
        // Truncate empties the file, so only this run's output is read.
        diagnosis_->setStandardOutputFile(diagnosisFile_, QIODevice::Truncate);
        diagnosis_->start();
        // Blocks for up to 5 s. The failure text is later appended to whatever output the file
        // holds.
        if (!diagnosis_->waitForStarted(5000))
            diagnosisStartError_ =
                MapServerExe + QStringLiteral(" could not be started: ") + diagnosis_->errorString() + u'.';
    }
    // The output is read 500 ms from now, and the process is ended then.
    tmrMapDebug->start();
}

// Ends the diagnosis run by its own id: a second map server left running
// would write the same files as the real one.
void wServerLog::EndDiagnosisRun() {
    // The member is cleared before the process is ended, so a second call returns at once.
    if (!diagnosis_) return;
    QProcess* process = diagnosis_;
    diagnosis_ = nullptr;
    if (process->state() != QProcess::NotRunning) {
        process->terminate();
        // A polite terminate gets 2 s, then a kill gets 2 s more, so this can block for up to 4 s.
        if (!process->waitForFinished(2000)) {
            process->kill();
            process->waitForFinished(2000);
        }
    }
    delete process;
}

void wServerLog::tmrMapDebug_Timer() {
    // Its boxes let window events run: a close meanwhile waits for their answer.
    const WindowRoutine routine(this, CloseWhileRunning::kWaits);
    // Stopped first, so each run is read once.
    tmrMapDebug->stop();
    QByteArray bytes;
    // The file is read before the process is ended; the process is ended whether or not the read
    // succeeded.
    const bool read = ReadWholeFile(diagnosisFile_, &bytes);
    EndDiagnosisRun();
    // On a failed read the file name goes into the error report and the file is not removed.
    if (!read) {
        ReportError(QStringLiteral("Couldn't load the map debugging file!"), diagnosisFile_,
                    QStringLiteral("tmrMapDebug_Timer()"), QString(), QString(),
                    {ErrorNumber::kFileNotFound, QStringLiteral("File not found")});
        FinishDiagnosis();
        return;
    }
    // Removed once read; the name stays in diagnosisFile_ until the next run replaces it.
    QFile::remove(diagnosisFile_);
    QString output = FromFileBytes(bytes);
    if (!diagnosisStartError_.isEmpty()) output += diagnosisStartError_;

    // Needs a slash or backslash before "data.grf not found", matched without regard to case;
    // "C:\x\data.grf not found" matches, but the phrase at the very start of the text does not.
    static const QRegularExpression grfMissing(QStringLiteral("[\\\\/]data\\.grf not found"),
                                               QRegularExpression::CaseInsensitiveOption);
    QString message;
    if (output.contains(grfMissing)) {
        message = QStringLiteral(
                      "It appears the reason why the map server doesn't run is because it cannot find "
                      "your data.grf file. You will need to edit the ") +
                  GrfFilesFile + QStringLiteral(" file in a text editor and point it to your ") + DurnapDirectory +
                  QStringLiteral("data.grf file.||You will need to specify the path in the 8.3 DOS format.");
    } else {
        message = QStringLiteral(
                      "Sorry, I couldn't work out what the error was. Here is what was contained in the "
                      "map server debug log.||") +
                  output;
        // Output is empty only when the server printed nothing and there was no start error; the
        // report then says it seems to run, and StopServers is called.
        if (output.isEmpty()) {
            message += QStringLiteral("Infact, it seems as if the map server is running correctly.");
            StopServers();
        }
    }
    MsgBoxEx(message, kIconInformation, kButtonsOkay, QStringLiteral("Message"), 0, 0, false, true);
    FinishDiagnosis();
}

void wServerLog::FinishDiagnosis() {
    diagnosing_ = false;
    cmdMapServerDiagnosis->SetEnabled(true);
}

// ---- openers ----

wServerLog* LoadServerLogsWindow() {
    // A new window has no parent and is loaded but not shown.
    wServerLog* window = Loaded();
    if (!window) {
        window = new wServerLog();
        window->Form_Load();
    }
    return window;
}

void ShowServerLogs() {
    wServerLog* window = LoadServerLogsWindow();
    if (window->isVisible())
        window->raise();
    else
        window->show();
}

void HideServerLogs() {
    if (wServerLog* window = Loaded()) window->hide();
}

void UnloadServerLogsWindow() {
    if (wServerLog* window = Loaded()) {
        // unloadNow_ makes closeEvent accept the close, which deletes the window and clears
        // Loaded().
        window->unloadNow_ = true;
        window->close();
    }
}

void SetServerLogsHiddenHandler(std::function<void()> handler) { HiddenHandler() = std::move(handler); }

void StartServers() {
    // A call arriving through processEvents while a launch is running returns at once.
    static bool busy = false;
    const BusyScope scope(busy);
    if (!scope.Entered()) return;

    // Held in a QPointer so a status window deleted during processEvents reads as null.
    QPointer<wServerStatus> status = LoadServerStatusWindow();
    status->BeginLaunch();
    status->cmdStart->SetEnabled(false);
    SetLampColour(status->labStatus[0], kServerStarting);
    QCoreApplication::processEvents();
    // The program ending meanwhile starts nothing more and loads no window again.
    const auto abandoned = [&status] {
        // The launch is abandoned when the program is quitting or the status window is gone;
        // EndLaunch is called only if the window still exists.
        if (!QuittingFlag && status) return false;
        if (status) status->EndLaunch();
        return true;
    };
    // Checked after every processEvents, since each one can end the program or close the status
    // window.
    if (abandoned()) return;
    // The text LaunchServer returns is logged as a panel event; an empty text logs nothing.
    PanelEvent(LaunchServer(LoginServerExe, QStringLiteral("login server")));
    QCoreApplication::processEvents();
    if (abandoned()) return;
    SetLampColour(status->labStatus[1], kServerStarting);
    QCoreApplication::processEvents();
    if (abandoned()) return;
    // Creates the log window (hidden) if it is not loaded, because the poll lives on it.
    LoadServerLogsWindow()->tmrServerPoll->start();
    // Closed meanwhile, the window is only hidden until the launch is over.
    status->tmrLaunchServers->start();
}

// Joins the window's signals only when it is created here; an existing window was joined when it
// was made.
wServerStatus* LoadServerStatusWindow() {
    wServerStatus* window = wServerStatus::Instance();
    if (!window) {
        window = new wServerStatus();
        window->Form_Load();
        ConnectServerStatusWindow(window);
    }
    return window;
}

} // namespace velkor
