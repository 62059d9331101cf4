/*
 * Extends SerialArchive with string lists and the text-message list in the class library's
 * persistent object format. Writing and reading share a running numbering in isClass_: slot 0 is
 * the empty entry, and each class record and each object takes the next number. textClassNumber_
 * remembers the CTxtEffect class record's number. Both directions must add numbers in the same
 * order, or a class reference would point at the wrong slot.
 */
#include "editor/document/project_archive.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace glowmere {

namespace {

// [[noreturn]] lets the branches that end here leave later values unset, such as number in
// ReadNewObjectTag.
[[noreturn]] void Damaged(const char* what) {
    throw SerialArchiveError(what);
}

}  // namespace

ProjectArchive::ProjectArchive(std::string projectPath)
    : projectPath_(std::move(projectPath)), isClass_{false} {}

ProjectArchive::ProjectArchive(std::vector<uint8_t> data, std::string projectPath)
    : SerialArchive(std::move(data)), projectPath_(std::move(projectPath)), isClass_{false} {}

void ProjectArchive::WriteStringList(const std::vector<std::string>& list) {
    WriteCount(static_cast<uint32_t>(list.size()));
    for (const std::string& s : list)
        WriteString(s);
}

std::vector<std::string> ProjectArchive::ReadStringList(NarrowText narrow) {
    const uint32_t count = ReadCount();
    // Every string takes at least its one-byte length.
    if (count > Remaining())
        Damaged("string list longer than the file");
    std::vector<std::string> list;
    // Reserve is reached only after the count has been bounded by the remaining bytes.
    list.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
        list.push_back(ReadString(narrow));
    return list;
}

void ProjectArchive::WriteTextObjects(const TextEffectList& objects) {
    const auto count = std::count_if(objects.begin(), objects.end(),
                                     [](const auto& object) { return object != nullptr; });
    WriteCount(static_cast<uint32_t>(count));
    for (const auto& object : objects) {
        if (!object)
            continue;
        // The class record goes out once per archive: textClassNumber_ outlives this call, so a
        // later list on the same archive writes only a reference.
        if (textClassNumber_ == 0) {
            const size_t length = std::strlen(CTxtEffect::kClassName);
            WriteUInt16(kNewClassTag);
            WriteUInt16(CTxtEffect::kSchema);
            WriteUInt16(static_cast<uint16_t>(length));
            WriteBytes(CTxtEffect::kClassName, length);
            // On a fresh archive the class takes number 1 and the first object 2, so each later
            // object writes tag 0x8001.
            textClassNumber_ = static_cast<uint32_t>(isClass_.size());
            isClass_.push_back(true);
        } else if (textClassNumber_ < kBigObjectTag) {
            WriteUInt16(static_cast<uint16_t>(kClassTag | textClassNumber_));
        } else {
            // Numbers from 0x7FFF up don't fit beside kClassTag in 16 bits, so a 32-bit reference
            // with its high bit set follows the big tag.
            WriteUInt16(kBigObjectTag);
            WriteUInt32(kBigClassTag | textClassNumber_);
        }
        isClass_.push_back(false);
        object->Serialize(*this);
    }
}

void ProjectArchive::ReadNewObjectTag() {
    const uint16_t tag = ReadUInt16();
    if (tag == kNewClassTag) {
        ReadUInt16();  // the schema: every format version lays the fields out alike
        const uint16_t length = ReadUInt16();
        // Bounds a length read from the file before a buffer of that size is made.
        if (length >= kMaxClassNameLength)
            Damaged("class name too long");
        std::string name(length, '\0');
        ReadBytes(name.data(), length);
        if (name != CTxtEffect::kClassName)
            Damaged("unknown class in the text list");
        textClassNumber_ = static_cast<uint32_t>(isClass_.size());
        isClass_.push_back(true);
        return;
    }
    uint32_t number;
    if (tag == kBigObjectTag) {
        number = ReadUInt32();
        if ((number & kBigClassTag) == 0)
            Damaged("reference to an object read before");
        number &= ~kBigClassTag;
    } else if (tag & kClassTag) {
        number = tag & ~kClassTag;
    } else if (tag == kNullTag) {
        Damaged("empty entry in the text list");
    } else {
        // Two entries of the list would own one message.
        Damaged("reference to an object read before");
    }
    // Reading registers only CTxtEffect class records, so any number that names a class names that
    // one. Number 0, numbers not yet given out and object numbers are refused.
    if (number == 0 || number >= isClass_.size() || !isClass_[number])
        Damaged("bad class number");
}

TextEffectList ProjectArchive::ReadTextObjects() {
    const uint32_t count = ReadCount();
    // Every object takes at least its two-byte tag.
    if (count > Remaining() / 2)
        Damaged("text list longer than the file");
    TextEffectList objects;
    objects.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        ReadNewObjectTag();
        auto object = CTxtEffect::CreateObject();
        // The object's number is taken before its fields are read, in the same order the writer
        // used.
        isClass_.push_back(false);
        object->Serialize(*this);
        objects.push_back(std::move(object));
    }
    return objects;
}

size_t ProjectArchive::ReadAvailable(void* bytes, size_t size) {
    const size_t n = std::min(size, Remaining());
    ReadBytes(bytes, n);
    return n;
}

}  // namespace glowmere
