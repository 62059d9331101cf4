// QtHttpFetcher: the editor's HTTP GET on Qt Network, synchronous for its caller.
// Needs the application object. While it waits the event loop runs, input
// included, so the windows repaint: the caller disables its windows for the wait
// (InputRefusal), so that no command starts in the middle of a request or after it.
#pragma once

#include <chrono>

#include "editor/document/http_fetcher.h"

namespace glowmere {

class QtHttpFetcher : public HttpFetcher {
  public:
    // The whole request, from connecting to the last byte read.
    static constexpr std::chrono::milliseconds kDefaultTimeLimit{15000};

    explicit QtHttpFetcher(std::chrono::milliseconds timeLimit = kDefaultTimeLimit)
        : timeLimit_(timeLimit) {}

    // Uses the proxy the desktop is set up with; the body is read as it arrives,
    // never into a buffer sized by what the server claims.
    HttpReply Get(const HttpRequest& request) override;

  private:
    std::chrono::milliseconds timeLimit_;
};

}  // namespace glowmere
