// The editor's message texts, by id. The editor's ids overlap the runtime's (14 is a
// caption here and an uninstall message there), so each program keeps its own table.
#pragma once

#include <string>

namespace glowmere {

enum class EditorString : int {
    // Build's free-space check.
    OutOfSpace = 12,
    OutOfSpaceCaption = 13,
    SavingFileError = 14,
    CannotSaveFile = 15,
    CannotConnect = 16,
    InternetErrorCaption = 17,
    NewVersionFound = 38,
    UpgradeCaption = 49,
    LatestVersionInstalled = 50,
    // Set as default, and the progress window's size line.
    DefaultSaverCreatedCaption = 52,
    DefaultSaverCreated = 53,
    SaverSizeLine = 55,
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
    // The progress window's lines, and Build's questions and messages.
    JobCompleted = 129,
    ReplaceOutputFile = 132,
    ConvertingToJpg = 134,
    SavingMember = 135,
    PreparingFileList = 136,
    CreatingFile = 137,
    ConvertingScript = 138,
    SaverCreated = 139,
    PreparingFileListFirst = 140,
    SaverFileFilter = 155,
    SaverFileTitle = 156,
    MissingFileCaption = 158,
    MissingFile = 159,
    CannotCreateOutput = 161,
    ConvertFailed = 165,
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
    // The sound page (form 132): its tooltips, the play button's two texts and its
    // Add chooser's title.
    SoundProgressTip = 11,
    AddSoundsTip = 112,
    RemoveSoundTip = 113,
    SoundMoveUpTip = 114,
    SoundMoveDownTip = 115,
    PlaySoundTip = 116,
    ShuffleMusicTip = 119,
    MusicPauseTip = 125,
    AddSoundFilesTitle = 163,
    StopButton = 202,
    PlayButton = 203,
    // The movies page (form 157): its tooltips, its Add chooser's title and the line
    // that introduces the media layer's own words in its notices.
    AddMovieTip = 62040,
    RemoveMovieTip = 62041,
    PlayMovieTip = 62042,
    MovieBackgroundTip = 62043,
    MovieRandomPositionTip = 62044,
    MovieResizeTip = 62045,
    MuteMusicTip = 62046,
    ShuffleMoviesTip = 62047,
    MovieDelayTip = 62048,
    MovieTransitionTip = 62049,
    MovieProgressTip = 62050,
    AddMovieFilesTitle = 62051,
    MediaReport = 62052,
    // A movie the media layer could not open within its time limit: kept.
    MovieCheckTimedOut = 62053,
    // The other lines of the sound or movie list that cannot be played, asked about
    // together.
    UnplayableSoundsQuestion = 62030,
    UnplayableMoviesQuestion = 62031,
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
    // What "vomr --help" says beside the usage, an option the editor does not know,
    // and a project file named to it that it cannot open.
    CommandLineHelp = 62130,
    CommandLineBadOption = 62131,
    FileNotOpened = 62132,
    // The editor started where there is no display to show it on: what it can do
    // without one.
    CommandLineNoDisplay = 62133,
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
    // Why a build, test or Set as default made no saver, and what failed after it.
    WriteFailedNoRuntime = 62100,
    WriteFailedCannotCreate = 62101,
    WriteFailedCannotRead = 62102,
    WriteCancelled = 62103,
    WriteFailedCaption = 62104,
    DefaultNotSet = 62105,
    DefaultNotSetCaption = 62106,
    TestCannotStart = 62107,
    // An output that is the project's own file; a member source that is no file to
    // pack.
    OutputIsProjectFile = 62108,
    NotARegularFile = 62109,
    // What stopped a write that the system's error does not say: a source that
    // shrank, the 4 GB of a saver passed, a string past the format's limit and the
    // names of the strings ("\n"-separated: the 13 strings by index, then a text
    // message's text, its font and a member's name).
    SourceShrank = 62112,
    SaverTooLarge = 62113,
    StringTooLong = 62114,
    SaverStringNames = 62115,
    // The build without a window: how it is called, and a project it cannot open.
    CommandLineUsage = 62110,
    CommandLineNoProject = 62111,

    // The General page (form 107): its tooltips.
    SaverNameTip = 18,
    AuthorTip = 20,
    DescriptionTip = 22,
    ShowCursorTip = 197,
    ExitConditionTip = 198,
    FooterTextTip = 199,
    // The text page (form 136): its tooltips and the texts its buttons take.
    HorizontalPlaceTip = 42,
    VerticalPlaceTip = 43,
    SynchronizeTextTip = 82,
    DateTimeExamplesTip = 86,
    AddTextButton = 102,
    EditCurrentButton = 103,
    AcceptEditButton = 104,
    CancelEditButton = 106,
    AddTextTip = 172,
    RemoveTextTip = 175,
    ClearTextListTip = 176,
    EditTextTip = 177,
    MoveTextUpTip = 178,
    MoveTextDownTip = 179,
    ChooseTextFontTip = 180,
    TextEffectTip = 181,
    TextDirectionTip = 182,
    MarqueePositionListTip = 183,
    MarqueePositionTip = 184,
    EffectDurationTip = 186,
    MessageTextTip = 187,
    ShuffleTextTip = 189,
    ChooseTextColorTip = 201,
    // The Flash page (form 191): its tooltips and the Add chooser's title, which carry no
    // resource id of their own, the preview's lines, and this platform's notes.
    AddFlashTip = 62400,
    RemoveFlashTip = 62401,
    PlayFlashTip = 62402,
    FlashBackgroundTip = 62403,
    FlashScaleTip = 62404,
    ShuffleFlashTip = 62405,
    FlashDelayTip = 62406,
    FlashTransitionTip = 62407,
    FlashLastFrameTip = 62408,
    AddFlashFilesTitle = 62409,
    FlashStageLine = 62410,
    FlashRateLine = 62411,
    FlashFrameLine = 62412,
    FlashNotDrawn = 62413,
    UnopenableFlashQuestion = 62414,
    // What the pages' fields say about a value they refuse.
    TooManyCharacters = 62120,
    NotAnInteger = 62121,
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
