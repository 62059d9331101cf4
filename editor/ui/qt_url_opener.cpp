#include "editor/ui/qt_url_opener.h"

#include <QDesktopServices>
#include <QUrl>

namespace glowmere {

bool QtUrlOpener::OpenUrl(const std::string& url) {
    return QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
}

}  // namespace glowmere
