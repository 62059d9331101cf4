#include "editor/ui/qt_url_opener.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace glowmere {

bool QtUrlOpener::OpenUrl(const std::string& url) {
    return QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
}

bool QtUrlOpener::OpenUrlWatched(const std::string& url, std::function<void()> failed) {
    const QString launcher = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (launcher.isEmpty() || !failed)
        return OpenUrl(url);
    // It ends once a program has the page (or, on a desktop without one of its
    // own, once that program ends), with a code that is not 0 when none took it.
    // The process is not this object's: it may outlive the window that asked.
    auto* process = new QProcess;
    process->setProgram(launcher);
    process->setArguments({QString::fromStdString(url)});
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, process,
                     [this, process, failed](int code, QProcess::ExitStatus status) {
                         --running_;
                         process->deleteLater();
                         if (status == QProcess::NormalExit && code != 0)
                             failed();
                     });
    process->start();
    if (!process->waitForStarted()) {
        delete process;
        return OpenUrl(url);
    }
    ++running_;
    return true;
}

}  // namespace glowmere
