/*
 * Builds the About dialog's texts from fixed tables and the version numbers. The full version
 * comes from FormatVersionText, and MakeVersionLine shortens whatever full-version text it is
 * given. BuildCreditsText assembles one centred HTML block: the title, the maker, the contents,
 * every entry of kCredits, and then every entry of kThanks as links, each in table order.
 */
#include "editor/document/about_text.h"

#include <cstdio>

#include "editor/document/web_pages.h"

namespace glowmere {
namespace {

// One library's entry: its name, its authors' notice and its licence, shown in that order.
struct Credit {
    const char* name;
    const char* notice;
    const char* licence;
};

// Every library the two programs are built on, with its authors' notice.
constexpr Credit kCredits[] = {
    {"Qt", "Copyright The Qt Company Ltd. and other contributors", "LGPL 3"},
    {"libmpv", "Copyright the mpv developers", "LGPL 2.1 or later"},
    {"FluidSynth", "Copyright Peter Hanappe and others", "LGPL 2.1 or later"},
    {"libjpeg-turbo",
     "Copyright Thomas G. Lane, Guido Vollbeding, D. R. Commander and others. This software is "
     "based in part on the work of the Independent JPEG Group",
     "IJG licence, BSD 3-clause and zlib licences"},
    {"giflib", "Copyright Eric S. Raymond and others", "MIT licence"},
    {"libpng", "Copyright the PNG Reference Library Authors", "libpng licence"},
    {"libtiff", "Copyright Sam Leffler and Silicon Graphics, Inc.", "libtiff licence"},
    {"zlib", "Copyright Jean-loup Gailly and Mark Adler", "zlib licence"},
    {"liblzma (XZ Utils)", "Lasse Collin and others", "public domain"},
    {"TimGM6mb sound font", "Copyright Tim Brechbill", "GPL 2"},
    {"Liberation fonts", "Copyright Red Hat, Inc. and others", "SIL Open Font License 1.1"},
};

// A thanked project: the shown name and the address its link opens.
struct Thanks {
    const char* name;
    const char* address;
};

constexpr Thanks kThanks[] = {
    {"The Qt Project", "https://www.qt.io/"},
    {"mpv", "https://mpv.io/"},
    {"FluidSynth", "https://www.fluidsynth.org/"},
    {"libjpeg-turbo", "https://libjpeg-turbo.org/"},
};

// An HTML anchor in dark blue, with the address between single quotes.
std::string Link(const std::string& address, const std::string& text) {
    return "<a href='" + address + "' style='color:rgb(20,20,120)'>" + text + "</a>";
}

}  // namespace

std::string FormatFullVersion(const FileVersion& v) {
    return FormatVersionText(v);
}

std::string MakeVersionLine(const std::string& label, const std::string& fullVersion) {
    std::string line = label + fullVersion;
    // Everything from " (build" onward goes, so "Version 2.5.0 (build 7)" becomes "Version 2.5.0"
    // before the dot test.
    const size_t build = line.find(" (build");
    if (build != std::string::npos)
        line.erase(build);
    // rfind searches the whole line, label included, and only one trailing part is dropped:
    // "Version 2.5.0" becomes "Version 2.5", and "Version 1.0.0" becomes "Version 1.0", not
    // "Version 1".
    const size_t dot = line.rfind('.');
    if (dot != std::string::npos) {
        std::string last = line.substr(dot + 1);
        const size_t first = last.find_first_not_of(' ');
        // Blanks around the last part are ignored; an all-blank part becomes empty, which matches
        // neither "0" nor "00", so the line stays whole.
        last = first == std::string::npos
                   ? ""
                   : last.substr(first, last.find_last_not_of(' ') + 1 - first);
        if (last == "0" || last == "00")
            line.erase(dot);
    }
    return line;
}

std::string BuildCreditsText() {
    std::string t = "<div align='center' style='color:black'>";
    // Four empty paragraphs put space above the title.
    t += "<p>&nbsp;</p><p>&nbsp;</p><p>&nbsp;</p><p>&nbsp;</p>";
    // Title
    t += "<p><a href='" + std::string(kProductPageUrl) +
         "' style='color:rgb(220,20,20); text-decoration:none; font-family:Arial; "
         "font-size:13pt; font-weight:bold'>Glowmere</a></p>";
    // Maker
    t += "<p><b>Copyright &copy; Orvane</b><br>" + Link(kProductPageUrl, "glowmere.example") +
         "</p>";
    // Staff
    t += "<p>The Glowmere developers</p>";
    // Contents
    t += "<p><b style='font-family:Arial'>This software contains</b></p>";
    t += "<p>the Glowmere screen saver program, which every screen saver it writes "
         "carries.</p>";
    // Credits
    for (const Credit& c : kCredits) {
        // Each credit becomes one paragraph: the name in bold, the notice, and the licence in
        // italics.
        t += "<p><b>" + std::string(c.name) + "</b><br>" + c.notice + "<br><i>" + c.licence +
             "</i></p>";
    }
    // Thanks
    t += "<p><b><br>Special thanks</b></p>";
    // The thanks links share one paragraph, one per line, which is closed just after the loop.
    t += "<p>to everyone who makes screen savers with Glowmere.</p><p>";
    for (const Thanks& th : kThanks)
        t += Link(th.address, th.name) + "<br>";
    t += "</p>";
    t += "</div>";
    return t;
}

}  // namespace glowmere
