// Validating the players' sign-up requests: 1,000 requests checked against an
// accounts.txt of 100,000 accounts, through the Helper Tools window (one read
// of accounts.txt, a set of its user names, one check per request) and
// through the data layer alone. The goal is well under 200 ms.
// Run by hand from a Release build:
//   build-release/bench/signup_bench
#include "core/settings.h"
#include "data/account_file.h"
#include "data/registration_file.h"
#include "platform/text_lines.h"
#include "tools/whelpertools.h"

#include "qt_bench_main.h"

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace velkor;

constexpr int kAccounts = 100000;
constexpr int kRequests = 1000;

QByteArray AccountsText() {
    QByteArray text;
    text.reserve(kAccounts * 48);
    for (int n = 0; n < kAccounts; ++n)
        text += QByteArray::number(2000000 + n) + "\tplayer" + QByteArray::number(n) + "\tpw" +
                QByteArray::number(n * 7) + "\t2024-01-05 10:00:00.000\tM\t12\r\n";
    return text;
}

// Every third request asks for a name that has an account, every tenth repeats the one before.
QByteArray RequestsText() {
    QByteArray text;
    for (int n = 0; n < kRequests; ++n) {
        const QByteArray user = n % 3 == 0    ? "player" + QByteArray::number(n * 97)
                                : n % 10 == 0 ? "newcomer" + QByteArray::number(n - 1)
                                              : "newcomer" + QByteArray::number(n);
        text +=
            "QZDL=1\xAC"
            "REALNAME=Someone\xAC"
            "USERNAME=" +
            user +
            "\xAC"
            "PASSWORD=pw" +
            QByteArray::number(n) +
            "\xAC"
            "MESSAGE=hello%CRLF%there\r\n";
    }
    return text;
}

void Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(bytes);
}

void BM_ValidateThroughTheWindow(benchmark::State& state) {
    QTemporaryDir dir;
    AccountsFile = dir.filePath(QStringLiteral("accounts.txt"));
    Write(AccountsFile, AccountsText());
    wHelperTools window;
    Write(window.DownloadFile(), RequestsText());
    window.LoadRegistrations();
    for (auto _ : state) window.ValidateRegistrations();
    state.SetLabel(window.labStatus->text().toStdString());
}
BENCHMARK(BM_ValidateThroughTheWindow)->Unit(benchmark::kMillisecond);

void BM_ValidateDataLayer(benchmark::State& state) {
    const QByteArray accounts = AccountsText();
    const RegistrationParse parse = ParseRegistrationFile(RequestsText());
    std::vector<RequestToJudge> requests;
    for (const QString& record : parse.records)
        requests.push_back(
            {RegistrationField(record, kRegistrationUserName), RegistrationField(record, kRegistrationPassword)});
    for (auto _ : state) {
        QSet<QByteArray> names;
        CollectAccountUserNames(accounts, &names);
        benchmark::DoNotOptimize(JudgeRegistrations(requests, names));
    }
}
BENCHMARK(BM_ValidateDataLayer)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }
