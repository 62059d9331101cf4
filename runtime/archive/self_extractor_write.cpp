// The writing side of the saver archive: the runtime program, then every member's
// bytes, the file table, the texts, the settings with their strings and the end
// marker, in one forward pass.
#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "runtime/archive/posix_file.h"
#include "runtime/archive/self_extractor.h"

namespace glowmere {
namespace {

// Member offsets and sizes are 32-bit fields: nothing may start or end past this.
constexpr uint64_t kArchiveLimit = uint64_t{1} << 32;

bool WriteBytes(std::FILE* out, const void* data, size_t n) {
    return n == 0 || std::fwrite(data, 1, n, out) == n;
}

bool WriteU32(std::FILE* out, uint32_t v) {
    return WriteBytes(out, &v, sizeof v);
}

bool Continuing(const ArchiveProgress* progress) {
    return progress == nullptr || progress->m_bContinue.load() != 0;
}

// A file that already existed (the build creates the output empty before it asks
// for the write) keeps its mode through O_TRUNC: whoever may read it may now run
// it too.
void MakeExecutable(int fd) {
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        const mode_t mode = st.st_mode & 07777;
        ::fchmod(fd, mode | ((mode & 0444) >> 2));
    }
}

void Report(const ArchiveCallback& callback, ArchiveProgress* progress, int code, int index) {
    if (callback) {
        callback(progress, code, index);
    }
}

}  // namespace

bool SEFileInfo::SetFromPath(const std::string& path) {
    PosixFile f;
    // A FIFO or a device named as a member is no file to pack, and opening it
    // could wait for ever.
    if (!f.OpenRegular(path)) {
        return false;
    }
    struct stat st;
    if (::fstat(f.fd(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return false;
    }
    Size = static_cast<uint32_t>(static_cast<uint64_t>(st.st_size));
    f.Close();
    Path = path;
    const size_t slash = path.rfind('/');
    Name = slash == std::string::npos ? path : path.substr(slash + 1);
    return true;
}

bool SelfExtractor::AddFile(const std::string& path) {
    auto info = std::make_unique<SEFileInfo>();
    if (!info->SetFromPath(path)) {
        return false;
    }
    Files.push_back(std::move(info));
    return true;
}

int SelfExtractor::ConvertImageToJpeg(int i) {
    return converter_ ? converter_(*this, i) : 0;
}

bool SelfExtractor::WriteCountedString(std::FILE* out, const std::string& s) {
    if (s.size() > kMaxStringLength) {
        return false;
    }
    return WriteBytes(out, s.data(), s.size()) && WriteU32(out, static_cast<uint32_t>(s.size()));
}

bool SelfExtractor::StringsFit() const {
    if (Strings != nullptr) {
        for (const std::string& s : Strings->s) {
            if (s.size() > kMaxStringLength) {
                return false;
            }
        }
    }
    if (Texts != nullptr) {
        for (const auto& t : *Texts) {
            if (t && (t->GetText().size() > kMaxStringLength ||
                      t->GetFaceName().size() > kMaxStringLength)) {
                return false;
            }
        }
    }
    for (const auto& f : Files) {
        if (f->Name.size() > kMaxStringLength) {
            return false;
        }
    }
    return true;
}

ArchiveResult SelfExtractor::WriteTextObjects(std::FILE* out) {
    int32_t count = 0;
    if (Texts != nullptr) {
        for (const auto& t : *Texts) {
            if (!t) {
                continue;
            }
            const TextParams& params = t->GetParams();
            if (!WriteBytes(out, &params, sizeof params) ||
                !WriteCountedString(out, t->GetFaceName()) ||
                !WriteCountedString(out, t->GetText())) {
                return ArcCannotCreate;
            }
            ++count;
        }
    }
    return WriteBytes(out, &count, sizeof count) ? ArcOk : ArcCannotCreate;
}

ArchiveResult SelfExtractor::WriteSettings(std::FILE* out) {
    if (Settings == nullptr || Strings == nullptr) {
        return ArcCannotCreate;
    }
    SaverSettings block = *Settings;
    block.Reserved0 = 0;
    block.Reserved4 = 0;
    if (!WriteBytes(out, &block, sizeof block)) {
        return ArcCannotCreate;
    }
    for (int index : kStringFileOrder) {
        const bool reserved = index == Reserved1 || index == Reserved9;
        if (!WriteCountedString(out, reserved ? std::string() : (*Strings)[index])) {
            return ArcCannotCreate;
        }
    }
    return ArcOk;
}

ArchiveResult SelfExtractor::WritePayload(std::FILE* out, const ArchiveCallback& callback,
                                          ArchiveProgress* progress) {
    if (Settings == nullptr || Strings == nullptr || !StringsFit()) {
        return ArcCannotCreate;
    }
    buffer_.resize(kCopyChunkSize);
    // Members whose picture could not be converted are left out of the table, so
    // that it never describes data that is not there.
    std::vector<const SEFileInfo*> packed;
    packed.reserve(Files.size());
    for (size_t i = 0; i < Files.size(); ++i) {
        const int index = static_cast<int>(i);
        if (!Continuing(progress)) {
            return ArcCancelled;
        }
        Report(callback, progress, ProgressMemberStart, index);
        const int converted = ConvertImageToJpeg(index);
        if (converted < 0) {
            Report(callback, progress, ProgressConvertFailed, index);
            continue;
        }
        if (converted == 1) {
            Report(callback, progress, ProgressConverted, index);
        }
        SEFileInfo& info = *Files[i];
        auto dropTemp = [&] {
            if (converted == 1 && !TempPath.empty()) {
                ::unlink(TempPath.c_str());
            }
        };

        PosixFile in;
        if (!in.OpenRegular(info.Path)) {
            dropTemp();
            return ArcCannotOpenInput;
        }
        const int64_t sourceSize = in.Size();
        const int64_t position = ::ftello(out);
        if (sourceSize < 0 || static_cast<uint64_t>(sourceSize) >= kArchiveLimit || position < 0 ||
            static_cast<uint64_t>(position) >= kArchiveLimit ||
            static_cast<uint64_t>(position) + info.Size > kArchiveLimit) {
            // The member, or where it would start or end, does not fit the table's
            // 32-bit fields.
            dropTemp();
            return ArcCannotCreate;
        }
        info.Offset = static_cast<uint32_t>(position);

        ArchiveResult copy = ArcOk;
        uint32_t copied = 0;
        while (copied < info.Size) {
            if (!Continuing(progress)) {
                copy = ArcCancelled;
                break;
            }
            const size_t want = std::min<size_t>(info.Size - copied, buffer_.size());
            const int64_t got = ReadUpTo(in.fd(), buffer_.data(), want);
            if (got <= 0) {
                // The source is shorter than when it was added, or cannot be read:
                // a file error on an input, which fails the write.
                copy = ArcCannotCreate;
                break;
            }
            if (!WriteBytes(out, buffer_.data(), static_cast<size_t>(got))) {
                copy = ArcCannotCreate;
                break;
            }
            copied += static_cast<uint32_t>(got);
        }
        in.Close();
        dropTemp();
        if (copy != ArcOk) {
            return copy;
        }
        packed.push_back(&info);
    }

    for (const SEFileInfo* info : packed) {
        if (!Continuing(progress)) {
            return ArcCancelled;
        }
        // A conversion renames its member after the first check of the names.
        if (info->Name.size() > kMaxStringLength || !WriteU32(out, info->Offset) ||
            !WriteU32(out, info->Size) || !WriteBytes(out, info->Name.data(), info->Name.size()) ||
            !WriteU32(out, static_cast<uint32_t>(info->Name.size()))) {
            return ArcCannotCreate;
        }
    }
    const int32_t count = static_cast<int32_t>(packed.size());
    if (!WriteBytes(out, &count, sizeof count)) {
        return ArcCannotCreate;
    }
    ArchiveResult r = WriteTextObjects(out);
    if (r == ArcOk) {
        r = WriteSettings(out);
    }
    if (r == ArcOk && !WriteBytes(out, kEndMarker, kEndMarkerSize)) {
        r = ArcCannotCreate;
    }
    if (r == ArcOk && (std::fflush(out) != 0 || std::ferror(out))) {
        r = ArcCannotCreate;
    }
    return r;
}

ArchiveResult SelfExtractor::WriteScreenSaverFile(RuntimeStub& stub, const std::string& outputPath,
                                                  const ArchiveCallback& callback,
                                                  ArchiveProgress* progress) {
    Report(callback, progress, ProgressWriteStart, 0);
    // Every write ends with code 5, so a progress window always learns that it is over.
    auto finish = [&](ArchiveResult r) {
        Report(callback, progress, ProgressFileClosed, 0);
        return r;
    };

    std::span<const uint8_t> runtime;
    if (!stub.Load(runtime)) {
        return finish(ArcNoStub);
    }
    if (Settings == nullptr || Strings == nullptr || !StringsFit()) {
        return finish(ArcCannotCreate);
    }
    // A saver file is a program: create it executable (as far as the umask allows).
    PosixFile fd;
    if (!fd.Open(outputPath, O_WRONLY | O_CREAT | O_TRUNC, 0755)) {
        return finish(ArcCannotCreate);
    }
    MakeExecutable(fd.fd());
    std::FILE* out = ::fdopen(fd.fd(), "wb");
    if (out == nullptr) {
        return finish(ArcCannotCreate);
    }
    fd.Release();
    std::vector<char> streamBuffer(64 * 1024);
    std::setvbuf(out, streamBuffer.data(), _IOFBF, streamBuffer.size());

    ArchiveResult result = ArcCannotCreate;
    if (WriteBytes(out, runtime.data(), runtime.size())) {
        Report(callback, progress, ProgressRuntimeWritten, 0);
        result = WritePayload(out, callback, progress);
    }
    // A close that cannot flush the last bytes loses them: the write failed.
    if (std::fclose(out) != 0 && result == ArcOk) {
        result = ArcCannotCreate;
    }
    return finish(result);
}

}  // namespace glowmere
