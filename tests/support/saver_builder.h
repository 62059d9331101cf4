// Makes real saver files for tests: members from files or in-memory bytes, text
// messages, settings and strings, written by the archive writer behind the KESTRUN
// program of this build (or behind any bytes a test chooses), and made executable.
//
//   SaverBuilder b;
//   b.AddBlob("a.jpg", jpeg_bytes).AddText("Hello").strings()[SaverName] = "Holiday";
//   ASSERT_EQ(b.Write(dir.File("Holiday.scr")), ArcOk);
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "runtime/archive/archive_progress.h"
#include "runtime/archive/saver_archive.h"
#include "runtime/text/text_params.h"
#include "tests/support/temp_dir.h"

namespace glowmere::testing {

class SaverBuilder {
  public:
    SaverBuilder();
    ~SaverBuilder();

    // Members, packed in the order added.
    SaverBuilder& AddFile(const std::string& path);  // under the file's own name
    SaverBuilder& AddFileAs(const std::string& path, const std::string& memberName);
    SaverBuilder& AddBlob(const std::string& memberName, const std::string& bytes);
    // A text message with the given parameters and face.
    SaverBuilder& AddText(const std::string& text, const TextParams& params = TextParams(),
                          const std::string& face = "Arial");

    SaverStrings& strings() { return strings_; }
    SaverSettings& settings() { return settings_; }

    // Heads the saver with these bytes instead of the KESTRUN program.
    SaverBuilder& SetStub(const std::string& bytes);
    // Reports every progress step of the next Write here.
    SaverBuilder& SetCallback(ArchiveCallback callback);

    // Writes the saver file (mode 0755). Returns the writer's result.
    ArchiveResult Write(const std::string& outputPath);

    // The KESTRUN program of this build.
    static std::string KestrunPath();

  private:
    struct Member {
        std::string path, name;
    };
    struct Text {
        std::string text, face;
        TextParams params;
    };
    TempDir blobs_;
    int blobCount_ = 0;
    std::vector<Member> members_;
    std::vector<Text> texts_;
    SaverStrings strings_;
    SaverSettings settings_;
    std::unique_ptr<std::string> stub_;
    ArchiveCallback callback_;
};

}  // namespace glowmere::testing
