/*
 * Exercises rr::WebRequest end to end against a small server on the loopback address. The usual
 * path is to start a server with a canned or computed answer, call get, poll isDone through
 * waitDone, and then read status, body, byte count and error from the same handle. Waits are
 * ASSERTs, because the checks after them mean nothing for a request that is still running. The
 * last test runs in a child process, since it has to exit with a transfer open.
 */
#include "platform/packages/system/web_request.h"

#include <chrono>
#include <functional>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

#include "tests/support/loopback_server.h"

namespace {
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using rrtest::answer;
using rrtest::closedPort;
using rrtest::httpResponse;
using rrtest::LoopbackServer;

// The condition is tried before the clock is read, so one that already holds succeeds even with a
// zero limit. False comes back once a failed check finds the deadline passed.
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
    // The repeating alphabet makes the kept prefix recognisable: a body shifted by one byte would
    // not compare equal.
    for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>('a' + i % 26);
    LoopbackServer server(answer(httpResponse(200, body)));
    auto r = rr::WebRequest::get(server.url(), 5, c.cap);
    ASSERT_TRUE(waitDone(r));
    EXPECT_TRUE(r->succeeded()) << r->error();
    // substr stops at the end of the string: with 10 bytes and a cap of 4096 it yields all 10, and
    // with a cap of 0 it yields nothing.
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

// The pair 1000 and 1000 pins the boundary: a body that exactly fills the cap is not truncated.
INSTANTIATE_TEST_SUITE_P(Sizes, WebRequestBodyCap,
                         testing::Values(BodyCase{10, 4096, false}, BodyCase{1000, 1000, false},
                                         BodyCase{200000, 1000, true}, BodyCase{200000, 0, true}),
                         [](const auto& info) {
                             return "Body" + std::to_string(info.param.bodySize) + "Cap" +
                                    std::to_string(info.param.cap);
                         });

TEST(WebRequest, ClosedPortFailsFast) {
    auto r = rr::WebRequest::get(rrtest::loopbackUrl(closedPort()), 5);
    // The wait is shorter than the 5 second timeout, so passing shows that the refused connection
    // ended the request and not the timer.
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
    // The lower bound rules out an early failure for some other reason; 50 ms of slack allow for
    // coarse timers.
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
        // Checked with no wait: a refused address has to be finished by the time get returns.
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
                // /start is sent on to /end at the same port, which the handler receives as an
                // argument; any other path gets the final page.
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
    // The request must have reached the server before the handle is dropped, otherwise nothing
    // would be in flight. The 30 second timeout is far beyond the 3 second wait below, so it
    // cannot explain the hang-up.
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
    int port = 0;
    int fd = rrtest::bindLoopback(port);
    listen(fd, 1);
    auto r = rr::WebRequest::get(rrtest::loopbackUrl(port), 30);
    pollfd p{fd, POLLIN, 0};
    // A listening socket turns readable when a completed connection waits to be accepted, so this
    // holds the exit back until the request is connected, or for 5 seconds at most.
    poll(&p, 1, 5000);
    // std::exit runs static destructors but does not unwind this stack, so r still holds its
    // request during shutdown. Code 1 reports a request that finished too soon.
    std::exit(r->isDone() ? 1 : 0);
}

TEST(WebRequest, ExitingWithARequestInFlightEndsCleanly) {
    // The threadsafe style starts the child by running the test binary anew, rather than
    // continuing from a fork of a process that may already have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(exitWithRequestInFlight(), testing::ExitedWithCode(0), "");
}
