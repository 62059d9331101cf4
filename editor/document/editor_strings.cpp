/*
 * Holds every text the editor shows its user in one map from EditorString to string, and reads it
 * in three ways: the text as it stands, the text with its first placeholder filled in, and one
 * newline-separated field of it. The map is built on the first call of Table() and never changed
 * afterwards, so each reference handed out stays valid until the program ends. While it is built,
 * WithPatterns extends the file-chooser filters' pattern lists with every extension the media
 * kinds report. An id with no text reads as an empty string in all three ways, never as an error.
 */
#include "editor/document/editor_strings.h"

#include <algorithm>
#include <initializer_list>
#include <map>
#include <span>
#include <string_view>
#include <vector>

#include "runtime/base/media_kind.h"

namespace glowmere {
namespace {

// Turns a tip number into its EditorString id by counting on from FirstTip, so Tip(0) is FirstTip
// and Tip(35) lies 35 ids after it. The table writes its tips as Tip(0) to Tip(35) and needs those
// ids to hold no other entry: a map built from a braced list keeps the first of two equal keys and
// silently drops the second.
constexpr EditorString Tip(int i) {
    return static_cast<EditorString>(static_cast<int>(EditorString::FirstTip) + i);
}
// The same counting from any first id. The table uses it for the six page captions and the six
// page labels: Page(FirstPageCaption, 2) is the third caption, "Add sound and music".
constexpr EditorString Page(EditorString first, int i) {
    return static_cast<EditorString>(static_cast<int>(first) + i);
}

// `patterns` followed by a pattern for each of `extensions` it does not list yet,
// separated the way `patterns` separates its own ("*.a; *.b" or "*.a;*.b"). The
// choosers keep their patterns and list every file the show plays.
std::string WithPatterns(std::string patterns,
                         std::initializer_list<std::span<const std::string_view>> extensions) {
    // The separator is chosen by whether "; " occurs anywhere in the text. "*.wav; *.mid; *.mp3"
    // gets "; " and "*.jpg;*.jpeg" gets ";", so added patterns look like the ones already there.
    const std::string separator = patterns.find("; ") != std::string::npos ? "; " : ";";
    // The patterns already present, trimmed at the front; later it also holds each pattern added,
    // so no pattern is listed twice.
    std::vector<std::string> listed;
    // Splits at each ';'. Running while at <= size makes the piece after the last ';' count too,
    // so an empty `patterns` or a trailing ';' adds one empty entry, which no built "*." pattern
    // equals.
    for (size_t at = 0; at <= patterns.size();) {
        // find gives npos once no ';' remains and min clamps that to the end. Then at = end + 1
        // passes size and the loop ends after that last piece.
        const size_t end = std::min(patterns.find(';', at), patterns.size());
        std::string one = patterns.substr(at, end - at);
        // Only leading blanks are removed, so "; *.mid" compares as "*.mid" while trailing blanks
        // stay. A piece of blanks alone becomes empty, because find_first_not_of gives npos and
        // erase(0, npos) clears it all.
        one.erase(0, one.find_first_not_of(' '));
        listed.push_back(one);
        at = end + 1;
    }
    // Walks the groups in the order given and each group's extensions in its own order, so added
    // patterns follow the given ones in that order.
    for (const auto& group : extensions) {
        for (std::string_view extension : group) {
            // Each extension is written after "*." as it stands; nothing changes its case or
            // strips a dot from it.
            const std::string pattern = "*." + std::string(extension);
            // The comparison is exact and case-sensitive: an extension "JPG" gives "*.JPG", which
            // is added even when "*.jpg" is listed. For example, "*.wav; *.mid" with the group
            // {"mid", "ogg"} gives "*.wav; *.mid; *.ogg".
            if (std::find(listed.begin(), listed.end(), pattern) == listed.end()) {
                patterns += separator + pattern;
                // Recording the added pattern means an extension named by two groups is added only
                // once, as can happen in the Add Files filter, which passes four groups.
                listed.push_back(pattern);
            }
        }
    }
    // The result ends in a pattern unless `patterns` itself ended in a separator, so the '|' the
    // caller appends sits right after the last pattern.
    return patterns;
}

// Returns the one id-to-text map, building it on the first call. Filter strings keep the
// "label|patterns|label|patterns||" form that ParseFilterString reads. Only their pattern parts
// are extended through WithPatterns; the labels, such as "(*.wav;*.mid;*.mp3)", keep their fixed
// wording whatever is added.
const std::map<EditorString, std::string>& Table() {
    // Only the first call's lists reach the table. C++ runs a function-local static's initializer
    // once, on the first call that reaches it, and other threads making that call meanwhile wait
    // for it to finish.
    const std::vector<std::string_view> kMusic = ExtensionsOf(MediaKind::Music);
    const std::vector<std::string_view> kMovies = ExtensionsOf(MediaKind::Movie);
    const std::vector<std::string_view> kFlash = ExtensionsOf(MediaKind::Flash);
    // Ids are the keys, so the map's order is the enum's, not the order written here. Placeholders
    // "%s", "%d" and "%1" are for FormatEditorString. ProjectDocumentType and SaverStringNames
    // hold several '\n'-separated fields for EditorStringField. The other placeholders, such as
    // "%2" or a second "%d", are left for callers to fill.
    static const std::map<EditorString, std::string> table = {
        {EditorString::OutOfSpace, "The total size of screen saver is too large!"},
        {EditorString::OutOfSpaceCaption, "Hard disk is out of disk space!"},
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
        {EditorString::DefaultSaverCreatedCaption, "Screen saver created!"},
        {EditorString::DefaultSaverCreated,
         "Screen saver is successfuly created.\nIt is now the desktop's default screen saver."},
        {EditorString::SaverSizeLine, "Screen saver size: %d Kb"},
        {EditorString::JobCompleted, "Job Completed!"},
        {EditorString::ReplaceOutputFile, "Output file already exists.\nReplace existing file?"},
        {EditorString::ConvertingToJpg, "Converting to jpg"},
        {EditorString::SavingMember, "Saving"},
        {EditorString::PreparingFileList, "Preparing file list"},
        {EditorString::CreatingFile, "Creating file..."},
        {EditorString::ConvertingScript, "Converting file script"},
        {EditorString::SaverCreated, "Screen saver sucessfully created"},
        {EditorString::PreparingFileListFirst, "Preparing file list"},
        {EditorString::SaverFileFilter,
         "Screen Saver (*.scr)|*.scr|Self-installing Screen Saver (*.exe)|*.exe|All Files "
         "(*.*)|*.*||"},
        {EditorString::SaverFileTitle, "Select Screen Saver File Name"},
        {EditorString::MissingFileCaption, "Wrong or missing file name"},
        {EditorString::MissingFile, "File %s doesn't exist\nIt will be ignored"},
        {EditorString::CannotCreateOutput,
         "Error creating output file\nPlease enter valid file name for screen saver."},
        {EditorString::ConvertFailed, "Error in coverting file. File not converted."},
        {EditorString::UpgradeServerHost, "www.glowmere.example"},
        {EditorString::UpgradeRequestPath, "/info/version.php?ver=%s&day=%d&reg=%s"},
        {EditorString::UpgradeDownloadPage, "http://www.glowmere.example/download.html"},
        {EditorString::PleaseWaitCaption, "Please wait..."},
        {EditorString::BuildingTestSaver, "Building temporary screen saver..."},
        {EditorString::AddFilesFilter,
         "All supported file types|" +
             WithPatterns("*.jpg;*.jpeg;*.png;*.bmp;*.gif;*.tga;*.tif;*.wav;*.mid;*.mp3;"
                          "*.avi;*.mpg;*.mge;*.mpeg;*.swf",
                          {PictureFileExtensions(), kMusic, kMovies, kFlash}) +
             "|Image Files (*.jpg;*.jpeg;*.png;*.bmp;*.gif;*.tga;*.tif)|" +
             WithPatterns("*.jpg;*.jpeg;*.png;*.bmp;*.gif;*.tga;*.tif", {PictureFileExtensions()}) +
             "|JPEG Files (*.jpg;*.jpeg)|*.jpg;*.jpeg|PNG Files (*.png)|*.png|"
             "Windows Bitmap Files (*.bmp)|*.bmp|GIF Files (*.gif)|*.gif|"
             "Targa TGA Files (*.tga)|*.tga|Tag Image File (*.tif)|*.tif|"
             "Sound and Music Files (*.wav;*.mid;*.mp3)|" +
             WithPatterns("*.wav;*.mid;*.mp3", {kMusic}) +
             "|WAV Files (*.wav)|*.wav|MIDI Files (*.mid)|*.mid|MP3 Files (*.mp3)|*.mp3|"
             "Movie Files (*.avi;*.mpg;*.mge;*.mpeg)|" +
             WithPatterns("*.avi;*.mpg;*.mge;*.mpeg", {kMovies}) +
             "|Movie AVI Files (*.avi)|*.avi|Movie MPEG Files (*.mpg;*.mge;*.mpeg)|"
             "*.mpg;*.mge;*.mpeg|Macromedia Flash Files (*.swf)|*.swf|All Files (*.*)|*.*||"},
        {EditorString::AboutLinkTarget, "https://glowmere.example/about"},
        {EditorString::FlashFilter, "Macromedia Flash Files (*.swf)|*.swf|All Files (*.*)|*.*||"},
        {EditorString::NothingToSaveCaption, "Nothing to save"},
        {EditorString::AboutTipDialogItem, "&About KWEL..."},
        {EditorString::AppTitle, "Glowmere"},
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
        {EditorString::TestButton, "&Test"},
        {EditorString::ProjectDocumentType,
         "VYR\nGlowmere\nVOMR Project\nVOMR Project (*.lvx)\n.lvx\nlvx.Document\nVOMR Project"},
        {EditorString::PictureFilter,
         "Image Files (*.jpg;*.jpeg;*.png;*.bmp;*.gif;*.tga;*.tif)|" +
             WithPatterns("*.jpg; *.jpeg; *.png; *.bmp; *.gif; *.tga; *.tif",
                          {PictureFileExtensions()}) +
             "|JPEG Files |*.jpg;*.jpeg|"
             "PNG Files|*.png|Windows Bitmap Files|*.bmp|GIF Files|*.gif|"
             "Targa TGA Files (*.tga)|*.tga|Tag Image File (*.tif)|*.tif|All Files (*.*)|*.*||"},
        {EditorString::MovieFilter, "Movie Files (*.avi;*.mpg;*.mge;*.mpeg)|" +
                                        WithPatterns("*.avi;*.mpg;*.mge;*.mpeg", {kMovies}) +
                                        "|Movie AVI Files (*.avi)|*.avi|Movie MPEG Files "
                                        "(*.mpg;*.mge;*.mpeg)|*.mpg;*.mge;*.mpeg|"
                                        "All Files (*.*)|*.*||"},
        {EditorString::PreviousButton, "< Pre&vious"},
        {EditorString::SoundFilter,
         "Sound and Music Files (*.wav;*.mid;*.mp3)|" +
             WithPatterns("*.wav; *.mid; *.mp3", {kMusic}) +
             "|WAV Files(*.wav)|*.wav|"
             "MIDI Files (*.mid)|*.mid|MP3 Files (*.mp3)|*.mp3|All Files (*.*)|*.*||"},
        {EditorString::CannotOpenMediaFile,
         "Can't open file\nInvalid file data or unsupported type\n"},
        {EditorString::SaveChanges, "Save changes to project %1?"},
        {EditorString::ProjectChanged, "Project has been changed"},
        {EditorString::AddPicturesTip, "Add files to picture list"},
        {EditorString::RemovePictureTip, "Remove selected file from list"},
        {EditorString::MoveUpTip, "Incremental move up"},
        {EditorString::MoveDownTip, "Decremental move"},
        {EditorString::PictureBackgroundTip, "Change picture background color"},
        {EditorString::PictureDelayTip, "Set delay between pictures display"},
        {EditorString::ShufflePicturesTip, "Shuffle picture list to display picture randomly"},
        {EditorString::PictureResizeTip,
         "Picture Auto Resizing:\r\nChoose if picture should zoom or shrink to fit screen."},
        {EditorString::RandomPositionTip, "Show pictures at random screen positions"},
        {EditorString::PictureTransitionTip,
         "Set duration of transition effects.\nTo disable, set value to zero."},
        {EditorString::SoundProgressTip, "Sound progress bar"},
        {EditorString::AddSoundsTip, "Add sound files to list"},
        {EditorString::RemoveSoundTip, "Remove selected file from list"},
        {EditorString::SoundMoveUpTip, "Incremental"},
        {EditorString::SoundMoveDownTip, "Decremental move"},
        {EditorString::PlaySoundTip, "Play song"},
        {EditorString::ShuffleMusicTip, "Play music in random order"},
        {EditorString::MusicPauseTip, "Set delay between two sound files"},
        {EditorString::AddSoundFilesTitle, "Add Sound and Music files"},
        {EditorString::StopButton, "&Stop"},
        {EditorString::PlayButton, "P&lay"},
        {EditorString::AddMovieTip, "Add movie file into list"},
        {EditorString::RemoveMovieTip, "Remove selected file from list"},
        {EditorString::PlayMovieTip, "Play movie"},
        {EditorString::MovieBackgroundTip, "Set movie background color"},
        {EditorString::MovieRandomPositionTip, "Play movies at random screen position"},
        {EditorString::MovieResizeTip,
         "Movie auto resizing:\nChoose if movie size should shrink or zoom to fit screen"},
        {EditorString::MuteMusicTip, "Mute background movie music "},
        {EditorString::ShuffleMoviesTip, "Play movies in random order"},
        {EditorString::MovieDelayTip, "Set delay between two movie files"},
        {EditorString::MovieTransitionTip,
         "Duration of slide show effects in seconds.\nTo disable set it to zero (0)"},
        {EditorString::MovieProgressTip, "Movie progress bar"},
        {EditorString::AddMovieFilesTitle, "Add Movie Files"},
        {EditorString::MediaReport, "Media player report:\n"},
        {EditorString::MovieCheckTimedOut,
         "File could not be checked in time\nIt stays in the list; select it again to try "
         "once more\n"},
        {EditorString::UnplayableSoundsQuestion,
         "The list holds %d sound files that are missing or cannot be read:\n\n%s\nRemove "
         "them from the list?"},
        {EditorString::UnplayableMoviesQuestion,
         "The list holds %d movie files that are missing or cannot be read:\n\n%s\nRemove "
         "them from the list?"},
        {EditorString::AddingFile, "Adding file %d of %d..."},
        {EditorString::SelectBackgroundImage, "Select background image"},
        {EditorString::BackgroundColorGroup, "&Background color"},
        {EditorString::BackgroundImageGroup, "&Background image"},
        {EditorString::DuplicateQuestion,
         "File %s is already in the list.\n\nDo you want to add it anyway?"},
        {EditorString::DuplicateCaption, "Duplicate found"},
        {EditorString::AddPictureFilesTitle, "Add Picture Files"},
        {EditorString::MissingFileText,
         "Selected file doesn't exist.\nPlease remove it from list, or it will be ignored in "
         "screen saver creation."},
        {EditorString::MissingFileTitle, "Wrong or missing file name"},
        {EditorString::UnreadablePicturesQuestion,
         "The list holds %d more files that cannot be read as pictures:\n\n%s\nRemove them "
         "from the list too?"},
        {EditorString::AngleOutOfRange, "Please enter an integer between 0 and 360."},
        {EditorString::MailNotInstalled, "The mail program is not installed on this computer\n"},
        {EditorString::MailProgramUnusable, "Failed to start the mail program\n"},
        {EditorString::MailSendFailed, "Failed to send mail message, Error:%d\n"},
        {EditorString::WriteFailedNoRuntime,
         "Screen saver not created: the screen saver program is missing from the editor."},
        {EditorString::WriteFailedCannotCreate,
         "Screen saver not created: the file could not be written."},
        {EditorString::WriteFailedCannotRead,
         "Screen saver not created: a media file could not be read."},
        {EditorString::WriteCancelled, "Screen saver not created: cancelled."},
        {EditorString::WriteFailedCaption, "Screen saver not created"},
        {EditorString::DefaultNotSet,
         "The screen saver was written to %s\nbut could not be made the desktop's screen "
         "saver."},
        {EditorString::DefaultNotSetCaption, "Set as default screen saver"},
        {EditorString::TestCannotStart, "The temporary screen saver could not be started."},
        {EditorString::OutputIsProjectFile,
         "The screen saver would replace %s, a file of the project.\nPlease choose another file "
         "name for the screen saver."},
        {EditorString::NotARegularFile, "Not a regular file"},
        {EditorString::SourceShrank, "%s: the file became shorter while it was packed"},
        {EditorString::SaverTooLarge,
         "%s: with this file the screen saver would pass 4 GB, the most a screen saver can "
         "hold"},
        {EditorString::StringTooLong,
         "%1 is %2 bytes long; a screen saver holds at most %3 bytes in one text"},
        {EditorString::SaverStringNames,
         "The screen saver's name\nA reserved text\nThe author's name\nThe editing "
         "warning\nThe description\nThe footer text\nThe footer's font name\nThe extra "
         "image's path\nA reserved text\nA reserved text\nThe output path\nThe pictures' "
         "background image path\nThe movies' background image path\nText message %d\nThe "
         "font name of text message %d\nThe member name %s"},
        {EditorString::CommandLineUsage,
         "usage: vomr [PROJECT.lvx]\n       vomr --build PROJECT.lvx OUTPUT\n"
         "       vomr --help | --version"},
        {EditorString::CommandLineNoProject, "%s: the project could not be opened"},
        {EditorString::ApplicationName, "Glowmere"},
        {EditorString::OwnVersionText, " \n \n \n1.0.0 (build 29) \n \n"},
        {EditorString::NextButton, "&Next >"},
        {EditorString::BuildTip, "Build screen saver now!"},
        {EditorString::AddFilesTitle, "Add files that are supported"},
        {EditorString::FlashInstallCaption, "Flash Player not installed on your PC"},
        {EditorString::FlashInstallText,
         "This program requires Macromedia Flash Player.\nDo you want to install it now?"},
        {EditorString::CannotOpenFile, "Cannot open file"},
        {Tip(0),
         "In the process of creating your screen saver, you can use images, audio and video files, "
         "and text either separately or make their various combinations."},
        {Tip(1),
         "\"General information\" tab allows you to give the name to your screen saver as well as "
         "its short description."},
        {Tip(2), "To add JPEG, PNG, BMP, GIF, TGA or TIF images, go to the \"Add images\" tab."},
        {Tip(3), "By clicking on a image you will see it in a preview window."},
        {Tip(4), "To display the images randomly, mark \"Shuffle images\"."},
        {Tip(5),
         "To disable various effects to appear during the change of displayed images, change "
         "\"Duration of slide show effects\" to 0 seconds."},
        {Tip(6),
         "Mark \"Random background color\" for various, randomly chosen, background color of each "
         "image in the screen saver."},
        {Tip(7),
         "To display the image in the full screen size, change \"Image size\" to \"Shrink & Zoom "
         "to Fit\"."},
        {Tip(8),
         "To display the image in its original size anywhere on the screen, mark \"Random "
         "position\"."},
        {Tip(9),
         "To choose the length of the image being displayed on the screen, change \"Pause between "
         "images\" option."},
        {Tip(10),
         "To adjust the basic background color in the screen saver, use the option \"Background\" "
         "provided in the \"Add images\" tab."},
        {Tip(11),
         "The \"Add sound and music files\" tab allows you to add WAV, MID and MP3 files."},
        {Tip(12), "To play a chosen song, use the option \"Play\"."},
        {Tip(13),
         "Use the ruler in the \"Add sound and music files\" tab to skip to any part of the song "
         "being played."},
        {Tip(14), "To play songs randomly, mark \"Shuffle sounds\"."},
        {Tip(15), "Use \"Sound pause\" to choose the pause between the songs being played."},
        {Tip(16), "The \"Add movies\" tab allows you to add AVI, MPG and MPEG videos."},
        {Tip(17), "By clicking on a video you can see its first frame in a preview window."},
        {Tip(18), "To play the video in a preview window, choose the option \"Play\"."},
        {Tip(19), "To play videos randomly, mark \"Shuffle movies\"."},
        {Tip(20), "For videos to be randomly positioned on the screen, mark \"Random position\"."},
        {Tip(21), "To display the video in the full screen size, mark \"Shrink & Zoom to fit\"."},
        {Tip(22),
         "If you do not wish the audio files, which have been added in the \"Add sound and music "
         "files\" tab, playing in the background while playing a video insert, mark \"Mute "
         "background music\"."},
        {Tip(23),
         "To add text you wish to have displayed on the screen saver, use the \"Add text "
         "messages\" tab. "},
        {Tip(24),
         "The text can comprise more than one line, where each line represents an individual "
         "object."},
        {Tip(25),
         "By marking the text, you can open various options that will allow you to adjust the form "
         "in which you would like the text to be displayed on the screen saver."},
        {Tip(26),
         "To choose the form of the text being displayed on the screen, use the option \"Text "
         "effects\". "},
        {Tip(27), "You can add various text effects to each individual text object."},
        {Tip(28), "You can adjust font, size, color and style for each text object individually."},
        {Tip(29),
         "To choose the rate of appearance of effects for the each text object, use the ruler "
         "\"Duration of effect\"."},
        {Tip(30),
         "For a random display of the text objects and the matching effects, mark  \"Shuffle "
         "text\"."},
        {Tip(31),
         "You can perform a test of the screen saver at any time, without installing it. Use the "
         "'Test' button."},
        {Tip(32),
         "At any time during the process of designing the screen saver you can create a project "
         "file which can be used later."},
        {Tip(33),
         "The screen saver can be saved to a screen saver file (SCR) or into a self-installing "
         "executable file (EXE)."},
        {Tip(34),
         "The size of the screen saver will vary with the number and size of used files. The less "
         "the number and size of the used files - the smaller the screen saver."},
        {Tip(35),
         "\"Duration of slide show effects\" is defining duration of various effects appearing "
         "during the change of displayed images in the screen saver."},
        {EditorString::PreviousTip, "Back to previous page"},
        {EditorString::NextTip, "Go to next page"},
        {EditorString::TestTip, "Test screen saver"},
        {Page(EditorString::FirstPageCaption, 0), "General information"},
        {Page(EditorString::FirstPageCaption, 1), "Add pictures"},
        {Page(EditorString::FirstPageCaption, 2), "Add sound and music"},
        {Page(EditorString::FirstPageCaption, 3), "Add movies"},
        {Page(EditorString::FirstPageCaption, 4), "Add Banners and text messages"},
        {Page(EditorString::FirstPageCaption, 5), "Add Flash animations files"},
        {Page(EditorString::FirstPageLabel, 0), "General Info"},
        {Page(EditorString::FirstPageLabel, 1), "Add Pictures"},
        {Page(EditorString::FirstPageLabel, 2), "Add Music"},
        {Page(EditorString::FirstPageLabel, 3), "Add Movies"},
        {Page(EditorString::FirstPageLabel, 4), "Set Text"},
        {Page(EditorString::FirstPageLabel, 5), "Use Flash"},
        {EditorString::AddFilesTip, "Add files that are supported"},
        {EditorString::ProjectIsEmpty, "The project is empty"},
        {EditorString::OpenTitle, "Open"},
        {EditorString::SaveAsTitle, "Save As"},
        {EditorString::NoFlashInstaller,
         "There is no Flash Player installer for this system.\nFlash animations are kept in "
         "the show and timed, but are not drawn."},
        {EditorString::NoFlashInstallerCaption, "Flash Player"},
        {EditorString::HelpNotFound, "The help pages could not be opened:\n%1"},
        {EditorString::HelpNotFoundCaption, "Help"},
        {EditorString::CommandLineHelp,
         "The Glowmere editor: collect pictures, music, movies and texts, and write them out\n"
         "as a screen saver.\n"
         "\n"
         "  PROJECT.lvx          open the project in the editor (without one, a new project)\n"
         "  --build PROJECT.lvx OUTPUT\n"
         "                       write the project's screen saver to OUTPUT, without a window\n"
         "  --help, -h           show this text and end\n"
         "  --version            show the version and end\n"
         "Options are read anywhere before \"--\", after which every argument is a file.\n"
         "\n"
         "A screen saver file is a program; its first argument says what it does:\n"
         "  /s                   the show full screen, in the window XScreenSaver names with\n"
         "                       --window-id ID or XSCREENSAVER_WINDOW, else in its own\n"
         "  /p WINDOW            the show inside the window WINDOW\n"
         "  /c, or nothing       the information dialog\n"
         "  /t                   the show full screen in a window of its own (Test)\n"
         "  /i                   a saver named .exe installs itself as the screen saver\n"
         "  /uninstall           remove the installed saver, once the user agrees\n"
         "It too needs a display, and ends with 1 without one.\n"
         "\n"
         "Exit status:\n"
         "  0  the editor was left, or the screen saver was written\n"
         "  1  the build wrote no screen saver, or there is no display to show the editor\n"
         "     on (the standard error says why)\n"
         "  2  the command line was not understood"},
        {EditorString::CommandLineBadOption, "unrecognized option '%s'"},
        {EditorString::FileNotOpened, "Cannot open file %s"},
        {EditorString::CommandLineNoDisplay,
         "vomr --build PROJECT OUTPUT writes a screen saver without a display"},
        {EditorString::SaverNameTip, "Your screen saver name"},
        {EditorString::AuthorTip, "Author of this screen saver"},
        {EditorString::DescriptionTip, "Descriptions to be shown in installation file"},
        {EditorString::ShowCursorTip, "Should you hide/show the mouse cursor in the screen saver"},
        {EditorString::ExitConditionTip, "Set condition to exit screen saver"},
        {EditorString::FooterTextTip,
         "Footer text, static and centered at the bottom of the screen.\nYou can add date and "
         "time symbols, also."},
        {EditorString::HorizontalPlaceTip, "Choose text position along the horizontal axis"},
        {EditorString::VerticalPlaceTip, "Choose text position along the vertical axis"},
        {EditorString::SynchronizeTextTip,
         "Synchronize text with images, movies and animations for more glamorous effects"},
        {EditorString::DateTimeExamplesTip,
         "Predefined date and time symbols.\nSee help file for details."},
        {EditorString::AddTextButton, "&Add"},
        {EditorString::EditCurrentButton, "&Edit current"},
        {EditorString::AcceptEditButton, "&Accept"},
        {EditorString::CancelEditButton, "&Cancel edit"},
        {EditorString::AddTextTip, "Add text into text list"},
        {EditorString::RemoveTextTip, "Remove selection from text list"},
        {EditorString::ClearTextListTip, "Clear the text list"},
        {EditorString::EditTextTip, "Edit selected text"},
        {EditorString::MoveTextUpTip, "Move up current item - changes order of text in the list"},
        {EditorString::MoveTextDownTip,
         "Move down current item - changes order of text in the list"},
        {EditorString::ChooseTextFontTip, "Select the font style for current text"},
        {EditorString::TextEffectTip,
         "Select text effect.\nFor each effect you can set additional options below. "},
        {EditorString::TextDirectionTip, "Direction of text movements"},
        {EditorString::MarqueePositionListTip, "Set Marquee position on the screen"},
        {EditorString::MarqueePositionTip, "Marquee position"},
        {EditorString::EffectDurationTip,
         "Duration of text effects in seconds.\nTo disable set it to zero."},
        {EditorString::MessageTextTip,
         "Enter your text here and click the Add to List button below.\n"},
        {EditorString::ShuffleTextTip, "Show text in random order"},
        {EditorString::ChooseTextColorTip, "Choose text color"},
        {EditorString::AddFlashTip, "Add files into list"},
        {EditorString::RemoveFlashTip, "Remove selected from list"},
        {EditorString::PlayFlashTip, "Play selected animation file"},
        {EditorString::FlashBackgroundTip, "Set background color of flash animations"},
        {EditorString::FlashScaleTip,
         "Choose Flash animation auto resizing :\nSelect if the animation should zoom or shrink "
         "to fit the screen."},
        {EditorString::ShuffleFlashTip, "Play Flash animations in random order"},
        {EditorString::FlashDelayTip, "Set delay between two flash animation files "},
        {EditorString::FlashTransitionTip,
         "Set duration of transition effects.\nTo disable set to value to zero."},
        {EditorString::FlashLastFrameTip,
         "This is use to stop flash animations with endless(repeating) last frame.\nTo disable "
         "set to zero."},
        {EditorString::AddFlashFilesTitle, "Add Flash animations"},
        {EditorString::FlashStageLine, "Stage %1 x %2"},
        {EditorString::FlashRateLine, "%1 frames at %2 fps"},
        {EditorString::FlashFrameLine, "Frame %1 of %2"},
        {EditorString::FlashNotDrawn,
         "There is no Flash Player on this system, so Flash animations are not drawn.\nThey are "
         "kept in the show and given their time: the preview shows each animation's stage "
         "size, frames and frame rate, and Play runs its frames."},
        {EditorString::UnopenableFlashQuestion,
         "The list holds %d more files that cannot be opened:\n\n%s\nRemove them from the "
         "list too?"},
        {EditorString::TooManyCharacters, "Please enter no more than %1 characters."},
        {EditorString::NotAnInteger, "Please enter an integer."},
    };
    // The returned reference stays valid to the end of the program, because nothing inserts into
    // or erases from the map after construction.
    return table;
}

}  // namespace

// Returns a reference into the table, or to a static empty string when the id has no entry. A
// caller therefore cannot tell a missing id from an empty text, and either reference lives as long
// as the program.
const std::string& LoadEditorString(EditorString id) {
    static const std::string empty;
    const auto& table = Table();
    // find leaves the map as it is; operator[] would insert an empty entry into the const table,
    // which is not allowed.
    auto it = table.find(id);
    return it == table.end() ? empty : it->second;
}

// Fills the first placeholder only. It looks for "%1", "%s" and "%d", takes whichever comes first
// in the text and replaces those two characters with `arg` as given, with no numeric formatting.
// "Adding file %d of %d..." with arg "3" becomes "Adding file 3 of %d...". "%1 is %2 bytes long"
// keeps its "%2", because "%2" is never searched for. A text without any of the three comes back
// unchanged.
std::string FormatEditorString(EditorString id, const std::string& arg) {
    // Works on a copy, so the shared table text is never altered by a replacement.
    std::string text = LoadEditorString(id);
    size_t at = std::string::npos;
    // npos is the largest size_t, so min keeps the smallest position found and stays npos only
    // when none of the three occurs. A "%%" in a text is not treated specially: its second '%'
    // followed by 's' would match "%s".
    for (const char* placeholder : {"%1", "%s", "%d"}) {
        at = std::min(at, text.find(placeholder));
    }
    // `arg` goes in after the search, so a placeholder inside `arg` itself is never replaced. An
    // empty `arg` simply deletes the placeholder.
    if (at != std::string::npos)
        text.replace(at, 2, arg);
    return text;
}

// Returns field `index`, counted from 0, of a text whose fields are separated by '\n'. For
// ProjectDocumentType, index 3 skips three newlines and gives "VOMR Project (*.lvx)", and index 4
// gives ".lvx". An index of 0 or less gives the first field. An index past the last field gives an
// empty string, as does an id with no text.
std::string EditorStringField(EditorString id, int index) {
    const std::string& text = LoadEditorString(id);
    size_t start = 0;
    for (int i = 0; i < index; ++i) {
        // Each round moves `start` just past the next newline. Running out of newlines before
        // `index` rounds are done means the field does not exist.
        start = text.find('\n', start);
        if (start == std::string::npos)
            return {};
        ++start;
    }
    // For the last field, find gives npos and npos - start is so large that substr takes the rest
    // of the text. Only '\n' splits fields, so a '\r' standing before it stays at the end of its
    // field, and two newlines in a row make an empty field.
    return text.substr(start, text.find('\n', start) - start);
}

}  // namespace glowmere
