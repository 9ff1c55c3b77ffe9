/*
 * Drives scenery mostly through the world's tween system; a few behaviours write a transform or a
 * material each frame instead. A RecipeTween finds its row in kRecipes by name and starts it once.
 * Paired movements name each other as completion callbacks, so both methods must be registered as
 * ops. Traffic and arrows repeat their request every frame, and a LineRequest keeps change
 * counters so that a tween still running is left alone.
 */
#include "game/presentation/ambient.h"

#include <array>

#include "game/state/GameManager.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/graphics/animation.h"
#include "platform/graphics/mesh_renderer.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/time/clock.h"

namespace rr::game {

namespace {

using K = TweenKind;
using L = LoopType;
// Marks a column left out: an axis without a target, or a row that runs by time instead of speed.
// carsmove1 has no speed, so the 15 in the next column is its length in seconds.
constexpr std::nullopt_t no = std::nullopt;

// clang-format off
const std::array<AmbientRecipe, 20> kRecipes{{
    {"LoopRotate",     K::Rotate, no, no, 1080.f,   true,  5.f,   0, 0, L::Loop},
    {"LoopRotateZee",  K::Rotate, no, no, -1080.f,  true,  125.f, 0, 0, L::Loop},
    {"LoopRotate_X",   K::Rotate, 108000.f, no, no, true,  200.f, 0, 0, L::Loop},
    {"looproat",       K::Rotate, 1080.f, no, no,   true,  30.f,  0, 0, L::Loop},
    {"looproat1",      K::Move,   no, 4.f, no,      true,  1.f,   0, 0, L::Loop},
    {"arrowmove",      K::Move,   no, 3.f, no,      true,  1.f,   0, 0, L::Loop},
    {"cartrye",        K::Rotate, -1080.f, no, no,  false, 300.f, 0, 0, L::Loop},
    {"MOVETRYE",       K::Rotate, -1080.f, no, no,  false, 35.f,  0, 0, L::Loop},
    {"updown1",        K::Rotate, 80.f, no, no,     true,  30.f,  0, 5, L::PingPong},
    {"updown",         K::Move,   no, 0.00034f, no, true,  0.003f, 0, 0, L::None},
    {"walk",           K::Move,   no, no, 610.f,    true,  1.f,   0, 0, L::None},
    {"dogmove",        K::Move,   no, 1.93f, -8.f,  true,  1.5f,  0, 0, L::None},
    {"dogdown",        K::Move,   no, 0.07f, -23.f, true,  1.5f,  0, 0, L::None},
    {"carsmove1",      K::Move,   no, no, 460.5f,   true,  no,    15, 0, L::Loop},
    {"carmove2",       K::Move,   no, no, 210.f,    true,  no,    25, 0, L::Loop},
    {"CYCLEMOVE",      K::Move,   no, no, 208.f,    true,  no,    90, 0, L::Loop},
    // `move`, one line per mission 1 to 3
    {"move 1",         K::Move,   no, no, -180.f,   true,  no,    1, 0, L::PingPong},
    {"move 2",         K::Move,   no, no, 99.f,     true,  no,    1, 0, L::PingPong},
    {"move 3",         K::Move,   no, no, -415.f,   true,  no,    1, 0, L::PingPong},
    // `loopro` rising, then sinking
    {"loopro",         K::Move,   no, 12.75f, no,   true,  2.f,   0, 2, L::None},
}};
// clang-format on

const AmbientRecipe kLooproDown{"loopro down", K::Move, no, 9.12f, no, true, 2.f, 0, 0, L::None};

// The rocking pairs of `looproat` and `looproat1`: first angle after half a second, then the second.
void rock(Behaviour& b, float angle, float delay, const char* then) {
    TweenParams s;
    s.x = angle;
    s.speed = 55;
    s.delay = delay;
    s.ease = Ease::Linear;
    s.local = true;
    s.onComplete = then;
    s.onCompleteTarget = &b.object();
    b.world().tweens().rotateTo(b.object(), s);
}

// Asks the object to run the recipe unless it still runs the same request: while no tween has
// gone since it was last found tweening, it still is.
void requestOn(Object* on, const AmbientRecipe& recipe, LineRequest& request) {
    if (!on) return;
    TweenSystem& tweens = on->world().tweens();
    if (request.on.get() == on) {
        // An unchanged counter settles it at once; otherwise isTweening decides. When only another
        // object's tween has ended, the counter differs but this one still runs, so the counts are
        // refreshed and nothing restarts.
        if (request.seenTweening == tweens.changes() || tweens.isTweening(*on)) {
            request.seenTweening = tweens.changes();
            request.seenLookups = on->world().lookupChanges();
            return;
        }
    }
    startRecipe(*on, recipe);
    request.on = on;
    // The count noted for an earlier tween must not vouch for the new one; a later call notes a
    // fresh count.
    request.seenTweening = 0;
}

}  // namespace

// The optionals are copied as they are, so an axis without a target stays unset rather than
// becoming 0. Callers add callbacks afterwards, as loopro does.
TweenParams AmbientRecipe::params() const {
    TweenParams s;
    s.x = x;
    s.y = y;
    s.z = z;
    s.local = local;
    s.speed = speed;
    s.time = time;
    s.delay = delay;
    s.loop = loop;
    s.ease = Ease::Linear;
    return s;
}

// The sinking half of loopro stands outside the table and is tried last. The result points to a
// constant that lives as long as the program, so LineTraffic may keep it.
const AmbientRecipe* ambientRecipe(std::string_view behaviour) {
    for (const AmbientRecipe& r : kRecipes)
        if (r.behaviour == behaviour) return &r;
    if (behaviour == kLooproDown.behaviour) return &kLooproDown;
    return nullptr;
}

void startRecipe(Object& on, const AmbientRecipe& recipe) { on.world().tweens().start(on, recipe.kind, recipe.params()); }

void RecipeTween::start() {
    if (const AmbientRecipe* r = ambientRecipe(recipeName())) startRecipe(object(), *r);
}

// Both bounds are exclusive: 15 gives 360 s, while 10 and 20 give 225 s.
float LoopRotate_X::regulatedDuration(float speed) { return speed > 10 && speed < 20 ? 360.f : 225.f; }

// The recipe's tween must exist before rotate_round can pause, resume or replace it. With
// duration_ at 0, a speed of 10 or more is sure to replace that first tween, as no wanted length
// equals 0.
void LoopRotate_X::start() {
    duration_ = 0;
    RecipeTween::start();
    rotate_round();
}

void LoopRotate_X::rotate_round() {
    TweenSystem& tweens = world().tweens();
    if (speed < 0.3f) {
        tweens.pause(object());
    } else if (speed > 0 && speed < 10) {
        tweens.resume(object());
    } else {
        // The tween keeps its target and loop; only its length changes, and only when it must.
        const float wanted = regulatedDuration(speed);
        // Replacing the tween every half second would begin the turn afresh each time. Going from
        // 12 to 18 changes nothing; from 18 to 25 the length goes from 360 to 225 s.
        if (wanted != duration_) {
            TweenParams s = ambientRecipe("LoopRotate_X")->params();
            // The recipe carries a speed of 200; it is cleared so that `time` sets the length.
            s.speed.reset();
            s.time = wanted;
            tweens.rotateTo(object(), s);
            duration_ = wanted;
        }
        // Needed even without a new tween, since an earlier low speed may have left it paused.
        tweens.resume(object());
    }
    invoke("rotate_round", 0.5f);
}

// Pauses in the very frame `speed` falls, where rotate_round could lag by about half a second;
// resuming is left to rotate_round.
void LoopRotate_X::update() {
    if (speed < 0.3f) world().tweens().pause(object());
}

void looproat::startMoving() { rock(*this, -20, 0.5f, "moveDown"); }
void looproat::moveDown() { rock(*this, -70, 0, "startMoving"); }
void looproat1::startMoving() { rock(*this, -100, 0.5f, "moveDown"); }
void looproat1::moveDown() { rock(*this, -160, 0, "startMoving"); }

// The two heights are 3.63 apart, about 1.8 s at 2 units per second, so with the 2 s delay a full
// cycle takes about 5.6 s. Neither recipe loops, because each end hands over through onComplete.
void loopro::startMoving() {
    TweenParams s = ambientRecipe("loopro")->params();
    s.onComplete = "moveDown";
    s.onCompleteTarget = &object();
    world().tweens().moveTo(object(), s);
}

void loopro::moveDown() {
    TweenParams s = kLooproDown.params();
    s.onComplete = "startMoving";
    s.onCompleteTarget = &object();
    world().tweens().moveTo(object(), s);
}

void updown::start() {
    const int level = GameManager::Instance().i_CurrentLevel;
    if (level == 2 || level == 11) RecipeTween::start();
}

void walk::start() {
    const int level = GameManager::Instance().i_CurrentLevel;
    if (level != 1 && level != 6 && level != 10) return;
    if (level == 10) {
        if (Object* l = lady.get()) l->setActive(true);
    }
    RecipeTween::start();
}

// The dogs are placed before the recipe starts, so that its tween sets out from the new position
// if this object is one of them.
void dogdown::start() {
    if (GameManager::Instance().count == 2) {
        auto place = [](const Ref<Object>& o, Vec3 p) {
            if (Object* obj = o.get()) {
                obj->transform().setLocalPosition(p);
                obj->transform().setLocalEulerAngles({-1.5f, 180, 0});
            }
        };
        place(dog, {2.63f, 2, -10});
        place(dog1, {2.63f, 1.62f, -3.67f});
    }
    RecipeTween::start();
}

// Axis and pace are chosen by text: axis "y", value 90, timeOrSpeed "time" and ThatValueTime 2
// turn the object to 90 about local y in 2 s. A key that set() refuses ends the method before a
// tween exists.
void moveTOO::start() {
    TweenParams s;
    s.ease = Ease::Linear;
    s.local = true;
    s.delay = delay;
    // The rotation runs once: the value handed where a loop type belongs is none.
    if (!s.set(axis, static_cast<double>(value)) || !s.set(timeOrSpeed, static_cast<double>(ThatValueTime))) {
        log::debug("moveTOO on ", object().path(), ": unknown tween key '", axis, "' or '", timeOrSpeed, "'");
        return;
    }
    world().tweens().rotateTo(object(), s);
}

bool LineRequest::stands(World& world) const {
    return seenTweening == world.tweens().changes() && seenLookups == world.lookupChanges();
}

// Goes from cheap to costly: two counters, then the object asked last, then a search by name.
// requestOn ignores a null result, so a missing object is looked for again later.
void LineTraffic::update() {
    if (request_.stands(world())) return;
    if (!recipe_) recipe_ = ambientRecipe(recipeName());
    if (!recipe_) return;
    // The object asked last is the one a search would find while it is still there, still on and
    // still so named (the names of the traffic are the scene's only ones).
    Object* last = request_.on.get();
    const bool stillFound = last && last->activeInHierarchy() && last->name() == movedName();
    requestOn(stillFound ? last : find(movedName()), *recipe_, request_);
}

// Mission 2 gives k = 1, which is arrow2 with "move 2". The line is compared as well as the
// request, because a change of mission need not move either counter, and the old arrow would then
// keep the request.
void move::update() {
    static constexpr std::array<const char*, 3> kArrows{"arrow1", "arrow2", "arrow3"};
    static constexpr std::array<const char*, 3> kLines{"move 1", "move 2", "move 3"};
    const int level = GameManager::Instance().i_CurrentLevel;
    if (level < 1 || level > 3) return;
    const auto k = static_cast<size_t>(level - 1);
    if (k == line_ && request_.stands(world())) return;
    line_ = k;
    // The names in kLines are rows of kRecipes, so the look-up can't give null here; rename them
    // together.
    requestOn(find(kArrows[k]), *ambientRecipe(kLines[k]), request_);
}

// It turns from its first frame on, as long as it is on.
void SteadySpin::start() { world().tweens().spin(object(), degreesPerSecond()); }
// An enable before start is left to start(); later ones begin again the spin that onDisable ended.
// The rate is read only at these moments, so a RotationAmount changed while on takes effect at the
// next enable.
void SteadySpin::onEnable() {
    if (started()) world().tweens().spin(object(), degreesPerSecond());
}
void SteadySpin::onDisable() { world().tweens().stopSpin(object()); }

void rotate::update() {
    Vec3 e = transform().localEulerAngles();
    e.z += 2;
    transform().setLocalEulerAngles(e);
}

void repeattex::start() { rend = getComponent<Renderer>(); }

// The offset comes from the total time, not from added steps, so uneven frames cause no drift:
// scrollSpeed 0.5 at 10 s gives 5, applied as -5.
void repeattex::update() {
    offset = clock().time() * scrollSpeed;
    Renderer* r = rend.get();
    if (r && r->enabled()) r->material().setTextureOffset("_MainTex", {0, -offset});
}

void poistion::update() {
    if (Object* p = player.get()) xeuler = p->transform().rotation().x;
}

// The tests use the yaw read before turning, so one call turns at most once. Under "move", 120
// becomes 90 and 30 becomes 0, while exactly 90 stays. Under "win", 30 becomes 90, 150 becomes 0,
// and 90 to 120 stays.
void collisionmove::onCollisionStay(const Collision& contact) {
    if (!contact.object) return;
    const float yaw = transform().eulerAngles().y;
    Transform& t = transform();
    if (contact.object->compareTag("move")) {
        if (yaw > 90) t.setLocalEulerAngles({0, 90, 0});
        if (yaw < 90) t.setLocalEulerAngles({0, 0, 0});
    } else if (contact.object->compareTag("win")) {
        if (yaw < 90) t.setLocalEulerAngles({0, 90, 0});
        else if (yaw > 120) t.setLocalEulerAngles({0, 0, 0});
    }
}

void CapsuleManController1::start() {
    myTransform = &object();
    myRigidbody = getComponent<Rigidbody>();
    m_Animation = getComponent<Animation>();
}

// The order of the blocks counts: right1 comes after move1 and overwrites `speed`, so with both
// held the wheels spin at 150 while the cycle still advances at 2. left1 sets no speed of its own
// and uses the last one.
void CapsuleManController1::update() {
    const float dt = deltaTime();
    Object* cycle = find("ice cram cycle");
    auto spinWheels = [&] {
        for (const char* wheel : {"Plane033", "Plane034"})
            if (Object* w = find(wheel)) w->transform().rotate({speed * dt, 0, 0});
    };
    if (move1) {
        speed1 = 2;
        speed = 10;
        if (cycle) cycle->transform().translate(Vec3::forward() * (speed1 * dt));
    }
    if (right1) {
        speed1 = 0.8f;
        speed = 150;
        if (cycle) {
            if (auto* a = cycle->getComponent<Animation>()) a->play("Ice cream Cycle");
        }
        transform().rotate({0, 0.8f, 0});
        spinWheels();
    }
    if (left1) {
        transform().rotate({0, -0.8f, 0});
        spinWheels();
    }
}

// The farmer is looked up only after the first wait, so one missing by then is passed over. The
// routine ends about 13 s after it began.
Routine CapsuleManController1::DialogTimer() {
    co_await waitSeconds(5);
    if (Object* farmer = find("Farmer Animation")) {
        if (auto* a = farmer->getComponent<Animation>()) a->play("Take 001");
    }
    co_await waitSeconds(8);
}

RR_REGISTER(LoopRotate, [](auto& c) { c.field("posit", &LoopRotate::posit); });
RR_REGISTER(LoopRotateZee, [](auto&) {});
RR_REGISTER(LoopRotate_X, [](auto& c) {
    c.field("speed", &LoopRotate_X::speed);
    c.field("count", &LoopRotate_X::count);
    c.op("rotate_round", &LoopRotate_X::rotate_round);
});
RR_REGISTER(looproat, [](auto& c) {
    c.op("startMoving", &looproat::startMoving);
    c.op("moveDown", &looproat::moveDown);
});
RR_REGISTER(looproat1, [](auto& c) {
    c.op("startMoving", &looproat1::startMoving);
    c.op("moveDown", &looproat1::moveDown);
});
RR_REGISTER(loopro, [](auto& c) {
    c.op("startMoving", &loopro::startMoving);
    c.op("moveDown", &loopro::moveDown);
});
// The class name is also the key of its row in kRecipes, so renaming one means renaming the other.
RR_REGISTER(arrowmove, [](auto&) {});
RR_REGISTER(cartrye, [](auto&) {});
RR_REGISTER(MOVETRYE, [](auto&) {});
RR_REGISTER(updown1, [](auto&) {});
RR_REGISTER(updown, [](auto&) {});
RR_REGISTER(walk, [](auto& c) { c.field("lady", &walk::lady); });
RR_REGISTER(dogmove, [](auto&) {});
RR_REGISTER(dogdown, [](auto& c) {
    c.field("dog", &dogdown::dog);
    c.field("dog1", &dogdown::dog1);
});
RR_REGISTER(moveTOO, [](auto& c) {
    c.field("axis", &moveTOO::axis);
    c.field("value", &moveTOO::value);
    c.field("timeOrSpeed", &moveTOO::timeOrSpeed);
    c.field("ThatValueTime", &moveTOO::ThatValueTime);
    c.field("delay", &moveTOO::delay);
});
RR_REGISTER(carsmove1, [](auto&) {});
RR_REGISTER(carmove2, [](auto&) {});
RR_REGISTER(CYCLEMOVE, [](auto&) {});
RR_REGISTER(move, [](auto&) {});
RR_REGISTER(TyreRotation, [](auto&) {});
RR_REGISTER(StopRotation, [](auto&) {});
RR_REGISTER(RotateBehaviour, [](auto& c) { c.field("RotationAmount", &RotateBehaviour::RotationAmount); });
RR_REGISTER(rotate, [](auto&) {});
RR_REGISTER(repeattex, [](auto& c) {
    c.field("scrollSpeed", &repeattex::scrollSpeed);
    c.field("offset", &repeattex::offset);
    c.field("rend", &repeattex::rend);
});
RR_REGISTER(poistion, [](auto& c) {
    c.field("player", &poistion::player);
    c.field("posx", &poistion::posx);
    c.field("posy", &poistion::posy);
    c.field("posz", &poistion::posz);
    c.field("xeuler", &poistion::xeuler);
    c.field("yeuler", &poistion::yeuler);
});
RR_REGISTER(collisionmove, [](auto& c) { c.field("speed", &collisionmove::speed); });
RR_REGISTER(CapsuleManController, [](auto&) {});
RR_REGISTER(CapsuleManController1, [](auto& c) {
    c.field("myTransform", &CapsuleManController1::myTransform);
    c.field("myRigidbody", &CapsuleManController1::myRigidbody);
    c.field("speed", &CapsuleManController1::speed);
    c.field("m_ForwardAmount", &CapsuleManController1::m_ForwardAmount);
    c.field("move1", &CapsuleManController1::move1);
    c.field("stop1", &CapsuleManController1::stop1);
    c.field("left1", &CapsuleManController1::left1);
    c.field("right1", &CapsuleManController1::right1);
    c.field("m_Animation", &CapsuleManController1::m_Animation);
    c.field("isGrounded", &CapsuleManController1::isGrounded);
    c.field("speed1", &CapsuleManController1::speed1);
    // Each op that sets a flag needs its counterpart to clear it: after movedown the cycle
    // advances every frame until moveup.
    c.op("movedown", &CapsuleManController1::movedown);
    c.op("moveup", &CapsuleManController1::moveup);
    c.op("leftdown", &CapsuleManController1::leftdown);
    c.op("leftup", &CapsuleManController1::leftup);
    c.op("rightdown", &CapsuleManController1::rightdown);
    c.op("rightup", &CapsuleManController1::rightup);
    c.op("stop", &CapsuleManController1::stop);
});

}  // namespace rr::game
