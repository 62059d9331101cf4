/*
 * Collects members, texts, strings and settings until Write, which hands them all to a fresh
 * SelfExtractor and writes the saver behind either the bytes given to SetStub or the KESTRUN
 * program at the path fixed for the build. Blob members are first written as files into the
 * builder's own temporary folder, which lasts as long as the builder.
 */
#include "tests/support/saver_builder.h"

#include <sys/stat.h>

#include "runtime/archive/runtime_stub.h"
#include "runtime/archive/self_extractor.h"

namespace glowmere::testing {

SaverBuilder::SaverBuilder() = default;
SaverBuilder::~SaverBuilder() = default;

std::string SaverBuilder::KestrunPath() {
    return GLOWMERE_KESTRUN_PATH;
}

SaverBuilder& SaverBuilder::AddFile(const std::string& path) {
    // A path without '/' is its own member name; "dir/a.jpg" gives "a.jpg".
    const size_t slash = path.rfind('/');
    return AddFileAs(path, slash == std::string::npos ? path : path.substr(slash + 1));
}

SaverBuilder& SaverBuilder::AddFileAs(const std::string& path, const std::string& memberName) {
    members_.push_back({path, memberName});
    return *this;
}

SaverBuilder& SaverBuilder::AddBlob(const std::string& memberName, const std::string& bytes) {
    // The member name may be anything (even a path); the bytes live under a plain name.
    const std::string path = blobs_.Write("blob-" + std::to_string(blobCount_++), bytes);
    return AddFileAs(path, memberName);
}

SaverBuilder& SaverBuilder::AddText(const std::string& text, const TextParams& params,
                                    const std::string& face) {
    texts_.push_back({text, face, params});
    return *this;
}

SaverBuilder& SaverBuilder::SetStub(const std::string& bytes) {
    stub_ = std::make_unique<std::string>(bytes);
    return *this;
}

SaverBuilder& SaverBuilder::SetCallback(ArchiveCallback callback) {
    callback_ = std::move(callback);
    return *this;
}

ArchiveResult SaverBuilder::Write(const std::string& outputPath) {
    SelfExtractor writer;
    for (const Member& m : members_) {
        if (!writer.AddFile(m.path)) {
            // Stops at the first file the writer cannot add, before anything is written.
            return ArcCannotOpenInput;
        }
        // Renames the entry the writer just appended, so the member name can differ from the
        // file's.
        writer.Files.back()->Name = m.name;
    }
    TextList texts;
    for (const Text& t : texts_) {
        auto effect = std::make_unique<CTxtEffect>();
        // Copies only the TextParams part of the effect.
        static_cast<TextParams&>(*effect) = t.params;
        effect->SetText(t.text);
        effect->SetFaceName(t.face);
        texts.push_back(std::move(effect));
    }
    writer.Init(&strings_, &settings_, nullptr, &texts);

    std::unique_ptr<RuntimeStub> stub;
    if (stub_) {
        stub = std::make_unique<MemoryRuntimeStub>(stub_->data(), stub_->size());
    } else {
        stub = std::make_unique<FileRuntimeStub>(KestrunPath());
    }
    ArchiveProgress progress;
    const ArchiveResult r = writer.WriteScreenSaverFile(*stub, outputPath, callback_, &progress);
    ::chmod(outputPath.c_str(), 0755);
    return r;
}

}  // namespace glowmere::testing
