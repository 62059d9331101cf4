// vomr, the Glowmere editor: the application object on Qt, with the dialogs and
// the browser of the desktop.
#include <QApplication>

#include "editor/ui/editor_app.h"
#include "editor/ui/qt_dialog_service.h"
#include "editor/ui/qt_url_opener.h"
#include "platform/media/media_device.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The sound and movie previews' player needs the C numeric locale, which
    // QApplication has just set from the user's.
    glowmere::PrepareMediaLocale();
    QApplication::setQuitOnLastWindowClosed(false);
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]);
    glowmere::QtDialogService dialogs;
    glowmere::QtUrlOpener opener;
    glowmere::CEditorApp editor(std::move(arguments),
                                QApplication::applicationFilePath().toStdString(), dialogs, opener);
    return editor.Run();
}
