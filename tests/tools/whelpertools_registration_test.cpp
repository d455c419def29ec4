/*
 * Tests the Registration page of the Helper Tools window against a local HTTP server that serves
 * the request file. The page downloads the file, lists and edits its rows, validates them against
 * accounts.txt, imports checked rows into the Account Editor, and opens the doreg script to delete
 * the file. The Registration fixture points the Registration settings at that server, writes a
 * three-account accounts.txt, fixes the request clock and opens the window. Download clicks
 * Download requests and waits until Finished sees a closing status. Request builds the file's
 * lines, and StatusTrail records each status set in turn. RegistrationFtp adds an FTP server, so
 * that validation reads the server's accounts.
 */
#include "tools/helper_tools_fixture.h"

#include "core/record.h"
#include "data/registration_file.h"
#include "editors/accounts/waccountseditor.h"
#include "net/http_download.h"
#include "remote/wftplog.h"
#include "support/http_server.h"
#include "support/pointer.h"
#include "support/text_fit.h"

#include <QApplication>
#include <QDir>
#include <QFrame>

namespace velkor {
namespace {

using test::HttpAnswer;
using test::ReadFile;
using test::WriteFile;

// The key code holds &, = and /, so the delete address shows each of them escaped. The last test
// checks that no shown text contains it.
const QString kKeyCode = QStringLiteral("k3y&code=7/x");
// Three accounts: server, ann and bob, with CRLF line ends. ann is the name that later requests
// collide with.
const QByteArray kAccounts = "1\tserver\tsp\t-\tS\t0\r\n2\tann\tpw\t-\tF\t3\r\n3\tbob\tpw\t-\tM\t1\r\n";

// A request line of the file, fields joined by the 0xAC byte.
QByteArray Request(const QByteArray& realName, const QByteArray& user, const QByteArray& password,
                   const QByteArray& message, const QByteArray& marker = "1") {
    // marker defaults to "1". A line with another marker ends the listing there and makes the file
    // invalid, as in AnswersThatAreNoRegistrationFile.
    return "QZDL=" + marker +
           "\xAC"
           "REALNAME=" +
           realName +
           "\xAC"
           "USERNAME=" +
           user +
           "\xAC"
           "PASSWORD=" +
           password +
           "\xAC"
           "MESSAGE=" +
           message;
}

// Three requests with a blank line between the second and the third. The second has a Latin-1 é in
// its name and %CRLF% in its message, which the list shows as "Hello there".
const QByteArray kThreeRequests = Request("Ann Smith", "anna", "pw1", "") + "\r\n" +
                                  Request("Kim \xE9", "kim", "pw2", "Hello%CRLF%there") + "\r\n" + "\r\n" +
                                  Request("Lee", "lee", "pw3", "hi") + "\r\n";

// The status line's texts in the order they were set (repeats in a row once).
class StatusTrail : public QObject {
public:
    // The filter goes on the label itself, so every change of its tooltip passes through
    // eventFilter.
    explicit StatusTrail(QLabel* label) : label_(label) { label->installEventFilter(this); }
    QStringList texts;

protected:
    // Watches ToolTipChange rather than the text. The tooltip holds the whole status while the
    // label may show it shortened, so each text is recorded in full. Returning false lets the
    // event go on to the label.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == label_ && event->type() == QEvent::ToolTipChange &&
            (texts.isEmpty() || texts.last() != label_->toolTip()))
            texts << label_->toolTip();
        return false;
    }

private:
    QLabel* label_;
};

class Registration : public HelperToolsTest {
protected:
    void SetUp() override {
        HelperToolsTest::SetUp();
        // Fails the setup at once if the HTTP server cannot listen, before any setting points at
        // it.
        ASSERT_TRUE(server.Start());
        RegistrationHost = QStringLiteral("127.0.0.1");
        // The port is the one the server actually took, so parallel runs do not clash.
        RegistrationPort = server.Port();
        RegistrationFilePath = QStringLiteral("/signup/requests.txt");
        RegistrationScript = QStringLiteral("http://127.0.0.1/doreg.php");
        RegistrationKeyCode = kKeyCode;
        AccountsFile = ServerDataDirectory + QStringLiteral("accounts.txt");
        PlayersFile = ServerDataDirectory + QStringLiteral("players.txt");
        // The local accounts.txt that validation and the Account Editor read.
        WriteFile(AccountsFile, kAccounts);
        // A fixed clock makes the request's query stamp predictable. 2003-10-08 09:05:07 becomes
        // 081003090507, two digits each for day, month, year, hour, minute and second.
        SetHttpRequestClock([] { return QDateTime(QDate(2003, 10, 8), QTime(9, 5, 7)); });
        OpenWindow();
    }
    void TearDown() override {
        if (wAccountsEditor* editor = wAccountsEditor::Instance()) delete editor;
        SetHttpRequestClock({});
        HelperToolsTest::TearDown();
    }

    // A download has ended when the status is the loaded message, or begins with the text of an
    // invalid file, a failed download or a socket error. Download waits up to 8 s for one of
    // these.
    bool Finished() const {
        const QString status = Status();
        return status == u"Loading registrations.. done." || status.startsWith(u"Downloaded Registration") ||
               status.startsWith(u"Could not") || status.startsWith(u"SocketError");
    }
    // Download requests, then wait until the download has ended.
    void Download() {
        Click(window->cmdConnect);
        ASSERT_TRUE(test::WaitUntil([&] { return Finished(); }, 8000)) << Status().toStdString();
    }
    ListItem* Req(int n) const { return window->lvwRegistrations->Item(n); }
    int Requests() const { return window->lvwRegistrations->Count(); }
    // Reads a field from the row's Tag, the record that the row edits, using the program's
    // separator and mark.
    QString Field(int n, const QString& key) const { return GetField(Req(n)->Tag(), key, RecordSeparator, RecordMark); }
    QStringList Column(int column) const {
        QStringList texts;
        // Column 0 is the item's own text, the # column. Higher columns are its subitems.
        for (int n = 1; n <= Requests(); ++n) texts << (column == 0 ? Req(n)->Text() : Req(n)->SubItem(column));
        return texts;
    }
    QStringList Checked() const {
        QStringList names;
        for (int n = 1; n <= Requests(); ++n)
            if (Req(n)->Checked()) names << Field(n, "USERNAME");
        return names;
    }
    void ClickRequest(int n) { test::ClickListRow(window->lvwRegistrations, n); }
    // Every text the program has shown: boxes, notices, the status line and its tooltip.
    QStringList ShownTexts() const {
        // Gathers everything a user could read, so that the delete test can check that the key
        // code appears in none of it.
        QStringList texts{Status(), window->labStatus->toolTip()};
        for (const test::ShownBox& box : boxes.Shown()) texts << box.text << box.request.title;
        for (const PlainMessage& message : notices.Shown()) texts << message.text << message.title;
        return texts;
    }

    test::HttpServer server;
};

TEST_F(Registration, PageStartState) {
    EXPECT_EQ(window->labRegistrations->text(), "Users that have requested an account on your server...");
    EXPECT_EQ(window->labRegistrations->palette().color(QPalette::WindowText), QColor(0, 69, 214));
    const QString captions[] = {"#", "Name", "Optional Message"};
    for (int c = 1; c <= 3; ++c) EXPECT_EQ(window->lvwRegistrations->Column(c).text, captions[c - 1]);
    // The design's widths shared out over the list: it never scrolls sideways.
    test::ExpectColumnsShareTheView(window->lvwRegistrations, {1323, 3528, 5424});
    EXPECT_TRUE(window->lvwRegistrations->Checkboxes());
    EXPECT_FALSE(window->picRegBoxes->isEnabled());
    for (QLabel* label : {window->labName, window->labUser, window->labPassword, window->labMsg})
        EXPECT_FALSE(label->isEnabled());
    EXPECT_EQ(window->labPassword->text(), "Password");
    EXPECT_EQ(window->txtPassword->PasswordChar(), "*");
    EXPECT_EQ(window->cmdConnect->Caption(), "Download requests");
    EXPECT_EQ(window->cmdValidateRequests->Caption(), "Validate requests");
    EXPECT_EQ(window->cmdImportIntoAccounts->Caption(), "Import into Accounts");
    EXPECT_EQ(window->cmdDeleteRegFile->Caption(), "Delete Reg File");
    EXPECT_FALSE(window->cmdValidateRequests->Enabled());
    EXPECT_FALSE(window->cmdImportIntoAccounts->Enabled());
    EXPECT_TRUE(window->cmdConnect->Enabled());
}

TEST_F(Registration, DownloadSendsTheExactRequestAndListsTheRequests) {
    server.SetAnswer(HttpAnswer::File, kThreeRequests);
    StatusTrail trail(window->labStatus);
    Download();
    // Each step of a download sets its own status, ending with the loaded message.
    EXPECT_EQ(trail.texts, QStringList({"Connecting...", "Connected. Requesting registrations..",
                                        "Registrations requested, starting download..", "Downloading registrations..",
                                        "Loading registrations..", "Loading registrations.. done."}));
    ASSERT_EQ(server.RequestCount(), 1);
    // The query is only the clock stamp: no key code or other setting goes into the GET line.
    EXPECT_EQ(server.Request(1), QStringLiteral("GET /signup/requests.txt?081003090507 HTTP/1.1\r\nHost: "
                                                "127.0.0.1:%1\r\nConnection: close\r\nAccept: */*\r\n\r\n")
                                     .arg(server.Port())
                                     .toLatin1());
    EXPECT_EQ(Column(0), QStringList({"1", "2", "3"}));
    EXPECT_EQ(Column(1), QStringList({"Ann Smith", QString::fromLatin1("Kim \xE9"), "Lee"}));
    // An empty MESSAGE shows as [none], and %CRLF% shows as a space.
    EXPECT_EQ(Column(2), QStringList({"[none]", "Hello there", "hi"}));
    EXPECT_FALSE(Req(1)->Checked());
    EXPECT_TRUE(window->cmdValidateRequests->Enabled());
    EXPECT_TRUE(window->picRegBoxes->isEnabled());
    EXPECT_TRUE(window->labMsg->isEnabled());
    // Row 1 is shown.
    EXPECT_TRUE(Req(1)->Selected());
    EXPECT_EQ(window->txtName->Text(), "Ann Smith");
    EXPECT_EQ(window->txtUser->Text(), "anna");
    EXPECT_EQ(window->txtPassword->Text(), "pw1");
    EXPECT_EQ(window->txtMsg->Text(), "");
    // The download is the window's own private file.
    EXPECT_TRUE(window->DownloadFile().startsWith(privateDir));
    // The file is readable by its owner only.
    EXPECT_EQ(ModeOf(window->DownloadFile()), 0600u);
    // The saved file holds the body as received, with one more CRLF at the end.
    EXPECT_EQ(ReadFile(window->DownloadFile()), kThreeRequests + "\r\n");
    EXPECT_EQ(boxes.Count(), 0);

    // A click shows the row; filling the message box stores its blank form.
    ClickRequest(2);
    EXPECT_EQ(window->txtMsg->Text(), "Hello there");
    // Showing row 2 writes the message box back into the record, so the stored MESSAGE is the
    // shown form, not the %CRLF% one.
    EXPECT_EQ(Field(2, "MESSAGE"), "Hello there");
    EXPECT_EQ(window->txtName->Text(), QString::fromLatin1("Kim \xE9"));
    // Typing goes into the shown row and its columns.
    window->txtName->SetText(QStringLiteral("Kim Lee"));
    window->txtMsg->SetText(QString());
    EXPECT_EQ(Req(2)->SubItem(1), "Kim Lee");
    // Clearing the message makes the column show [none] again.
    EXPECT_EQ(Req(2)->SubItem(2), "[none]");
    EXPECT_EQ(Field(2, "REALNAME"), "Kim Lee");
    window->txtUser->SetText(QStringLiteral("kimmy"));
    window->txtPassword->SetText(QStringLiteral("new"));
    EXPECT_EQ(Field(2, "USERNAME"), "kimmy");
    EXPECT_EQ(Field(2, "PASSWORD"), "new");
    // Row 1 is untouched: edits reach only the shown row.
    EXPECT_EQ(Field(1, "USERNAME"), "anna");

    // Closing the window deletes its download.
    const QString file = window->DownloadFile();
    Click(window->cmdCloseWindow);
    EXPECT_FALSE(QFileInfo::exists(file));
}

TEST_F(Registration, AnswersThatAreNoRegistrationFile) {
    // The third line's marker is 0, so the listing stops after A and B, and D is never read.
    server.SetAnswer(HttpAnswer::File, Request("A", "a", "p", "") + "\r\n" + Request("B", "b", "p", "") + "\r\n" +
                                           Request("C", "c", "p", "", "0") + "\r\n" + Request("D", "d", "p", ""));
    Download();
    EXPECT_EQ(Column(1), QStringList({"A", "B"}));
    EXPECT_EQ(Status(), "Downloaded Registration file is not valid.");
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().request.title, "LoadRegistrations()");
    EXPECT_EQ(boxes.Last().request.icon, kIconWarning);
    EXPECT_TRUE(boxes.Last().text.startsWith("The file that was downloaded wasn't a Velkor Registration file."));
    EXPECT_FALSE(window->cmdValidateRequests->Enabled());
    // A and B stay listed and editable, but Validate stays off for a file that is not valid.
    EXPECT_TRUE(window->picRegBoxes->isEnabled());

    // A 404 answer lists nothing, shows a second warning box and disables the edit boxes.
    server.SetAnswer(HttpAnswer::NotFound);
    Download();
    EXPECT_EQ(Requests(), 0);
    EXPECT_EQ(Status(), "Downloaded Registration file is not valid.");
    EXPECT_EQ(boxes.Count(), 2);
    EXPECT_FALSE(window->picRegBoxes->isEnabled());

    // A closed connection sets the download error and shows no box, so the count stays at 2.
    server.SetAnswer(HttpAnswer::Close);
    Download();
    EXPECT_EQ(Status(), "Could not download the reg file.");
    EXPECT_EQ(boxes.Count(), 2);
    EXPECT_EQ(Requests(), 0);
}

TEST_F(Registration, ChunkedAndPiecemealAnswersGiveTheSameRows) {
    // One whole body, a chunked body and a body sent in pieces must give the same rows and the
    // same saved file.
    for (const HttpAnswer answer : {HttpAnswer::File, HttpAnswer::Chunked, HttpAnswer::Pieces}) {
        SCOPED_TRACE(static_cast<int>(answer));
        server.SetAnswer(answer, kThreeRequests);
        Download();
        EXPECT_EQ(Status(), "Loading registrations.. done.");
        EXPECT_EQ(Column(1), QStringList({"Ann Smith", QString::fromLatin1("Kim \xE9"), "Lee"}));
        EXPECT_EQ(Field(3, "PASSWORD"), "pw3");
        EXPECT_EQ(ReadFile(window->DownloadFile()), kThreeRequests + "\r\n");
    }
}

TEST_F(Registration, ErrorsAndDownloadsStartedAgain) {
    // Nothing listens: the socket's own words.
    RegistrationPort = test::ClosedPort();
    Download();
    EXPECT_EQ(Status(), "SocketError: Connection refused");
    EXPECT_EQ(Requests(), 0);

    // After the error a download starts afresh.
    RegistrationPort = server.Port();
    server.SetAnswer(HttpAnswer::File, kThreeRequests);
    Download();
    EXPECT_EQ(Status(), "Loading registrations.. done.");
    EXPECT_EQ(Requests(), 3);

    // Mid-download: the first answer pauses half-way; the second click abandons it.
    server.SetAnswer(HttpAnswer::Slow, Request("Old", "old", "p", "") + "\r\n");
    Click(window->cmdConnect);
    ASSERT_TRUE(test::WaitUntil([&] { return Status() == u"Downloading registrations.."; }, 8000));
    EXPECT_EQ(Requests(), 0);
    server.SetAnswer(HttpAnswer::File, kThreeRequests);
    Download();
    EXPECT_EQ(Status(), "Loading registrations.. done.");
    EXPECT_EQ(Column(1), QStringList({"Ann Smith", QString::fromLatin1("Kim \xE9"), "Lee"}));
    // The abandoned answer's end comes to nothing.
    QTest::qWait(3300);
    EXPECT_EQ(Requests(), 3);
    EXPECT_EQ(Status(), "Loading registrations.. done.");
}

TEST_F(Registration, AnAnswerPastTheCapStopsTheDownload) {
    // A 9 MiB body passes the 8 MiB cap. The download stops, nothing is listed, the partial file
    // is removed, and no box appears.
    server.SetAnswer(HttpAnswer::File, QByteArray(9 * 1024 * 1024, 'x'));
    Click(window->cmdConnect);
    ASSERT_TRUE(test::WaitUntil([&] { return Status().contains("8 MiB"); }, 15000)) << Status().toStdString();
    EXPECT_EQ(Requests(), 0);
    EXPECT_FALSE(QFileInfo::exists(window->DownloadFile()));
    // Nothing of it follows once stopped.
    QTest::qWait(200);
    EXPECT_TRUE(Status().contains("8 MiB"));
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(Registration, RefusedBeforeConnecting) {
    // Each case makes one setting wrong, emptied or set to the default key code, and expects its
    // warning box. The setting is then restored, so only one is wrong at a time.
    const struct {
        QString* setting;
        QString value;
        const char* title;
    } cases[] = {
        {&RegistrationHost, "", "No HTTP Server defined.."},
        {&RegistrationFilePath, "", "No HTTP Server defined.."},
        {&RegistrationScript, "", "No HTTP Server defined.."},
        {&RegistrationKeyCode, kDefaultRegistrationKeyCode, "Default KeyCode has not been changed.."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const QString kept = *c.setting;
        *c.setting = c.value;
        const int shown = boxes.Count();
        Click(window->cmdConnect);
        ASSERT_EQ(boxes.Count(), shown + 1);
        EXPECT_EQ(boxes.Last().request.title, c.title);
        EXPECT_EQ(boxes.Last().request.icon, kIconWarning);
        *c.setting = kept;
    }
    EXPECT_EQ(kDefaultRegistrationKeyCode.size(), 10);
    QTest::qWait(50);
    // No case reached the server, and the status still holds its starting text.
    EXPECT_EQ(server.RequestCount(), 0);
    EXPECT_EQ(Status(), "Waiting ..");
}

// A port beyond 65535 would wrap round to another port (65536 + N to N).
TEST_F(Registration, APortOutsideTheTcpPortsIsRefusedBeforeConnecting) {
    server.SetAnswer(HttpAnswer::File, Request("A", "anna", "pw", "") + "\r\n");
    // 65536 plus the server's port would land on the real server if cut to 16 bits, so a request
    // count of zero shows that the port was refused. 0 and -1 are refused too.
    for (const std::int32_t port : {65536 + static_cast<std::int32_t>(server.Port()), 0, -1}) {
        SCOPED_TRACE(port);
        RegistrationPort = port;
        const int shown = boxes.Count();
        Click(window->cmdConnect);
        ASSERT_EQ(boxes.Count(), shown + 1);
        EXPECT_EQ(boxes.Last().request.title, "Registration Server Port..");
        EXPECT_EQ(boxes.Last().request.icon, kIconWarning);
        EXPECT_TRUE(boxes.Last().request.text.contains("1 to 65535"));
    }
    QTest::qWait(100);
    EXPECT_EQ(server.RequestCount(), 0);
    EXPECT_EQ(Status(), "Waiting ..");
    EXPECT_EQ(Requests(), 0);
}

// ann already exists. Ann differs in case, so it is new. The second newbie repeats the first. A
// TAB in the name, an empty password or an empty name is unfit. That gives 2 duplicates and 3
// unfit requests.
TEST_F(Registration, ValidationUnchecksWhatCannotBecomeANewAccount) {
    const struct {
        QByteArray user;
        QByteArray password;
        bool chosen;
    } cases[] = {
        {"newbie", "pw", true},     {"ann", "pw", false},   // an existing account
        {"Ann", "pw", true},        {"newbie", "x", false}, // exact case; the second request for a name
        {"tab\there", "pw", false}, {"nopass", "", false},  // a TAB in the name, an empty password
        {"", "pw", false},          {"late", "pw", true},
    };
    QByteArray file;
    for (const auto& c : cases) file += Request("R", c.user, c.password, "") + "\r\n";
    server.SetAnswer(HttpAnswer::File, file);
    Download();
    ASSERT_EQ(Requests(), 8);
    // Import stays off until a validation has ticked something.
    EXPECT_FALSE(window->cmdImportIntoAccounts->Enabled());
    Click(window->cmdValidateRequests);
    for (int n = 1; n <= 8; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(Req(n)->Checked(), cases[n - 1].chosen);
    }
    EXPECT_EQ(Status(),
              "2 duplicate username(s) found and not selected. 3 request(s) with an empty user name or "
              "password, or characters that accounts.txt cannot hold, not selected.");
    // The long status must fit its line without any of it being cut.
    EXPECT_EQ(test::DescribeCutTexts(window.get()), "") << "the status line holds it whole";
    EXPECT_TRUE(window->cmdImportIntoAccounts->Enabled());

    // Import follows the check boxes.
    for (int n : {1, 3, 8}) test::ClickListCheckBox(window->lvwRegistrations, n);
    EXPECT_FALSE(window->cmdImportIntoAccounts->Enabled());
    test::ClickListCheckBox(window->lvwRegistrations, 2);
    EXPECT_TRUE(window->cmdImportIntoAccounts->Enabled());

    // An unreadable accounts.txt is reported once and selects nothing.
    QFile::remove(AccountsFile);
    Click(window->cmdValidateRequests);
    // Exactly one error report for the missing file. Validation then unticks every row.
    EXPECT_EQ(ErrorReports().size(), 1u);
    EXPECT_TRUE(Checked().isEmpty());
    EXPECT_FALSE(window->cmdImportIntoAccounts->Enabled());
}

// In FTP mode the accounts a save writes to are the server's.
class RegistrationFtp : public Registration {
protected:
    void SetUp() override {
        Registration::SetUp();
        // If the base setup failed on an assertion, the FTP server is not started.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(ftp.Start());
        test::UseFtpServer(ftp);
    }
    void TearDown() override {
        // The FTP Log window is unloaded and the FTP state reset before the server stops, then the
        // base teardown runs.
        UnloadFtpLogWindow();
        test::ResetFtpState();
        ftp.Stop();
        Registration::TearDown();
    }
    test::FtpServer ftp;
};

TEST_F(RegistrationFtp, ValidationJudgesTheRequestsAgainstTheServersAccounts) {
    // The server holds firstuser; only the local file holds ann.
    server.SetAnswer(HttpAnswer::File,
                     Request("F", "firstuser", "pw", "") + "\r\n" + Request("A", "ann", "pw", "") + "\r\n");
    Download();
    Click(window->cmdValidateRequests);
    // ann is new because only the server's accounts.txt counts, and firstuser is a duplicate
    // there.
    EXPECT_EQ(Checked(), QStringList({"ann"}));
    EXPECT_EQ(Status(), "1 duplicate username(s) found and not selected.");
    EXPECT_TRUE(test::FtpLogTexts().contains("accounts.txt downloaded successfully."));
    EXPECT_TRUE(window->cmdImportIntoAccounts->Enabled());
    EXPECT_TRUE(QDir(privateDir).entryList({"velkor_temp*"}, QDir::Files).isEmpty()); // the copy is gone

    // Without the server's file nothing is judged on the local one.
    QFile::remove(ftp.DurnapFile(ftp.AccountsName()));
    Click(window->cmdValidateRequests);
    EXPECT_TRUE(Checked().isEmpty());
    EXPECT_FALSE(window->cmdImportIntoAccounts->Enabled());
    // The status quotes the FTP server's reply and shows no box.
    EXPECT_TRUE(Status().startsWith("Couldn't download accounts.txt from the FTP server (550 ")) << Status().toStdString();
    EXPECT_TRUE(Status().endsWith("), so no request was checked or selected.."));
    EXPECT_EQ(boxes.Count(), 0);
    // The local file is neither used nor changed.
    EXPECT_EQ(ReadFile(AccountsFile), kAccounts);
}

// Enabling a disabled account gives its bare name back: that name is taken.
TEST_F(Registration, ADisabledAccountsBareNameIsTaken) {
    // The account is stored as bob|12345 with password pw|67890. Both the bare name bob and the
    // full stored name are taken, which leaves cleo.
    WriteFile(AccountsFile, "1\tserver\tsp\t-\tS\t0\r\n2\tbob|12345\tpw|67890\t-\tM\t1\r\n");
    server.SetAnswer(HttpAnswer::File, Request("B", "bob", "pw", "") + "\r\n" + Request("C", "cleo", "pw", "") +
                                           "\r\n" + Request("D", "bob|12345", "pw", "") + "\r\n");
    Download();
    Click(window->cmdValidateRequests);
    EXPECT_EQ(Checked(), QStringList({"cleo"}));
    EXPECT_EQ(Status(), "2 duplicate username(s) found and not selected.");
}

TEST_F(Registration, ImportAddsTheCheckedRequestsToTheAccountEditor) {
    server.SetAnswer(HttpAnswer::File, Request("A", "anna", "secret1", "") + "\r\n" + Request("B", "ann", "x", "") +
                                           "\r\n" + Request("C", "cleo", "p\xE9w", "") + "\r\n");
    Download();
    Click(window->cmdValidateRequests);
    ASSERT_EQ(Checked(), QStringList({"anna", "cleo"}));
    Click(window->cmdImportIntoAccounts);
    wAccountsEditor* editor = wAccountsEditor::Instance();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(Status(), "Loading Account Editor ...");
    ListView* accounts = editor->lvwAccounts;
    // Five rows: the three accounts of the file and the two imported requests, added after them.
    ASSERT_EQ(accounts->Count(), 5);
    const auto field = [&](int n, const char* key) {
        return GetField(accounts->Item(n)->Tag(), QString::fromLatin1(key), RecordSeparator, RecordMark);
    };
    EXPECT_EQ(field(2, "USERNAME"), "ann"); // the existing accounts are as they were
    EXPECT_EQ(field(2, "PASSWORD"), "pw");
    EXPECT_EQ(field(3, "USERNAME"), "bob");
    EXPECT_EQ(field(4, "USERNAME"), "anna");
    EXPECT_EQ(field(4, "PASSWORD"), "secret1");
    EXPECT_EQ(field(5, "USERNAME"), "cleo");
    EXPECT_EQ(field(5, "PASSWORD"), QString::fromLatin1("p\xE9w"));
    // Nothing is written until the editor saves.
    EXPECT_EQ(ReadFile(AccountsFile), kAccounts);
    // The rows stay checked.
    EXPECT_EQ(Checked(), QStringList({"anna", "cleo"}));

    // A row changed by hand into something accounts.txt cannot hold is
    // skipped, and so is the one the editor holds now.
    ClickRequest(1);
    window->txtUser->SetText(QStringLiteral("a\tb"));
    Click(window->cmdImportIntoAccounts);
    EXPECT_EQ(accounts->Count(), 5);
    // cleo is now held by the editor and is skipped. Row 1 is skipped as unfit. Both counts appear
    // in one status.
    EXPECT_EQ(Status(),
              "1 request(s) not imported, the Account Editor holding their user names already: #3 cleo.. 1 "
              "request(s) with an empty user name or password, or characters that accounts.txt cannot hold, were "
              "not imported..");
}

// Whatever the check boxes say, and however often it is pressed, the import
// adds no user name that the editor holds: read from the file or added since.
TEST_F(Registration, ImportNeverAddsAUserNameTheAccountEditorHolds) {
    WriteFile(AccountsFile, "1\tserver\tsp\t-\tS\t0\r\n2\tann\tpw\t-\tF\t3\r\n3\tbob|12345\tpw|67890\t-\tM\t1\r\n");
    server.SetAnswer(HttpAnswer::File, Request("A", "anna", "p1", "") + "\r\n" + Request("B", "bob", "p2", "") +
                                           "\r\n" + Request("C", "cleo", "p3", "") + "\r\n" +
                                           Request("D", "anna", "p4", "") + "\r\n" + Request("E", "dora", "p5", "") +
                                           "\r\n");
    Download();
    Click(window->cmdValidateRequests);
    ASSERT_EQ(Checked(), QStringList({"anna", "cleo", "dora"}));
    // Ticked again by hand after Validate unchecked them.
    test::ClickListCheckBox(window->lvwRegistrations, 2);
    test::ClickListCheckBox(window->lvwRegistrations, 4);
    // The ticks on row 2 (bob) and row 4 (the second anna) are put back by hand, so Import is
    // offered all five rows.
    ASSERT_EQ(Checked(), QStringList({"anna", "bob", "cleo", "anna", "dora"}));
    // An account added in the editor by hand before the import.
    wAccountsEditor* editor = OpenAccountEditorModeless();
    ASSERT_NE(editor, nullptr);
    editor->cmdCreateAccount_Click();
    editor->txtUsername->SetText(QStringLiteral("dora"));
    ListView* accounts = editor->lvwAccounts;
    ASSERT_EQ(accounts->Count(), 4);

    const auto userNames = [&] {
        QStringList names;
        for (int n = 1; n <= accounts->Count(); ++n)
            names << GetField(accounts->Item(n)->Tag(), "USERNAME", RecordSeparator, RecordMark);
        return names;
    };
    Click(window->cmdImportIntoAccounts);
    // anna and cleo are added. bob matches the bare name of bob|12345, the second anna matches the
    // row added earlier in this same import, and dora matches the hand-made account.
    EXPECT_EQ(userNames(), QStringList({"server", "ann", "bob|12345", "dora", "anna", "cleo"}));
    EXPECT_EQ(Status(),
              "3 request(s) not imported, the Account Editor holding their user names already: #2 bob, #4 anna, "
              "#5 dora..");
    // The fifth row holds the first anna's password, p1, not p4.
    EXPECT_EQ(GetField(accounts->Item(5)->Tag(), "PASSWORD", RecordSeparator, RecordMark), "p1");

    // Pressed again: nothing more.
    Click(window->cmdImportIntoAccounts);
    EXPECT_EQ(accounts->Count(), 6);
    // On the second press all five ticked rows are refused. The status names the first three and
    // counts the rest.
    EXPECT_EQ(Status(),
              "5 request(s) not imported, the Account Editor holding their user names already: #1 anna, #2 bob, "
              "#3 cleo and 2 more..");
    // The editor wrote nothing: the file still has its three lines.
    EXPECT_EQ(ReadFile(AccountsFile).count('\n'), 3); // nothing written
}

TEST_F(Registration, ALockedAccountEditorTakesNoRequest) {
    server.SetAnswer(HttpAnswer::File, Request("A", "anna", "secret1", "") + "\r\n");
    Download();
    Click(window->cmdValidateRequests);
    ASSERT_EQ(Checked(), QStringList({"anna"}));
    // accounts.txt gone: the editor loads nothing and locks itself.
    QFile::remove(AccountsFile);
    // With accounts.txt gone, the editor that the import opens loads no accounts.
    Click(window->cmdImportIntoAccounts);
    wAccountsEditor* editor = wAccountsEditor::Instance();
    ASSERT_NE(editor, nullptr);
    for (int n = 1; n <= editor->lvwAccounts->Count(); ++n) {
        const QString user = GetField(editor->lvwAccounts->Item(n)->Tag(), "USERNAME", RecordSeparator, RecordMark);
        EXPECT_NE(user, "anna");
    }
    // No row was added to the locked editor, and the status says so.
    EXPECT_EQ(editor->lvwAccounts->Count(), 0);
    EXPECT_TRUE(Status().startsWith("The Account Editor took no new account"));
    // The import did not create accounts.txt.
    EXPECT_FALSE(QFileInfo::exists(AccountsFile));
}

TEST_F(Registration, DeleteRegFileOpensTheScriptWithTheKeyCodeOnly) {
    // No: nothing opens.
    Click(window->cmdDeleteRegFile);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().request.title, "Delete Registration file..");
    EXPECT_EQ(boxes.Last().request.icon, kIconQuestion);
    EXPECT_EQ(boxes.Last().request.buttons, kButtonsYesNo);
    EXPECT_EQ(boxes.Last().text,
              "Are you sure you want to delete the Registration file on your HTTP server? Any "
              "accounts within it will be deleted and unrecoverable. Make sure you have created "
              "any accounts from it before you delete the file.\r\n\r\nContinue with Registration "
              "file deletion?");
    EXPECT_EQ(shell->Count(), 0);

    // The key code is encoded and appended after mode=delete. The joining character is & when the
    // script already holds a query and ? when it does not.
    const struct {
        QString script;
        QString opened;
    } cases[] = {
        {"http://127.0.0.1/doreg.php", "http://127.0.0.1/doreg.php?mode=delete&keycode=k3y%26code%3D7%2Fx"},
        {"https://127.0.0.1/s/doreg.php?site=2",
         "https://127.0.0.1/s/doreg.php?site=2&mode=delete&keycode=k3y%26code%3D7%2Fx"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script.toStdString());
        RegistrationScript = c.script;
        boxes.Answer(kResultYes);
        Click(window->cmdDeleteRegFile);
        ASSERT_GE(shell->Count(), 1);
        EXPECT_EQ(shell->Last().path, c.opened);
        EXPECT_EQ(shell->Last().target, ShellTarget::WebAddress);
    }
    const int opened = shell->Count();
    // Scripts that are not http or https addresses are refused with the doreg.php box, and nothing
    // is opened.
    for (const QString& script : {QStringLiteral("file:///etc/doreg.php"), QStringLiteral("/var/www/doreg.php"),
                                  QStringLiteral("ftp://127.0.0.1/doreg.php")}) {
        SCOPED_TRACE(script.toStdString());
        RegistrationScript = script;
        boxes.Answer(kResultYes);
        const int shown = boxes.Count();
        Click(window->cmdDeleteRegFile);
        EXPECT_EQ(boxes.Count(), shown + 1);
        EXPECT_EQ(boxes.Last().request.title, "doreg.php file not set..");
    }
    // None of the refused scripts added anything to the shell's record.
    EXPECT_EQ(shell->Count(), opened);
    RegistrationScript.clear();
    Click(window->cmdDeleteRegFile);
    EXPECT_EQ(boxes.Last().request.title, "doreg.php file not set..");
    EXPECT_TRUE(boxes.Last().text.startsWith("You have not specified the full HTTP path"));

    // Neither the key code nor its first part may appear in any text the program showed.
    for (const QString& text : ShownTexts()) {
        EXPECT_FALSE(text.contains(kKeyCode)) << text.toStdString();
        EXPECT_FALSE(text.contains("k3y")) << text.toStdString();
    }
}

} // namespace
} // namespace velkor
