// The editor's message texts, by id. The editor's ids overlap the runtime's (14 is a
// caption here and an uninstall message there), so each program keeps its own table.
#pragma once

#include <string>

namespace glowmere {

enum class EditorString : int {
    SavingFileError = 14,
    CannotSaveFile = 15,
    CannotConnect = 16,
    InternetErrorCaption = 17,
    NewVersionFound = 38,
    UpgradeCaption = 49,
    LatestVersionInstalled = 50,
    // The maker's server for the upgrade check (the default of the "UpgradeServer"
    // setting), the request's path and query, and the download page it points to.
    UpgradeServerHost = 74,
    UpgradeRequestPath = 75,
    UpgradeDownloadPage = 76,
    NewerProject = 87,
    NotAProject = 88,
    ProjectFileError = 89,
    UnknownLoadError = 90,
    CannotLoadProject = 91,
    SupportAddress = 99,
    CreatedWithBody = 100,
    Untitled = 107,
    // Newline-separated fields; field 3 is the file type's filter name and field 4
    // its extension.
    ProjectDocumentType = 128,
    CannotOpenMediaFile = 166,
    SaveChanges = 167,
    ProjectChanged = 168,
    // The mail program's messages, which carry no resource id of their own.
    MailNotInstalled = 20001,
    MailProgramUnusable = 20002,
    MailSendFailed = 20003,
    // The application's name: the caption of its standard message boxes.
    ApplicationName = 57344,
    // The editor's own version text, compared with the server's answer.
    OwnVersionText = 59413,
    OpenTitle = 61440,
    SaveAsTitle = 61441,
};

// The text of string `id`; empty for an id the table does not hold.
const std::string& LoadEditorString(EditorString id);
// The text with its placeholder replaced by `arg`: the first "%1", "%s" or "%d".
std::string FormatEditorString(EditorString id, const std::string& arg);
// Field `index` (from 0) of a newline-separated string, or empty.
std::string EditorStringField(EditorString id, int index);

}  // namespace glowmere
