#include "platform/packages/system/web_request.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

namespace {
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

std::string httpResponse(int status, const std::string& body, const std::string& headers = "") {
    return "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\nConnection: close\r\n" + headers + "\r\n" + body;
}

// Answers a few connections on 127.0.0.1, one after another, and gives up after a few seconds.
// A handler returning nothing never answers: the connection is held until the client lets go.
class LoopbackServer {
public:
    using Handler = std::function<std::optional<std::string>(const std::string& request, int port)>;

    explicit LoopbackServer(Handler handler, int connections = 1) : handler_(std::move(handler)) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        if (bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd_, 8) != 0)
            throw std::runtime_error("loopback server: cannot listen");
        socklen_t len = sizeof addr;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this, connections] { run(connections); });
    }

    ~LoopbackServer() {
        stop_ = true;
        thread_.join();
        close(fd_);
    }

    int port() const { return port_; }
    std::string url(const std::string& path = "/") const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    int accepted() const { return accepted_; }
    bool clientHungUp() const { return clientHungUp_; }
    std::vector<std::string> requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    bool waitReadable(int fd, Clock::time_point deadline) {
        while (!stop_ && Clock::now() < deadline) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 20) > 0) return true;
        }
        return false;
    }

    void run(int connections) {
        auto deadline = Clock::now() + 8s;
        for (int n = 0; n < connections; ++n) {
            if (!waitReadable(fd_, deadline)) return;
            int client = accept(fd_, nullptr, nullptr);
            if (client < 0) return;
            ++accepted_;
            serve(client, deadline);
            close(client);
        }
    }

    void serve(int client, Clock::time_point deadline) {
        std::string request;
        char buf[4096];
        while (request.find("\r\n\r\n") == std::string::npos && waitReadable(client, deadline)) {
            ssize_t got = recv(client, buf, sizeof buf, 0);
            if (got <= 0) return;
            request.append(buf, static_cast<size_t>(got));
        }
        {
            std::lock_guard lock(mutex_);
            requests_.push_back(request);
        }
        std::optional<std::string> response = handler_(request, port_);
        if (!response) {
            while (waitReadable(client, deadline)) {
                if (recv(client, buf, sizeof buf, 0) <= 0) {
                    clientHungUp_ = true;
                    return;
                }
            }
            return;
        }
        size_t sent = 0;
        while (sent < response->size() && !stop_) {
            ssize_t n = send(client, response->data() + sent, response->size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return;  // the client stopped reading
            sent += static_cast<size_t>(n);
        }
        shutdown(client, SHUT_WR);
    }

    Handler handler_;
    int fd_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<int> accepted_{0};
    std::atomic<bool> clientHungUp_{false};
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
};

LoopbackServer::Handler answer(std::string response) {
    return [response](const std::string&, int) { return response; };
}

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = 5000ms) {
    auto deadline = Clock::now() + limit;
    while (!condition()) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

bool waitDone(const std::shared_ptr<rr::WebRequest>& r) {
    return waitUntil([&] { return r->isDone(); });
}

// A port nobody listens on: bound, then released.
int closedPort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    close(fd);
    return ntohs(addr.sin_port);
}
}  // namespace

TEST(WebRequest, FetchesFromLoopbackWithoutBlockingThePoller) {
    LoopbackServer server(answer(httpResponse(200, "hello")));
    // Upper-case scheme: schemes are case-insensitive.
    auto r = rr::WebRequest::get("HTTP://127.0.0.1:" + std::to_string(server.port()) + "/probe");
    ASSERT_TRUE(waitDone(r));
    EXPECT_TRUE(r->succeeded()) << r->error();
    EXPECT_EQ(r->httpStatus(), 200);
    EXPECT_EQ(r->body(), "hello");
    EXPECT_EQ(r->bytesReceived(), 5u);
    EXPECT_TRUE(r->error().empty());
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].rfind("GET /probe HTTP/1.1\r\n", 0), 0u) << server.requests()[0];
}

TEST(WebRequest, HttpErrorStatusIsAFailureThatKeepsTheBody) {
    LoopbackServer server(answer(httpResponse(404, "nope")));
    auto r = rr::WebRequest::get(server.url());
    ASSERT_TRUE(waitDone(r));
    EXPECT_FALSE(r->succeeded());
    EXPECT_EQ(r->httpStatus(), 404);
    EXPECT_EQ(r->body(), "nope");
    EXPECT_NE(r->error().find("404"), std::string::npos) << r->error();
}

struct BodyCase {
    size_t bodySize;
    size_t cap;
    bool truncated;
};

void PrintTo(const BodyCase& c, std::ostream* os) { *os << c.bodySize << " bytes, cap " << c.cap; }

class WebRequestBodyCap : public testing::TestWithParam<BodyCase> {};

TEST_P(WebRequestBodyCap, KeepsAtMostTheCapAndStopsReading) {
    const BodyCase c = GetParam();
    std::string body(c.bodySize, '\0');
    for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>('a' + i % 26);
    LoopbackServer server(answer(httpResponse(200, body)));
    auto r = rr::WebRequest::get(server.url(), 5, c.cap);
    ASSERT_TRUE(waitDone(r));
    EXPECT_TRUE(r->succeeded()) << r->error();
    EXPECT_EQ(r->body(), body.substr(0, c.cap));
    EXPECT_EQ(r->truncated(), c.truncated);
    if (c.truncated) {
        // The transfer stopped early instead of pulling in the whole body.
        EXPECT_GT(r->bytesReceived(), c.cap);
        EXPECT_LT(r->bytesReceived(), c.bodySize);
    } else {
        EXPECT_EQ(r->bytesReceived(), c.bodySize);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, WebRequestBodyCap,
                         testing::Values(BodyCase{10, 4096, false}, BodyCase{1000, 1000, false},
                                         BodyCase{200000, 1000, true}, BodyCase{200000, 0, true}),
                         [](const auto& info) {
                             return "Body" + std::to_string(info.param.bodySize) + "Cap" +
                                    std::to_string(info.param.cap);
                         });

TEST(WebRequest, ClosedPortFailsFast) {
    auto r = rr::WebRequest::get("http://127.0.0.1:" + std::to_string(closedPort()) + "/", 5);
    ASSERT_TRUE(waitUntil([&] { return r->isDone(); }, 2000ms));
    EXPECT_FALSE(r->succeeded());
    EXPECT_EQ(r->httpStatus(), 0);
    EXPECT_FALSE(r->error().empty());
    EXPECT_TRUE(r->body().empty());
    EXPECT_EQ(r->bytesReceived(), 0u);
}

TEST(WebRequest, SilentServerTimesOut) {
    LoopbackServer server([](const std::string&, int) { return std::nullopt; });
    auto start = Clock::now();
    auto r = rr::WebRequest::get(server.url(), 0.5);
    ASSERT_TRUE(waitDone(r));
    auto took = Clock::now() - start;
    EXPECT_FALSE(r->succeeded());
    EXPECT_GE(took, 450ms);
    EXPECT_NE(r->error().find("timed out"), std::string::npos) << r->error();
}

TEST(WebRequest, RefusedAddressesFinishAtOnceNamingTheReason) {
    struct Case {
        const char* url;
        const char* named;
    };
    for (Case c : {Case{"ftp://127.0.0.1/file", "'ftp'"}, Case{"file:///etc/passwd", "'file'"},
                   Case{"javascript:alert(1)", "'javascript'"}, Case{"127.0.0.1/page", "no scheme"},
                   Case{"http://", "no host"}, Case{"http://127.0.0.1/a b", "space"}}) {
        auto r = rr::WebRequest::get(c.url);
        EXPECT_TRUE(r->isDone()) << c.url;
        EXPECT_FALSE(r->succeeded()) << c.url;
        EXPECT_NE(r->error().find(c.named), std::string::npos) << c.url << ": " << r->error();
    }
}

TEST(WebRequest, FollowsRedirectsOnlyToWebAddressesAndOnlyAFewTimes) {
    // http -> http is followed.
    {
        LoopbackServer server(
            [](const std::string& request, int port) -> std::optional<std::string> {
                if (request.rfind("GET /start", 0) == 0)
                    return httpResponse(302, "", "Location: http://127.0.0.1:" + std::to_string(port) + "/end\r\n");
                return httpResponse(200, "arrived");
            },
            2);
        auto r = rr::WebRequest::get(server.url("/start"));
        ASSERT_TRUE(waitDone(r));
        EXPECT_TRUE(r->succeeded()) << r->error();
        EXPECT_EQ(r->body(), "arrived");
    }
    // http -> file is not.
    {
        LoopbackServer server(answer(httpResponse(302, "", "Location: file:///etc/passwd\r\n")));
        auto r = rr::WebRequest::get(server.url());
        ASSERT_TRUE(waitDone(r));
        EXPECT_FALSE(r->succeeded());
        EXPECT_EQ(r->body().find("root:"), std::string::npos);
    }
    // A redirect loop ends.
    {
        LoopbackServer server(answer(httpResponse(302, "", "Location: /again\r\n")), 20);
        auto r = rr::WebRequest::get(server.url());
        ASSERT_TRUE(waitDone(r));
        EXPECT_FALSE(r->succeeded());
        EXPECT_LE(server.accepted(), 10);
    }
}

TEST(WebRequest, DroppingTheLastHandleInFlightAbortsTheTransfer) {
    LoopbackServer server([](const std::string&, int) { return std::nullopt; });
    auto r = rr::WebRequest::get(server.url(), 30);
    ASSERT_TRUE(waitUntil([&] { return server.requests().size() == 1; }));
    r.reset();
    EXPECT_TRUE(waitUntil([&] { return server.clientHungUp(); }, 3000ms));
    // The worker carries on serving new requests afterwards.
    LoopbackServer next(answer(httpResponse(200, "ok")));
    auto again = rr::WebRequest::get(next.url());
    ASSERT_TRUE(waitDone(again));
    EXPECT_TRUE(again->succeeded()) << again->error();
}

// Leaves the process with a request in flight to a socket that listens but never accepts: the
// connection is made and nobody answers.
[[noreturn]] static void exitWithRequestInFlight() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    listen(fd, 1);
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    auto r = rr::WebRequest::get("http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/", 30);
    pollfd p{fd, POLLIN, 0};
    poll(&p, 1, 5000);
    std::exit(r->isDone() ? 1 : 0);
}

TEST(WebRequest, ExitingWithARequestInFlightEndsCleanly) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(exitWithRequestInFlight(), testing::ExitedWithCode(0), "");
}
