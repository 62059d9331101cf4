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
    PleaseWaitCaption = 28,
    BuildingTestSaver = 45,
    // The Add Files chooser's types: "label|patterns|label|patterns|...||".
    AddFilesFilter = 59,
    AboutLinkTarget = 70,
    FlashFilter = 77,
    NewerProject = 87,
    NotAProject = 88,
    ProjectFileError = 89,
    UnknownLoadError = 90,
    CannotLoadProject = 91,
    SupportAddress = 99,
    CreatedWithBody = 100,
    NothingToSaveCaption = 96,
    AboutTipDialogItem = 101,
    AppTitle = 105,
    Untitled = 107,
    TestButton = 109,
    // Newline-separated fields; field 3 is the file type's filter name and field 4
    // its extension.
    ProjectDocumentType = 128,
    PictureFilter = 141,
    MovieFilter = 149,
    PreviousButton = 162,
    SoundFilter = 164,
    CannotOpenMediaFile = 166,
    SaveChanges = 167,
    ProjectChanged = 168,
    // The application's name: the caption of its standard message boxes.
    ApplicationName = 57344,
    // The editor's own version text, compared with the server's answer.
    OwnVersionText = 59413,
    NextButton = 173,
    BuildTip = 190,
    AddFilesTitle = 193,
    CannotOpenFile = 196,
    // The tips of the day, 36 of them from here on.
    FirstTip = 20000,
    PreviousTip = 59394,
    NextTip = 59395,
    TestTip = 59396,
    // The captions over the six pages, then their selector labels, in page order.
    FirstPageCaption = 59399,
    FirstPageLabel = 59406,
    AddFilesTip = 59412,
    ProjectIsEmpty = 59414,
    OpenTitle = 61440,
    SaveAsTitle = 61441,
    // The pictures page's tips.
    AddPicturesTip = 23,
    RemovePictureTip = 24,
    MoveUpTip = 25,
    MoveDownTip = 26,
    PictureBackgroundTip = 27,
    PictureDelayTip = 29,
    ShufflePicturesTip = 30,
    PictureResizeTip = 31,
    RandomPositionTip = 33,
    PictureTransitionTip = 54,
    // The media pages' lists and the background dialogs.
    AddingFile = 46,
    SelectBackgroundImage = 58,
    BackgroundColorGroup = 61,
    BackgroundImageGroup = 62,
    DuplicateQuestion = 63,
    DuplicateCaption = 64,
    AddPictureFilesTitle = 142,
    MissingFileText = 157,
    MissingFileTitle = 158,
    // Texts of this platform's own, beyond the classic table.
    NoFlashInstaller = 62000,
    NoFlashInstallerCaption = 62001,
    HelpNotFound = 62002,
    HelpNotFoundCaption = 62003,
    // Dialog 194's caption and text.
    FlashInstallCaption = 62004,
    FlashInstallText = 62005,
    // The other lines of a list whose files cannot be read, asked about together.
    UnreadablePicturesQuestion = 62020,
    // The colour background dialog's angle when it is not a number from 0 to 360.
    AngleOutOfRange = 62021,
    // The mail program's messages, which carry no resource id of their own.
    MailNotInstalled = 62010,
    MailProgramUnusable = 62011,
    MailSendFailed = 62012,
};

inline constexpr int kTipCount = 36;

// The text of string `id`; empty for an id the table does not hold.
const std::string& LoadEditorString(EditorString id);
// The text with its placeholder replaced by `arg`: the first "%1", "%s" or "%d".
std::string FormatEditorString(EditorString id, const std::string& arg);
// Field `index` (from 0) of a newline-separated string, or empty.
std::string EditorStringField(EditorString id, int index);
// The string `offset` ids after `first` (a tip, a page caption or label).
inline const std::string& LoadEditorString(EditorString first, int offset) {
    return LoadEditorString(static_cast<EditorString>(static_cast<int>(first) + offset));
}

}  // namespace glowmere
