// make_sample_project: writes a project file for the editor from pictures, music and
// text messages, as resources/sample/make-sample.sh does for the bundled sample.
// Paths below the project's folder are stored relative to it. Not part of the
// product.
//
//   make_sample_project OUTPUT.lvx [--name NAME] [--author AUTHOR]
//                       [--description TEXT] [--footer TEXT] [--text MESSAGE]...
//                       [--background PICTURE] [--music FILE]... [--movie FILE]...
//                       [--delay SECONDS] [--transition SECONDS] PICTURE...
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "editor/document/kwel_doc.h"
#include "tests/doubles/dialogs/scripted_dialog_service.h"

int main(int argc, char** argv) {
    using namespace glowmere;
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: make_sample_project OUTPUT.lvx [--name NAME] [--author AUTHOR]\n"
                     "       [--description TEXT] [--footer TEXT] [--text MESSAGE]...\n"
                     "       [--background PICTURE] [--music FILE]... [--movie FILE]...\n"
                     "       [--delay SECONDS] [--transition SECONDS] PICTURE...\n");
        return 2;
    }
    ScriptedDialogService dialogs;
    CKwelDoc doc(dialogs);
    doc.PathName = argv[1];
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        auto take = [&](std::string& into) {
            if (value == nullptr)
                return false;
            into = value;
            ++i;
            return true;
        };
        std::string v;
        if (arg == "--name" && take(v)) {
            doc.Strings[SaverName] = v;
        } else if (arg == "--author" && take(v)) {
            doc.Strings[Author] = v;
        } else if (arg == "--description" && take(v)) {
            doc.Strings[Description] = v;
        } else if (arg == "--footer" && take(v)) {
            doc.Strings[FooterText] = v;
        } else if (arg == "--text" && take(v)) {
            // A different animation each time, large and bold enough to read from afar,
            // over in four seconds.
            auto effect = std::make_unique<CTxtEffect>();
            TextParams params;
            params.Kind = -1;
            params.Duration = 4000;
            params.Height = -40;
            params.Style = 2;
            params.Color = 0x40D0FF;
            static_cast<TextParams&>(*effect) = params;
            effect->SetText(v);
            doc.TextEffects.push_back(std::move(effect));
        } else if (arg == "--background" && take(v)) {
            doc.Strings[PictureBgImagePath] = v;
            doc.Settings.PictureBgUseImage = 1;
        } else if (arg == "--music" && take(v)) {
            doc.SoundFiles.push_back(v);
        } else if (arg == "--movie" && take(v)) {
            doc.MovieFiles.push_back(v);
        } else if (arg == "--delay" && take(v)) {
            doc.Settings.PictureDelay = std::atoi(v.c_str());
        } else if (arg == "--transition" && take(v)) {
            doc.Settings.PictureTransitionTime = std::atoi(v.c_str());
        } else if (arg.rfind("--", 0) == 0) {
            std::fprintf(stderr, "make_sample_project: unknown or incomplete %s\n", arg.c_str());
            return 2;
        } else {
            doc.PictureFiles.push_back(arg);
        }
    }
    if (doc.WriteProjectFile() != 1) {
        std::fprintf(stderr, "make_sample_project: cannot write %s\n", argv[1]);
        return 1;
    }
    std::printf("%s\n", argv[1]);
    return 0;
}
