// scene-lint [--content DIR] [N ...]: checks the scene files (all of them when no index is given)
// against the game's lint rules. Exit status 0 when clean, 1 with problems, 2 for bad arguments.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/scene/scene_lint.h"

int main(int argc, char** argv) {
    std::filesystem::path content = RR_CONTENT_DIR;
    std::vector<int> scenes;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--content" && i + 1 < argc) {
            content = argv[++i];
        } else if (a == "--help" || a == "-h") {
            std::puts("usage: scene-lint [--content DIR] [SCENE_INDEX ...]");
            return 0;
        } else {
            char* end = nullptr;
            long n = std::strtol(a.c_str(), &end, 10);
            if (a.empty() || *end != 0 || n < 0 || n > 9999) {
                std::fprintf(stderr, "scene-lint: not a scene index: %s\n", a.c_str());
                return 2;
            }
            scenes.push_back(static_cast<int>(n));
        }
    }
    if (scenes.empty()) scenes = rr::sceneIndices(content);
    if (scenes.empty()) {
        std::fprintf(stderr, "scene-lint: no scene files in %s\n", (content / "scenes").c_str());
        return 2;
    }
    rr::log::setLevel(rr::LogLevel::Error);
    size_t problems = 0;
    for (int s : scenes) {
        auto report = rr::lintScene(s, content);
        std::fputs(report.text().c_str(), stdout);
        problems += report.problems().size();
        std::printf("scene %d: %s\n", s, report.ok() ? "ok" : "has problems");
    }
    return problems ? 1 : 0;
}
