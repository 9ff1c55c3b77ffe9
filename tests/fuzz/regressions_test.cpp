// Every saved input of tests/fuzz/regressions/ (findings, and a few hostile cases written by
// hand) and every seed goes through its fuzz entry point again. Under the sanitizer build a
// fault that came back aborts the run; the plain build still catches crashes and hangs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz_entries.h"

namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FuzzInputs : public ::testing::TestWithParam<rr::fuzz::Target> {};

TEST_P(FuzzInputs, EverySavedInputRunsThroughItsEntryPoint) {
    const fs::path root = fs::path(RR_TEST_SOURCE_DIR) / "fuzz";
    int ran = 0;
    for (const char* folder : {"regressions", "seeds"}) {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(root / folder / GetParam().name, ec)) {
            if (!entry.is_regular_file() || entry.path().filename().string().starts_with(".")) continue;
            SCOPED_TRACE(entry.path().string());
            GetParam().run(slurp(entry.path()));
            ++ran;
        }
    }
    EXPECT_GT(ran, 0) << "no saved inputs for " << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzInputs, ::testing::ValuesIn(rr::fuzz::kTargets),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
