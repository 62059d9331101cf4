// The maker's web pages that the editor links to: the product page (Help menu and
// About), a help page and one more page.
#pragma once

namespace glowmere {

inline constexpr char kProductPageUrl[] = "https://glowmere.example/";
inline constexpr char kHelpPageUrl[] = "https://glowmere.example/help/";
inline constexpr char kMorePageUrl[] = "https://glowmere.example/more/";

}  // namespace glowmere
