#pragma once
// The World owns every scene object and runs the frame in the order of the architecture notes:
// input, first-frame calls, physics steps, per-frame calls, routines and delayed calls, tweens,
// late calls; then end-of-frame clean-up and a pending scene load.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/input.h"
#include "platform/core/object.h"
#include "platform/time/clock.h"
#include "platform/time/random.h"
#include "platform/time/scheduler.h"

namespace rr {

class TweenSystem;
struct CopyMap;

// An engine package that takes part in the frame (physics, UI, audio, scene loading, rendering).
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void beginFrame(World&) {}                             // before input
    virtual bool handleInput(World&, const InputEvent&) { return false; }
    virtual void physicsStep(World&, float step) {}                // after the behaviours' steps
    virtual void afterUpdate(World&) {}                             // after per-frame calls
    virtual void lateFrame(World&) {}                               // after late per-frame calls
    virtual void endFrame(World&) {}                                // after clean-up
    virtual void componentLive(Component&, bool live) {}            // active-and-enabled changed
    virtual void objectDestroyed(Object&) {}
    virtual void sceneUnloading(World&) {}
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Objects.
    Object* createObject(std::string name, Object* parent = nullptr);
    // Copies an object with its children and components ("(Clone)" appended to the top name).
    // References inside the copied tree point to the copies.
    Object* instantiate(const Object& original, Object* parent = nullptr);
    Object* instantiate(const Object& original, Vec3 position, Quat rotation);
    // Logical destruction is immediate (handles read missing, find no longer sees it, no more
    // calls); memory goes at the end of the frame. Safe to repeat.
    void destroy(Object* object);
    void destroy(Component* component);
    void markSurvivor(Object* object);  // survives scene loads (its root is moved to the top)

    Object* find(std::string_view name) const;          // active objects only
    Object* findWithTag(std::string_view tag) const;    // active objects only
    // Checked forms: throw MissingReference (ref.h) when no active object has the name or tag.
    Object& findChecked(std::string_view name) const;
    Object& findWithTagChecked(std::string_view tag) const;
    std::vector<Object*> findAllWithTag(std::string_view tag) const;
    template <class T> T* findObjectOfType() const;
    const std::vector<Object*>& roots() const { return roots_; }
    size_t objectCount() const { return liveObjects_; }
    // Bumped whenever an object moves to another parent (or to or from the roots), so that lists
    // kept in hierarchy order know when to look again.
    unsigned long long parentChanges() const { return parentChanges_; }
    // Bumped by every change of any transform, so that mirrors of the whole world (the physics
    // before a query) know when nothing has moved since they last looked.
    unsigned long long transformChanges() const { return transformChanges_; }
    void noteTransformChange() { ++transformChanges_; }
    // Bumped whenever what a look-up by name or tag answers may have changed (an object made,
    // destroyed, renamed, retagged, switched on or off), so that one who looked an object up may
    // take the answer to stand while this does.
    unsigned long long lookupChanges() const { return lookupChanges_; }

    // Calls the named operation on each behaviour of the object that has it.
    int callOperation(Object& object, std::string_view operation, const OpArg& arg = {});

    // While a batch is open, awake / onEnable wait until it closes (scene loading, copies), so
    // that every field is set first.
    void beginBatch();
    void endBatch();

    // Services.
    Clock& clock() { return clock_; }
    const Clock& clock() const { return clock_; }
    Scheduler& scheduler() { return scheduler_; }
    TweenSystem& tweens() { return *tweens_; }
    Input& input() { return input_; }
    Random& random() { return random_; }
    // A handful of services, asked for many times a frame: the type's own type_info is found by
    // address; the name is compared only for a type_info seen from another module.
    template <class S> S* service() const {
        for (const Service& s : services_)
            if (s.type == &typeid(S)) return static_cast<S*>(s.object.get());
        for (const Service& s : services_)
            if (*s.type == typeid(S)) return static_cast<S*>(s.object.get());
        return nullptr;
    }
    template <class S> S& provide(std::shared_ptr<S> s) {
        S& ref = *s;
        for (Service& known : services_)
            if (*known.type == typeid(S)) {
                known.object = std::move(s);
                return ref;
            }
        services_.push_back({&typeid(S), std::move(s)});
        return ref;
    }
    void addSystem(EngineSystem* system);
    void removeSystem(EngineSystem* system);

    // One whole frame.
    void frame(float realDelta);
    // Destroys every object that does not survive loads (used by scene loading).
    void unloadSceneObjects();
    unsigned long long frameCount() const { return clock_.frameCount(); }

    // Internal hooks for objects and components.
    void onComponentAdded(Component& c);
    void onActivationChanged(Object& o);
    void onEnabledChanged(Component& c);
    void onNameChanged(Object& o, const std::string& oldName);
    void onTagChanged(Object& o, const std::string& oldTag);
    void onParentChanged(Object& o, Object* oldParent);

    // The world that runs now (tests may make several; the last made or set is current).
    static World* current();
    static void setCurrent(World* w);

private:
    void refreshLive(Component& c);
    void refreshLiveTree(Object& o);
    void wake(Component& c);
    void runStarts();
    void setLive(Component& c, bool live);
    // The behaviours that take part in one of the frame's passes (fixed, per-frame or late calls):
    // the started, active and enabled ones whose class has that call, in the order they were
    // added. May hold holes.
    struct Pass {
        std::vector<Behaviour*> active;
        std::vector<Behaviour*> joining;  // join `active` before the pass's next call
        bool holes = false;
    };
    // Index of a pass: its bit in ComponentClass::frameCalls is 1 << index.
    static constexpr int kFixedPass = 0, kUpdatePass = 1, kLatePass = 2, kPasses = 3;
    void listActive(Behaviour& b, bool active);
    void settlePass(int pass);
    // Every live behaviour of the pass in order. (A template, defined where the frame uses it:
    // each pass's call is inlined, not wrapped.)
    template <class Fn> void forEachBehaviour(int pass, Fn&& fn);
    void collectGarbage();
    void indexAdd(std::unordered_map<std::string, std::vector<Object*>>& index, const std::string& key, Object* o);
    void indexRemove(std::unordered_map<std::string, std::vector<Object*>>& index, const std::string& key, Object* o);
    Object* copyTree(const Object& original, Object* parent, CopyMap& map);

    Clock clock_;
    Scheduler scheduler_;
    std::unique_ptr<TweenSystem> tweens_;
    Input input_;
    Random random_;
    struct Service {
        const std::type_info* type;
        std::shared_ptr<void> object;
    };
    std::vector<Service> services_;
    std::vector<EngineSystem*> systems_;
    std::vector<EngineSystem*> frameSystems_;  // systems_ as the frame began

    std::vector<std::unique_ptr<Object>> objects_;
    std::vector<Object*> roots_;
    Pass passes_[kPasses];
    unsigned long long nextBehaviourOrder_ = 1;
    std::vector<Behaviour*> startQueue_;
    std::vector<Component*> batchWake_;
    int batchDepth_ = 0;
    bool garbage_ = false;
    size_t liveObjects_ = 0;
    unsigned long long parentChanges_ = 0;
    unsigned long long transformChanges_ = 0;
    unsigned long long lookupChanges_ = 1;
    unsigned long long nextSerial_ = 1;
    std::unordered_map<std::string, std::vector<Object*>> byName_;
    std::unordered_map<std::string, std::vector<Object*>> byTag_;
    std::unordered_set<std::string> staleNames_, staleTags_;  // buckets holding destroyed objects
    bool unloading_ = false;
};

template <class T>
T* World::findObjectOfType() const {
    for (const auto& o : objects_) {
        if (o->destroyed() || !o->activeInHierarchy()) continue;
        if (T* c = o->getComponent<T>()) return c;
    }
    return nullptr;
}

}  // namespace rr
