// SEFileInfo: one member of a saver archive.
#pragma once

#include <cstdint>
#include <string>

namespace glowmere {

struct SEFileInfo {
    int32_t Index = 0;    // position in the file table; set by whoever copies the record
    std::string Name;     // file name and extension, no folder
    std::string Path;     // editor only: the source file to pack
    uint32_t Size = 0;    // member size in bytes
    uint32_t Offset = 0;  // absolute position of the first byte in the saver file

    SEFileInfo() = default;
    // Copies Name, Size and Offset (not Path, not Index), as the show's media lists do.
    static SEFileInfo CopyForList(const SEFileInfo& o) {
        SEFileInfo r;
        r.Name = o.Name;
        r.Size = o.Size;
        r.Offset = o.Offset;
        return r;
    }
    std::string GetName() const { return Name; }
    void SetName(const std::string& name) { Name = name; }

    // Editor side: takes the file at `path` as the member's source. Size is the
    // file's length (its low 32 bits; the writer refuses larger files), Name the text
    // after the last '/'. False when the file cannot be opened for reading.
    bool SetFromPath(const std::string& path);
};

}  // namespace glowmere
