/*
 * Checks how a web address gets from the caller to whatever opens it. The opener is a replaceable
 * function shared by the process, so each test installs its own and restores the default
 * afterwards. The fixture's opener only records what it is handed, the program test starts a real
 * script, and the headless test reads back a list and the emitted events. An address that is
 * refused must reach none of them.
 */
#include "platform/packages/system/open_address.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "platform/core/events.h"

namespace {
using namespace std::chrono_literals;

// Records what the opener was handed, and restores the system opener afterwards.
class OpenAddress : public testing::Test {
protected:
    // The opener captures this fixture, so TearDown must replace it before the fixture is
    // destroyed.
    void SetUp() override {
        rr::setAddressOpenerForTesting([this](const std::string& a) {
            handed.push_back(a);
            return openerResult;
        });
    }
    void TearDown() override { rr::restoreDefaultAddressOpener(); }

    std::vector<std::string> handed;
    bool openerResult = true;
};

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
}  // namespace

// The cases cover other schemes, a missing scheme or host, and spaces or control characters
// anywhere in the address, even before a valid scheme.
TEST_F(OpenAddress, RefusesAllButWebAddressesWithoutCallingTheOpener) {
    for (const char* address :
         {"ftp://example.com/", "file:///etc/passwd", "javascript:alert(1)", "mailto:a@example.com",
          "example.com", "//example.com", "", "http:example.com", "http://", "https://:80/",
          "http://example.com/a b", "http://example.com/\n--flag", "http://example.com/\t",
          "http://example.com/\x7f", "\x01https://example.com/"}) {
        EXPECT_FALSE(rr::openAddress(address)) << address;
    }
    EXPECT_TRUE(handed.empty());
}

TEST_F(OpenAddress, HandsTheExactAddressToTheOpenerAndReportsItsAnswer) {
    // Quotes, a dollar sign, backticks and a pipe mean something to a shell; they must arrive byte
    // for byte, as must the upper-case scheme below.
    const std::string tricky = "https://example.com/p?a=1&b='x';$(touch%20y)`z`|w#frag";
    EXPECT_TRUE(rr::openAddress(tricky));
    EXPECT_TRUE(rr::openAddress("HTTP://Example.COM"));
    openerResult = false;
    EXPECT_FALSE(rr::openAddress("http://example.com/"));
    EXPECT_EQ(handed, (std::vector<std::string>{tricky, "HTTP://Example.COM", "http://example.com/"}));
}

TEST(OpenAddressProgram, StartsTheProgramWithTheAddressAsItsOneArgument) {
    char dirTemplate[] = "/tmp/rr-opener-XXXXXX";
    ASSERT_NE(mkdtemp(dirTemplate), nullptr);
    const std::string dir = dirTemplate;
    const std::string script = dir + "/opener";
    {
        std::ofstream out(script);
        // The script writes its argument count and first argument under a temporary name and then
        // renames the file, so the wait below never finds it half written.
        out << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << dir << "/args.tmp' && mv '" << dir
            << "/args.tmp' '" << dir << "/args'\n";
    }
    ASSERT_EQ(chmod(script.c_str(), 0755), 0);

    const std::string address = "http://127.0.0.1/a?x=$(id)&y=';echo`id`'";
    rr::setAddressOpenerForTesting(rr::programAddressOpener(script));
    EXPECT_TRUE(rr::openAddress(address));
    // The script may still be running when openAddress returns, so the test polls for its file for
    // up to five seconds.
    auto deadline = std::chrono::steady_clock::now() + 5s;
    while (access((dir + "/args").c_str(), F_OK) != 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    // A count of 1 shows that the address was not split, and the second line that nothing in it
    // was expanded.
    EXPECT_EQ(readFile(dir + "/args"), "1\n" + address + "\n");

    rr::setAddressOpenerForTesting(rr::programAddressOpener(dir + "/missing-opener"));
    EXPECT_FALSE(rr::openAddress(address));
    rr::restoreDefaultAddressOpener();

    std::remove((dir + "/args").c_str());
    std::remove(script.c_str());
    // rmdir removes only an empty folder, so both files go first.
    rmdir(dir.c_str());
}

TEST(OpenAddressHeadless, RecordsAndEmitsWithoutStartingAnything) {
    std::vector<std::string> seen;
    int sink = rr::events::addSink([&](std::string_view kind, std::string_view detail) {
        seen.push_back(std::string(kind) + ": " + std::string(detail));
    });
    rr::setHeadlessAddressOpener();
    // The list is kept outside the test, so entries from earlier use are dropped before counting.
    rr::clearHeadlessOpenedAddresses();
    EXPECT_TRUE(rr::openAddress("https://example.com/privacy"));
    EXPECT_FALSE(rr::openAddress("file:///etc/passwd"));
    rr::events::removeSink(sink);
    rr::restoreDefaultAddressOpener();

    // The list is still readable after the default opener is back, and the refused file address
    // left neither an entry nor an event.
    EXPECT_EQ(rr::headlessOpenedAddresses(), std::vector<std::string>{"https://example.com/privacy"});
    EXPECT_EQ(seen, std::vector<std::string>{"address opened: https://example.com/privacy"});
}
