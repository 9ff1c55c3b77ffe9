/*
 * Holds unrelated helper behaviours: a screen effect, sorting and preparing object trees, falling
 * and spawned objects, cursor, window and frame-rate settings, and timed deletion. Each works on
 * its own, through its object's callbacks and the world it lives in. Some run once in start(),
 * some every frame, and the sorter runs in two delayed steps that must keep their order, since the
 * second reads the arrays the first fills. Most objects are found by name or through references
 * that may be empty, and an empty one usually just skips its step.
 */
#include "game/presentation/utilities.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numeric>

#include "game/presentation/cameras.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/graphics/animation.h"
#include "platform/graphics/animator.h"
#include "platform/graphics/image_effect.h"
#include "platform/graphics/light.h"
#include "platform/graphics/mesh_renderer.h"
#include "platform/graphics/particle_system.h"
#include "platform/packages/system/app_control.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics2d.h"
#include "platform/time/lifetime.h"
#include "platform/time/random.h"

namespace rr::game {

namespace {

// A unit box around the object's origin, the shape of the box primitive.
void giveBoxMesh(MeshCollider& c) {
    std::vector<Vec3> v;
    // The three low bits of k choose the sign of x, y and z. For example k = 5 (binary 101) gives
    // (0.5, -0.5, 0.5). The index list below relies on this numbering.
    for (int k = 0; k < 8; ++k) v.push_back({k & 1 ? 0.5f : -0.5f, k & 2 ? 0.5f : -0.5f, k & 4 ? 0.5f : -0.5f});
    // Twelve triangles, three corner indices each, two for every face of the box.
    std::vector<int> t{0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                       2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
    c.setMesh(std::move(v), std::move(t));
}

// The cast keeps bytes above 127 positive where char is signed, so the codes compare properly with
// the range limits.
int charCode(const std::string& name, size_t k) { return k < name.size() ? static_cast<unsigned char>(name[k]) : 0; }

}  // namespace

// The exact comparison of floats works because update() rounds Background to a whole number first.
// A value outside 0 to 8 gets (0, 0), the same tile as 5.
Vec2 clayBackgroundTile(float background) {
    static constexpr std::array<Vec2, 9> kTiles{{{0.75f, 0.5f}, {0, 0.25f}, {0.25f, 0.25f}, {0.5f, 0.25f},
                                                 {0.75f, 0.25f}, {0, 0}, {0.25f, 0}, {0.5f, 0}, {0.75f, 0}}};
    for (size_t k = 0; k < kTiles.size(); ++k)
        if (background == static_cast<float>(k)) return kTiles[k];
    return {0, 0};
}

// The Change values take over the registered settings here, and update() copies them back every
// frame. To alter the effect while it runs, set ChangeThreshold or ChangeDotSize; a direct write
// to Threshold is lost at the next update().
void Clay_Shader::start() {
    ChangeThreshold = Threshold;
    ChangeDotSize = DotSize;
    Texture2 = "ClayShader";
    SCShader = "ClayShader/Clay";
}

void Clay_Shader::update() {
    Threshold = ChangeThreshold;
    DotSize = ChangeDotSize;
    // Halves go to the even neighbour.
    Background = std::nearbyint(Background);
    Inverse = std::nearbyint(Inverse);
}

void Clay_Shader::lateUpdate() {
    // An empty shader name turns an existing effect off but keeps it, so setting a name again
    // brings it back.
    if (SCShader.empty()) {
        if (ImageEffect* e = SCMaterial.get()) e->setEnabled(false);
        return;
    }
    ImageEffect* effect = SCMaterial.get();
    // The effect is made on first need. onDisable() destroys it and clears the reference, so this
    // branch also makes a new one after the behaviour is enabled again.
    if (!effect) {
        effect = object().addComponent<ImageEffect>();
        SCMaterial = effect;
    }
    effect->shader = SCShader;
    effect->setEnabled(true);
    TimeX += deltaTime();
    // Keeps the time handed to the shader within 0 to 100; it jumps back to 0 and does not carry
    // the remainder over.
    if (TimeX > 100) TimeX = 0;
    const Vec2 tile = clayBackgroundTile(Background);
    effect->setFloat("_TimeX", TimeX);
    effect->setFloat("_Distortion", Threshold);
    effect->setFloat("_DotSize", DotSize);
    effect->setFloat("_BackGroundX", tile.x);
    effect->setFloat("_BackGroundY", tile.y);
    effect->setTexture("_MainTex2", Texture2);
    effect->setFloat("_Inverse", Inverse);
}

void Clay_Shader::onDisable() {
    if (ImageEffect* e = SCMaterial.get()) world().destroy(e);
    SCMaterial = nullptr;
}

// The arrays are sized by this object's own children, though the names are later read from the
// children of fromThis. Collecting runs at 0.5 s and moving at 5 s; the names passed to invoke
// must match the registered operations.
void SortMyWayZee::start() {
    total_length = static_cast<int>(object().children().size());
    const auto n = static_cast<size_t>(total_length);
    array1.assign(n, {});
    array2.assign(n, 0);
    array3.assign(n, 0);
    array4.assign(n, 0);
    gameOBJS.assign(n, {});
    invoke("sorter_alpha", 0.5f);
    invoke("sorter_alpha_next2", 5);
}

void SortMyWayZee::sorter_alpha() {
    Object* from = fromThis.get();
    if (!from) return;
    const auto& children = from->children();
    // The two child counts may differ, so the loop stops at the smaller. Slots it does not reach
    // keep code 0 and an empty reference.
    for (size_t k = 0; k < static_cast<size_t>(total_length) && k < children.size() && k < array1.size(); ++k) {
        Object* child = children[k];
        // A name shorter than three characters reads code 0 where it has none: outside the range.
        array1[k] = child->name();
        array2[k] = charCode(child->name(), 0);
        array3[k] = charCode(child->name(), 1);
        array4[k] = charCode(child->name(), 2);
        gameOBJS[k] = child;
    }
}

void SortMyWayZee::sorter_alpha_next2() {
    Object* parent = find(NameOfParent);
    if (!parent) {
        log::debug("SortMyWayZee: no parent named '", NameOfParent, "'");
        return;
    }
    // The upper limit is exclusive: limits of 97 and 123 admit the codes of 'a' to 'z'. All three
    // characters must lie in the range, or the child is not moved.
    auto inRange = [this](int code) { return code >= min_ACCII && code < max_ACCII; };
    // The same order as running through every code triple and every index: by the three codes,
    // equal triples in index order.
    std::vector<size_t> order;
    for (size_t k = 0; k < gameOBJS.size(); ++k)
        if (inRange(array2[k]) && inRange(array3[k]) && inRange(array4[k])) order.push_back(k);
    // Only three characters count. "abcz" and "abca" are equal here and keep the order in which
    // they were collected, which is why the sort has to be stable.
    std::stable_sort(order.begin(), order.end(), [this](size_t a, size_t b) {
        return std::tie(array2[a], array3[a], array4[a]) < std::tie(array2[b], array3[b], array4[b]);
    });
    // A child may have been destroyed in the seconds since it was collected; its reference is then
    // empty and is passed over.
    for (size_t k : order)
        if (Object* child = gameOBJS[k].get()) child->setParent(parent);
}

void mesher::start() {
    Object* root = XXX.get();
    if (!root) return;
    // Shared by all the nested calls, so meeting the marker name ends the whole walk and not just
    // that branch. Objects visited before it keep their changes.
    bool stopped = false;
    std::function<void(Object&)> visit = [&](Object& o) {
        if (stopped) return;
        if (o.name() == "ARasdasdasdROW__") {
            stopped = true;
            return;
        }
        // An object that already has a collider keeps it. Only the box primitive is given its
        // geometry here.
        if (auto* r = o.getComponent<MeshRenderer>(); r && !o.getComponent<Collider>()) {
            auto* c = o.addComponent<MeshCollider>();
            if (r->primitive == Primitive::Box) giveBoxMesh(*c);
        }
        if (auto* a = o.getComponent<Animator>()) world().destroy(a);
        if (auto* a = o.getComponent<Animation>()) world().destroy(a);
        ++count_objects;
        // A copy, so the loop runs over a fixed list whatever the visits do to the tree.
        const std::vector<Object*> children = o.children();
        for (Object* child : children) visit(*child);
    };
    visit(*root);
}

void CollisionScript::onTriggerEnter2D(Collider2D& other) {
    static const std::vector<std::pair<const char*, std::vector<int>>> kCracks{
        {"crack1", {1, 2}},   {"crack2", {3, 4, 5}},    {"crack3", {6}},        {"crack4", {7, 8}},
        {"crack5", {9}},      {"crack6", {10, 11, 12}}, {"crack7", {13, 14}},   {"crack8", {15}},
        {"crack9", {16}},     {"crack10", {17, 18}},    {"crack11", {19, 20}},
    };
    // The name is copied before the object is destroyed because the matching below still needs it.
    // Whatever enters the trigger is destroyed, whether or not its name is in the table.
    const std::string body = other.object().name();
    world().destroy(&other.object());
    for (const auto& [name, effects] : kCracks) {
        if (body != name) continue;
        for (int e : effects) {
            // Body "crack2", for example, starts crackParticle3, crackParticle4 and
            // crackParticle5. An effect that is missing or already playing is left alone.
            Object* o = find("crackParticle" + std::to_string(e));
            auto* p = o ? o->getComponent<ParticleSystem>() : nullptr;
            if (p && !p->isPlaying()) p->play();
        }
    }
}

void SpawnCasters::start() {
    casters.assign(7, {});
    Object* square = find("square");
    line = find("line");
    // Slot 0 holds the original square and the other six hold copies of it. Without a square all
    // the slots stay empty, and update() then moves only the line.
    casters[0] = square;
    if (!square) return;
    Random& random = world().random();
    for (size_t k = 1; k < casters.size(); ++k) {
        const float r1 = random.range(-1.f, 1.f);
        const float r2 = random.range(-1.f, 1.f);
        // Both factors lie between -1 and 1, so the copies are scattered up to 35 units from the
        // origin along x and y.
        casters[k] = world().instantiate(*square, Vec3{35 * r1, 35 * r2, 0}, square->transform().rotation());
    }
}

void SpawnCasters::update() {
    Random& random = world().random();
    // Per frame, not per second: the drop is 0.9 a frame.
    for (const Ref<Object>& c : casters) {
        Object* o = c.get();
        if (!o) continue;
        Vec3 p = o->transform().position();
        if (p.y < -30) {
            float x = 15 * random.range(-1.f, 1.f);
            // Pushes the new x away from the middle: 3 becomes 15 and -3 becomes -15. Squares that
            // come back at the top are therefore 12 to 27 units to either side.
            x += x < 0 ? -12.f : 12.f;
            p = {x, 35, p.z};
        } else {
            p.y -= 0.9f;
        }
        o->transform().setPosition(p);
    }
    if (Object* l = line.get()) {
        Vec3 p = l->transform().position();
        // The line falls at the same pace but returns to 40 with its x unchanged. From there it
        // takes 78 frames to get below -30.
        p.y = p.y < -30 ? 40 : p.y - 0.9f;
        l->transform().setPosition(p);
    }
}

void IntelliderCircle::start() {
    LightTarget = find("2DLight");
    mCollider = object().findChild("collider");
}

void IntelliderCircle::update() { turnUpTowardsLight(*this, LightTarget, mCollider, "collider"); }

// A timer at or below zero spawns in this very frame, so a starting value of 0 gives a squad at
// once. The frame in which the countdown reaches zero still returns, and the squad comes one frame
// later.
void Spawner::update() {
    if (timer > 0) {
        timer -= deltaTime();
        return;
    }
    const Vec3 at = transform().position();
    const Quat facing = transform().rotation();
    if (squadSize > 0) {
        // The copy is switched on explicitly, so a template that is kept inactive can be used.
        if (Object* c = Commander.get()) world().instantiate(*c, at, facing)->setActive(true);
    }
    if (Object* s = Soldier.get()) {
        // Counting from 1 leaves the first place to the commander. A squad size of 4 gives three
        // soldiers, 1, 2 and 3 units behind the spawner; a size of 1 gives none.
        for (int i = 1; i < squadSize; ++i)
            world().instantiate(*s, at - transform().forward() * static_cast<float>(i), facing)->setActive(true);
    }
    timer = spawnDelay;
}

void FullScreenOption::update() {
    if (!world().input().keyDownThisFrame("f5")) return;
    // Leaving full screen goes to a 1280 by 720 window, not to the size the window had before.
    if (!app::fullScreen()) app::setFullScreen(true);
    else app::setResolution(1280, 720, false);
}

void CursorLockHide::onEnable() { app::setCursorVisible(false); }

// The lock is requested every frame, so a release made elsewhere lasts only until the next
// update(). Hiding is done just once, on enabling.
void CursorLockHide::update() { app::setCursorLocked(true); }

void CursorLockHide::onDisable() {
    app::setCursorLocked(false);
    app::setCursorVisible(true);
}

// The flag chooses between two ways to go: after a fixed delay set up here, or once the object has
// no children, which update() watches for. With the flag set, an object that never had children
// goes at its first update().
void DeleteOverTime::start() {
    if (!deleteAfterChilderen) destroyAfter(object(), deleteAfter);
}

void DeleteOverTime::update() {
    if (deleteAfterChilderen && object().children().empty()) world().destroy(&object());
}

void Testscript::start() {
    anim = getComponent<Animator>();
    // The parameter name has to match the animator's own spelling, so correcting it here alone
    // would break the link.
    if (Animator* a = anim.get()) a->setBool("Runing", false);
}

void misc_toogleshadows::Toggle() {
    Light* light = getComponent<Light>();
    if (!light) return;
    // Any mode other than None turns to None, and the next call gives Soft, whatever the mode was
    // at first.
    light->shadows = light->shadows == ShadowMode::None ? ShadowMode::Soft : ShadowMode::None;
}

void SetFPS::start() { app::setTargetFrameRate(60); }

// ChangeThreshold and ChangeDotSize are not registered, as start() fills them from the two fields
// that are.
RR_REGISTER(Clay_Shader, [](auto& c) {
    c.field("Background", &Clay_Shader::Background);
    c.field("DotSize", &Clay_Shader::DotSize);
    c.field("Inverse", &Clay_Shader::Inverse);
    c.field("SCMaterial", &Clay_Shader::SCMaterial);
    c.field("SCShader", &Clay_Shader::SCShader);
    c.field("Texture2", &Clay_Shader::Texture2);
    c.field("Threshold", &Clay_Shader::Threshold);
    c.field("TimeX", &Clay_Shader::TimeX);
});
RR_REGISTER(SortMyWayZee, [](auto& c) {
    c.field("total_length", &SortMyWayZee::total_length);
    c.field("NameOfParent", &SortMyWayZee::NameOfParent);
    c.field("fromThis", &SortMyWayZee::fromThis);
    c.field("min_ACCII", &SortMyWayZee::min_ACCII);
    c.field("max_ACCII", &SortMyWayZee::max_ACCII);
    c.op("sorter_alpha", &SortMyWayZee::sorter_alpha);
    c.op("sorter_alpha_next2", &SortMyWayZee::sorter_alpha_next2);
});
RR_REGISTER(mesher, [](auto& c) {
    c.field("XXX", &mesher::XXX);
    c.field("count_objects", &mesher::count_objects);
});
RR_REGISTER(CollisionScript, [](auto&) {});
RR_REGISTER(SpawnCasters, [](auto& c) {
    c.field("casters", &SpawnCasters::casters);
    c.field("line", &SpawnCasters::line);
});
RR_REGISTER(IntelliderCircle, [](auto& c) {
    c.field("LightTarget", &IntelliderCircle::LightTarget);
    c.field("mCollider", &IntelliderCircle::mCollider);
});
RR_REGISTER(IntelliderCovenx, [](auto& c) {
    // Takes over the base class's registered fields, so LightTarget and mCollider need no second
    // entry. The word template is required because the type of c is a template parameter here.
    c.template inherits<IntelliderCircle>();
    c.field("max", &IntelliderCovenx::max);
    c.field("min", &IntelliderCovenx::min);
});
RR_REGISTER(Spawner, [](auto& c) {
    c.field("spawnDelay", &Spawner::spawnDelay);
    c.field("squadSize", &Spawner::squadSize);
    c.field("timer", &Spawner::timer);
    c.field("Commander", &Spawner::Commander);
    c.field("Soldier", &Spawner::Soldier);
});
RR_REGISTER(FullScreenOption, [](auto&) {});
RR_REGISTER(CursorLockHide, [](auto&) {});
RR_REGISTER(DeleteOverTime, [](auto& c) {
    c.field("deleteAfter", &DeleteOverTime::deleteAfter);
    c.field("deleteAfterChilderen", &DeleteOverTime::deleteAfterChilderen);
});
RR_REGISTER(Testscript, [](auto& c) {
    c.field("counter", &Testscript::counter);
    c.field("anim", &Testscript::anim);
});
RR_REGISTER(misc_toogleshadows, [](auto& c) { c.op("Toggle", &misc_toogleshadows::Toggle); });
RR_REGISTER(SetFPS, [](auto&) {});

}  // namespace rr::game
