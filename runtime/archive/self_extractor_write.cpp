// The writing side of the saver archive: the runtime program, then every member's
// bytes, the file table, the texts, the settings with their strings and the end
// marker, in one forward pass.
#include <algorithm>
#include <cerrno>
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

// A file that was there already keeps its mode through O_TRUNC, made runnable.
void MakeExecutable(int fd) {
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        ::fchmod(fd, SaverModeInPlaceOf(st.st_mode));
    }
}

void Report(const ArchiveCallback& callback, ArchiveProgress* progress, int code, int index) {
    if (callback) {
        callback(progress, code, index);
    }
}

}  // namespace

mode_t SaverModeInPlaceOf(mode_t before) {
    const mode_t mode = before & 07777;
    return mode | ((mode & 0444) >> 2);
}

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

ArchiveResult SelfExtractor::Fail(ArchiveResult result, ArchiveWriteFault fault) {
    if (fault_.kind == ArchiveWriteFault::Kind::None) {
        fault_ = std::move(fault);
    }
    return result;
}

ArchiveResult SelfExtractor::OutputFailed() {
    ArchiveWriteFault fault;
    fault.kind = ArchiveWriteFault::Kind::Output;
    fault.error = errno;
    return Fail(ArcCannotCreate, std::move(fault));
}

bool SelfExtractor::StringsFit() {
    ArchiveWriteFault fault;
    fault.kind = ArchiveWriteFault::Kind::StringTooLong;
    auto tooLong = [&](const std::string& s) {
        fault.length = s.size();
        return s.size() > kMaxStringLength;
    };
    if (Strings != nullptr) {
        for (int i = 0; i < kSaverStringCount; ++i) {
            if (tooLong((*Strings)[i])) {
                fault.string = i;
                Fail(ArcCannotCreate, std::move(fault));
                return false;
            }
        }
    }
    if (Texts != nullptr) {
        int number = 0;
        for (const auto& t : *Texts) {
            if (!t) {
                continue;
            }
            fault.text = number++;
            fault.face = tooLong(t->GetFaceName());
            if (fault.face || tooLong(t->GetText())) {
                Fail(ArcCannotCreate, std::move(fault));
                return false;
            }
        }
        fault.text = -1;
        fault.face = false;
    }
    for (const auto& f : Files) {
        if (tooLong(f->Name)) {
            fault.file = f->Name;
            Fail(ArcCannotCreate, std::move(fault));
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
    fault_ = {};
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
        // The user's own file, which a conversion replaces by a temporary one.
        const std::string source = Files[i]->Path;
        auto inputFault = [&](ArchiveWriteFault::Kind kind, int error) {
            ArchiveWriteFault fault;
            fault.kind = kind;
            fault.error = error;
            fault.file = source;
            return fault;
        };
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
            const int error = errno;
            dropTemp();
            return Fail(ArcCannotOpenInput, inputFault(ArchiveWriteFault::Kind::Input, error));
        }
        const int64_t sourceSize = in.Size();
        if (sourceSize < 0) {
            const int error = errno;
            dropTemp();
            return Fail(ArcCannotCreate, inputFault(ArchiveWriteFault::Kind::Input, error));
        }
        const int64_t position = ::ftello(out);
        if (position < 0) {
            const ArchiveResult failed = OutputFailed();
            dropTemp();
            return failed;
        }
        if (static_cast<uint64_t>(sourceSize) >= kArchiveLimit ||
            static_cast<uint64_t>(position) >= kArchiveLimit ||
            static_cast<uint64_t>(position) + info.Size > kArchiveLimit) {
            // The member, or where it would start or end, does not fit the table's
            // 32-bit fields.
            dropTemp();
            return Fail(ArcCannotCreate, inputFault(ArchiveWriteFault::Kind::TooLarge, 0));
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
                copy = Fail(ArcCannotCreate,
                            got < 0 ? inputFault(ArchiveWriteFault::Kind::Input, errno)
                                    : inputFault(ArchiveWriteFault::Kind::InputShrank, 0));
                break;
            }
            if (!WriteBytes(out, buffer_.data(), static_cast<size_t>(got))) {
                copy = OutputFailed();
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
        if (info->Name.size() > kMaxStringLength) {
            ArchiveWriteFault fault;
            fault.kind = ArchiveWriteFault::Kind::StringTooLong;
            fault.file = info->Name;
            fault.length = info->Name.size();
            return Fail(ArcCannotCreate, std::move(fault));
        }
        if (!WriteU32(out, info->Offset) || !WriteU32(out, info->Size) ||
            !WriteBytes(out, info->Name.data(), info->Name.size()) ||
            !WriteU32(out, static_cast<uint32_t>(info->Name.size()))) {
            return OutputFailed();
        }
    }
    const int32_t count = static_cast<int32_t>(packed.size());
    // The strings fit (checked above): what fails from here on is the output.
    if (!WriteBytes(out, &count, sizeof count) || WriteTextObjects(out) != ArcOk ||
        WriteSettings(out) != ArcOk || !WriteBytes(out, kEndMarker, kEndMarkerSize) ||
        std::fflush(out) != 0 || std::ferror(out)) {
        return OutputFailed();
    }
    return ArcOk;
}

ArchiveResult SelfExtractor::WriteScreenSaverFile(RuntimeStub& stub, const std::string& outputPath,
                                                  const ArchiveCallback& callback,
                                                  ArchiveProgress* progress) {
    fault_ = {};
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
    // A saver file is a program: a new one gets every permission the umask leaves,
    // as a linker's output does, so that the user's mask alone decides who may
    // read and run it (and a mask that takes the execute bits away is obeyed).
    PosixFile fd;
    if (!fd.Open(outputPath, O_WRONLY | O_CREAT | O_EXCL, 0777)) {
        if (errno != EEXIST || !fd.Open(outputPath, O_WRONLY | O_CREAT | O_TRUNC, 0777)) {
            return finish(OutputFailed());
        }
        MakeExecutable(fd.fd());
    }
    std::FILE* out = ::fdopen(fd.fd(), "wb");
    if (out == nullptr) {
        return finish(OutputFailed());
    }
    fd.Release();
    std::vector<char> streamBuffer(64 * 1024);
    std::setvbuf(out, streamBuffer.data(), _IOFBF, streamBuffer.size());

    ArchiveResult result = ArcCannotCreate;
    if (WriteBytes(out, runtime.data(), runtime.size())) {
        Report(callback, progress, ProgressRuntimeWritten, 0);
        result = WritePayload(out, callback, progress);
    } else {
        result = OutputFailed();
    }
    // A close that cannot flush the last bytes loses them: the write failed.
    if (std::fclose(out) != 0 && result == ArcOk) {
        result = OutputFailed();
    }
    return finish(result);
}

}  // namespace glowmere
