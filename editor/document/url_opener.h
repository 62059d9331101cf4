// UrlOpener: how the editor shows its help pages and the maker's web pages, in the
// desktop's browser. Tests put a recording opener in its place.
#pragma once

#include <string>

namespace glowmere {

class UrlOpener {
  public:
    virtual ~UrlOpener() = default;
    // Asks the desktop to open `url`; false when nothing could take it.
    virtual bool OpenUrl(const std::string& url) = 0;
};

}  // namespace glowmere
