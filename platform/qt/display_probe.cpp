/*
 * Answers two start-up questions without starting Qt: whether a folder Qt searches holds a
 * platform plugin whose metadata lists a given key, and whether Xlib can open a given X display.
 * The plugin search gathers folders, then asks FolderHasPlugin of each in turn until one matches.
 */
#include "platform/qt/display_probe.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibrary>
#include <QPluginLoader>
#include <QStringList>
#include <X11/Xlib.h>

namespace glowmere {
namespace {

bool FolderHasPlugin(const QString& folder, const QString& platform) {
    const QDir dir(folder);
    for (const QString& file : dir.entryList(QDir::Files)) {
        if (!QLibrary::isLibrary(file))
            continue;
        // Only the metadata is read; a file without MetaData.Keys yields an empty array and is
        // passed over.
        const QJsonObject meta = QPluginLoader(dir.filePath(file)).metaData();
        for (const QJsonValue key : meta.value("MetaData").toObject().value("Keys").toArray()) {
            if (key.toString().compare(platform, Qt::CaseInsensitive) == 0)
                return true;
        }
    }
    return false;
}

}  // namespace

bool HasQtPlatformPlugin(const std::string& platform) {
    const QString name = QString::fromStdString(platform);
    QStringList folders;
    // This folder is searched as given, with no platforms subfolder added, and before all the
    // others.
    if (const QString own = qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH"); !own.isEmpty())
        folders << own;
    // Asked before the application exists, Qt's library folders leave out the
    // program's own, which the application adds.
    QStringList libraries = QCoreApplication::libraryPaths();
    libraries << QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    for (const QString& library : libraries)
        folders << library + QStringLiteral("/platforms");
    for (const QString& folder : folders) {
        if (FolderHasPlugin(folder, name))
            return true;
    }
    return false;
}

bool XDisplayOpens(const std::string& display) {
    Display* opened = XOpenDisplay(display.c_str());
    if (opened == nullptr)
        return false;
    // The connection is closed at once; only whether it could be made is kept.
    XCloseDisplay(opened);
    return true;
}

}  // namespace glowmere
