#pragma once
// Shared by the app tests: a temporary folder per test and a behaviour that scripts can drive.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/core/behaviour.h"

namespace apptest {

// Scripts reach it with "T call Director OPERATION ARG".
struct AppTestDirector : rr::Behaviour {
    static inline std::vector<unsigned long long> recordedFrames;  // 0-based frame of each record
    static inline std::vector<double> recordedArgs;
    void arrive(const std::string& dialog);
    void load(int scene);
    void store(const std::string& key);
    void record(float value);
    void quitApp();
};

inline void writeFile(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

// A folder of its own for each test (content, data, scripts), removed afterwards.
struct TempDir {
    std::filesystem::path dir;
    TempDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        dir = std::filesystem::temp_directory_path() / ("rr-app-" + std::to_string(getpid()) + "-" + name);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    ~TempDir() { std::filesystem::remove_all(dir); }
    std::filesystem::path content() const { return dir / "content"; }
    std::filesystem::path data() const { return dir / "data"; }
    void scene(int index, const std::string& text) const {
        writeFile(content() / "scenes" / ("scene" + std::to_string(index) + ".json"), text);
    }
    // A scene holding only the director.
    void directorScene(int index) const {
        scene(index, R"({"scene": )" + std::to_string(index) +
                         R"(, "objects": [{"name": "Director", "components": [{"type": "AppTestDirector"}]}]})");
    }
    std::filesystem::path file(const std::string& name, const std::string& text) const {
        writeFile(dir / name, text);
        return dir / name;
    }
};

}  // namespace apptest
