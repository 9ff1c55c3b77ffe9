#pragma once
// A plain HTTP(S) GET that runs off the main thread and is polled each frame without blocking.
// Only http and https addresses are fetched, redirects included. Dropping the last handle while the
// request runs aborts it.
#include <cstddef>
#include <memory>
#include <string>

namespace rr {

class WebRequest {
public:
    // Starts the request at once. A timeout of 0 or less (or not a number) means the default 10 s.
    // At most `maxBodyBytes` of the body are kept; the transfer stops once more than that arrived.
    static std::shared_ptr<WebRequest> get(std::string url, double timeoutSeconds = 10,
                                           size_t maxBodyBytes = 4096);

    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    const std::string& url() const;
    bool isDone() const;
    // Done, the transfer went through and the HTTP status is 2xx or 3xx (a body cut at the cap
    // counts as gone through).
    bool succeeded() const;
    // 0 until done, or when no response arrived.
    int httpStatus() const;
    // Empty on success; otherwise why it failed (refused address, transport error or HTTP status).
    std::string error() const;
    // The kept part of the body; empty until done.
    std::string body() const;
    // Body bytes that arrived, kept or not; 0 until done.
    size_t bytesReceived() const;
    // More body arrived than the cap allowed.
    bool truncated() const;

    struct State;

private:
    explicit WebRequest(std::shared_ptr<State> state);
    std::shared_ptr<State> state_;
};

}  // namespace rr
