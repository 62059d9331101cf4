/*
 * Moves the General page's eleven values between the document and the page's copy, and turns the
 * footer font into a chooser's request and back. A page reads its copy, edits it, and writes it
 * back; the write reports whether the document changed. FooterFont and TakeFooterFont go on either
 * side of a chooser run on that copy.
 */
#include "editor/document/general_page_fields.h"

#include "editor/document/font_style.h"

namespace glowmere {

GeneralPageFields ReadGeneralFields(const KwelDocFields& doc) {
    GeneralPageFields f;
    f.SaverName = doc.Strings[glowmere::SaverName];
    f.Author = doc.Strings[glowmere::Author];
    f.Description = doc.Strings[glowmere::Description];
    f.FooterText = doc.Strings[glowmere::FooterText];
    f.FooterFace = doc.Strings[glowmere::FooterFace];
    f.ExitCondition = doc.Settings.ExitCondition;
    f.ShowCursor = doc.Settings.ShowCursor;
    f.FooterColor = static_cast<COLORREF>(doc.Settings.FooterColor);
    f.FooterStyle = doc.Settings.FooterStyle;
    f.FooterCharset = doc.Settings.FooterCharset;
    f.FooterHeight = doc.Settings.FooterHeight;
    return f;
}

bool WriteGeneralFields(const GeneralPageFields& fields, KwelDocFields& doc) {
    // Comparing against a fresh read means an unchanged page never touches the document, so the
    // return value can decide whether anything is marked modified.
    if (ReadGeneralFields(doc) == fields)
        return false;
    doc.Strings[glowmere::Author] = fields.Author;
    doc.Strings[glowmere::FooterText] = fields.FooterText;
    doc.Strings[glowmere::SaverName] = fields.SaverName;
    doc.Strings[glowmere::Description] = fields.Description;
    doc.Settings.ExitCondition = fields.ExitCondition;
    doc.Settings.ShowCursor = fields.ShowCursor;
    doc.Settings.FooterCharset = fields.FooterCharset;
    doc.Settings.FooterColor = static_cast<int32_t>(fields.FooterColor);
    doc.Settings.FooterHeight = fields.FooterHeight;
    doc.Settings.FooterStyle = fields.FooterStyle;
    doc.Strings[glowmere::FooterFace] = fields.FooterFace;
    return true;
}

bool CursorOptionEnabled(int exitCondition) {
    return exitCondition != ExitAnyInput && exitCondition != ExitMouseMove;
}

FontSpec FooterFont(const GeneralPageFields& fields) {
    // The stored footer has no orientation, so the request always asks for 0.
    return StyledFontSpec(fields.FooterFace, fields.FooterHeight, fields.FooterStyle,
                          static_cast<uint8_t>(fields.FooterCharset), 0);
}

void TakeFooterFont(GeneralPageFields& fields, const FontSpec& chosen) {
    // FooterColor is left as it was: nothing in the chosen FontSpec is read for it.
    fields.FooterHeight = chosen.height;
    fields.FooterCharset = chosen.charset;
    // The weight and the italic and underline flags fold into the one style word that the document
    // stores.
    fields.FooterStyle = FontStyleBits(chosen);
    fields.FooterFace = chosen.face;
}

}  // namespace glowmere
