// QtUrlOpener: pages opened in the desktop's browser.
#pragma once

#include "editor/document/url_opener.h"

namespace glowmere {

class QtUrlOpener : public UrlOpener {
  public:
    bool OpenUrl(const std::string& url) override;
    // Runs the desktop's launcher (xdg-open) itself where there is one, and hears
    // how it ended: Qt starts it detached and takes any start for success.
    bool OpenUrlWatched(const std::string& url, std::function<void()> failed) override;

    // The launchers started by OpenUrlWatched that have not ended yet.
    int RunningLaunchers() const { return running_; }

  private:
    int running_ = 0;
};

}  // namespace glowmere
