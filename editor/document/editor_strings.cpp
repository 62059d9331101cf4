#include "editor/document/editor_strings.h"

#include <algorithm>
#include <map>

namespace glowmere {
namespace {

const std::map<EditorString, std::string>& Table() {
    static const std::map<EditorString, std::string> table = {
        {EditorString::SavingFileError, "Saving file error"},
        {EditorString::CannotSaveFile,
         "Cannnot save file.\rPlease check file name or screen saver name."},
        {EditorString::CannotConnect,
         "Cannot connect to Glowmere website.\nMake sure you are connected to the internet."},
        {EditorString::InternetErrorCaption, "Error in internet connection"},
        {EditorString::NewVersionFound, "New version %s found."},
        {EditorString::UpgradeCaption, "Upgrade Product"},
        {EditorString::LatestVersionInstalled,
         "You already have the latest version installed on your system."},
        {EditorString::UpgradeServerHost, "www.glowmere.example"},
        {EditorString::UpgradeRequestPath, "/info/version.php?ver=%s&day=%d&reg=%s"},
        {EditorString::UpgradeDownloadPage, "http://www.glowmere.example/download.html"},
        {EditorString::NewerProject,
         "Project is created with the newer version\nof program and cannot be loaded."},
        {EditorString::NotAProject, "This is not Glowmere project"},
        {EditorString::ProjectFileError, "Error in project file."},
        {EditorString::UnknownLoadError, "Unknown error loading"},
        {EditorString::CannotLoadProject, "Cannot load this project\ndue to unknown error\n"},
        {EditorString::SupportAddress, "support@glowmere.example"},
        {EditorString::CreatedWithBody,
         "Created with Glowmere\r\nhttp://www.glowmere.example\r\n\r\n"},
        {EditorString::Untitled, "Untitled"},
        {EditorString::ProjectDocumentType,
         "VYR\nGlowmere\nVOMR Project\nVOMR Project (*.lvx)\n.lvx\nlvx.Document\nVOMR Project"},
        {EditorString::CannotOpenMediaFile,
         "Can't open file\nInvalid file data or unsupported type\n"},
        {EditorString::SaveChanges, "Save changes to project %1?"},
        {EditorString::ProjectChanged, "Project has been changed"},
        {EditorString::MailNotInstalled, "Mapi is not installed on this computer\n"},
        {EditorString::MailProgramUnusable,
         "Failed to get one of the functions pointer in MAPI32.DLL\n"},
        {EditorString::MailSendFailed, "Failed to send mail message, Error:%d\n"},
        {EditorString::ApplicationName, "Glowmere"},
        {EditorString::OwnVersionText, " \n \n \n1.0.0 (build 29) \n \n"},
        {EditorString::OpenTitle, "Open"},
        {EditorString::SaveAsTitle, "Save As"},
    };
    return table;
}

}  // namespace

const std::string& LoadEditorString(EditorString id) {
    static const std::string empty;
    const auto& table = Table();
    auto it = table.find(id);
    return it == table.end() ? empty : it->second;
}

std::string FormatEditorString(EditorString id, const std::string& arg) {
    std::string text = LoadEditorString(id);
    size_t at = std::string::npos;
    for (const char* placeholder : {"%1", "%s", "%d"}) {
        at = std::min(at, text.find(placeholder));
    }
    if (at != std::string::npos)
        text.replace(at, 2, arg);
    return text;
}

std::string EditorStringField(EditorString id, int index) {
    const std::string& text = LoadEditorString(id);
    size_t start = 0;
    for (int i = 0; i < index; ++i) {
        start = text.find('\n', start);
        if (start == std::string::npos)
            return {};
        ++start;
    }
    return text.substr(start, text.find('\n', start) - start);
}

}  // namespace glowmere
