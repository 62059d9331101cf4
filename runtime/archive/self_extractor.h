// SelfExtractor: the archive object of a saver file. The runtime reads the archive
// back from the end of its own file and copies members out of it; the editor fills
// the member list and writes the runtime followed by the archive.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/archive/archive_progress.h"
#include "runtime/archive/runtime_stub.h"
#include "runtime/archive/saver_archive.h"
#include "runtime/archive/se_file_info.h"
#include "runtime/text/txt_effect.h"

namespace glowmere {

// The show's text messages, in the editor's order. The owner of the list owns the
// objects in it.
using TextList = std::vector<std::unique_ptr<CTxtEffect>>;

class BackwardReader;

// The mode of a saver written over a file of mode `before` (in place, or as the
// new file that takes its place): its permission bits, and whoever may read it
// may run it too, so it stays a program without anyone else gaining access.
mode_t SaverModeInPlaceOf(mode_t before);

// Why the last write made no saver, where its result alone does not say: the
// system's error and the file it came from, or the limit of the format that was
// passed. The first cause a write meets is the one kept.
struct ArchiveWriteFault {
    enum class Kind {
        None,
        Output,         // the saver file could not be created or written: `error`
        Input,          // a member's source could not be opened or read: `error`, `file`
        InputShrank,    // a member's source ended before its size when it was added: `file`
        TooLarge,       // with member `file` the saver would pass the 32-bit offsets (4 GiB)
        StringTooLong,  // a string longer than kMaxStringLength: which one, and `length`
    };
    Kind kind = Kind::None;
    int error = 0;     // errno
    std::string file;  // the member's source (the user's file, also for a converted one)
    // StringTooLong: one of the 13 strings (a SaverStringIndex), or else the text
    // message `text` (from 0), its text or, with `face`, its font's name, or else
    // the name of member `file`.
    int string = -1;
    int text = -1;
    bool face = false;
    uint64_t length = 0;
};

class SelfExtractor {
  public:
    SelfExtractor();
    ~SelfExtractor();
    SelfExtractor(const SelfExtractor&) = delete;
    SelfExtractor& operator=(const SelfExtractor&) = delete;

    // The targets to fill (reading) or to write from (writing). None is owned.
    void Init(SaverStrings* strings, SaverSettings* settings, void* lists, TextList* texts);
    // Forgets every member; strings, settings and texts are left alone.
    void Clear();

    // Member i, or null when i is not a member.
    SEFileInfo* GetFileInfo(int i);
    const SEFileInfo* GetFileInfo(int i) const;
    int GetFileCount() const { return static_cast<int>(Files.size()); }

    // --- Reading (runtime) ---

    // Reads the archive at the end of the file at `path` into the targets.
    // ArcOk, ArcCannotOpen, ArcBadMarker, ArcNothingToShow or ArcReadError.
    ArchiveResult ReadTrailer(const std::string& path);

    // True when the member's bytes lie inside the member region of the file last
    // read (before the first file table entry). Whoever reads a member's bytes in
    // place must ask this first: the offsets come from the file and may be forged.
    bool MemberInBounds(const SEFileInfo& info) const;
    bool MemberInBounds(int i) const;
    // Bytes before the first file table entry (0 until a read succeeded).
    uint64_t MemberRegionEnd() const { return memberRegionEnd_; }

    // Copies member i from `source` (an open descriptor of the saver file) into a
    // new file at `targetPath`; the source's position is left after the member.
    // ArcOk; ArcCannotCreate when the target cannot be created or written;
    // ArcReadError when i is not a member, the member lies outside the member
    // region, or the saver file cannot be read in full. A failed copy leaves no
    // target file behind. When `cancel` is given and becomes non-zero, the copy stops
    // before its next chunk with ArcCancelled, so a worker can be told to end.
    ArchiveResult ExtractFile(int source, int i, const std::string& targetPath,
                              const std::atomic<int>* cancel = nullptr);
    // The same into `folder` under the member's own name. Only the name's last
    // path component is used; a name that has none ("", ".", "..") is refused with
    // ArcCannotCreate.
    ArchiveResult ExtractFileToFolder(int source, int i, const std::string& folder);

    // --- Writing (editor) ---

    // Appends a member whose source is the file at `path`; false when it cannot be
    // opened.
    bool AddFile(const std::string& path);

    // Writes the runtime from `stub` and then the archive into `outputPath`: a new
    // file gets mode 0777 less the umask; a file there already is written in place
    // with SaverModeInPlaceOf its mode. The callback gets codes 2, 6, 1 per
    // member (8 or 11 around a picture conversion) and 5 at the end of every write.
    // ArcOk, ArcNoStub, ArcCannotCreate (also for a member's source that ends before
    // its recorded size or cannot be read), ArcCannotOpenInput or ArcCancelled.
    // A write that stops early leaves a file without end marker, never a temporary
    // JPEG. WriteFault() then says why (Kind::None for ArcNoStub and ArcCancelled).
    ArchiveResult WriteScreenSaverFile(RuntimeStub& stub, const std::string& outputPath,
                                       const ArchiveCallback& callback, ArchiveProgress* progress);
    // Everything after the runtime: member data, file table, count, texts, settings,
    // strings and end marker, written at `out`'s current position.
    ArchiveResult WritePayload(std::FILE* out, const ArchiveCallback& callback,
                               ArchiveProgress* progress);
    // Why the last WriteScreenSaverFile or WritePayload failed.
    const ArchiveWriteFault& WriteFault() const { return fault_; }
    // The text records and their count.
    ArchiveResult WriteTextObjects(std::FILE* out);
    // The settings block and the 13 strings.
    ArchiveResult WriteSettings(std::FILE* out);
    // A string's bytes followed by their count; false for a string longer than the
    // format allows or a write error.
    static bool WriteCountedString(std::FILE* out, const std::string& s);

    // Picture conversion before packing: returns 1 (member i now names a temporary
    // JPEG at TempPath, deleted after packing), 0 (no conversion needed), or a
    // negative value (cannot convert: the member is left out of the archive).
    // Without a converter nothing is converted.
    using ImageConverterFn = std::function<int(SelfExtractor& extractor, int i)>;
    void SetImageConverter(ImageConverterFn converter) { converter_ = std::move(converter); }
    int ConvertImageToJpeg(int i);

    SaverStrings* Strings = nullptr;
    SaverSettings* Settings = nullptr;
    void* Lists = nullptr;  // stored, never read
    TextList* Texts = nullptr;
    std::string TempPath;
    std::vector<std::unique_ptr<SEFileInfo>> Files;
    // After a successful read: bytes from the first file table entry to the end of
    // the file; 0 after Clear.
    int64_t TrailerSize = 0;

  private:
    ArchiveResult ReadScript(BackwardReader& in);
    ArchiveResult ReadTexts(BackwardReader& in, int& recordsRead);
    static bool ReadStringBackward(BackwardReader& in, std::string& out);
    ArchiveResult CopyMember(int source, const SEFileInfo& info, const std::string& target,
                             const std::atomic<int>* cancel = nullptr);
    // False, with the string that does not fit as the write's fault, when one of
    // the strings to be written is longer than the format allows.
    bool StringsFit();
    // Keeps `fault` unless a cause was kept already, and returns `result`.
    ArchiveResult Fail(ArchiveResult result, ArchiveWriteFault fault);
    // The output's error as the system reported it just now.
    ArchiveResult OutputFailed();

    uint64_t memberRegionEnd_ = 0;
    ImageConverterFn converter_;
    ArchiveWriteFault fault_;
    // The one working buffer of member copies and strings.
    std::vector<char> buffer_;
};

}  // namespace glowmere
