// Trigger and contact events: the pairs touching after a step, compared with the step before.
#include <exception>
#include <functional>

#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/physics/internal.h"

namespace rr::physics_detail {

namespace {

// A new contact needs the shapes this close; an existing one lasts while Bullet keeps its points.
constexpr float kContactBegin = 0.005f;

enum class Phase { Enter, Stay, Exit };

RecBase* handleOf(const btCollisionObject* o) {
    if (!o) return nullptr;
    int k = o->getUserIndex();
    if (k != int(RecKind::Body) && k != int(RecKind::Collider)) return nullptr;
    return static_cast<RecBase*>(o->getUserPointer());
}

const void* actorOf(Collider* c) {
    ColliderRec* r = Access::rec(*c);
    if (r && r->owner) return static_cast<const Component*>(r->owner->rb);
    return static_cast<const Component*>(c);
}

unsigned long long serialOf(const Collider* c) {
    ColliderRec* r = Access::rec(*c);
    return r ? r->serial : 0;
}

Rigidbody* bodyOf(const Collider* c) {
    ColliderRec* r = Access::rec(*c);
    return r && r->owner ? r->owner->rb : nullptr;
}

Vec3 velocityOf(const Collider* c) {
    ColliderRec* r = Access::rec(*c);
    return r && r->owner ? toRr(r->owner->preVelocity) : Vec3{};
}

struct TriggerEvent {
    Phase phase;
    Collider* trigger;
    Collider* other;
};

struct ContactEvent {
    Phase phase;
    Collider* a;
    Collider* b;
    std::vector<ContactPoint> points;  // as seen from a
};

const char* momentName(Phase p, bool trigger) {
    if (trigger) return p == Phase::Enter ? "onTriggerEnter" : p == Phase::Stay ? "onTriggerStay" : "onTriggerExit";
    return p == Phase::Enter ? "onCollisionEnter" : p == Phase::Stay ? "onCollisionStay" : "onCollisionExit";
}

}  // namespace

// Calls each active, enabled, started behaviour of an object, guarded, while `still` holds.
void callBehaviours(Object& o, const char* moment, const std::function<bool()>& still,
                    const std::function<void(Behaviour&)>& call) {
    if (o.destroyed() || !o.activeInHierarchy()) return;
    std::vector<Behaviour*> list;
    for (const auto& c : o.components())
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) list.push_back(b);
    for (Behaviour* b : list) {
        if (!still()) return;
        if (b->destroyed() || !b->isActiveAndEnabled() || !b->started()) continue;
        try {
            call(*b);
        } catch (const std::exception& e) {
            log::error(moment, " of ", b->componentClass().name, " on ", o.path(), " failed: ", e.what());
        } catch (...) {
            log::error(moment, " of ", b->componentClass().name, " on ", o.path(), " failed");
        }
    }
}

// Behaviours on the collider's object, then on its body's object when that is another one.
template <class F>
void Impl::deliver(Collider& self, F&& call) {
    Object* first = &self.object();
    Rigidbody* rb = bodyOf(&self);
    Object* second = rb ? &rb->object() : nullptr;
    call(*first);
    if (second && second != first) call(*second);
}

bool Impl::alive(const Collider* c) {
    if (!c) return false;
    ColliderRec* r = Access::rec(*c);
    return r && r->live && r->placed;
}

void Impl::collectAndDispatch() {
    // The maps are kept from step to step so that their buckets are not allocated again.
    auto& prevTriggers = scratch.prevTriggers;
    auto& prevContacts = scratch.prevContacts;
    auto& triggerIndex = scratch.triggers;
    auto& contactIndex = scratch.contacts;
    prevTriggers.clear();
    prevContacts.clear();
    triggerIndex.clear();
    contactIndex.clear();
    for (size_t i = 0; i < triggerPairs.size(); ++i) prevTriggers[{triggerPairs[i].trigger, triggerPairs[i].otherActor}] = i;
    for (size_t i = 0; i < contactPairs.size(); ++i) prevContacts[{contactPairs[i].actorA, contactPairs[i].actorB}] = i;

    std::vector<TriggerPair> triggers;
    std::vector<ContactPair> contacts;
    triggers.reserve(triggerPairs.size());
    contacts.reserve(contactPairs.size());

    int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        int points = m->getNumContacts();
        if (points == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        RecBase* h0 = handleOf(o0);
        RecBase* h1 = handleOf(o1);
        if (!h0 || !h1) continue;
        bool t0 = h0->kind == RecKind::Collider && static_cast<ColliderRec*>(h0)->trigger;
        bool t1 = h1->kind == RecKind::Collider && static_cast<ColliderRec*>(h1)->trigger;
        if (t0 || t1) {
            for (int j = 0; j < points; ++j) {
                const btManifoldPoint& pt = m->getContactPoint(j);
                if (pt.getDistance() > 0) continue;
                Collider* c0 = colliderOf(o0, pt.m_index0);
                Collider* c1 = colliderOf(o1, pt.m_index1);
                if (!c0 || !c1) break;
                bool firstIsTrigger = t0 && (!t1 || h0->serial < h1->serial);
                Collider* trig = firstIsTrigger ? c0 : c1;
                Collider* other = firstIsTrigger ? c1 : c0;
                PairKey key{trig, actorOf(other)};
                if (triggerIndex.emplace(key, triggers.size()).second) triggers.push_back({trig, key.b, other});
                break;
            }
            continue;
        }
        float breaking = m->getContactBreakingThreshold();
        for (int j = 0; j < points; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            Collider* c0 = colliderOf(o0, pt.m_index0);
            Collider* c1 = colliderOf(o1, pt.m_index1);
            if (!c0 || !c1) break;
            const void* a0 = actorOf(c0);
            const void* a1 = actorOf(c1);
            PairKey key = std::less<const void*>()(a1, a0) ? PairKey{a1, a0} : PairKey{a0, a1};
            float limit = prevContacts.count(key) ? breaking : kContactBegin;
            if (pt.getDistance() > limit) continue;
            auto [it, inserted] = contactIndex.emplace(key, contacts.size());
            if (inserted) {
                // The side made first hears first, so that the order does not hang on addresses.
                bool firstIs0 = serialOf(c0) <= serialOf(c1);
                contacts.push_back({key.a, key.b, firstIs0 ? c0 : c1, firstIs0 ? c1 : c0, {}});
            }
            ContactPair& pair = contacts[it->second];
            bool flip = actorOf(pair.a) != a0;
            ContactPoint cp;
            cp.point = toRr((pt.m_positionWorldOnA + pt.m_positionWorldOnB) * 0.5f);
            // Bullet's normal points from body 1 towards body 0.
            cp.normal = toRr(flip ? -pt.m_normalWorldOnB : pt.m_normalWorldOnB);
            cp.separation = float(pt.getDistance());
            pair.points.push_back(cp);
        }
    }

    std::vector<TriggerEvent> triggerEvents;
    for (const TriggerPair& p : triggers)
        if (!prevTriggers.count({p.trigger, p.otherActor})) triggerEvents.push_back({Phase::Enter, p.trigger, p.other});
    for (const TriggerPair& p : triggers)
        if (prevTriggers.count({p.trigger, p.otherActor})) triggerEvents.push_back({Phase::Stay, p.trigger, p.other});
    for (const TriggerPair& p : triggerPairs)
        if (p.other && !triggerIndex.count({p.trigger, p.otherActor}))
            triggerEvents.push_back({Phase::Exit, p.trigger, p.other});

    std::vector<ContactEvent> contactEvents;
    for (ContactPair& p : contacts)
        if (!prevContacts.count({p.actorA, p.actorB})) contactEvents.push_back({Phase::Enter, p.a, p.b, p.points});
    for (ContactPair& p : contacts)
        if (prevContacts.count({p.actorA, p.actorB})) contactEvents.push_back({Phase::Stay, p.a, p.b, p.points});
    for (const ContactPair& p : contactPairs)
        if (p.a && p.b && !contactIndex.count({p.actorA, p.actorB})) contactEvents.push_back({Phase::Exit, p.a, p.b, {}});

    triggerPairs = std::move(triggers);
    contactPairs = std::move(contacts);

    // Handlers may switch anything off or destroy it: each call checks both sides first.
    for (const TriggerEvent& e : triggerEvents) {
        Collider* t = e.trigger;
        Collider* o = e.other;
        auto still = [&] { return alive(t) && alive(o); };
        const char* moment = momentName(e.phase, true);
        auto side = [&](Collider& self, Collider& other) {
            deliver(self, [&](Object& obj) {
                callBehaviours(obj, moment, still, [&](Behaviour& b) {
                    if (e.phase == Phase::Enter) b.onTriggerEnter(other);
                    else if (e.phase == Phase::Stay) b.onTriggerStay(other);
                    else b.onTriggerExit(other);
                });
            });
        };
        if (!still()) continue;
        side(*t, *o);
        if (!still()) continue;
        side(*o, *t);
    }
    for (ContactEvent& e : contactEvents) {
        Collider* a = e.a;
        Collider* b = e.b;
        auto still = [&] { return alive(a) && alive(b); };
        if (!still()) continue;
        const char* moment = momentName(e.phase, false);
        auto side = [&](Collider& self, Collider& other, bool flip) {
            Collision c;
            c.collider = &other;
            c.object = &other.object();
            c.rigidbody = bodyOf(&other);
            c.relativeVelocity = velocityOf(&other) - velocityOf(&self);
            c.contacts = e.points;
            if (flip)
                for (auto& p : c.contacts) p.normal = -p.normal;
            deliver(self, [&](Object& obj) {
                callBehaviours(obj, moment, still, [&](Behaviour& beh) {
                    if (e.phase == Phase::Enter) beh.onCollisionEnter(c);
                    else if (e.phase == Phase::Stay) beh.onCollisionStay(c);
                    else beh.onCollisionExit(c);
                });
            });
        };
        side(*a, *b, false);
        if (!still()) continue;
        side(*b, *a, true);
    }
}

}  // namespace rr::physics_detail
