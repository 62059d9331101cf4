// Where the editor keeps its settings: the maker's key and the product's name, the
// two names its settings store is opened under.
#pragma once

namespace glowmere {

inline constexpr char kEditorMakerKey[] = "Orvane\\";
inline constexpr char kEditorApplicationName[] = "Glowmere";

}  // namespace glowmere
