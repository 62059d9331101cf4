// Where the archive writer gets the runtime program that heads every saver file:
// the editor holds it embedded; tests and tools name the built program's file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace glowmere {

class RuntimeStub {
  public:
    virtual ~RuntimeStub() = default;
    // The runtime's bytes, valid as long as this object lives; false when they
    // cannot be found or loaded. An empty program counts as not found.
    virtual bool Load(std::span<const uint8_t>& bytes) = 0;
};

// The runtime as bytes held in memory (the editor's embedded copy).
class MemoryRuntimeStub : public RuntimeStub {
  public:
    MemoryRuntimeStub(const void* data, size_t size)
        : data_(static_cast<const uint8_t*>(data)), size_(size) {}
    bool Load(std::span<const uint8_t>& bytes) override;

  private:
    const uint8_t* data_;
    size_t size_;
};

// The runtime read from a file (the KESTRUN program of the build).
class FileRuntimeStub : public RuntimeStub {
  public:
    explicit FileRuntimeStub(std::string path) : path_(std::move(path)) {}
    bool Load(std::span<const uint8_t>& bytes) override;

  private:
    std::string path_;
    std::vector<uint8_t> data_;
};

}  // namespace glowmere
