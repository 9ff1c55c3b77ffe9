// Trigger and contact events: the pairs touching after a step, compared with the step before.
#include <functional>

#include "platform/core/guard.h"
#include "platform/core/registry.h"
#include "platform/physics/internal.h"

namespace rr::physics_detail {

namespace {

// A new contact needs the shapes this close; an existing one lasts while Bullet keeps its points.
constexpr float kContactBegin = 0.005f;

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

const char* const kTriggerMoments[] = {"onTriggerEnter", "onTriggerStay", "onTriggerExit"};
const char* const kCollisionMoments[] = {"onCollisionEnter", "onCollisionStay", "onCollisionExit"};

}  // namespace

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

    auto& triggers = scratch.nextTriggers;
    triggers.clear();
    // The pairs of two steps ago are written over in place, so that their points keep their room.
    auto& contacts = scratch.nextContacts;
    size_t contactCount = 0;
    auto newContact = [&](const ContactPair& made) -> size_t {
        if (contactCount == contacts.size()) contacts.push_back({});
        ContactPair& p = contacts[contactCount];
        p.actorA = made.actorA;
        p.actorB = made.actorB;
        p.a = made.a;
        p.b = made.b;
        p.points.clear();
        return contactCount++;
    };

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
                noteTriggerPair(triggers, triggerIndex, trig, actorOf(other), other);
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
            auto [it, inserted] = contactIndex.emplace(key, contactCount);
            if (inserted) {
                // The side made first hears first, so that the order does not hang on addresses.
                bool firstIs0 = serialOf(c0) <= serialOf(c1);
                newContact({key.a, key.b, firstIs0 ? c0 : c1, firstIs0 ? c1 : c0, {}});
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

    // Pairs past the count are left from an earlier step: they go (and their points with them).
    contacts.resize(contactCount);
    auto& triggerChanges = scratch.triggerEvents;
    triggerEvents(triggerPairs, prevTriggers, triggers, triggerIndex, triggerChanges);
    // The events carry copies of their points: handlers may end pairs (a collider switched off).
    auto& contactEvents = scratch.contactEvents;
    auto& eventPoints = scratch.eventPoints;
    contactEvents.clear();
    eventPoints.clear();
    comparePairs(
        contactPairs, prevContacts, contacts, contactIndex, [](const ContactPair& p) { return PairKey{p.actorA, p.actorB}; },
        [](const ContactPair& p) { return p.a && p.b; },
        [&](Phase phase, const ContactPair& p) {
            size_t first = eventPoints.size();
            if (phase != Phase::Exit) eventPoints.insert(eventPoints.end(), p.points.begin(), p.points.end());
            contactEvents.push_back({phase, p.a, p.b, first, eventPoints.size() - first});
        });

    std::swap(triggerPairs, triggers);
    std::swap(contactPairs, contacts);

    // Handlers may switch anything off or destroy it: each call checks both sides first.
    dispatchTriggerEvents(triggerChanges, kTriggerMoments, [](Behaviour& b, Phase phase, Collider& other) {
        if (phase == Phase::Enter) b.onTriggerEnter(other);
        else if (phase == Phase::Stay) b.onTriggerStay(other);
        else b.onTriggerExit(other);
    });
    for (const ContactEventRec& e : contactEvents) {
        Collider* a = e.a;
        Collider* b = e.b;
        auto still = [&] { return placedAndLive(a) && placedAndLive(b); };
        if (!still()) continue;
        const char* moment = kCollisionMoments[int(e.phase)];
        auto side = [&](Collider& self, Collider& other, bool flip) {
            // One record, its contacts' room kept, for every side of every event; filled once a
            // behaviour is there to hear it (most sides are scenery and loads with none).
            Collision& c = scratch.collision;
            bool filled = false;
            auto fill = [&] {
                if (filled) return;
                filled = true;
                c.collider = &other;
                c.object = &other.object();
                c.rigidbody = bodyOf(&other);
                c.relativeVelocity = velocityOf(&other) - velocityOf(&self);
                auto points = eventPoints.begin() + std::ptrdiff_t(e.firstPoint);
                c.contacts.assign(points, points + std::ptrdiff_t(e.pointCount));
                if (flip)
                    for (auto& p : c.contacts) p.normal = -p.normal;
            };
            deliverToSides(self, [&](Object& obj) {
                callBehaviours(obj, moment, still, [&](Behaviour& beh) {
                    fill();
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
