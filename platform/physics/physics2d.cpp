// The 2D world on Box2D: bodies and trigger areas in the x-y plane, and their trigger events.
#include <cmath>
#include <unordered_map>

#include "platform/core/log.h"
#include "platform/physics/internal.h"

namespace rr::physics_detail {

namespace {

// The smallest box half extent or circle radius handed to Box2D, so that a collider of zero size
// or scale still has an area. As a half extent it makes the thinnest box 0.01 wide.
constexpr float kMinExtent2D = 0.005f;

// The turn about z of the object's x axis, in radians.
float angleOf(const Transform& t) {
    // The x axis is turned and its x-y part measured, so a tilt out of the plane counts only by
    // its projection. A quarter turn about z gives (0, 1, 0), and atan2(1, 0) is pi/2. The result
    // stays within -pi to pi.
    Vec3 x = t.rotation() * Vec3{1, 0, 0};
    return std::atan2(x.y, x.x);
}

b2Vec2 positionOf(const Transform& t) {
    Vec3 p = t.position();
    return {p.x, p.y};
}

// The second half of a trigger pair's key. Colliders of one body share the body's address, so
// several of them in one area count as one visitor; a collider without a body stands for itself.
const void* actorOf(Collider2DRec& r) {
    if (r.owner) return static_cast<const Component*>(r.owner->rb);
    return static_cast<const Component*>(r.col);
}

}  // namespace

Body2DRec& Impl::body2DRecFor(Rigidbody2D& rb) {
    return recordFor(rb, body2DRecs, [&](Body2DRec& rec) { rec.rb = &rb; });
}

Collider2DRec& Impl::collider2DRecFor(Collider2D& c) {
    return recordFor(c, collider2DRecs, [&](Collider2DRec& rec) {
        rec.col = &c;
        // Numbers follow the order of creation. dispatch2D uses them to choose sides between two
        // triggers, which addresses could not do repeatably.
        rec.serial = nextSerial++;
    });
}

void Impl::queueResolve2D(Collider2DRec& r) { queueOnce(toResolve2D, r, pending2D); }

void Impl::queueSubtree2D(Object& o) {
    forLiveColliders<Collider2D>(o, [&](Collider2DRec& r) { queueResolve2D(r); });
}

// Going live only queues the collider, and flush2D builds the fixture later. Going off takes the
// fixture away at once.
void Impl::collider2DLive(Collider2D& c, bool live) {
    Collider2DRec& r = collider2DRecFor(c);
    r.live = live;
    if (live) {
        queueResolve2D(r);
    } else {
        detach2D(r);
        drop2DPairs(&c);
    }
}

void Impl::body2DLive(Rigidbody2D& rb, bool live) {
    Body2DRec& b = body2DRecFor(rb);
    b.live = live;
    if (live) {
        // The b2Body has to exist before the colliders are resolved, as findOwner2D passes over
        // records without one. Queueing the subtree lets colliders that were static, or held by a
        // body higher up, move to this one.
        createBody2D(b);
        queueSubtree2D(rb.object());
        return;
    }
    // With live already false, findOwner2D skips this body when the released colliders are
    // resolved: they go to a body further up or become static.
    destroyBody2D(b);
    drop2DPairs(&rb);
    Access::storedVelocity(rb) = {};
}

void Impl::createBody2D(Body2DRec& b) {
    if (b.body) return;
    Rigidbody2D& rb = *b.rb;
    Transform& t = rb.transform();
    b2BodyDef def;
    def.type = rb.isKinematic() ? b2_kinematicBody : b2_dynamicBody;
    def.position = positionOf(t);
    def.angle = angleOf(t);
    def.gravityScale = rb.gravityScale();
    Vec2 v = Access::storedVelocity(rb);
    def.linearVelocity = b2Vec2(v.x, v.y);
    b.body = world2d.CreateBody(&def);
    // The pose was just read from the object, so syncFromObjects2D must not take it for a new
    // move.
    b.seenChange = t.changeCount();
    applyMass2D(b);
    listAdd(bodies2d, b);
}

void Impl::destroyBody2D(Body2DRec& b) {
    // Its colliders lose their fixtures with it and look for a new place.
    for (Collider2DRec* r : b.colliders) {
        // DestroyBody below frees the fixtures too, so the pointers are cleared first. With placed
        // false, a later detach2D returns at once instead of destroying a freed fixture.
        r->fixture = nullptr;
        r->owner = nullptr;
        r->placed = false;
        listRemove(colliders2d, *r);
        queueResolve2D(*r);
    }
    b.colliders.clear();
    if (b.body) world2d.DestroyBody(b.body);
    b.body = nullptr;
    listRemove(bodies2d, b);
}

// Box2D works out mass from fixture density whenever a fixture is added or removed, so this must
// run again after each such change. It does nothing for kinematic bodies.
void Impl::applyMass2D(Body2DRec& b) {
    if (!b.body || b.body->GetType() != b2_dynamicBody) return;
    float mass = std::max(b.rb->mass(), 1e-4f);
    b2MassData md;
    b.body->GetMassData(&md);
    if (md.mass > 0) {
        // Inertia grows in step with mass: fixtures giving mass 2 and inertia 3, on a body set to
        // mass 10, end with inertia 15.
        md.I *= mass / md.mass;
    } else {
        md.center = b2Vec2(0, 0);
        md.I = 0.1f * mass;
    }
    md.mass = mass;
    b.body->SetMassData(&md);
}

Body2DRec* Impl::findOwner2D(Collider2D& c) {
    return nearestBody<Rigidbody2D>(c.object(), [](const Body2DRec& b) { return b.live && b.body; });
}

void Impl::flush2D() {
    // Another round runs only if something was queued during the last one. The limit of four
    // bounds the work; what is left keeps pending2D set for the next flush.
    for (int round = 0; round < 4 && pending2D; ++round) {
        pending2D = false;
        drainQueue(toResolve2D, [&](Collider2DRec& r) { resolve2D(r); });
    }
}

void Impl::detach2D(Collider2DRec& r) {
    if (!r.placed) return;
    if (Body2DRec* b = r.owner) {
        if (r.fixture && b->body) b->body->DestroyFixture(r.fixture);
        std::erase(b->colliders, &r);
        applyMass2D(*b);
    }
    // Destroying the collider's own static body takes its fixture along, so that fixture is not
    // destroyed separately.
    if (r.ownBody) world2d.DestroyBody(r.ownBody);
    r.ownBody = nullptr;
    r.fixture = nullptr;
    r.owner = nullptr;
    r.placed = false;
    listRemove(colliders2d, r);
}

// Rebuilds from nothing: whatever was placed is removed first, so a record may be resolved any
// number of times. One that is dead or not live simply stays out.
void Impl::resolve2D(Collider2DRec& r) {
    detach2D(r);
    Collider2D* c = r.ref.get();
    if (!c || !r.live) return;
    Body2DRec* owner = findOwner2D(*c);
    Transform& t = c->transform();
    Vec3 s = t.lossyScale();
    b2Body* target;
    if (owner) {
        Transform& bt = owner->rb->transform();
        float ba = angleOf(bt);
        // The collider's place in the body's frame, kept for syncFromObjects2D to compare. With
        // the body at (2, 0) turned by 90 degrees and the collider at (2, 3), the difference (0,
        // 3) turns back to (3, 0).
        r.relPos = b2MulT(b2Rot(ba), positionOf(t) - positionOf(bt));
        r.relAngle = angleOf(t) - ba;
        target = owner->body;
    } else {
        b2BodyDef def;
        def.type = b2_staticBody;
        def.position = positionOf(t);
        def.angle = angleOf(t);
        r.ownBody = world2d.CreateBody(&def);
        r.relPos = b2Vec2(0, 0);
        r.relAngle = 0;
        target = r.ownBody;
    }
    // The offset keeps the sign of the scale, so mirroring moves it to the other side, while the
    // sizes below take absolute values.
    b2Vec2 offset(c->offset().x * s.x, c->offset().y * s.y);
    b2Vec2 center = r.relPos + b2Mul(b2Rot(r.relAngle), offset);
    b2PolygonShape poly;
    b2CircleShape circle;
    b2Shape* shape = nullptr;
    if (auto* box = dynamic_cast<BoxCollider2D*>(c)) {
        float hx = std::max(std::fabs(box->size().x * s.x) * 0.5f, kMinExtent2D);
        float hy = std::max(std::fabs(box->size().y * s.y) * 0.5f, kMinExtent2D);
        poly.SetAsBox(hx, hy, center, r.relAngle);
        shape = &poly;
    } else if (auto* ci = dynamic_cast<CircleCollider2D*>(c)) {
        circle.m_p = center;
        // A circle cannot become an ellipse, so the larger scale wins: radius 0.5 under scale (2,
        // 3) becomes 1.5.
        circle.m_radius = std::max(std::fabs(ci->radius()) * std::max(std::fabs(s.x), std::fabs(s.y)), kMinExtent2D);
        shape = &circle;
    }
    if (!shape) {
        if (r.ownBody) world2d.DestroyBody(r.ownBody);
        r.ownBody = nullptr;
        return;
    }
    b2FixtureDef fd;
    fd.shape = shape;
    fd.isSensor = c->isTrigger();
    // Under a dynamic body only the proportions this gives matter, since applyMass2D scales the
    // total to the body's own mass.
    fd.density = 1;
    fd.friction = 0.4f;
    // dispatch2D gets the record back from this pointer, so the record must outlive its fixture.
    fd.userData.pointer = reinterpret_cast<uintptr_t>(&r);
    r.fixture = target->CreateFixture(&fd);
    r.owner = owner;
    r.placed = true;
    r.builtScale = s;
    r.seenChange = t.changeCount();
    listAdd(colliders2d, r);
    if (owner) {
        owner->colliders.push_back(&r);
        applyMass2D(*owner);
    }
}

void Impl::drop2DPairs(const void* who) { dropTriggerPairs(trigger2DPairs, who); }

void Impl::syncFromObjects2D() {
    for (Body2DRec* b : bodies2d) {
        Transform& t = b->rb->transform();
        unsigned long long cc = t.changeCount();
        if (cc == b->seenChange) continue;
        b->seenChange = cc;
        b->body->SetTransform(positionOf(t), angleOf(t));
        b->body->SetAwake(true);
    }
    for (size_t i = 0; i < colliders2d.size(); ++i) {
        Collider2DRec& r = *colliders2d[i];
        Transform& t = r.col->transform();
        unsigned long long cc = t.changeCount();
        if (cc == r.seenChange) continue;
        r.seenChange = cc;
        if (!approx(t.lossyScale(), r.builtScale, 1e-5f)) {
            // Only queued here: resolve2D takes records out of colliders2d and lists them again,
            // which must wait until this loop is done.
            queueResolve2D(r);
            continue;
        }
        if (r.owner) {
            Transform& bt = r.owner->rb->transform();
            float ba = angleOf(bt);
            b2Vec2 rel = b2MulT(b2Rot(ba), positionOf(t) - positionOf(bt));
            float relAngle = angleOf(t) - ba;
            // A collider carried along by its body keeps its relative pose and needs no rebuild.
            // The first limit is on the squared length, so it stands for a distance of 1e-5.
            if ((rel - r.relPos).LengthSquared() > 1e-10f || std::fabs(relAngle - r.relAngle) > 1e-5f) queueResolve2D(r);
        } else if (r.ownBody) {
            r.ownBody->SetTransform(positionOf(t), angleOf(t));
        }
    }
    flush2D();
}

void Impl::writeBack2D() {
    std::vector<Body2DRec*> written;
    for (Body2DRec* b : bodies2d) {
        if (b->body->GetType() != b2_dynamicBody || !b->body->IsAwake()) continue;
        Transform& t = b->rb->transform();
        b2Vec2 p = b->body->GetPosition();
        t.setPosition({p.x, p.y, t.position().z});
        float turn = b->body->GetAngle() - angleOf(t);
        // Only the difference is applied, about the world's z, so a tilt of the object survives.
        // Box2D's angle may have run past a full turn; the extra whole turns leave the rotation as
        // it is.
        if (std::fabs(turn) > 1e-6f) t.setRotation(Quat::axisAngle({0, 0, 1}, turn * kRadToDeg) * t.rotation());
        written.push_back(b);
    }
    // Counts are read after all the writes, since moving one object may also move another body's
    // object below it. The next sync then does not mistake these writes for moves by game code.
    for (Body2DRec* b : written) b->seenChange = b->rb->transform().changeCount();
}

void Impl::dispatch2D() {
    PairIndex prev, now;
    for (size_t i = 0; i < trigger2DPairs.size(); ++i) prev[{trigger2DPairs[i].trigger, trigger2DPairs[i].otherActor}] = i;
    std::vector<Trigger2DPair> pairs;
    for (b2Contact* k = world2d.GetContactList(); k; k = k->GetNext()) {
        if (!k->IsTouching() || !k->IsEnabled()) continue;
        b2Fixture* fa = k->GetFixtureA();
        b2Fixture* fb = k->GetFixtureB();
        bool sa = fa->IsSensor(), sb = fb->IsSensor();
        if (!sa && !sb) continue;
        auto* ra = reinterpret_cast<Collider2DRec*>(fa->GetUserData().pointer);
        auto* rb = reinterpret_cast<Collider2DRec*>(fb->GetUserData().pointer);
        if (!ra || !rb) continue;
        // When both are sensors, the one with the lower serial is the trigger and the other its
        // visitor, so the pair keeps the same key from step to step.
        bool firstIsTrigger = sa && (!sb || ra->serial < rb->serial);
        Collider2DRec& trig = firstIsTrigger ? *ra : *rb;
        Collider2DRec& other = firstIsTrigger ? *rb : *ra;
        noteTriggerPair(pairs, now, trig.col, actorOf(other), other.col);
    }
    std::vector<TriggerEventOf<Collider2D>> events;
    triggerEvents(trigger2DPairs, prev, pairs, now, events);
    // Stored before any handler runs, so that a handler switching a collider off has drop2DPairs
    // work on the current pairs.
    trigger2DPairs = std::move(pairs);

    static const char* const moments[] = {"onTriggerEnter2D", "onTriggerStay2D", "onTriggerExit2D"};
    dispatchTriggerEvents(events, moments, [](Behaviour& b, Phase phase, Collider2D& other) {
        if (phase == Phase::Enter) b.onTriggerEnter2D(other);
        else if (phase == Phase::Stay) b.onTriggerStay2D(other);
        else b.onTriggerExit2D(other);
    });
}

void Impl::step2D(float dt) {
    flush2D();
    // Pairs left from the last step keep the world stepping even when it is empty, so that they
    // are still compared and can end.
    if (bodies2d.empty() && colliders2d.empty() && trigger2DPairs.empty()) return;
    syncFromObjects2D();
    world2d.Step(dt, 8, 3);
    writeBack2D();
    dispatch2D();
}

void Impl::sweep2D() {
    std::vector<Collider2DRec*> deadColliders;
    for (auto& r : collider2DRecs)
        if (r->ref.expired()) deadColliders.push_back(r.get());
    for (Collider2DRec* r : deadColliders) {
        r->live = false;
        detach2D(*r);
        drop2DPairs(r->col);
        // The queue holds plain pointers, so the record leaves it before the erase below frees it.
        std::erase(toResolve2D, r);
        std::erase_if(collider2DRecs, [&](const std::unique_ptr<Collider2DRec>& p) { return p.get() == r; });
    }
    std::vector<Body2DRec*> deadBodies;
    for (auto& b : body2DRecs)
        if (b->ref.expired()) deadBodies.push_back(b.get());
    for (Body2DRec* b : deadBodies) {
        b->live = false;
        // Dead colliders are already gone by now, so the ones this releases and queues again still
        // have their records.
        destroyBody2D(*b);
        drop2DPairs(b->rb);
        std::erase_if(body2DRecs, [&](const std::unique_ptr<Body2DRec>& p) { return p.get() == b; });
    }
}

}  // namespace rr::physics_detail
