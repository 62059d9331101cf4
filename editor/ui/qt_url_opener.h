// QtUrlOpener: pages opened in the desktop's browser.
#pragma once

#include "editor/document/url_opener.h"

namespace glowmere {

class QtUrlOpener : public UrlOpener {
  public:
    bool OpenUrl(const std::string& url) override;
};

}  // namespace glowmere
