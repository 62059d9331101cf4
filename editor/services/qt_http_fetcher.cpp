#include "editor/services/qt_http_fetcher.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <limits>

namespace glowmere {
namespace {

// Qt keeps no more than this of a reply waiting for us to read it.
constexpr qint64 kReadBuffer = 64 * 1024;

// The proxy the desktop names (http_proxy and no_proxy), for this manager only.
class DesktopProxyFactory : public QNetworkProxyFactory {
  public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override {
        return systemProxyForQuery(query);
    }
};

// The header's leading decimal digits; nothing when it has none.
std::optional<uint64_t> ParseContentLength(const QByteArray& header) {
    const QByteArray text = header.trimmed();
    if (text.isEmpty() || text[0] < '0' || text[0] > '9') {
        return std::nullopt;
    }
    uint64_t n = 0;
    constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();
    for (char c : text) {
        if (c < '0' || c > '9') {
            break;
        }
        const uint64_t digit = static_cast<uint64_t>(c - '0');
        n = n > (kMax - digit) / 10 ? kMax : n * 10 + digit;
    }
    return n;
}

// The failures that mean no usable answer came: the connection, the proxy or the
// protocol. Content and server errors (404, 500 ...) still carry a status.
bool IsTransportError(QNetworkReply::NetworkError error) {
    const int code = static_cast<int>(error);
    return (code > 0 && code < 200) || (code > 300 && code < 400);
}

QUrl MakeUrl(const HttpRequest& request) {
    QString host = QString::fromStdString(request.Host);
    if (host.startsWith('[') && host.endsWith(']')) {
        host = host.mid(1, host.size() - 2);
    }
    const QString target = QString::fromStdString(request.Target);
    const qsizetype query = target.indexOf('?');
    QUrl url;
    url.setScheme("http");
    url.setHost(host);
    url.setPort(request.Port);
    url.setPath(query < 0 ? target : target.left(query));
    if (query >= 0) {
        url.setQuery(target.mid(query + 1));
    }
    return url;
}

}  // namespace

HttpReply QtHttpFetcher::Get(const HttpRequest& request) {
    HttpReply result;
    const QUrl url = MakeUrl(request);
    if (!url.isValid() || url.host().isEmpty()) {
        return result;
    }

    QNetworkAccessManager manager;
    manager.setProxyFactory(new DesktopProxyFactory);  // the manager owns it
    QNetworkRequest httpRequest(url);
    httpRequest.setHeader(QNetworkRequest::UserAgentHeader,
                          QString::fromStdString(request.UserAgent));
    QNetworkReply* reply = manager.get(httpRequest);
    reply->setReadBufferSize(kReadBuffer);

    bool timedOut = false;
    bool full = false;
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        const qint64 room = static_cast<qint64>(request.BodyLimit - result.Body.size());
        if (room > 0) {
            result.Body += reply->read(room).toStdString();
        }
        if (result.Body.size() >= request.BodyLimit && !reply->isFinished()) {
            // Enough is read; whatever else the server has to say is not wanted.
            full = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        reply->abort();
    });
    timer.start(timeLimit_);
    if (!reply->isFinished()) {
        // Input is handled now, not kept for after the request: the caller's
        // windows are disabled meanwhile and refuse it.
        loop.exec();
    }
    timer.stop();

    // What arrived together with the end of the reply.
    if (!full && reply->bytesAvailable() > 0 && result.Body.size() < request.BodyLimit) {
        result.Body +=
            reply->read(static_cast<qint64>(request.BodyLimit - result.Body.size())).toStdString();
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const bool cutShort = IsTransportError(reply->error()) &&
                          !(full && reply->error() == QNetworkReply::OperationCanceledError);
    if (timedOut || !status.isValid() || cutShort) {
        return HttpReply{};
    }
    result.Outcome = HttpOutcome::Answered;
    result.Status = status.toInt();
    if (reply->hasRawHeader("Content-Length")) {
        result.ContentLength = ParseContentLength(reply->rawHeader("Content-Length"));
    }
    return result;
}

}  // namespace glowmere
