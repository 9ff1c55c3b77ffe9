/*
 * Keeps the scene's objects and drives one frame after another over them. An object made here goes
 * into the owning list and the name and tag indexes, and refreshLive turns its activity and
 * enabled state into awake, onEnable and onDisable calls. A behaviour that goes live waits in the
 * start queue; once started it joins the passes that frame walks. Destruction has two stages:
 * destroy marks things and runs their hooks at once, while collectGarbage frees the memory near
 * the end of the frame. Raw pointers held in lists and local copies rely on that delay, so loops
 * test destroyed_ instead of expecting entries to vanish.
 */
#include "platform/core/world.h"

#include <algorithm>

#include "platform/core/events.h"
#include "platform/core/guard.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/tween/tween.h"

namespace rr {

namespace {
World* currentWorld = nullptr;
}

World* World::current() { return currentWorld; }
void World::setCurrent(World* w) { currentWorld = w; }

// scheduler_ is built from clock_, which works because the class declares clock_ before it;
// members are constructed in declaration order.
World::World() : scheduler_(clock_), tweens_(std::make_unique<TweenSystem>()) { currentWorld = this; }

World::~World() {
    // Routines hold pointers into behaviours: end them before the objects go.
    scheduler_.clear();
    tweens_->clear();
    // The passes, the start queue and the root list hold raw pointers to what objects_ owns, so
    // they are emptied before it. The services are released after the objects.
    for (Pass& pass : passes_) pass = {};
    startQueue_.clear();
    roots_.clear();
    objects_.clear();
    services_.clear();
    // If another world has been made or set current since, it stays current.
    if (currentWorld == this) currentWorld = nullptr;
}

// ---- objects ----

Object* World::createObject(std::string name, Object* parent) {
    // A parent already destroyed counts as no parent, so the new object becomes a root instead of
    // hanging under something about to be freed.
    if (parent && parent->destroyed()) parent = nullptr;
    auto owned = std::make_unique<Object>(*this, std::move(name));
    Object* o = owned.get();
    // The serial must be set before indexAdd, which orders each bucket by it.
    o->serial_ = nextSerial_++;
    ++lookupChanges_;
    objects_.push_back(std::move(owned));
    ++liveObjects_;
    indexAdd(byName_, o->name_, o);
    indexAdd(byTag_, o->tag_, o);
    if (parent) {
        o->parent_ = parent;
        parent->children_.push_back(o);
        // A new object takes over its parent's state: under an inactive parent it starts inactive
        // in the hierarchy, so its components are not awoken yet.
        o->activeInHierarchy_ = parent->activeInHierarchy_;
    } else {
        roots_.push_back(o);
    }
    return o;
}

// Copies one object and then recurses into its children, recording each old and new pair in the
// map. Copied references still point at the originals when it returns; instantiate remaps them
// once the whole tree exists.
Object* World::copyTree(const Object& original, Object* parent, CopyMap& map) {
    Object* c = createObject(original.name_, parent);
    c->setTag(original.tag_);
    c->layer_ = original.layer_;
    c->activeSelf_ = original.activeSelf_;
    // The state is worked out against the new parent, not copied: an original that is active
    // itself gives an inactive copy under an inactive parent. It has to be right before the
    // children are copied, since they read it from c.
    c->activeInHierarchy_ = original.activeSelf_ && (parent ? parent->activeInHierarchy_ : true);
    c->transform_.localPosition_ = original.transform_.localPosition();
    c->transform_.localRotation_ = original.transform_.localRotation();
    c->transform_.localScale_ = original.transform_.localScale();
    c->transform_.markWorldStale();
    map.objects[&original] = c;
    for (const auto& comp : original.components_) {
        // A component destroyed earlier in the frame stays in the list until collectGarbage, so it
        // has to be skipped here.
        if (comp->destroyed_) continue;
        const ComponentClass& cls = *comp->class_;
        if (!cls.copy) {
            log::warning("copy of ", original.path(), ": component ", cls.name, " cannot be copied; left out");
            continue;
        }
        auto nc = cls.copy(*comp);
        nc->setClass(*comp->class_);
        map.components[comp.get()] = nc.get();
        c->attachComponent(std::move(nc));
    }
    for (Object* child : original.children_)
        if (!child->destroyed_) copyTree(*child, c, map);
    return c;
}

Object* World::instantiate(const Object& original, Object* parent) {
    if (original.destroyed_) return nullptr;
    // The batch holds back awake and onEnable until the references have been remapped; otherwise a
    // copy could wake while still pointing into the original tree.
    beginBatch();
    CopyMap map;
    Object* top = copyTree(original, parent, map);
    // The suffix is added on each copy: copying "Gem" gives "Gem(Clone)", and copying that gives
    // "Gem(Clone)(Clone)". Children keep their names.
    top->setName(original.name_ + "(Clone)");
    // Without a parent, local values are world values, so the copy takes the original's world
    // placement. With a parent it keeps the local values that copyTree set.
    if (!parent) {
        top->transform_.localPosition_ = original.transform_.position();
        top->transform_.localRotation_ = original.transform_.rotation();
        top->transform_.localScale_ = original.transform_.lossyScale();
        top->transform_.markWorldStale();
    }
    for (auto& [from, to] : map.components) {
        // Walking the base chain also remaps fields declared by base classes. This waits for the
        // full map because a field may refer to something copied later than its owner.
        for (const ComponentClass* cls = to->class_; cls; cls = cls->base)
            for (const auto& f : cls->fields)
                if (f.remap) f.remap(*to, map);
    }
    endBatch();
    return top;
}

Object* World::instantiate(const Object& original, Vec3 position, Quat rotation) {
    Object* o = instantiate(original, nullptr);
    // The result is null when the original was already destroyed.
    if (o) {
        o->transform_.setPosition(position);
        o->transform_.setRotation(rotation);
    }
    return o;
}

void World::destroy(Object* object) {
    if (!object || object->destroyed_) return;
    std::vector<Object*> tree;
    std::function<void(Object*)> collect = [&](Object* o) {
        tree.push_back(o);
        for (Object* c : o->children_) collect(c);
    };
    collect(object);
    // The whole tree is disabled before anything in it gets onDestroy. For a parent P with a child
    // C the order is onDisable on P and C, then onDestroy on P and C.
    for (Object* o : tree)
        for (auto& c : o->components_)
            if (c->live_) {
                // setLive comes first so that the behaviour has left its passes by the time its
                // hook runs; a pass under way finds a hole there.
                setLive(*c, false);
                guardedCall("onDisable", *c, [&] { c->onDisable(); });
                for (auto* s : systems_) s->componentLive(*c, false);
            }
    for (Object* o : tree) {
        o->destroyed_ = true;
        for (auto& c : o->components_) {
            // A component destroyed on its own earlier has already had its onDestroy.
            if (c->destroyed_) continue;
            // onDestroy pairs with awake: a component whose object was never active gets neither.
            if (c->awoken_) guardedCall("onDestroy", *c, [&] { c->onDestroy(); });
            c->destroyed_ = true;
            c->life_.reset();
            if (auto* b = c->as<Behaviour>()) scheduler_.stopAll(*b);
        }
        o->life_.reset();
        // Look-ups skip it from now on; its index entries go with the clean-up, a whole bucket
        // at once (thousands of copies share a name).
        staleNames_.insert(o->name_);
        staleTags_.insert(o->tag_);
        --liveObjects_;
        for (auto* s : systems_) s->objectDestroyed(*o);
    }
    // Just the top object is unlinked; links inside the tree stay as they are until the memory
    // goes. During an unload roots_ is left alone, because unloadSceneObjects sweeps it
    // afterwards.
    if (object->parent_) std::erase(object->parent_->children_, object);
    else if (!unloading_) std::erase(roots_, object);
    object->parent_ = nullptr;
    object->transform_.markWorldStale();
    tweens_->objectsDestroyed();
    ++lookupChanges_;
    garbage_ = true;
}

void World::destroy(Component* c) {
    if (!c || c->destroyed_) return;
    if (c->live_) {
        setLive(*c, false);
        guardedCall("onDisable", *c, [&] { c->onDisable(); });
        for (auto* s : systems_) s->componentLive(*c, false);
    }
    if (c->awoken_) guardedCall("onDestroy", *c, [&] { c->onDestroy(); });
    // The component remains in its owner's list, marked, until collectGarbage. The object itself
    // is unaffected, so look-ups by name or tag do not change.
    c->destroyed_ = true;
    c->life_.reset();
    if (auto* b = c->as<Behaviour>()) scheduler_.stopAll(*b);
    garbage_ = true;
}

void World::markSurvivor(Object* object) {
    if (!object || object->destroyed_) return;
    Object* root = object;
    while (root->parent_) root = root->parent_;
    // The mark goes on the topmost ancestor because unloadSceneObjects tests roots alone; the
    // whole tree above and around the object therefore survives with it.
    root->survivesLoads_ = true;
}

void World::unloadSceneObjects() {
    for (auto* s : systems_) s->sceneUnloading(*this);
    // Hooks run by destroy may add or move roots, so a copy is walked. Roots made during the loop
    // are not in the copy and stay. One already destroyed by a hook is still a valid pointer, and
    // destroy returns at once for it.
    auto roots = roots_;
    // The list of roots is swept once at the end, not once per object.
    unloading_ = true;
    for (Object* r : roots)
        if (!r->survivesLoads_) destroy(r);
    unloading_ = false;
    std::erase_if(roots_, [](const Object* o) { return o->destroyed_; });
}

Object* World::find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    if (it == byName_.end()) return nullptr;
    // Buckets run in creation order and may still hold destroyed objects until the clean-up. With
    // serials 4, 7 and 9 under one name and 4 inactive, the answer is 7.
    for (Object* o : it->second)
        if (o->activeInHierarchy_ && !o->destroyed_) return o;
    return nullptr;
}

Object& World::findChecked(std::string_view name) const {
    if (Object* o = find(name)) return *o;
    throw MissingReference(nullptr, "missing reference: no active object named \"" + std::string(name) + "\"");
}

Object& World::findWithTagChecked(std::string_view tag) const {
    if (Object* o = findWithTag(tag)) return *o;
    throw MissingReference(nullptr, "missing reference: no active object tagged \"" + std::string(tag) + "\"");
}

Object* World::findWithTag(std::string_view tag) const {
    auto it = byTag_.find(std::string(tag));
    if (it == byTag_.end()) return nullptr;
    for (Object* o : it->second)
        if (o->activeInHierarchy_ && !o->destroyed_) return o;
    return nullptr;
}

std::vector<Object*> World::findAllWithTag(std::string_view tag) const {
    std::vector<Object*> out;
    auto it = byTag_.find(std::string(tag));
    if (it == byTag_.end()) return out;
    for (Object* o : it->second)
        if (o->activeInHierarchy_ && !o->destroyed_) out.push_back(o);
    return out;
}

void World::indexAdd(std::unordered_map<std::string, std::vector<Object*>>& index, const std::string& key, Object* o) {
    auto& bucket = index[key];
    // Keep creation order so that a look-up is stable from run to run.
    auto at = std::upper_bound(bucket.begin(), bucket.end(), o,
                               [](const Object* a, const Object* b) { return a->serial_ < b->serial_; });
    // A newly made object has the highest serial and lands at the end. A renamed one may not:
    // serial 5 entering a bucket of 3 and 8 goes between them.
    bucket.insert(at, o);
}

void World::indexRemove(std::unordered_map<std::string, std::vector<Object*>>& index, const std::string& key, Object* o) {
    auto it = index.find(key);
    if (it == index.end()) return;
    std::erase(it->second, o);
    // Dropping an empty bucket keeps the index from growing with names or tags no longer in use.
    if (it->second.empty()) index.erase(it);
}

void World::onNameChanged(Object& o, const std::string& oldName) {
    ++lookupChanges_;
    // The object must already carry its new name when this is called; the old one is passed in
    // because it is the key of the bucket to leave.
    indexRemove(byName_, oldName, &o);
    indexAdd(byName_, o.name_, &o);
}

void World::onTagChanged(Object& o, const std::string& oldTag) {
    ++lookupChanges_;
    indexRemove(byTag_, oldTag, &o);
    indexAdd(byTag_, o.tag_, &o);
}

void World::onParentChanged(Object& o, Object* oldParent) {
    ++parentChanges_;
    // o.parent_ must already hold the new parent. This keeps roots_ in step but does not touch the
    // children_ lists. An object that becomes a root goes to the end.
    if (!oldParent) std::erase(roots_, &o);
    if (!o.parent_) roots_.push_back(&o);
}

// ---- lifecycle ----

void World::beginBatch() { ++batchDepth_; }

void World::endBatch() {
    // Batches nest: with two open, the first close takes the depth from 2 to 1 and wakes nothing.
    // A close without an open batch is ignored.
    if (batchDepth_ == 0 || --batchDepth_ > 0) return;
    // The list is moved out first because awake may add components or open another batch, which
    // would change batchWake_ during the walk.
    auto pending = std::move(batchWake_);
    batchWake_.clear();
    // The flags are cleared for the whole list before any hook runs. refreshLive ignores a pending
    // component, so an awake that enables a later one in the list would otherwise have no effect
    // at that moment.
    for (Component* c : pending) c->batchPending_ = false;
    for (Component* c : pending)
        if (!c->destroyed_) refreshLive(*c);
}

void World::onComponentAdded(Component& c) {
    // The order is fixed on adding, even inside a batch, so it does not depend on when the
    // behaviour wakes or starts.
    if (auto* b = c.as<Behaviour>()) b->order_ = nextBehaviourOrder_++;
    if (batchDepth_ > 0) {
        c.batchPending_ = true;
        batchWake_.push_back(&c);
        return;
    }
    refreshLive(c);
}

void World::refreshLive(Component& c) {
    if (c.batchPending_ || c.destroyed_ || !c.owner_) return;
    Object& o = *c.owner_;
    if (o.activeInHierarchy_ && !c.awoken_) {
        // Set before the call, so that a nested refreshLive from inside awake cannot call it a
        // second time. Enabled state is not asked for: a disabled component on an active object is
        // awoken but gets no onEnable.
        c.awoken_ = true;
        guardedCall("awake", c, [&] { c.awake(); });
        if (c.destroyed_) return;
    }
    // Worked out after awake, which may have switched the component or its object off.
    bool live = c.enabled_ && o.activeInHierarchy_ && !o.destroyed_ && c.awoken_;
    if (live == c.live_) return;
    setLive(c, live);
    if (live) {
        guardedCall("onEnable", c, [&] { c.onEnable(); });
        // start runs once in a behaviour's life, and startQueued_ keeps one that is switched off
        // and on again before it from being queued twice.
        if (auto* b = c.as<Behaviour>(); b && !b->started_ && !b->startQueued_) {
            b->startQueued_ = true;
            startQueue_.push_back(b);
        }
    } else {
        guardedCall("onDisable", c, [&] { c.onDisable(); });
    }
    if (!c.destroyed_)
        for (auto* s : systems_) s->componentLive(c, live);
}

void World::onActivationChanged(Object& o) {
    ++lookupChanges_;
    tweens_->activationChanged(o);
    auto comps = std::vector<Component*>();
    comps.reserve(o.components_.size());
    // Hooks called below may add components to the object, so the pointers are copied before the
    // walk.
    for (auto& c : o.components_) comps.push_back(c.get());
    for (Component* c : comps) {
        // Deactivating the object stops its behaviours' routines. Disabling a single component
        // goes through onEnabledChanged, which leaves them running.
        if (!o.activeInHierarchy_)
            if (auto* b = c->as<Behaviour>()) scheduler_.stopAll(*b);
        refreshLive(*c);
    }
}

void World::onEnabledChanged(Component& c) { refreshLive(c); }

void World::addSystem(EngineSystem* system) {
    // Adding a system twice has no effect. Systems are called in the order they were added, and
    // the pointers are not owned here.
    if (std::find(systems_.begin(), systems_.end(), system) == systems_.end()) systems_.push_back(system);
}

void World::removeSystem(EngineSystem* system) { std::erase(systems_, system); }

int World::callOperation(Object& object, std::string_view operation, const OpArg& arg) {
    if (object.destroyed_) return 0;
    int called = 0;
    std::vector<Component*> comps;
    for (auto& c : object.components_) comps.push_back(c.get());
    for (Component* c : comps) {
        // An earlier operation in this loop may have destroyed a later component. Enabled state is
        // not checked, so disabled components are called too.
        if (c->destroyed_ || !c->class_) continue;
        if (const OperationInfo* op = c->class_->findOperation(operation)) {
            ++called;
            guardedCall(op->name, *c, [&] { op->call(*c, arg); });
        }
    }
    if (called == 0) log::debug("no operation ", operation, " on ", object.path());
    return called;
}

// ---- the behaviours that take part in the frame ----
// Started, active and enabled behaviours are kept apart, in the order they were added, one list for
// each of the frame's passes holding those whose class has that call: a pass walks only them,
// however many are switched off or have nothing to do then. Joining and leaving are cheap: a
// behaviour that leaves leaves a hole, one that joins waits in the pass's `joining`; both are
// settled before the next call of the pass, so the order never changes.

void World::setLive(Component& c, bool live) {
    c.live_ = live;
    // A live behaviour that has not started stays out of the passes; runStarts lists it when its
    // turn comes.
    if (auto* b = c.as<Behaviour>()) listActive(*b, live && b->started_);
}

void World::listActive(Behaviour& b, bool active) {
    // Without this check a repeated call would enter the behaviour twice, or write a hole through
    // an outdated slot.
    if (active == b.listed_) return;
    b.listed_ = active;
    const unsigned calls = b.componentClass().frameCalls;
    for (int p = 0; p < kPasses; ++p) {
        // One bit stands for each pass: frameCalls of 5 is binary 101, so the behaviour joins
        // passes 0 and 2, the fixed and late ones.
        if (!(calls & (1u << p))) continue;
        Pass& pass = passes_[p];
        // The place records where the behaviour's pointer lies: waitingToJoin picks the list and
        // slot is the index in it. Leaving writes null there instead of erasing, so the slots of
        // the others stay right and a running loop is not shifted.
        Behaviour::PassPlace& place = b.passPlace_[p];
        if (active) {
            place.slot = pass.joining.size();
            place.waitingToJoin = true;
            pass.joining.push_back(&b);
        } else {
            (place.waitingToJoin ? pass.joining : pass.active)[place.slot] = nullptr;
            pass.holes = true;
        }
    }
}

void World::settlePass(int p) {
    Pass& pass = passes_[p];
    if (pass.joining.empty() && !pass.holes) return;
    // Holes go first, because byOrder reads through the pointers and would fail on a null.
    std::erase(pass.active, nullptr);
    std::erase(pass.joining, nullptr);
    auto byOrder = [](const Behaviour* a, const Behaviour* b) { return a->order_ < b->order_; };
    std::sort(pass.joining.begin(), pass.joining.end(), byOrder);
    size_t kept = pass.active.size();
    pass.active.insert(pass.active.end(), pass.joining.begin(), pass.joining.end());
    // Both halves are sorted by now, so a merge is enough. Active orders 2, 5, 9 with 7 and 3
    // joining: the joiners sort to 3, 7, kept is 3, and the result is 2, 3, 5, 7, 9.
    std::inplace_merge(pass.active.begin(), pass.active.begin() + std::ptrdiff_t(kept), pass.active.end(), byOrder);
    pass.joining.clear();
    pass.holes = false;
    // Erasing and merging move entries, so each slot is written anew; listActive would otherwise
    // clear someone else's place.
    for (size_t i = 0; i < pass.active.size(); ++i) {
        pass.active[i]->passPlace_[p].slot = i;
        pass.active[i]->passPlace_[p].waitingToJoin = false;
    }
}

template <class Fn>
void World::forEachBehaviour(int p, Fn&& fn) {
    settlePass(p);
    Pass& pass = passes_[p];
    // An index is used because settlePass can reallocate the list in the middle of the loop, and
    // the size is read again each time.
    for (size_t i = 0; i < pass.active.size(); ++i) {
        Behaviour* b = pass.active[i];
        if (!b) continue;  // left since the pass began (a listed behaviour is started and live)
        const unsigned long long order = b->order_;
        fn(*b);
        if (!pass.joining.empty()) {
            // Behaviours switched on by this call still get theirs this pass if they come later.
            settlePass(p);
            auto next = std::upper_bound(pass.active.begin(), pass.active.end(), order,
                                         [](unsigned long long o, const Behaviour* x) { return o < x->order_; });
            // Resumes behind the behaviour just called. After order 5, with the list now 2, 3, 5,
            // 7, 9, next is index 3 and i becomes 2, so 7 is called and 3 waits for the next pass.
            // If next is index 0, because the caller was first and switched itself off, the
            // unsigned value wraps and the loop's increment brings it back to 0.
            i = size_t(next - pass.active.begin()) - 1;
        }
    }
}

void World::runStarts() {
    // Starts may create behaviours that start in this same frame, a bounded number of rounds deep.
    for (int round = 0; round < 16 && !startQueue_.empty(); ++round) {
        // Behaviours enabled by a start go into the emptied queue and form the next round. What is
        // left after 16 rounds waits for the next frame.
        auto queue = std::move(startQueue_);
        startQueue_.clear();
        for (Behaviour* b : queue) {
            b->startQueued_ = false;
            // One switched off meanwhile is queued again when it is next enabled and active.
            if (b->destroyed_ || !b->live_) continue;
            // Marked and listed before start is called, so that a start which switches its own
            // behaviour off has it taken out of the passes again by setLive.
            b->started_ = true;
            listActive(*b, true);
            guardedCall("start", *b, [&] { b->start(); });
        }
    }
}

void World::collectGarbage() {
    if (!garbage_) return;
    garbage_ = false;
    auto sweep = [](auto& index, std::unordered_set<std::string>& stale) {
        for (const auto& key : stale)
            if (auto it = index.find(key); it != index.end()) {
                std::erase_if(it->second, [](const Object* o) { return o->destroyed_; });
                if (it->second.empty()) index.erase(it);
            }
        stale.clear();
    };
    sweep(byName_, staleNames_);
    sweep(byTag_, staleTags_);
    // The queue holds raw pointers and has to drop destroyed behaviours before the sweeps below
    // free them.
    std::erase_if(startQueue_, [](Behaviour* b) { return b->destroyed_; });
    for (auto& o : objects_)
        if (!o->destroyed_)
            std::erase_if(o->components_, [](const std::unique_ptr<Component>& c) { return c->destroyed_; });
    std::erase_if(objects_, [](const std::unique_ptr<Object>& o) { return o->destroyed_; });
}

void World::frame(float realDelta) {
    currentWorld = this;
    // A hook may add or remove systems (a scene load installs its own); walk a copy (kept from
    // frame to frame, so that taking it allocates nothing).
    frameSystems_.assign(systems_.begin(), systems_.end());
    // A system removed during the frame is still called until the frame ends, so it must stay
    // alive that long. One added during it gets its first frame calls in the next.
    const auto& systems = frameSystems_;
    for (auto* s : systems) s->beginFrame(*this);
    int steps = clock_.beginFrame(realDelta);

    // 1. input
    for (auto& e : input_.beginFrame()) {
        using K = InputEvent::Kind;
        // Key state is updated before the systems are offered the event, so they already see the
        // new state. Quit and operation calls are handled here and never reach them.
        if (e.kind == K::KeyDown || e.kind == K::KeyUp) input_.applyKey(e);
        if (e.kind == K::Quit) {
            input_.setQuitRequested(true);
            events::emit("app quit");
            continue;
        }
        if (e.kind == K::CallOperation) {
            Object* o = find(e.name);
            if (!o) log::warning("scene event: no active object named ", e.name);
            else if (callOperation(*o, e.text, e.arg) == 0)
                log::warning("scene event: ", e.name, " has no operation ", e.text);
            continue;
        }
        // The first system that takes an event ends the search, so systems added earlier have
        // precedence.
        bool taken = false;
        for (auto* s : systems)
            if (s->handleInput(*this, e)) { taken = true; break; }
        // A pressed name that is nowhere is a mistake in the script or scene, like a call's.
        if (!taken && (e.kind == K::PressButton || e.kind == K::ReleaseButton) && !find(e.name))
            log::warning("input: no active object named ", e.name, e.kind == K::PressButton ? " to press" : " to release");
        if (!taken && e.kind != K::KeyDown && e.kind != K::KeyUp && e.kind != K::PointerMove)
            log::debug("input for ", e.name, " reached nothing");
    }

    // 2. first-frame calls
    runStarts();

    // 3. physics steps
    for (int i = 0; i < steps; ++i) {
        clock_.setInPhysicsStep(true);
        forEachBehaviour(kFixedPass,
                         [&](Behaviour& b) { guardedCall("fixedUpdate", b, [&] { b.fixedUpdate(); }); });
        for (auto* s : systems) s->physicsStep(*this, clock_.fixedDeltaTime());
        clock_.setInPhysicsStep(false);
    }

    // 4. per-frame calls
    forEachBehaviour(kUpdatePass, [&](Behaviour& b) { guardedCall("update", b, [&] { b.update(); }); });
    for (auto* s : systems) s->afterUpdate(*this);

    // 5. routines, then delayed calls
    scheduler_.resumeRoutines();
    scheduler_.runDueCalls();

    // 6. tweens
    tweens_->advance(*this);

    // 7. late calls
    forEachBehaviour(kLatePass,
                     [&](Behaviour& b) { guardedCall("lateUpdate", b, [&] { b.lateUpdate(); }); });
    for (auto* s : systems) s->lateFrame(*this);

    // Memory is freed before endFrame, so a system must drop its pointers in objectDestroyed.
    // Whatever endFrame itself destroys is freed in the next frame.
    collectGarbage();
    for (auto* s : systems) s->endFrame(*this);
}

}  // namespace rr
