// UrlOpener: how the editor shows its help pages and the maker's web pages, in the
// desktop's browser. Tests put a recording opener in its place.
#pragma once

#include <functional>
#include <string>

namespace glowmere {

class UrlOpener {
  public:
    virtual ~UrlOpener() = default;
    // Asks the desktop to open `url`; false when nothing could take it.
    virtual bool OpenUrl(const std::string& url) = 0;
    // The same for a page the user waits for. The desktop's launcher may find only
    // after it started that no program takes the page: then `failed` is called, on
    // the thread that asked, once it has ended.
    virtual bool OpenUrlWatched(const std::string& url, std::function<void()> failed) {
        (void)failed;
        return OpenUrl(url);
    }
};

}  // namespace glowmere
