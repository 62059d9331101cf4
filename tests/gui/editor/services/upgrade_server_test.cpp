// The upgrade check over Qt Network against a small HTTP server of the test's own
// on 127.0.0.1: older, equal and newer versions, garbage, an endless body, a
// server that never answers (its outcome comes from the time limit) and one that
// is not there each give their outcome. Also the setting that names the server.
#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>
#include <cstdlib>

#include "tests/doubles/dialogs/scripted_dialog_service.h"
#include "editor/document/upgrade_check.h"
#include "editor/services/qt_http_fetcher.h"
#include "editor/services/upgrade_server.h"
#include "platform/qt/settings_store.h"
#include "tests/support/poll_until.h"
#include "tests/support/qt_app.h"
#include "tests/support/temp_dir.h"

namespace glowmere {
namespace {

using std::chrono::milliseconds;

// One HTTP server with one way of answering every request it gets.
class LocalHttpServer {
  public:
    enum class Mode {
        Answer,  // writes `answer` and closes
        Silent,  // reads the request and never answers
        Flood,   // `answer` as the start of a body that never ends
    };

    LocalHttpServer(Mode mode, QByteArray answer) : mode_(mode), answer_(std::move(answer)) {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                Serve(socket);
            }
        });
    }

    std::string Address() const { return "127.0.0.1:" + std::to_string(server_.serverPort()); }
    // The request line and headers of the last request.
    const QByteArray& Request() const { return request_; }
    qint64 FloodBytes() const { return flooded_; }

  private:
    static constexpr qint64 kChunk = 64 * 1024;
    static constexpr qint64 kFloodEnd = 256 * 1024 * 1024;

    void Serve(QTcpSocket* socket) {
        auto received = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, received] {
            received->append(socket->readAll());
            const qsizetype end = received->indexOf("\r\n\r\n");
            if (end < 0 || !request_.isEmpty()) {
                return;
            }
            request_ = received->left(end);
            if (mode_ == Mode::Answer) {
                socket->write(answer_);
                socket->disconnectFromHost();
            } else if (mode_ == Mode::Flood) {
                socket->write(answer_);
                QObject::connect(socket, &QTcpSocket::bytesWritten, socket,
                                 [this, socket] { Feed(socket); });
            }
        });
    }

    void Feed(QTcpSocket* socket) {
        if (socket->state() != QAbstractSocket::ConnectedState ||
            socket->bytesToWrite() > 4 * kChunk || flooded_ >= kFloodEnd) {
            return;
        }
        socket->write(QByteArray(kChunk, 'x'));
        flooded_ += kChunk;
    }

    QTcpServer server_;
    Mode mode_;
    QByteArray answer_;
    QByteArray request_;
    qint64 flooded_ = 0;
};

QByteArray Http200(const QByteArray& body) {
    return "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

struct Check {
    UpgradeOutcome outcome;
    std::vector<UpgradeNotice> notices;
    std::vector<MessageBoxRequest> boxes;
};

class UpgradeServer : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::EnsureQApplication();
        // The test's server is local: no proxy of the machine may stand between.
        for (const char* name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"}) {
            ::unsetenv(name);
        }
    }

    // With the limit a busy machine never reaches, only a server that keeps silent
    // runs into it.
    static Check Run(const std::string& server, milliseconds limit = testing::kHangLimit) {
        QtHttpFetcher fetcher(limit);
        ScriptedDialogService dialogs;
        Check check{};
        check.outcome = CheckForUpgrade(
            fetcher, server, dialogs, [&](const UpgradeNotice& n) { check.notices.push_back(n); });
        check.boxes = dialogs.Boxes();
        return check;
    }
};

const std::string kLatest = "You already have the latest version installed on your system.";
const std::string kNoConnection =
    "Cannot connect to Glowmere website.\nMake sure you are connected to the internet.";

TEST_F(UpgradeServer, EachReplyGivesItsOutcome) {
    const QByteArray padded = "<XMP>1.0.1 (build 2)" + QByteArray(3000, ' ') + "tail";
    const struct {
        const char* name;
        LocalHttpServer::Mode mode;
        QByteArray answer;
        UpgradeOutcome outcome;
        std::string shown;  // the dialog's text or the box's (the endless one: below)
    } cases[] = {
        {"older", LocalHttpServer::Mode::Answer, Http200("<XMP>1.0.0 (build 28)"),
         UpgradeOutcome::LatestInstalled, kLatest},
        {"equal", LocalHttpServer::Mode::Answer,
         Http200("<html><body><XMP>1.0.0 (build 29)</XMP></body></html>"),
         UpgradeOutcome::LatestInstalled, kLatest},
        {"newer", LocalHttpServer::Mode::Answer, Http200("<XMP>1.0.1 (build 0)"),
         UpgradeOutcome::NewVersion, "New version 1.0.1 (build 0) found."},
        // Without a length, up to 1024 bytes are read: the tag, the version and
        // the blanks up to there, not the tail.
        {"no length", LocalHttpServer::Mode::Answer, "HTTP/1.0 200 OK\r\n\r\n" + padded,
         UpgradeOutcome::NewVersion,
         "New version 1.0.1 (build 2)" + std::string(1024 - 20, ' ') + " found."},
        {"garbage body", LocalHttpServer::Mode::Answer, Http200("\x01\xff<XM>zz 9.9.9 (build"),
         UpgradeOutcome::LatestInstalled, kLatest},
        {"not HTTP", LocalHttpServer::Mode::Answer, "SSH-2.0-OpenSSH_9.2\r\n\x01\x02\x03",
         UpgradeOutcome::ConnectionFailed, kNoConnection},
        {"not found", LocalHttpServer::Mode::Answer,
         "HTTP/1.1 404 Not Found\r\nContent-Length: 20\r\n\r\n<XMP>9.0.0 (build 0)",
         UpgradeOutcome::NoAnswer, ""},
        {"endless body", LocalHttpServer::Mode::Flood,
         "HTTP/1.1 200 OK\r\nContent-Length: 4000000000\r\n\r\n<XMP>1.0.1 (build 5)\r\n",
         UpgradeOutcome::NewVersion, ""},
        // Only the time limit ends this one.
        {"no reply", LocalHttpServer::Mode::Silent, "", UpgradeOutcome::ConnectionFailed,
         kNoConnection},
    };
    for (const auto& c : cases) {
        LocalHttpServer server(c.mode, c.answer);
        const Check check =
            Run(server.Address(),
                c.mode == LocalHttpServer::Mode::Silent ? milliseconds(1500) : testing::kHangLimit);
        EXPECT_EQ(check.outcome, c.outcome) << c.name;
        EXPECT_TRUE(server.Request().startsWith(
            "GET /info/version.php?ver=1.0.0.29&day=0&reg= HTTP/1.1\r\n"))
            << c.name << ": " << server.Request().toStdString();
        EXPECT_TRUE(server.Request().contains("\r\nUser-Agent: VOMR Session\r\n")) << c.name;

        const std::string shown =
            !check.notices.empty() ? check.notices[0].Text
                                   : (!check.boxes.empty() ? check.boxes[0].text : std::string());
        EXPECT_EQ(check.notices.size() + check.boxes.size(),
                  c.outcome == UpgradeOutcome::NoAnswer ? 0u : 1u)
            << c.name;
        if (c.mode == LocalHttpServer::Mode::Flood) {
            // The body is read as far as the limit, then the transfer is dropped.
            ASSERT_EQ(check.notices.size(), 1u);
            EXPECT_EQ(check.notices[0].Text.rfind("New version 1.0.1 (build 5)x", 0), 0u);
            EXPECT_EQ(check.notices[0].Text.size(),
                      std::string("New version  found.").size() + kUpgradeReplyLimit - 7);
            EXPECT_LT(server.FloodBytes(), 64 * 1024 * 1024);
        } else {
            EXPECT_EQ(shown, c.shown) << c.name;
        }
    }
}

TEST_F(UpgradeServer, NoServerListening) {
    quint16 port = 0;
    {
        QTcpServer closed;
        ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
        port = closed.serverPort();
    }
    const Check check = Run("127.0.0.1:" + std::to_string(port));
    EXPECT_EQ(check.outcome, UpgradeOutcome::ConnectionFailed);
    ASSERT_EQ(check.boxes.size(), 1u);
    EXPECT_EQ(check.boxes[0].text, kNoConnection);
}

TEST_F(UpgradeServer, FetcherKeepsNoMoreThanTheLimit) {
    LocalHttpServer server(LocalHttpServer::Mode::Flood,
                           "HTTP/1.1 200 OK\r\nContent-Length: 4000000000\r\n\r\nstart");
    const std::optional<ServerAddress> address = ParseServerAddress(server.Address());
    ASSERT_TRUE(address);
    HttpRequest request = UpgradeRequest(*address);
    request.BodyLimit = 1000;
    const HttpReply reply = QtHttpFetcher(testing::kHangLimit).Get(request);
    EXPECT_EQ(reply.Outcome, HttpOutcome::Answered);
    EXPECT_EQ(reply.Status, 200);
    EXPECT_EQ(reply.ContentLength, 4000000000u);
    EXPECT_EQ(reply.Body, "start" + std::string(995, 'x'));
}

TEST_F(UpgradeServer, SettingNamesTheServer) {
    testing::TempDir dir;
    SettingsStore settings(dir.File("Glowmere.conf"));
    EXPECT_EQ(ReadUpgradeServer(settings), "www.glowmere.example");
    settings.WriteString("Settings", "UpgradeServer", "");
    EXPECT_EQ(ReadUpgradeServer(settings), "www.glowmere.example");

    LocalHttpServer server(LocalHttpServer::Mode::Answer, Http200("<XMP>7.0.0 (build 1)"));
    settings.WriteString("Settings", "UpgradeServer", server.Address());
    const Check check = Run(ReadUpgradeServer(settings));
    EXPECT_EQ(check.outcome, UpgradeOutcome::NewVersion);
}

}  // namespace
}  // namespace glowmere
