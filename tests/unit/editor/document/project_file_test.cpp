// The project file: the bytes of the current format, field by field; the older
// formats with every version rule and fix-up; refused and damaged files, which
// leave the open project as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <string>
#include <vector>

#include "editor/document/kwel_doc.h"
#include "tests/doubles/dialogs/scripted_dialog_service.h"
#include "tests/support/temp_dir.h"
#include "tests/unit/editor/document/document_fixtures.h"

namespace glowmere {
namespace {

using testing::ProjectBytes;
using testing::ReadFileBytes;
using testing::S;
using testing::SettingsDifferences;
using testing::TempDir;

// The settings in the order of the current format's fields 16 and 18 to 21.
const std::vector<int32_t S::*> kCurrentOrder = {
    &S::Reserved0,
    &S::ShowCursor,
    &S::ExitCondition,
    // 18
    &S::FooterColor,
    &S::FooterStyle,
    &S::FooterCharset,
    &S::FooterHeight,
    &S::PictureShuffle,
    &S::PictureTransitions,
    &S::PictureRandomPosition,
    &S::PictureBgRandomStartColor,
    &S::PictureBgUseImage,
    &S::PictureDelay,
    &S::PictureResize,
    &S::PictureTransitionTime,
    &S::PictureBgStartColor,
    &S::PictureBgEndColor,
    &S::PictureBgRandomEndColor,
    &S::PictureBgRandomAngle,
    &S::PictureBgAngle,
    &S::PictureBgGradient,
    &S::MovieShuffle,
    &S::MovieTransitions,
    &S::MovieRandomPosition,
    &S::MovieBgRandomStartColor,
    // 19
    &S::MovieBgUseImage,
    &S::MovieMuteMusic,
    &S::MoviesOff,
    &S::MovieBgSameAsPicture,
    &S::MovieDelay,
    &S::MovieResize,
    &S::MovieTransitionTime,
    &S::MovieBgStartColor,
    &S::MovieBgPictureImage,
    &S::MovieBgEndColor,
    &S::MovieBgRandomEndColor,
    &S::MovieBgRandomAngle,
    &S::MovieBgAngle,
    &S::MovieBgGradient,
    // 20
    &S::FlashShuffle,
    &S::FlashTransitions,
    &S::FlashBgRandomStartColor,
    &S::FlashMuteMusic,
    &S::FlashOff,
    &S::FlashDelay,
    &S::FlashScale,
    &S::FlashTransitionTime,
    &S::FlashBgStartColor,
    &S::FlashBgEndColor,
    &S::FlashBgRandomEndColor,
    &S::FlashBgRandomAngle,
    &S::FlashBgAngle,
    &S::FlashBgGradient,
    &S::FlashLastFrameTime,
    // 21
    &S::MusicShuffle,
    &S::MusicOff,
    &S::Reserved4,
    &S::MusicPause,
    &S::TextShuffle,
    &S::TextsOn,
    &S::TextFollowsItem,
};

// Builds a text message whose fields are all fixed except its text. A document saved with it can
// then be compared byte for byte with what the byte builder writes, and a message read back can be
// recognised by its Kind of 3.
std::unique_ptr<CTxtEffect> Message(const std::string& text) {
    // The same values ProjectBytes::Message spells out.
    auto e = CTxtEffect::CreateObject();
    e->Kind = 3;
    e->Flags = 0x2201;
    e->X = -4;
    e->Y = 8;
    e->Duration = 7000;
    e->SetFaceName("Verdana");
    e->Color = 0x00FF00;
    e->Height = -40;
    e->Style = 2;
    e->Charset = 0;
    e->SetText(text);
    e->Color2 = 0xFF0000;
    return e;
}

// Fields 15 to 22 of the current format: the reserved text "0", the three settings
// of field 16 zero, no footer, the other 58 settings all `value`, no folders.
void AddSettingsAndFolders(ProjectBytes& b, int32_t value) {
    // The reserved text is written as "0", the same value an empty document saves and reads back
    // as ReservedText.
    b.Str("0");
    for (int i = 0; i < 3; ++i)
        b.I32(0);
    // The footer text and the footer face sit between field 16 and field 18, so both are written
    // empty here.
    b.Str("").Str("");
    // 58 is the length of kCurrentOrder without its first three entries: fields 18 to 21 hold 22 +
    // 14 + 15 + 7 settings.
    for (int i = 0; i < 58; ++i)
        b.I32(value);
    // These are the six folder strings, in the order FolderImage, FolderMusic, FolderMovies,
    // FolderFlash, FolderPictures, FolderSpare.
    for (int i = 0; i < 6; ++i)
        b.Str("");
}

// Each test gets a fresh temporary folder and a fresh scripted dialog service, so files and
// recorded boxes never carry over from one test to the next.
class ProjectFileTest : public ::testing::Test {
  protected:
    // An empty file at `relative` below the temporary folder; its full path.
    std::string Touch(const std::string& relative) {
        const std::string path = dir.File(relative);
        // The relative path may name sub-folders, such as "pics/a.jpg", so these are created
        // before the file is written.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        // The file only has to exist. Tests that touch every media file expect the dialog service
        // to have been asked nothing.
        testing::WriteFileBytes(path, "");
        return path;
    }
    std::string Write(const std::string& name, const std::string& bytes) {
        return dir.Write(name, bytes);
    }
    // A document that already holds a project of its own.
    void MakeOpenProject(CKwelDoc& doc) {
        // Each field gets a value no load would give, so ExpectOpenProjectKept can catch any field
        // that a failed load overwrote.
        doc.PathName = "/keep/me.lvx";
        doc.Strings[SaverName] = "keep";
        doc.Settings.PictureDelay = 42;
        doc.PictureFiles = {"/keep/a.jpg"};
        doc.TextEffects.push_back(Message("keep"));
        doc.Modified = 1;
    }
    void ExpectOpenProjectKept(const CKwelDoc& doc) {
        EXPECT_EQ(doc.PathName, "/keep/me.lvx");
        EXPECT_EQ(doc.Strings[SaverName], "keep");
        EXPECT_EQ(doc.Settings.PictureDelay, 42);
        EXPECT_EQ(doc.PictureFiles, std::vector<std::string>{"/keep/a.jpg"});
        ASSERT_EQ(doc.TextEffects.size(), 1u);
        EXPECT_EQ(doc.TextEffects[0]->GetText(), "keep");
        // This expects exactly the Modified value set by MakeOpenProject. A test that clears
        // Modified must restore it before calling this check.
        EXPECT_EQ(doc.Modified, 1);
    }

    TempDir dir;
    ScriptedDialogService dialogs;
};

TEST_F(ProjectFileTest, EmptyProjectWritesTheBytesOfTheTableAndReadsBackEqual) {
    CKwelDoc doc(dialogs);
    // The file goes into the temporary folder, and the document's ProjectFolder is later expected
    // to be that folder.
    doc.PathName = dir.File("empty.lvx");
    doc.Modified = 1;
    ASSERT_EQ(doc.SaveProject(), CKwelDoc::kSaved);

    ProjectBytes want;
    want.CurrentHeader();
    want.U16(0).U16(0).U16(0).U16(0);  // pictures, sounds, movies, Flash
    want.U16(0);                       // text messages
    // These are the nine strings of field 12. The fourth is written as "Never  edit this file!",
    // with two spaces, even though the document's own string is empty.
    for (const char* s : {"", "", "", "Never  edit this file!", "", "", "", "", ""})
        want.Str(s);
    // Two empty background image paths come first, then the default reserved text "0".
    want.Str("").Str("").Str("0");
    // The three settings of field 16 (Reserved0, ShowCursor, ExitCondition) are zero by default.
    want.I32(0).I32(0).I32(0);
    // An empty footer text, then the default footer face "Arial".
    want.Str("").Str("Arial");
    // These are field 18's 22 defaults in kCurrentOrder order. For example, FooterColor is
    // 0xFFFFFF, FooterCharset is 255, FooterHeight is -29, and PictureDelay and
    // PictureTransitionTime are both 5.
    for (int32_t v :
         {0xFFFFFF, 0, 255, -29, 1, 1, 1, 0, 0, 5, 0, 5, 0, 0xAAAAAA, 0, 0, 45, 0, 1, 1, 1, 0})
        want.I32(v);
    // Field 19 holds the 14 movie settings, from MovieBgUseImage to MovieBgGradient.
    for (int32_t v : {0, 0, 0, 1, 5, 0, 5, 0, 0, 0xAAAAAA, 0, 0, 45, 0})
        want.I32(v);
    // Field 20 holds the 15 Flash settings. The last value, 3, is FlashLastFrameTime.
    for (int32_t v : {1, 1, 0, 0, 0, 5, 1, 5, 0, 0xAAAAAA, 0, 0, 45, 0, 3})
        want.I32(v);
    // Field 21 holds the 7 music and text settings. The 4 is MusicPause.
    for (int32_t v : {1, 0, 0, 4, 1, 1, 0})
        want.I32(v);
    for (int i = 0; i < 6; ++i)
        want.Str("");
    EXPECT_EQ(ReadFileBytes(doc.PathName), want.str());

    CKwelDoc back(dialogs);
    // OpenProjectFile returns 1 on success and 0 on failure, as the tests for refused files show.
    ASSERT_EQ(back.OpenProjectFile(doc.PathName), 1);
    // SettingsDifferences gives an empty string when every setting matches, and otherwise names
    // the ones that differ.
    EXPECT_EQ(SettingsDifferences(back.Settings, doc.Settings), "");
    EXPECT_EQ(back.Strings.s, doc.Strings.s);
    EXPECT_EQ(back.ReservedText, "0");
    EXPECT_TRUE(back.PictureFiles.empty() && back.TextEffects.empty());
    // ProjectFolder is the folder that holds the opened file. Stored relative media paths are
    // resolved against it.
    EXPECT_EQ(back.ProjectFolder, dir.path());
    EXPECT_TRUE(dialogs.Asked().empty());
}

TEST_F(ProjectFileTest, EveryFieldIsWrittenInItsPlace) {
    // A second temporary folder holds a picture outside the project folder, to show how a path
    // that leaves the folder is stored.
    const TempDir other;
    const std::string elsewhere = other.Write("b.jpg", "");
    // The expected stored path is "../" + this name + "/b.jpg". That assumes both temporary
    // folders sit in the same parent folder.
    const std::string otherName = std::filesystem::path(other.path()).filename().string();

    CKwelDoc doc(dialogs);
    doc.PathName = dir.File("full.lvx");
    // The media paths are given in full, but the file should store them relative to the project
    // folder, for example "pics/a.jpg".
    doc.PictureFiles = {Touch("pics/a.jpg"), Touch("a.jpg"), elsewhere};
    doc.SoundFiles = {Touch("music/s.mid")};
    doc.MovieFiles = {Touch("m.avi")};
    doc.FlashFiles = {Touch("f.swf")};
    doc.TextEffects.push_back(Message("first"));
    doc.TextEffects.push_back(Message("second\\nline"));
    // 300 characters is more than a one-byte length can hold, so the string needs the long length
    // prefix checked below.
    const std::string longName(300, 'n');
    const char* names[] = {"",      "r1", "author",       "", "description", "/x/extra.jpg",
                           "spare", "r9", "/out/show.scr"};
    // names fills string indices 0 to 4 and 7 to 10, skipping 5 and 6 (i + 2 for i >= 5). names[3]
    // is empty, yet the file still gets the fixed warning text.
    for (int i = 0; i < 9; ++i)
        doc.Strings[i < 5 ? i : i + 2] = names[i];
    doc.Strings[SaverName] = longName;
    doc.Strings[FooterText] = "Time $$TIME";
    doc.Strings[FooterFace] = "Courier";
    doc.Strings[PictureBgImagePath] = Touch("bg/p.jpg");
    doc.Strings[MovieBgImagePath] = "";
    doc.ReservedText = "reserved";
    // Every setting gets 1000 plus its position in kCurrentOrder, for example ShowCursor 1001 and
    // FooterColor 1003. A field written in the wrong place therefore shows up as a wrong number.
    for (size_t i = 0; i < kCurrentOrder.size(); ++i)
        doc.Settings.*kCurrentOrder[i] = static_cast<int32_t>(1000 + i);
    doc.FolderImage = "/f/image";
    doc.FolderMusic = "/f/music";
    doc.FolderMovies = "/f/movies";
    doc.FolderFlash = "/f/flash";
    doc.FolderPictures = "/f/pictures";
    doc.FolderSpare = "/f/spare";
    doc.Modified = 1;
    ASSERT_EQ(doc.SaveProject(), CKwelDoc::kSaved);

    ProjectBytes want;
    want.CurrentHeader();
    // The picture from the other temporary folder is stored relative to the project folder,
    // climbing out of it with "../".
    want.List({"pics/a.jpg", "a.jpg", "../" + otherName + "/b.jpg"});
    want.List({"music/s.mid"}).List({"m.avi"}).List({"f.swf"});
    // The flag is true only for the first message, because only the first object in the list is
    // preceded by the class record and later ones carry a class tag.
    want.U16(2).Message("first", true).Message("second\\nline", false);
    // The fourth string comes out as the fixed warning text, not the empty names[3].
    want.Str(longName).Str("r1").Str("author").Str("Never  edit this file!").Str("description");
    want.Str("/x/extra.jpg").Str("spare").Str("r9").Str("/out/show.scr");
    // The picture background is stored relative, as "bg/p.jpg". The empty movie background and
    // then the reserved text follow it.
    want.Str("bg/p.jpg").Str("").Str("reserved");
    // Field 16 holds the first three kCurrentOrder values, 1000 to 1002. The two footer strings
    // follow before the rest.
    for (size_t i = 0; i < 3; ++i)
        want.I32(static_cast<int32_t>(1000 + i));
    want.Str("Time $$TIME").Str("Courier");
    // Everything from FooterColor onwards continues at 1003.
    for (size_t i = 3; i < kCurrentOrder.size(); ++i)
        want.I32(static_cast<int32_t>(1000 + i));
    for (const char* f :
         {"/f/image", "/f/music", "/f/movies", "/f/flash", "/f/pictures", "/f/spare"})
        want.Str(f);
    const std::string file = ReadFileBytes(doc.PathName);
    EXPECT_EQ(file, want.str());
    // The 300-character name has the three-byte length prefix.
    const size_t at = file.find(longName);
    ASSERT_NE(at, std::string::npos);
    // 0xFF marks a two-byte length that follows, and 0x2C, 0x01 is 300 in little-endian order.
    EXPECT_EQ(file.substr(at - 3, 3), "\xFF\x2C\x01");

    CKwelDoc back(dialogs);
    ASSERT_EQ(back.OpenProjectFile(doc.PathName), 1);
    EXPECT_EQ(SettingsDifferences(back.Settings, doc.Settings), "");
    EXPECT_EQ(back.Strings.s, doc.Strings.s);
    // Paths stored as relative are read back in full again, so they equal the full paths the
    // document started with.
    EXPECT_EQ(back.PictureFiles, doc.PictureFiles);
    EXPECT_EQ(back.SoundFiles, doc.SoundFiles);
    EXPECT_EQ(back.MovieFiles, doc.MovieFiles);
    EXPECT_EQ(back.FlashFiles, doc.FlashFiles);
    EXPECT_EQ(back.ReservedText, "reserved");
    EXPECT_EQ(back.FolderSpare, "/f/spare");
    ASSERT_EQ(back.TextEffects.size(), 2u);
    // The backslash and the n stay as two characters through a save and a load. Nothing turns them
    // into a line break.
    EXPECT_EQ(back.TextEffects[1]->GetText(), "second\\nline");
    EXPECT_EQ(back.TextEffects[1]->Kind, 3);
    EXPECT_TRUE(dialogs.Asked().empty());
}

// A project of an older format, written as that format's editor laid it out, with
// every stored value distinct; `want` is what a load must give.
struct OldProject {
    using Forced = std::vector<std::pair<int32_t S::*, int32_t>>;
    // Built for one format version. The entries in f replace the distinct values for the settings
    // they name.
    explicit OldProject(int v, Forced f = {}) : version(v), forced(std::move(f)) {}

    int version;
    // Values to store instead of distinct ones.
    Forced forced;
    ProjectBytes bytes;
    SaverSettings want;
    // Each stored setting that is not forced takes the next number from 100 upwards. Every stored
    // value is different, so a setting read from the wrong place cannot match by chance.
    int32_t next = 100;

    // The value goes both into the bytes and into want. A forced value does not use up a number
    // from next.
    void Int(int32_t S::*field) {
        auto it = std::find_if(forced.begin(), forced.end(),
                               [field](const auto& f) { return f.first == field; });
        const int32_t v = it != forced.end() ? it->second : next++;
        bytes.I32(v);
        want.*field = v;
    }
    void Ints(std::initializer_list<int32_t S::*> fields) {
        for (auto f : fields)
            Int(f);
    }
};

// Lays out an old project field by field, adding each group of fields only from the version that
// has it. Each version's expected settings are collected into p.want at the same time.
std::string OldProjectBytes(OldProject& p) {
    const int v = p.version;
    ProjectBytes& b = p.bytes;
    // The old magic is "JQF" followed by the version number as text, for example "JQF18", with no
    // padding.
    b.Raw("JQF" + std::to_string(v));
    // The picture path uses a Windows backslash, yet a load is expected to give dir/pics/a.jpg.
    b.List({"pics\\a.jpg"}).List({"s.mid"}).List({"m.avi"});
    // Flash files exist only from version 40 on. Older files have no list for them, so FlashFiles
    // loads empty.
    if (v >= 40)
        b.List({"f.swf"});
    b.U16(1).Message("old text", true);
    for (const char* s : {"Old show", "", "Ann", "", "About it", "", "", "", "C:\\out\\old.scr"})
        b.Str(s);
    // The two background image paths exist from version 19 on.
    if (v >= 19)
        b.Str("pics\\bg.jpg").Str("");
    b.Str("r");
    // Up to version 18, fewer settings were stored, in an order of their own, followed by only
    // four folders. Nothing from the later layout follows.
    if (v <= 18) {
        p.Ints({&S::PictureBgStartColor, &S::PictureBgRandomStartColor, &S::Reserved0,
                &S::PictureShuffle, &S::PictureResize, &S::PictureTransitions,
                &S::PictureTransitionTime, &S::PictureRandomPosition, &S::PictureDelay,
                &S::MusicShuffle, &S::MusicOff, &S::Reserved4, &S::MusicPause, &S::MovieShuffle,
                &S::MoviesOff, &S::MovieRandomPosition, &S::MovieResize});
        // Version 17 added MovieMuteMusic between the movie settings and the text settings.
        if (v >= 17)
            p.Int(&S::MovieMuteMusic);
        p.Ints({&S::TextShuffle, &S::TextsOn});
        for (const char* s : {"/f/image", "/f/music", "/f/movies", "/f/pictures"})
            b.Str(s);
        return b.str();
    }
    // From version 19 on, the picture settings come first, in a new order.
    p.Ints({&S::Reserved0, &S::PictureShuffle, &S::PictureTransitions, &S::PictureRandomPosition,
            &S::PictureBgRandomStartColor, &S::PictureBgUseImage, &S::PictureDelay,
            &S::PictureResize, &S::PictureTransitionTime, &S::PictureBgStartColor});
    // The gradient end colours and angles exist from version 21 on, first for pictures and then
    // for movies.
    if (v >= 21)
        p.Ints({&S::PictureBgEndColor, &S::PictureBgRandomEndColor, &S::PictureBgRandomAngle,
                &S::PictureBgAngle, &S::PictureBgGradient});
    p.Ints({&S::MovieShuffle, &S::MovieTransitions, &S::MovieRandomPosition,
            &S::MovieBgRandomStartColor, &S::MovieBgUseImage, &S::MovieMuteMusic, &S::MoviesOff,
            &S::MovieBgSameAsPicture, &S::MovieDelay, &S::MovieResize, &S::MovieTransitionTime,
            &S::MovieBgStartColor});
    // MovieBgPictureImage exists from version 20 on.
    if (v >= 20)
        p.Int(&S::MovieBgPictureImage);
    if (v >= 21)
        p.Ints({&S::MovieBgEndColor, &S::MovieBgRandomEndColor, &S::MovieBgRandomAngle,
                &S::MovieBgAngle, &S::MovieBgGradient});
    // The Flash settings exist from version 40 on, in the same order as field 20 of the current
    // format.
    if (v >= 40)
        p.Ints({&S::FlashShuffle, &S::FlashTransitions, &S::FlashBgRandomStartColor,
                &S::FlashMuteMusic, &S::FlashOff, &S::FlashDelay, &S::FlashScale,
                &S::FlashTransitionTime, &S::FlashBgStartColor, &S::FlashBgEndColor,
                &S::FlashBgRandomEndColor, &S::FlashBgRandomAngle, &S::FlashBgAngle,
                &S::FlashBgGradient, &S::FlashLastFrameTime});
    p.Ints({&S::MusicShuffle, &S::MusicOff, &S::Reserved4, &S::MusicPause, &S::TextShuffle,
            &S::TextsOn});
    // TextFollowsItem exists from version 22 on.
    if (v >= 22)
        p.Int(&S::TextFollowsItem);
    // The Flash folder is stored from version 40 on and the spare folder from version 22 on, with
    // the pictures folder between them.
    b.Str("/f/image").Str("/f/music").Str("/f/movies");
    if (v >= 40)
        b.Str("/f/flash");
    b.Str("/f/pictures");
    if (v >= 22)
        b.Str("/f/spare");
    return b.str();
}

TEST_F(ProjectFileTest, OldFormatsLoadWithTheirValuesAndTheDefaultsOfWhatTheyLack) {
    // Every media path the old projects name is created, so loading finds them all and the dialog
    // service is asked nothing.
    for (const char* media : {"pics/a.jpg", "s.mid", "m.avi", "f.swf", "pics/bg.jpg"})
        Touch(media);
    // Each version changes the layout or the fix-ups in some way: 17 adds a movie setting, 18
    // stores resizing as a flag, and 19, 20, 21, 22 and 40 each add fields.
    for (int version : {15, 17, 18, 19, 20, 21, 22, 40}) {
        SCOPED_TRACE(version);
        OldProject p(version);
        if (version == 18) {
            // Version 18 stored the resizing as a flag.
            p.forced = {{&S::PictureResize, 1}, {&S::MovieResize, 0}};
        }
        const std::string path =
            Write("old" + std::to_string(version) + ".lvx", OldProjectBytes(p));
        // want is changed only after the bytes are built, because Int wrote the stored flag 1 into
        // it. The load is expected to turn that flag into 2, while MovieResize 0 stays 0.
        if (version == 18)
            p.want.PictureResize = 2;

        CKwelDoc doc(dialogs);
        // What the main window hands the document before it opens a project.
        doc.FolderFlash = "/before/flash";
        doc.FolderSpare = "/before/spare";
        ASSERT_EQ(doc.OpenProjectFile(path), 1);
        EXPECT_EQ(SettingsDifferences(doc.Settings, p.want), "");
        EXPECT_EQ(doc.PictureFiles, std::vector<std::string>{dir.File("pics/a.jpg")});
        EXPECT_EQ(doc.SoundFiles, std::vector<std::string>{dir.File("s.mid")});
        EXPECT_EQ(doc.MovieFiles, std::vector<std::string>{dir.File("m.avi")});
        EXPECT_EQ(doc.FlashFiles, version >= 40 ? std::vector<std::string>{dir.File("f.swf")}
                                                : std::vector<std::string>{});
        ASSERT_EQ(doc.TextEffects.size(), 1u);
        EXPECT_EQ(doc.TextEffects[0]->GetText(), "old text");
        EXPECT_EQ(doc.Strings[SaverName], "Old show");
        EXPECT_EQ(doc.Strings[Author], "Ann");
        EXPECT_EQ(doc.Strings[OutputPath], "C:\\out\\old.scr");
        EXPECT_EQ(doc.Strings[FooterFace], "Arial");
        EXPECT_EQ(doc.Strings[PictureBgImagePath], version >= 19 ? dir.File("pics/bg.jpg") : "");
        EXPECT_EQ(doc.Strings[MovieBgImagePath], "");
        EXPECT_EQ(doc.ReservedText, "r");
        EXPECT_EQ(doc.FolderImage, "/f/image");
        EXPECT_EQ(doc.FolderPictures, "/f/pictures");
        // Below version 40, FolderFlash keeps the value the document had before the load.
        EXPECT_EQ(doc.FolderFlash, version >= 40 ? "/f/flash" : "/before/flash");
        // Versions 19 to 21 fill the spare folder from the stored image folder. Versions up to 18
        // leave it as it was.
        EXPECT_EQ(doc.FolderSpare, version >= 22   ? "/f/spare"
                                   : version >= 19 ? "/f/image"
                                                   : "/before/spare");
        // A successful load leaves the document unmodified and complete.
        EXPECT_EQ(doc.Modified, 0);
        EXPECT_EQ(doc.LoadIncomplete, 0);
        EXPECT_TRUE(dialogs.Asked().empty());

        // Saved again, an old project is a current one.
        doc.Modified = 1;
        ASSERT_EQ(doc.SaveProject(), CKwelDoc::kSaved);
        // Whatever version was read, the save writes the current 10-byte magic: "ZERP210" followed
        // by three NUL bytes.
        EXPECT_EQ(ReadFileBytes(path).substr(0, 10), std::string("ZERP210\0\0\0", 10));
    }
}

// The version 210 means the current format written by SaveProject. The other versions are built
// byte by byte with OldProject.
TEST_F(ProjectFileTest, TransitionTimesAreFixedUpOnLoad) {
    // Below 0 is the default of 5; exactly 0 turns the transitions off. Versions up
    // to 18 stored no movie transition time.
    struct Case {
        int version;
        int32_t pictureTime, wantPictureTime, wantPictureTransitions;
        int32_t movieTime, wantMovieTime, wantMovieTransitions;
    };
    // In the first row, picture time -3 becomes 5 and its transitions stay 77, while movie time 0
    // turns the movie transitions off. In the last row, version 18 stores neither movie value, so
    // the forced movie entries are never written and the defaults of 5 and 1 appear.
    const Case cases[] = {
        {210, -3, 5, 77, 0, 0, 0},
        {210, 0, 0, 0, -1, 5, 77},
        {19, -2, 5, 77, 0, 0, 0},
        {18, 0, 0, 0, 0, 5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        std::string path;
        if (c.version == 210) {
            CKwelDoc doc(dialogs);
            doc.PathName = dir.File("times.lvx");
            doc.Settings.PictureTransitionTime = c.pictureTime;
            doc.Settings.PictureTransitions = 77;
            doc.Settings.MovieTransitionTime = c.movieTime;
            doc.Settings.MovieTransitions = 77;
            doc.Modified = 1;
            ASSERT_EQ(doc.SaveProject(), CKwelDoc::kSaved);
            path = doc.PathName;
        } else {
            // The old layouts name these media files and the version 19 background, so they are
            // created before the load.
            for (const char* media : {"pics/a.jpg", "s.mid", "m.avi", "pics/bg.jpg"})
                Touch(media);
            OldProject p(c.version, {{&S::PictureTransitionTime, c.pictureTime},
                                     {&S::PictureTransitions, 77},
                                     {&S::MovieTransitionTime, c.movieTime},
                                     {&S::MovieTransitions, 77}});
            path = Write("times.lvx", OldProjectBytes(p));
        }
        CKwelDoc doc(dialogs);
        ASSERT_EQ(doc.OpenProjectFile(path), 1);
        EXPECT_EQ(doc.Settings.PictureTransitionTime, c.wantPictureTime);
        EXPECT_EQ(doc.Settings.PictureTransitions, c.wantPictureTransitions);
        EXPECT_EQ(doc.Settings.MovieTransitionTime, c.wantMovieTime);
        EXPECT_EQ(doc.Settings.MovieTransitions, c.wantMovieTransitions);
    }
}

TEST_F(ProjectFileTest, RefusedMagicsShowTwoBoxesAndKeepTheOpenProject) {
    struct Case {
        std::string bytes;
        EditorString first;
    };
    const std::string current = ProjectBytes().CurrentHeader().str();
    // "JQF41" is refused as not a project, even though versions 15 to 40 load. "ZERP209" is also
    // refused as not a project, while "ZERP211" is refused as newer.
    const Case cases[] = {
        {"JQF41" + current.substr(10), EditorString::NotAProject},
        {std::string("ZERP209\0\0\0", 10) + current.substr(10), EditorString::NotAProject},
        {std::string("ZERP211\0\0\0", 10) + current.substr(10), EditorString::NewerProject},
        {"JQF", EditorString::NotAProject},
        {"", EditorString::NotAProject},
        {"PK\x03\x04 some archive", EditorString::NotAProject},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.substr(0, 7));
        ScriptedDialogService boxes;
        CKwelDoc doc(boxes);
        MakeOpenProject(doc);
        // The first of the three boxes asks about the open project's unsaved changes. The second
        // gives the specific refusal, and the third is the generic unknown-error box.
        boxes.Answer(BoxAnswer::No);  // discard the open project's changes
        EXPECT_EQ(doc.OpenProjectFile(Write("refused.lvx", c.bytes)), 0);
        const auto shown = boxes.Boxes();
        ASSERT_EQ(shown.size(), 3u);
        EXPECT_EQ(shown[1].text, LoadEditorString(c.first));
        EXPECT_EQ(shown[1].caption, "Error in project file.");
        EXPECT_EQ(shown[1].icon, BoxIcon::Error);
        EXPECT_EQ(shown[1].owner, BoxOwner::None);
        EXPECT_EQ(shown[2].text, "Cannot load this project\ndue to unknown error\n");
        EXPECT_EQ(shown[2].caption, "Unknown error loading");
        ExpectOpenProjectKept(doc);
        EXPECT_TRUE(boxes.Problems().empty());
    }
}

TEST_F(ProjectFileTest, DamagedFilesFailAndKeepTheOpenProject) {
    CKwelDoc source(dialogs);
    source.PathName = dir.File("source.lvx");
    source.PictureFiles = {Touch("a.jpg")};
    source.TextEffects.push_back(Message("one"));
    source.TextEffects.push_back(Message("two"));
    source.Strings[FooterText] = "footer";
    source.Modified = 1;
    ASSERT_EQ(source.SaveProject(), CKwelDoc::kSaved);
    const std::string whole = ReadFileBytes(source.PathName);

    // One byte too many, through the file; then the file cut at every length.
    std::vector<std::string> damaged = {whole + "x"};
    // Every prefix of the file is tried, from zero bytes up to one byte short of the whole.
    for (size_t n = 0; n < whole.size(); ++n)
        damaged.push_back(whole.substr(0, n));
    for (const std::string& bytes : damaged) {
        SCOPED_TRACE(bytes.size());
        ScriptedDialogService boxes;
        CKwelDoc doc(boxes);
        MakeOpenProject(doc);
        // Cleared so the load starts from an unmodified document. It is set back to 1 below only
        // because ExpectOpenProjectKept expects MakeOpenProject's value.
        doc.Modified = 0;
        // The file with one byte too many goes through OpenProjectFile. The cut copies are handed
        // to LoadProjectBytes directly, under the source file's path.
        if (bytes.size() > whole.size()) {
            EXPECT_EQ(doc.OpenProjectFile(Write("damaged.lvx", bytes)), 0);
        } else {
            EXPECT_EQ(doc.LoadProjectBytes({bytes.begin(), bytes.end()}, source.PathName), 0);
        }
        ASSERT_FALSE(boxes.Boxes().empty());
        // Whatever the cut, the last box shown is the generic loading error.
        EXPECT_EQ(boxes.Boxes().back().caption, "Unknown error loading");
        doc.Modified = 1;
        ExpectOpenProjectKept(doc);
    }
}

TEST_F(ProjectFileTest, TheHeaderTextIsSkippedByItsOwnLength) {
    // Another editor's header text, with a block size that does not match it.
    ProjectBytes b;
    // Header numbers and 64 zero bytes surround the text "Other". If the reader skipped by any
    // count other than the text's own length, the lists and strings below would be read out of
    // place, and SaverName would not be "named".
    b.Raw(std::string("ZERP210\0\0\0", 10)).U32(1).U32(5).Raw("Other").Zeros(64).U32(0);
    // Five empty lists follow: the four media lists and the text messages.
    b.U16(0).U16(0).U16(0).U16(0).U16(0);
    for (int i = 0; i < 11; ++i)  // field 12's nine strings and the two image paths
        b.Str(i == 0 ? "named" : "");
    // All 58 later settings are stored as 7, so MusicPause reading 7 shows that the settings were
    // reached at the right offset.
    AddSettingsAndFolders(b, 7);
    CKwelDoc doc(dialogs);
    ASSERT_EQ(doc.OpenProjectFile(Write("other.lvx", b.str())), 1);
    EXPECT_EQ(doc.Strings[SaverName], "named");
    // The footer face is stored empty here, yet it loads as "Arial".
    EXPECT_EQ(doc.Strings[FooterFace], "Arial");
    EXPECT_EQ(doc.Settings.MusicPause, 7);
}

// A project of the current format whose four media lists and two background
// images all hold `stored`, exactly as written, and all else empty or zero.
std::vector<uint8_t> ProjectStoring(const std::string& stored) {
    ProjectBytes b;
    b.CurrentHeader();
    // Each of the four media lists holds the one stored entry.
    for (int list = 0; list < 4; ++list)
        b.List({stored});
    b.U16(0);  // no text messages
    for (int i = 0; i < 9; ++i)
        b.Str("");
    // The same stored bytes are used as both background image paths.
    b.Str(stored).Str(stored);
    AddSettingsAndFolders(b, 0);
    return b.bytes();
}

// Quotes are characters of a Linux file name: a stored path in quotes, or with
// quotes in it, names that file, and a project opened and saved again and again
// keeps naming it. (The project reader's fuzz target found the first two rows:
// quotes taken off at every load made each save differ from the one before.)
TEST_F(ProjectFileTest, QuotesInStoredPathsArePartOfTheNames) {
    const std::string path = dir.File("show.lvx");
    // Stored relative paths are expected in full as this folder followed by the stored bytes,
    // quotes included.
    const std::string folder = dir.path() + "/";
    const struct {
        const char* what;
        std::string stored;
    } cases[] = {
        {"a quoted name in quotes", "\"\"a b.jpg\"\""},
        {"nothing but quotes", "\"\"\"\""},
        {"a name in quotes", "\"tune.mid\""},
        {"a folder in quotes", "\"pics\"/a.jpg"},
        {"a quote at one end", "a.jpg\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CKwelDoc doc(dialogs);
        ASSERT_EQ(doc.LoadProjectBytes(ProjectStoring(c.stored), path), 1);
        const std::vector<std::string> full = {folder + c.stored};
        EXPECT_EQ(doc.PictureFiles, full);
        EXPECT_EQ(doc.SoundFiles, full);
        EXPECT_EQ(doc.MovieFiles, full);
        EXPECT_EQ(doc.FlashFiles, full);
        EXPECT_EQ(doc.Strings[PictureBgImagePath], full[0]);
        EXPECT_EQ(doc.Strings[MovieBgImagePath], full[0]);

        // Saved, opened and saved again: the same bytes each time.
        ProjectArchive first(path);
        doc.Serialize(first);
        CKwelDoc again(dialogs);
        ASSERT_EQ(again.LoadProjectBytes(first.Data(), path), 1);
        ProjectArchive second(path);
        again.Serialize(second);
        // If quotes were taken off at load, this second save would lose a pair of quotes and
        // differ from the first.
        EXPECT_EQ(second.Data(), first.Data());
        EXPECT_EQ(again.PictureFiles, full);
        EXPECT_EQ(again.Strings[MovieBgImagePath], full[0]);
    }
}

// A Linux file name may be any bytes but '/' and NUL. Stored bytes that name a file
// that is there, as they stand, are its name, and a save keeps them; other bytes
// that are not UTF-8 come from a project made on Windows and are read as its code
// page (Windows-1252, where 0xE9 is U+00E9, "\xC3\xA9" in UTF-8), as they always were.
TEST_F(ProjectFileTest, AStoredNameIsItsBytesWhenTheyNameAFileAndWindowsTextOtherwise) {
    const struct {
        const char* what;
        std::vector<std::string> files;  // below the project's folder
        std::string stored;
        std::string full;  // below the project's folder
    } cases[] = {
        {"a Linux name", {"caf\xE9.jpg"}, "caf\xE9.jpg", "caf\xE9.jpg"},
        {"a Linux folder", {"caf\xE9/a.jpg"}, "caf\xE9/a.jpg", "caf\xE9/a.jpg"},
        {"a name from Windows", {"caf\xC3\xA9.jpg"}, "caf\xE9.jpg", "caf\xC3\xA9.jpg"},
        {"a path from Windows",
         {"pics/caf\xC3\xA9.jpg"},
         "pics\\caf\xE9.jpg",
         "pics/caf\xC3\xA9.jpg"},
        {"both there", {"caf\xE9.jpg", "caf\xC3\xA9.jpg"}, "caf\xE9.jpg", "caf\xE9.jpg"},
    };
    // Each case gets its own folder, so files created for one case cannot decide how another
    // case's stored bytes are read.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = "case" + std::to_string(n++) + "/";
        // Only the files listed for the case exist. Whether the stored bytes name one of them
        // decides between reading the bytes as they stand and reading them as Windows-1252.
        for (const std::string& file : c.files)
            Touch(folder + file);
        const std::string path = dir.File(folder + "show.lvx");
        const std::string full = dir.File(folder + c.full);
        CKwelDoc doc(dialogs);
        ASSERT_EQ(doc.LoadProjectBytes(ProjectStoring(c.stored), path), 1);
        EXPECT_EQ(doc.PictureFiles, std::vector<std::string>{full});
        EXPECT_EQ(doc.FlashFiles, std::vector<std::string>{full});
        EXPECT_EQ(doc.Strings[PictureBgImagePath], full);
        EXPECT_EQ(doc.Strings[MovieBgImagePath], full);

        // Saved and opened again, by the project file on the disk: the same files,
        // also where the document holds them by their full path.
        doc.Strings[ExtraImagePath] = full;
        doc.Strings[OutputPath] = full;
        doc.PathName = path;
        doc.Modified = 1;
        ASSERT_EQ(doc.SaveProject(), CKwelDoc::kSaved);
        CKwelDoc again(dialogs);
        ASSERT_EQ(again.OpenProjectFile(path), 1);
        EXPECT_EQ(again.PictureFiles, std::vector<std::string>{full});
        EXPECT_EQ(again.SoundFiles, std::vector<std::string>{full});
        EXPECT_EQ(again.Strings[MovieBgImagePath], full);
        EXPECT_EQ(again.Strings[ExtraImagePath], full);
        EXPECT_EQ(again.Strings[OutputPath], full);
    }
    // Nothing was missing.
    EXPECT_TRUE(dialogs.Asked().empty());
}

TEST_F(ProjectFileTest, AProjectFolderMovedAsAWholeStillFindsItsMedia) {
    CKwelDoc doc(dialogs);
    doc.PathName = dir.File("show/show.lvx");
    doc.PictureFiles = {Touch("show/pics/a.jpg"), Touch("show/b.jpg")};
    doc.Strings[PictureBgImagePath] = Touch("show/bg/p.jpg");
    doc.Modified = 1;
    ASSERT_EQ(doc.SaveProject(), CKwelDoc::kSaved);

    // The whole project folder is renamed. Only paths stored relative to the project file can
    // still resolve after this.
    std::filesystem::rename(dir.File("show"), dir.File("moved"));
    CKwelDoc moved(dialogs);
    ASSERT_EQ(moved.OpenProjectFile(dir.File("moved/show.lvx")), 1);
    EXPECT_EQ(moved.PictureFiles,
              (std::vector<std::string>{dir.File("moved/pics/a.jpg"), dir.File("moved/b.jpg")}));
    EXPECT_EQ(moved.Strings[PictureBgImagePath], dir.File("moved/bg/p.jpg"));
    // ProjectFolder follows the file's new location, and the relative media paths are resolved
    // against it.
    EXPECT_EQ(moved.ProjectFolder, dir.File("moved"));
    EXPECT_TRUE(dialogs.Asked().empty());
}

}  // namespace
}  // namespace glowmere
