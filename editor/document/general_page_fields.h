// What the General page edits: the saver's name, author and description, how the
// saver is ended, the cursor option and the footer line, with the limits of their
// fields and the rule that enables the cursor option.
#pragma once

#include <cstdint>
#include <string>

#include "editor/document/kwel_doc.h"
#include "runtime/graphics/geometry.h"
#include "runtime/text/text_drawer.h"

namespace glowmere {

// Characters the name, author and description fields take.
inline constexpr int kSaverNameLimit = 60;
inline constexpr int kAuthorLimit = 200;
inline constexpr int kDescriptionLimit = 1000;
inline constexpr int kExitConditionCount = 5;

// The page's copy of eleven document fields.
struct GeneralPageFields {
    std::string SaverName;
    std::string Author;
    std::string Description;
    std::string FooterText;
    int ExitCondition = 0;
    int ShowCursor = 0;
    COLORREF FooterColor = 0xFFFFFF;
    int FooterStyle = 0;
    int FooterCharset = 255;
    int FooterHeight = -29;
    std::string FooterFace = "Arial";

    friend bool operator==(const GeneralPageFields&, const GeneralPageFields&) = default;
};

GeneralPageFields ReadGeneralFields(const KwelDocFields& doc);
// Copies all eleven fields into the document when any of them differs (strings
// compared exactly); false, and nothing written, when none does.
bool WriteGeneralFields(const GeneralPageFields& fields, KwelDocFields& doc);

// "Do not hide the mouse cursor" means something only when moving the mouse does
// not end the saver: every exit condition but 0 (any input) and 2 (mouse move).
bool CursorOptionEnabled(int exitCondition);

// The footer's font as a chooser starts from it (no orientation), and the chooser's
// answer taken back: height, character set, face and the style bits.
FontSpec FooterFont(const GeneralPageFields& fields);
void TakeFooterFont(GeneralPageFields& fields, const FontSpec& chosen);

}  // namespace glowmere
