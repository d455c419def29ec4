/*
 * Checks the two halves of a plain HTTP download: BuildHttpGetRequest, which writes the GET
 * request text, and HttpAnswerBody, which takes the body out of a raw answer.
 */
#include "net/http_download.h"

#include <gtest/gtest.h>

namespace velkor {
namespace {

// A fixed moment, so the time suffix in the request target is known in advance.
const QDateTime kWhen(QDate(2003, 10, 8), QTime(21, 5, 7));

TEST(HttpRequest, TheRequestLines) {
    // The query is the time as day, month, two-digit year, hour, minute and second: 08 10 03 21 05
    // 07 gives 081003210507. Port 80 adds no port to the Host line.
    EXPECT_EQ(BuildHttpGetRequest("www.example.org", 80, "/reg/file.txt", false, kWhen),
              "GET /reg/file.txt?081003210507 HTTP/1.1\r\nHost: www.example.org\r\nConnection: close\r\n"
              "Accept: */*\r\n\r\n");
    // Any other port, here 8080, is appended to the Host value after a colon.
    EXPECT_EQ(BuildHttpGetRequest("www.example.org", 8080, "/f", false, kWhen),
              "GET /f?081003210507 HTTP/1.1\r\nHost: www.example.org:8080\r\nConnection: close\r\nAccept: */*\r\n\r\n");
    // Through a proxy the target names the host, still without a scheme.
    EXPECT_EQ(BuildHttpGetRequest("www.example.org", 80, "/f", true, kWhen),
              "GET www.example.org/f?081003210507 HTTP/1.1\r\nHost: www.example.org\r\nConnection: close\r\n"
              "Accept: */*\r\n\r\n");
}

// A body is decoded as chunks only when a Transfer-Encoding header says chunked, in any letter
// case and with extra blanks. Text after ";" on a size line and trailer lines are dropped.
TEST(HttpAnswer, BodiesAsTheyCome) {
    const struct {
        QByteArray answer;
        QByteArray body;
    } cases[] = {
        {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", "hello"},
        {"HTTP/1.1 200 OK\r\n\r\na\r\n\r\nb", "a\r\n\r\nb"}, // the first empty line ends the headers
        {"no headers at all", "headers at all"},             // from the fourth byte on
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n7;x=y\r\n, world\r\n0\r\n\r\n",
         "hello, world"},
        {"HTTP/1.1 200 OK\r\ntransfer-encoding:  Chunked\r\n\r\nA\r\n0123456789\r\n0\r\nTrailer: t\r\n\r\n",
         "0123456789"},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n9\r\ncut", "hello"}, // cut short
        {"HTTP/1.1 200 OK\r\nX-Note: chunked\r\n\r\n5\r\nhello", "5\r\nhello"}, // not the encoding header
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer.toStdString());
        // Each answer is given whole, so what is tested is the parsing and not how the bytes
        // arrive.
        EXPECT_EQ(HttpAnswerBody(c.answer), c.body);
    }
}

} // namespace
} // namespace velkor
