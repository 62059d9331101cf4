// vomr, the Glowmere editor: the application object on Qt, with the dialogs and
// the browser of the desktop; or, given "--build PROJECT OUTPUT", the project's
// saver written without a window; or "--help" and "--version" answered.
#include <QApplication>
#include <cstdlib>
#include <iostream>

#include "editor/commands/command_line_build.h"
#include "editor/commands/command_line_options.h"
#include "editor/ui/editor_app.h"
#include "editor/ui/qt_dialog_service.h"
#include "editor/ui/qt_url_opener.h"
#include "platform/qt/qt_start_guard.h"
#include "platform/media/media_device.h"
#include "platform/qt/display_probe.h"

int main(int argc, char** argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]);
    // The build and the answers on the terminal are plain code: they need no
    // display, so no application is made.
    const glowmere::CommandLineChoice choice = glowmere::ReadCommandLine(arguments);
    if (choice.request == glowmere::CommandLineRequest::Build)
        return glowmere::RunCommandLineBuild(arguments, std::cout, std::cerr);
    if (choice.request != glowmere::CommandLineRequest::Editor)
        return glowmere::AnswerCommandLine(choice, std::cout, std::cerr);

    // Qt aborts when it cannot open a display: try the display first, and say why.
    const glowmere::DisplayProbes probes{std::getenv, glowmere::HasQtPlatformPlugin,
                                         glowmere::XDisplayOpens};
    const auto tries = glowmere::TryDisplays(probes);
    if (const std::string why = glowmere::NoDisplayReason(tries); !why.empty()) {
        std::cerr << why;
        return 1;
    }
    // What the check cannot see ahead ends the start the same way.
    glowmere::QtStartGuard guard([&tries](const std::string& qtWords) {
        return glowmere::PlatformDidNotStartReason(tries, qtWords);
    });
    // The command line is the editor's alone: after "--" every word is a project,
    // and Qt's own options are refused above, so Qt sees none of it.
    static int qtArgc = 1;
    static char* qtArgv[] = {argv[0], nullptr};
    QApplication app(qtArgc, qtArgv);
    guard.LiftOnceRunning();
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
