// The editor's message texts, by id. The editor's ids overlap the runtime's (14 is a
// caption here and an uninstall message there), so each program keeps its own table.
#pragma once

#include <string>

namespace glowmere {

enum class EditorString : int {
    SavingFileError = 14,
    CannotSaveFile = 15,
    NewerProject = 87,
    NotAProject = 88,
    ProjectFileError = 89,
    UnknownLoadError = 90,
    CannotLoadProject = 91,
    Untitled = 107,
    // Newline-separated fields; field 3 is the file type's filter name and field 4
    // its extension.
    ProjectDocumentType = 128,
    CannotOpenMediaFile = 166,
    SaveChanges = 167,
    ProjectChanged = 168,
    OpenTitle = 61440,
    SaveAsTitle = 61441,
};

// The text of string `id`; empty for an id the table does not hold.
const std::string& LoadEditorString(EditorString id);
// The text with its "%1" replaced by `arg`.
std::string FormatEditorString(EditorString id, const std::string& arg);
// Field `index` (from 0) of a newline-separated string, or empty.
std::string EditorStringField(EditorString id, int index);

}  // namespace glowmere
