#pragma once
// A hanging rope and the coil that pays it out and reels it in.
//
//   Rope: a chain of `links` small bodies joined by point constraints, hung from the object
//   `anchor` (followed every physics step, so a swinging jib carries it) down to the rigid body
//   `end` (the hook), which hangs from the last link (held there by the pass below, so no joint of
//   the rope outlives a body of the scene). The rope's length is `length` plus its
//   extension (0 .. `extensibleLength`); a change of extension moves every joint a little, so the
//   chain lengthens and shortens smoothly. A load body can be hung under the end with attach().
//
//   After each step of the simulation a pass pulls every link, the end and the load back to within
//   the rope's length of the one above it and takes away the speed with which it was leaving, so
//   the rope never stretches, and no length, load or step size can make the chain fly apart (the
//   joints alone, with a heavy load on light links, would). So the joints need only a few solver
//   sweeps, and links whose anchor, end and length stand still settle and sleep until one of those
//   moves again. Links are spheres that meet nothing; the end and the load collide as their own
//   bodies do.
//
//   RopeCoil: holds the wanted extension of its rope. Every frame, while `payOut` is set, it adds
//   frame time x `extensionSpeed`; while `reelIn` is set it takes the same away; the wanted
//   extension stays within 0 .. the rope's extensible length, and the rope is set to it.
#include <memory>

#include "platform/core/behaviour.h"
#include "platform/core/registry.h"
#include "platform/physics/rigidbody.h"

namespace rr {

namespace rope_detail {
struct Chain;
}

class Rope : public Behaviour {
public:
    Rope();
    Rope(const Rope& o);
    ~Rope() override;

    Ref<Object> anchor;           // the rope hangs from this object's position
    Ref<Rigidbody> end;           // the body hung at the rope's lower end (the hook)
    Vec3 endOffset{0, 0.5f, 0};   // where the rope meets the end body, in the end object's frame
    int links = 20;
    float length = 2;             // metres, with no extension
    float extensibleLength = 20;  // metres the coil can add
    float linkMass = 5;           // kg each
    float linkRadius = 0.05f;
    float linkDamping = 0.1f;     // linear damping of each link (0..1)
    // What the player sees: stretched every frame from the anchor to the end along its own z (a
    // unit box or cylinder, with no parent scale of its own).
    Ref<Object> cable;
    float cableWidth = 0.06f;

    float extension() const { return extension_; }
    // Clamped to 0 .. extensibleLength; the joints move to it at the next physics step.
    void setExtension(float metres);
    float currentLength() const { return length + extension_; }

    // Hangs a body under the end: `loadOffset` (in the load's frame) meets `endPoint` (in the end
    // object's frame). A second attach replaces the first.
    void attach(Rigidbody& load, Vec3 loadOffset, Vec3 endPoint);
    void detach();
    Rigidbody* load() const;

    // World positions of the link centres, top first (empty while the rope is not built).
    std::vector<Vec3> linkPositions() const;
    bool built() const;
    // The links lie asleep: the rope's anchor, end and length have stood still long enough.
    bool sleeping() const;

    void start() override;
    void fixedUpdate() override;
    void update() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    void build();
    void tearDown();
    std::unique_ptr<rope_detail::Chain> chain_;
    float extension_ = 0;
};

class RopeCoil : public Behaviour {
public:
    Ref<Rope> rope;
    float extensionSpeed = 2;  // metres per second
    bool payOut = false;
    bool reelIn = false;
    float wantedExtension = 0;

    void update() override;
};

}  // namespace rr
