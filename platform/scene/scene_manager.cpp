/*
 * Replaces the world's current scene with another one from the content directory. Ordinary
 * requests are only noted, and a newer one displaces the one before it; endFrame() later carries
 * out the one that is left. An asynchronous request reads and parses its file on a worker thread,
 * but the objects are built on the thread that calls endFrame(). Each route ends in switchTo(),
 * which builds the new scene completely before it unloads the old one. The free functions at the
 * end forward to the manager installed in the world, if there is one.
 */
#include "platform/scene/scene_manager.h"

#include <atomic>
#include <chrono>
#include <future>

#include "platform/core/events.h"
#include "platform/core/log.h"
#include "platform/scene/scene_build.h"

namespace rr {

namespace {

using scene_detail::ParsedScene;

// Shared by the manager and the caller who polls it. The worker stores progress while others read
// it, hence the atomics.
class AsyncLoad final : public AsyncSceneLoad {
public:
    explicit AsyncLoad(int index) : index_(index) {}
    float progress() const override { return progress_.load(); }
    bool isDone() const override { return done_.load(); }
    int sceneIndex() const override { return index_; }
    bool failed() const override { return failed_.load(); }

    void start(std::filesystem::path file) {
        // The worker only touches progress_, which outlives it: future_ is declared after it, so
        // it is destroyed (and waited for) first.
        future_ = std::async(std::launch::async, [this, file = std::move(file)] {
            return scene_detail::readFile(file, [this](float p) { progress_.store(p); });
        });
    }
    // Does not block. It is false before start() and again after take(), because the future is
    // then no longer valid.
    bool ready() const {
        return future_.valid() && future_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    }
    void waitUntilRead() const {
        if (future_.valid()) future_.wait();
    }
    int framesWaited = 0;
    // May be called once per start(), as get() empties the future. It blocks if the worker is
    // still reading.
    std::shared_ptr<const ParsedScene> take() { return future_.get(); }
    // done_ is stored last, so a caller that sees isDone() also sees the final failed() and
    // progress() values.
    void finish(bool ok) {
        if (ok) progress_.store(1.f);
        failed_.store(!ok);
        done_.store(true);
    }

private:
    int index_;
    std::atomic<float> progress_{0.f};
    std::atomic<bool> done_{false};
    std::atomic<bool> failed_{false};
    std::future<std::shared_ptr<const ParsedScene>> future_;
};

}  // namespace

struct SceneManager::Impl {
    World& world;
    std::filesystem::path contentDir;
    int active = -1;
    // These two describe the last failed load; a later success does not reset them.
    std::vector<SceneError> failedErrors;
    bool contentFailed = false;

    // -1 means that none is waiting.
    int pendingIndex = -1;  // a load at the end of this frame
    int fixedAsyncFrames = 0;
    std::shared_ptr<AsyncLoad> pendingAsync;
    std::vector<std::shared_ptr<AsyncLoad>> replaced;  // still reading; kept until their worker ends

    Impl(World& w, std::filesystem::path dir) : world(w), contentDir(std::move(dir)) {}

    void dropPending() {
        pendingIndex = -1;
        // Destroying a future from std::async waits for its worker, so letting go of the load here
        // could stall the frame.
        if (pendingAsync) replaced.push_back(std::move(pendingAsync));
        pendingAsync.reset();
    }

    // Builds the new scene beside the current one, under a holder that survives the unload, so
    // that bad content leaves the current scene exactly as it was.
    bool switchTo(int index, const std::shared_ptr<const ParsedScene>& parsed, std::vector<SceneError>* errorsOut) {
        world.beginBatch();
        Object* holder = world.createObject("(scene loading)");
        world.markSurvivor(holder);
        scene_detail::BuildOptions options;
        // Makes the holder the parent of the new top-level objects, which keeps them apart from
        // the old scene and lets them be moved out together.
        options.holder = holder;
        options.expectScene = index;
        std::vector<Object*> survivors;
        SceneLoadResult result = scene_detail::build(world, parsed, options, &survivors);
        if (!result.ok) {
            // The build has already removed its own objects, so only the holder is left to clean
            // up.
            world.destroy(holder);
            world.endBatch();
            failedErrors = result.errors;
            contentFailed = true;
            log::error("scene ", index, " could not be loaded; the current scene stays");
            for (const auto& e : result.errors) log::error("scene data: ", e.text());
            if (errorsOut) *errorsOut = result.errors;
            return false;
        }
        // The new roots must still be under the holder at this point; moved out earlier, they
        // would count as part of the scene being unloaded.
        world.unloadSceneObjects();
        for (Object* root : result.roots) root->setParent(nullptr, false);
        // Only after the roots have been moved out, or they would go with it.
        world.destroy(holder);
        for (Object* s : survivors) world.markSurvivor(s);
        world.endBatch();
        active = index;
        if (errorsOut) errorsOut->clear();
        log::info("scene ", index, " loaded (", result.roots.size(), " top-level objects)");
        // Sent after the batch has ended and active is set, so that listeners find the new scene
        // in place.
        events::emit("scene loaded", std::to_string(index));
        return true;
    }
};

SceneManager::SceneManager(World& world, std::filesystem::path contentDir)
    : impl_(std::make_unique<Impl>(world, std::move(contentDir))) {}

// The world was given a raw pointer to this manager as a system, so the world must still exist
// here and has to drop the pointer.
SceneManager::~SceneManager() { impl_->world.removeSystem(this); }

std::filesystem::path SceneManager::scenePath(int index) const {
    return impl_->contentDir / "scenes" / ("scene" + std::to_string(index) + ".json");
}

// A negative index cancels what is waiting and starts nothing, because endFrame() ignores it.
void SceneManager::loadScene(int index) {
    impl_->dropPending();
    impl_->pendingIndex = index;
}

// Reading starts at once; the switch itself waits for a later endFrame().
std::shared_ptr<AsyncSceneLoad> SceneManager::loadSceneAsync(int index) {
    impl_->dropPending();
    auto load = std::make_shared<AsyncLoad>(index);
    load->start(scenePath(index));
    impl_->pendingAsync = load;
    return load;
}

// Switches during the call and leaves a waiting request in place.
bool SceneManager::loadNow(int index, std::vector<SceneError>* errors) {
    return impl_->switchTo(index, scene_detail::readFile(scenePath(index)), errors);
}

int SceneManager::activeScene() const { return impl_->active; }
const std::vector<SceneError>& SceneManager::failedLoadErrors() const { return impl_->failedErrors; }
bool SceneManager::contentFailed() const { return impl_->contentFailed; }

// Zero or less returns to switching as soon as the file has been read.
void SceneManager::setFixedAsyncLoadFrames(int frames) { impl_->fixedAsyncFrames = frames > 0 ? frames : 0; }

// With 3 fixed frames, the first two calls return false and the third waits for the reader if
// necessary, then returns true. With 0 it depends on the reader alone.
bool SceneManager::asyncLoadDue(AsyncSceneLoad& pending) {
    auto& load = static_cast<AsyncLoad&>(pending);
    if (impl_->fixedAsyncFrames == 0) return load.ready();
    // A fixed-step run switches after the same number of frames every time, however fast the
    // reader thread happens to be.
    if (++load.framesWaited < impl_->fixedAsyncFrames) return false;
    load.waitUntilRead();
    return true;
}

void SceneManager::endFrame(World&) {
    // Only finished loads are let go, so destroying their futures does not block.
    std::erase_if(impl_->replaced, [](const std::shared_ptr<AsyncLoad>& l) { return l->ready(); });
    if (impl_->pendingIndex >= 0) {
        int index = impl_->pendingIndex;
        // Cleared before the load, so that a request made during the switch is kept for the next
        // frame and not wiped out.
        impl_->pendingIndex = -1;
        loadNow(index);
    } else if (impl_->pendingAsync && asyncLoadDue(*impl_->pendingAsync)) {
        // Taken out first for the same reason: a request made during the switch can fill
        // pendingAsync anew.
        auto load = std::move(impl_->pendingAsync);
        impl_->pendingAsync.reset();
        load->finish(impl_->switchTo(load->sceneIndex(), load->take(), nullptr));
    }
}

// The world receives the manager twice: as a service for lookups, and as a system so that it takes
// part in the frame.
std::shared_ptr<SceneManager> installSceneManager(World& world, std::filesystem::path contentDir) {
    auto manager = std::make_shared<SceneManager>(world, std::move(contentDir));
    world.provide<SceneManager>(manager);
    world.addSystem(manager.get());
    return manager;
}

namespace {
// Handed out when there is no manager, so that callers polling it never wait forever.
class NoLoad final : public AsyncSceneLoad {
public:
    explicit NoLoad(int index) : index_(index) {}
    float progress() const override { return 0.f; }
    bool isDone() const override { return true; }
    int sceneIndex() const override { return index_; }
    bool failed() const override { return true; }

private:
    int index_;
};
}  // namespace

void loadScene(World& world, int index) {
    if (auto* m = world.service<SceneManager>()) m->loadScene(index);
    else log::debug("no scene manager: the load of scene ", index, " does nothing");
}

// The result is not null even without a manager, so callers can poll it without a check.
std::shared_ptr<AsyncSceneLoad> loadSceneAsync(World& world, int index) {
    if (auto* m = world.service<SceneManager>()) return m->loadSceneAsync(index);
    log::debug("no scene manager: the load of scene ", index, " does nothing");
    return std::make_shared<NoLoad>(index);
}

}  // namespace rr
