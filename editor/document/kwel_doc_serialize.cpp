// The project file: CKwelDoc's byte stream through the class library's archive
// conventions. The editor writes version 210 ("ZERP210"); it reads that and the
// older families "JQF" 19 to 40 and "JQF" up to 18.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <span>
#include <sys/stat.h>

#include "editor/document/command_line_helper.h"
#include "editor/document/kwel_doc.h"
#include "runtime/base/code_page.h"

namespace glowmere {

namespace {

using Field = int32_t SaverSettings::*;
using S = SaverSettings;

// A value of an older format, present from format version `since` on.
struct VersionedField {
    Field field;
    int since;
};

// Field 12: the strings of SaverStrings that stand together, in this order.
constexpr int kStoredStrings[] = {SaverName,      Reserved1, Author,    EditWarning, Description,
                                  ExtraImagePath, Spare8,    Reserved9, OutputPath};

// The settings of the current format, field by field.
constexpr Field kGeneralFields[] = {&S::Reserved0, &S::ShowCursor, &S::ExitCondition};
constexpr Field kPictureFields[] = {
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
};
constexpr Field kMovieFields[] = {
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
};
constexpr Field kFlashFields[] = {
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
};
constexpr Field kMusicAndTextFields[] = {
    &S::MusicShuffle, &S::MusicOff, &S::Reserved4,       &S::MusicPause,
    &S::TextShuffle,  &S::TextsOn,  &S::TextFollowsItem,
};
static_assert(std::size(kGeneralFields) + std::size(kPictureFields) + std::size(kMovieFields) +
                      std::size(kFlashFields) + std::size(kMusicAndTextFields) ==
                  sizeof(SaverSettings) / sizeof(int32_t),
              "every setting is stored once");

// Versions 19 to 40.
constexpr VersionedField kPictureFields19[] = {
    {&S::Reserved0, 19},
    {&S::PictureShuffle, 19},
    {&S::PictureTransitions, 19},
    {&S::PictureRandomPosition, 19},
    {&S::PictureBgRandomStartColor, 19},
    {&S::PictureBgUseImage, 19},
    {&S::PictureDelay, 19},
    {&S::PictureResize, 19},
    {&S::PictureTransitionTime, 19},
    {&S::PictureBgStartColor, 19},
    {&S::PictureBgEndColor, 21},
    {&S::PictureBgRandomEndColor, 21},
    {&S::PictureBgRandomAngle, 21},
    {&S::PictureBgAngle, 21},
    {&S::PictureBgGradient, 21},
};
constexpr VersionedField kMovieFields19[] = {
    {&S::MovieShuffle, 19},
    {&S::MovieTransitions, 19},
    {&S::MovieRandomPosition, 19},
    {&S::MovieBgRandomStartColor, 19},
    {&S::MovieBgUseImage, 19},
    {&S::MovieMuteMusic, 19},
    {&S::MoviesOff, 19},
    {&S::MovieBgSameAsPicture, 19},
    {&S::MovieDelay, 19},
    {&S::MovieResize, 19},
    {&S::MovieTransitionTime, 19},
    {&S::MovieBgStartColor, 19},
    {&S::MovieBgPictureImage, 20},
    {&S::MovieBgEndColor, 21},
    {&S::MovieBgRandomEndColor, 21},
    {&S::MovieBgRandomAngle, 21},
    {&S::MovieBgAngle, 21},
    {&S::MovieBgGradient, 21},
};
constexpr VersionedField kMusicAndTextFields19[] = {
    {&S::MusicShuffle, 19}, {&S::MusicOff, 19}, {&S::Reserved4, 19},       {&S::MusicPause, 19},
    {&S::TextShuffle, 19},  {&S::TextsOn, 19},  {&S::TextFollowsItem, 22},
};

// Versions up to 18: one block of values.
constexpr VersionedField kSettings18[] = {
    {&S::PictureBgStartColor, 0},
    {&S::PictureBgRandomStartColor, 0},
    {&S::Reserved0, 0},
    {&S::PictureShuffle, 0},
    {&S::PictureResize, 0},
    {&S::PictureTransitions, 0},
    {&S::PictureTransitionTime, 0},
    {&S::PictureRandomPosition, 0},
    {&S::PictureDelay, 0},
    {&S::MusicShuffle, 0},
    {&S::MusicOff, 0},
    {&S::Reserved4, 0},
    {&S::MusicPause, 0},
    {&S::MovieShuffle, 0},
    {&S::MoviesOff, 0},
    {&S::MovieRandomPosition, 0},
    {&S::MovieResize, 0},
    {&S::MovieMuteMusic, 17},
    {&S::TextShuffle, 0},
    {&S::TextsOn, 0},
};

void ExchangeFields(SerialArchive& ar, SaverSettings& settings, std::span<const Field> fields) {
    for (Field field : fields)
        ar.Exchange(settings.*field);
}

void ReadFields(SerialArchive& ar, SaverSettings& settings, std::span<const VersionedField> fields,
                int version) {
    for (const VersionedField& f : fields) {
        if (version >= f.since)
            settings.*f.field = ar.ReadInt32();
    }
}

// A stored path's bytes, read as the file name they stand for: a Linux name may be
// any bytes, so bytes that name something that is there, as they stand, are that
// name. Other bytes that are not UTF-8 were written on Windows, in its code page
// (Windows-1252), and are read so, as they always were. With `relative`, a
// relative path is taken below the project file's folder.
std::string StoredPath(const std::string& bytes, const std::string& projectPath, bool relative) {
    const auto full = [&](const std::string& path) {
        return relative ? ResolveRelativePath(path, projectPath) : path;
    };
    const std::string asStored = full(bytes);
    if (IsValidUtf8(bytes))
        return asStored;
    // Only a full path is looked for: a relative one would be looked for in
    // whatever folder the editor runs in.
    struct stat info {};
    if (!asStored.empty() && asStored[0] == '/' && ::lstat(asStored.c_str(), &info) == 0)
        return asStored;
    return full(Windows1252ToUtf8(bytes));
}

// A negative transition time means the default; a time of 0 turns transitions off.
void FixTransitions(int32_t& time, int32_t& transitions) {
    if (time < 0)
        time = 5;
    else if (time == 0)
        transitions = 0;
}

// The decimal number at `at`, ending at the first byte that is not a digit.
int DecimalAt(const std::array<char, 10>& magic, size_t at) {
    int value = 0;
    for (; at < magic.size() && std::isdigit(static_cast<unsigned char>(magic[at])); ++at)
        value = value * 10 + (magic[at] - '0');
    return value;
}

// What a magic says: read into `magic` by `read`, which fills the given number of
// bytes at the given place and returns how many it could.
struct MagicCheck {
    bool accepted;
    int version;
};
template <typename Read>
MagicCheck ReadMagic(std::array<char, 10>& magic, Read read) {
    magic.fill('\0');
    const size_t first = read(magic.data(), 5);
    const bool jqf = std::memcmp(magic.data(), "JQF", 3) == 0;
    int version;
    if (jqf) {
        version = DecimalAt(magic, 3);
    } else {
        read(magic.data() + 5, 5);
        version = DecimalAt(magic, 4);
    }
    const bool zerp = std::memcmp(magic.data(), "ZERP", 4) == 0;
    // A file shorter than its magic is no project, whatever its first bytes.
    return {first == 5 && ((jqf && version <= 40) || (zerp && version >= 210)), version};
}

}  // namespace

bool CKwelDoc::IsReadableMagic(std::span<const uint8_t> head) {
    std::array<char, 10> magic{};
    size_t at = 0;
    const MagicCheck check = ReadMagic(magic, [&](char* into, size_t n) {
        const size_t count = std::min(n, head.size() - std::min(at, head.size()));
        std::memcpy(into, head.data() + at, count);
        at += count;
        return count;
    });
    return check.accepted && check.version <= kCurrentFormatVersion;
}

void CKwelDoc::Serialize(ProjectArchive& ar) {
    if (ar.IsStoring()) {
        SerializeCurrent(ar);
        return;
    }
    const MagicCheck check =
        ReadMagic(Magic, [&ar](char* into, size_t n) { return ar.ReadAvailable(into, n); });
    const bool accepted = check.accepted;
    const int version = check.version;
    if (!accepted || version > FormatVersion) {
        MessageBoxRequest box;
        box.text =
            LoadEditorString(accepted ? EditorString::NewerProject : EditorString::NotAProject);
        box.caption = LoadEditorString(EditorString::ProjectFileError);
        box.icon = BoxIcon::Error;
        box.owner = BoxOwner::None;
        dialogs_.MessageBox(box);
        ResetProjectDefaults();
        return;
    }
    if (version == kCurrentFormatVersion)
        SerializeCurrent(ar);
    else if (version >= 19)
        LoadVersion19(ar, version);
    else
        LoadVersion18(ar, version);
    LoadIncomplete = 0;
}

void CKwelDoc::SerializeCurrent(ProjectArchive& ar) {
    if (ar.IsStoring()) {
        // The current magic always: whatever a load left in Magic.
        char magic[10] = {};
        std::memcpy(magic, kCurrentMagic, std::strlen(kCurrentMagic));
        ar.WriteBytes(magic, sizeof magic);
        WriteProjectHeader(ar);
        WriteFileList(ar, PictureFiles);
        WriteFileList(ar, SoundFiles);
        WriteFileList(ar, MovieFiles);
        WriteFileList(ar, FlashFiles);
        ar.WriteTextObjects(TextEffects);
        Strings[EditWarning] = kEditWarningText;
        for (int index : kStoredStrings)
            ar.WriteString(Strings[index]);
        WriteImagePath(ar, PictureBgImagePath);
        WriteImagePath(ar, MovieBgImagePath);
        ar.WriteString(ReservedText);
        ExchangeFields(ar, Settings, kGeneralFields);
        ar.WriteString(Strings[FooterText]);
        ar.WriteString(Strings[FooterFace]);
    } else {
        ReadProjectHeader(ar);
        ReadFileList(ar, PictureFiles);
        ReadFileList(ar, SoundFiles);
        ReadFileList(ar, MovieFiles);
        ReadFileList(ar, FlashFiles);
        TextEffects = ar.ReadTextObjects();
        ReadStoredStrings(ar);
        ReadImagePath(ar, PictureBgImagePath);
        ReadImagePath(ar, MovieBgImagePath);
        ReservedText = ar.ReadString();
        ExchangeFields(ar, Settings, kGeneralFields);
        // An empty footer face in the file keeps the default face.
        for (int index : {FooterText, FooterFace}) {
            std::string s = ar.ReadString();
            if (!s.empty())
                Strings[index] = std::move(s);
        }
    }
    ExchangeFields(ar, Settings, kPictureFields);
    if (ar.IsLoading())
        FixTransitions(Settings.PictureTransitionTime, Settings.PictureTransitions);
    ExchangeFields(ar, Settings, kMovieFields);
    if (ar.IsLoading())
        FixTransitions(Settings.MovieTransitionTime, Settings.MovieTransitions);
    ExchangeFields(ar, Settings, kFlashFields);
    ExchangeFields(ar, Settings, kMusicAndTextFields);
    for (std::string* folder :
         {&FolderImage, &FolderMusic, &FolderMovies, &FolderFlash, &FolderPictures, &FolderSpare})
        ar.Exchange(*folder);
    LoadIncomplete = 0;
}

void CKwelDoc::LoadVersion19(ProjectArchive& ar, int version) {
    ReadFileList(ar, PictureFiles);
    ReadFileList(ar, SoundFiles);
    ReadFileList(ar, MovieFiles);
    if (version >= 40)
        ReadFileList(ar, FlashFiles);
    TextEffects = ar.ReadTextObjects();
    ReadStoredStrings(ar);
    ReadImagePath(ar, PictureBgImagePath);
    ReadImagePath(ar, MovieBgImagePath);
    ReservedText = ar.ReadString();
    ReadFields(ar, Settings, kPictureFields19, version);
    FixTransitions(Settings.PictureTransitionTime, Settings.PictureTransitions);
    ReadFields(ar, Settings, kMovieFields19, version);
    FixTransitions(Settings.MovieTransitionTime, Settings.MovieTransitions);
    if (version >= 40)
        ExchangeFields(ar, Settings, kFlashFields);
    ReadFields(ar, Settings, kMusicAndTextFields19, version);
    FolderImage = ar.ReadString();
    FolderMusic = ar.ReadString();
    FolderMovies = ar.ReadString();
    if (version >= 40)
        FolderFlash = ar.ReadString();
    FolderPictures = ar.ReadString();
    FolderSpare = version >= 22 ? ar.ReadString() : FolderImage;
}

void CKwelDoc::LoadVersion18(ProjectArchive& ar, int version) {
    ReadFileList(ar, PictureFiles);
    ReadFileList(ar, SoundFiles);
    ReadFileList(ar, MovieFiles);
    TextEffects = ar.ReadTextObjects();
    ReadStoredStrings(ar);
    ReservedText = ar.ReadString();
    ReadFields(ar, Settings, kSettings18, version);
    if (version == 18) {
        // Version 18 kept the resizing as a flag: on meant "Zoom to Fit".
        Settings.PictureResize = Settings.PictureResize != 0 ? 2 : 0;
        Settings.MovieResize = Settings.MovieResize != 0 ? 2 : 0;
    }
    FixTransitions(Settings.PictureTransitionTime, Settings.PictureTransitions);
    FolderImage = ar.ReadString();
    FolderMusic = ar.ReadString();
    FolderMovies = ar.ReadString();
    FolderPictures = ar.ReadString();
}

void CKwelDoc::WriteProjectHeader(ProjectArchive& ar) {
    const auto length = static_cast<uint32_t>(std::strlen(kHeaderText));
    ar.WriteUInt32(length + kHeaderPadding);
    ar.WriteUInt32(length);
    ar.WriteBytes(kHeaderText, length);
    const uint8_t padding[kHeaderPadding] = {};
    ar.WriteBytes(padding, sizeof padding);
    ar.WriteUInt32(kHeaderEndMark);
}

void CKwelDoc::ReadProjectHeader(ProjectArchive& ar) {
    ar.ReadUInt32();  // the block's size; the text's own length is what counts
    ar.Skip(ar.ReadUInt32());
    ar.Skip(kHeaderPadding);
    ar.ReadUInt32();  // the end mark
}

void CKwelDoc::ReadStoredStrings(ProjectArchive& ar) {
    for (int index : kStoredStrings) {
        if (index == ExtraImagePath || index == OutputPath)
            Strings[index] = StoredPath(ar.ReadString(NarrowText::Bytes), ar.ProjectPath(), false);
        else
            Strings[index] = ar.ReadString();
    }
}

void CKwelDoc::ReadFileList(ProjectArchive& ar, std::vector<std::string>& list) {
    for (const std::string& stored : ar.ReadStringList(NarrowText::Bytes))
        list.push_back(StoredPath(stored, ar.ProjectPath(), true));
}

void CKwelDoc::WriteFileList(ProjectArchive& ar, const std::vector<std::string>& list) {
    std::vector<std::string> stored;
    stored.reserve(list.size());
    for (const std::string& path : list)
        stored.push_back(MakeRelativePath(path, ar.ProjectPath()));
    ar.WriteStringList(stored);
}

void CKwelDoc::ReadImagePath(ProjectArchive& ar, int index) {
    const std::string stored = ar.ReadString(NarrowText::Bytes);
    if (!stored.empty())
        Strings[index] = StoredPath(stored, ar.ProjectPath(), true);
}

void CKwelDoc::WriteImagePath(ProjectArchive& ar, int index) {
    const std::string& path = Strings[index];
    ar.WriteString(path.empty() ? std::string() : MakeRelativePath(path, ar.ProjectPath()));
}

}  // namespace glowmere
