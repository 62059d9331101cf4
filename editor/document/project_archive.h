// ProjectArchive: the class library's archive conventions as a project file uses
// them, on top of the plain integers, counts and strings: string lists, and the
// persistent object array of text messages with its class records and running
// object numbers. It also knows the full path of the project file it belongs to,
// the base of the relative media paths inside.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/base/serial_archive.h"
#include "runtime/text/txt_effect.h"

namespace glowmere {

using TextEffectList = std::vector<std::unique_ptr<CTxtEffect>>;

class ProjectArchive : public SerialArchive {
  public:
    // Tags of the persistent object format.
    static constexpr uint16_t kNullTag = 0x0000;
    static constexpr uint16_t kNewClassTag = 0xFFFF;
    static constexpr uint16_t kClassTag = 0x8000;
    static constexpr uint16_t kBigObjectTag = 0x7FFF;
    static constexpr uint32_t kBigClassTag = 0x80000000u;
    // A class record's name must be shorter than this.
    static constexpr size_t kMaxClassNameLength = 64;

    // Storing.
    explicit ProjectArchive(std::string projectPath);
    // Loading from `data`.
    ProjectArchive(std::vector<uint8_t> data, std::string projectPath);

    const std::string& ProjectPath() const { return projectPath_; }

    // A count, then the strings (read as `narrow` says, ReadString).
    void WriteStringList(const std::vector<std::string>& list);
    std::vector<std::string> ReadStringList(NarrowText narrow = NarrowText::Text);

    // A count, then each object: the first behind the class record of "CTxtEffect",
    // each later one behind a reference to that class.
    void WriteTextObjects(const TextEffectList& objects);
    // Reads what the framework's object format allows, but only new objects of
    // "CTxtEffect": an empty entry, a reference to an object read before, or an
    // unknown or malformed class record is a damaged file (SerialArchiveError).
    TextEffectList ReadTextObjects();

    // Reads up to `size` bytes, fewer at the end of the data, and never fails; how
    // many were read.
    size_t ReadAvailable(void* bytes, size_t size);

  private:
    // Reads one object tag with its class record; throws unless it introduces a new
    // object of a known class.
    void ReadNewObjectTag();

    std::string projectPath_;
    // What each running number stands for: true for a class, false for an object.
    // Number 0 is the empty entry.
    std::vector<bool> isClass_;
    uint32_t textClassNumber_ = 0;
};

}  // namespace glowmere
