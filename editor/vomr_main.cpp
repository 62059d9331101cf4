// vomr, the Glowmere editor: the application object on Qt, with the dialogs and
// the browser of the desktop; or, given "--build PROJECT OUTPUT", the project's
// saver written without a window.
#include <QApplication>
#include <iostream>

#include "editor/commands/command_line_build.h"
#include "editor/ui/editor_app.h"
#include "editor/ui/qt_dialog_service.h"
#include "editor/ui/qt_url_opener.h"
#include "platform/media/media_device.h"

int main(int argc, char** argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]);
    // The build is plain code: it needs no display, so no application is made.
    if (glowmere::IsCommandLineBuild(arguments))
        return glowmere::RunCommandLineBuild(arguments, std::cout, std::cerr);

    QApplication app(argc, argv);
    // The sound and movie previews' player needs the C numeric locale, which
    // QApplication has just set from the user's.
    glowmere::PrepareMediaLocale();
    QApplication::setQuitOnLastWindowClosed(false);
    glowmere::QtDialogService dialogs;
    glowmere::QtUrlOpener opener;
    glowmere::CEditorApp editor(std::move(arguments),
                                QApplication::applicationFilePath().toStdString(), dialogs, opener);
    return editor.Run();
}
