#pragma once
// Scenes loaded by index (0 main menu, 1 selection screens, 2 mission world), at once or
// asynchronously with a progress value. A load replaces the current scene between frames; objects
// marked to survive loads stay.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/world.h"

namespace rr {

// One problem found in scene data: which file, which object, which field, and what.
struct SceneError {
    std::string file;
    std::string object;  // path of the object, empty when the file itself is wrong
    std::string field;   // "Component.field", empty when not about a field
    std::string message;
    std::string text() const;  // "file: object: field: message"
};

class SceneData;

struct SceneLoadResult {
    bool ok = false;
    std::vector<SceneError> errors;      // load errors: the scene was not loaded
    std::vector<SceneError> warnings;    // e.g. a reference to an object that is not there
    std::vector<Object*> roots;          // top-level objects created
    // The values as written in the file, when the load asked to keep them (the linter reads them).
    std::shared_ptr<const SceneData> data;
};

struct SceneLoadOptions {
    bool keepData = false;
};

// Reads scene data into a world (no scene switching; used by the manager, tools and tests).
class SceneLoader {
public:
    static SceneLoadResult loadFile(World& world, const std::filesystem::path& file);
    static SceneLoadResult loadText(World& world, const std::string& json, const std::string& sourceName);
    static SceneLoadResult loadFile(World& world, const std::filesystem::path& file, const SceneLoadOptions& options);
    static SceneLoadResult loadText(World& world, const std::string& json, const std::string& sourceName,
                                    const SceneLoadOptions& options);
};

class AsyncSceneLoad {
public:
    virtual ~AsyncSceneLoad() = default;
    virtual float progress() const = 0;  // 0..1; reaches 1 when the scene is in place
    virtual bool isDone() const = 0;
    virtual int sceneIndex() const = 0;
    // The file could not be read or its content is bad: isDone is true, progress stays below 1
    // and the current scene is kept. A load replaced by a later request never becomes done.
    virtual bool failed() const = 0;
};

class SceneManager : public EngineSystem {
public:
    // Scene files are <contentDir>/scenes/scene<N>.json.
    SceneManager(World& world, std::filesystem::path contentDir);
    ~SceneManager() override;

    // Replaces the current scene at the end of this frame.
    void loadScene(int index);
    // Reads the file in the background; the switch happens between frames once it is read.
    std::shared_ptr<AsyncSceneLoad> loadSceneAsync(int index);
    // Loads at once (start-up, tests). False with errors when the content is bad; then nothing
    // of the new scene is left in the world.
    // Every load builds the new scene before it unloads the current one, so a load that fails
    // leaves the current scene exactly as it was (and records failedLoadErrors / contentFailed).
    bool loadNow(int index, std::vector<SceneError>* errors = nullptr);

    int activeScene() const;
    std::filesystem::path scenePath(int index) const;
    // Errors of the last load that failed after start-up (the run reports them and ends).
    const std::vector<SceneError>& failedLoadErrors() const;
    bool contentFailed() const;

    // Headless runs step time far faster than a reader thread reads: with a number of frames set,
    // an asynchronous load switches after exactly that many frames (waiting for the reader if it
    // must), so a scripted run does the same every time. 0 (the default) switches once read.
    void setFixedAsyncLoadFrames(int frames);

    void endFrame(World& world) override;

private:
    bool asyncLoadDue(AsyncSceneLoad& load);
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Makes the manager, adds it to the world's frame and provides it as the world's service.
std::shared_ptr<SceneManager> installSceneManager(World& world, std::filesystem::path contentDir);

// The scene manager of the world (a service); logs and does nothing when there is none.
void loadScene(World& world, int index);
std::shared_ptr<AsyncSceneLoad> loadSceneAsync(World& world, int index);

}  // namespace rr
