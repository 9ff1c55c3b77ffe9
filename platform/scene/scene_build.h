#pragma once
// Inside platform/scene only: a load in two halves, so that reading and parsing can run on a
// worker thread while objects are only ever made on the main thread.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/scene_manager.h"

namespace rr::scene_detail {

struct ParsedScene;  // the parsed document (defined next to the loader)

// Safe on any thread: touches no world and no registry.
std::shared_ptr<const ParsedScene> readFile(const std::filesystem::path& file,
                                            const std::function<void(float)>& progress = {});
std::shared_ptr<const ParsedScene> parseText(std::string text, std::string sourceName);

struct BuildOptions {
    // The new objects go under this object (the manager keeps them out of the unload this way);
    // survivors named in the file are then left to the caller to mark, once they are on top.
    Object* holder = nullptr;
    bool keepData = false;
    int expectScene = -1;  // the file's "scene" must be this index (-1: any)
};

// Call inside an open batch. With errors, destroys whatever it made and returns them.
SceneLoadResult build(World& world, const std::shared_ptr<const ParsedScene>& scene, const BuildOptions& options,
                      std::vector<Object*>* survivors = nullptr);

}  // namespace rr::scene_detail
