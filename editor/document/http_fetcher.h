// HttpFetcher: one plain HTTP GET, as the upgrade check needs it. The editor's
// fetcher runs on Qt Network; tests answer from a table or a local server.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace glowmere {

struct HttpRequest {
    std::string Host;
    uint16_t Port = 80;
    // The path with its query, e.g. "/info/version.php?ver=1.0.0.0".
    std::string Target;
    std::string UserAgent;
    // The most body bytes kept; the rest of a longer body is never read.
    size_t BodyLimit = 0;
};

enum class HttpOutcome {
    Answered,  // the server sent a status line; Status and the rest are filled in
    Failed,    // no connection, no answer in time, or the transfer broke off
};

struct HttpReply {
    HttpOutcome Outcome = HttpOutcome::Failed;
    int Status = 0;
    // The Content-Length header, when the reply had a readable one.
    std::optional<uint64_t> ContentLength;
    // At most the request's BodyLimit bytes.
    std::string Body;
};

class HttpFetcher {
  public:
    virtual ~HttpFetcher() = default;
    // Waits until the reply is complete, the body limit is reached or the
    // fetcher's time limit has passed.
    virtual HttpReply Get(const HttpRequest& request) = 0;
};

}  // namespace glowmere
