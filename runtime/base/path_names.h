// Names and paths taken apart the way the show and the editor read member names:
// by the last dot for the extension, by the last separator of either kind for the
// file name (projects made on Windows hold backslashes). Letters compare without
// regard to case in ASCII, as the names' own file system compared them. And the
// folder of a path of this system, which every layer that writes files needs.
#pragma once

#include <string>
#include <string_view>

namespace glowmere {

// `text` with A-Z made a-z; every other byte as it is.
std::string AsciiLower(std::string_view text);
bool EqualsNoCase(std::string_view a, std::string_view b);
bool EndsWithNoCase(std::string_view text, std::string_view tail);

// The text after the last dot; "" when there is none.
std::string_view ExtensionOf(std::string_view name);
// The text after the last dot; the whole name when there is none. The show sorts
// members by this, so a member called "jpg" counts as a picture.
std::string_view ExtensionOrName(std::string_view name);
// The name up to its last dot; the whole name when there is none.
std::string_view StemOf(std::string_view name);
// The part after the last '/' or '\'; the whole path when it has neither.
std::string_view FileNamePart(std::string_view path);

// The folder of a path of this system: the part before its last '/'; "/" for a
// name in the root, "." for a name without a folder.
std::string ParentFolder(const std::string& path);

}  // namespace glowmere
