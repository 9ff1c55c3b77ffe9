/*
 * Walks the world's active objects once a frame and brings a retained OSG scene graph in line with
 * their components, touching a node's state mostly where a remembered value differs from the
 * current one. Data flows from update() through entry(), which finds or makes the node for a
 * component, to the update method of that kind, and finally to sweep(), which hides or removes
 * what the walk did not reach. The order inside update() matters: lights choose the shadow light,
 * meshes then record their placement and bounds, and shadows are laid down last because they need
 * every receiver in place. The frame stamp, the shadow direction, the viewer position and the
 * lists of grounds and casters are shared between these steps and rebuilt or refreshed by each
 * update.
 */
#include "platform/render/detail/scene_mirror.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>

#include <osg/BlendFunc>
#include <osg/CullFace>
#include <osg/Depth>
#include <osg/LightModel>
#include <osg/Point>
#include <osg/PolygonOffset>
#include <osg/Program>
#include <osg/KdTree>
#include <osg/Stencil>
#include <osgUtil/CullVisitor>
#include <osgUtil/IntersectionVisitor>
#include <osgUtil/LineSegmentIntersector>
#include <osgUtil/RenderStage>

#include "platform/graphics/camera.h"
#include "platform/graphics/light.h"
#include "platform/graphics/mesh_renderer.h"
#include "platform/graphics/particle_system.h"
#include "platform/graphics/text_label.h"
#include "platform/packages/system/app_control.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/detail/space.h"

namespace rr::render::detail {

namespace {
constexpr int kMaxLights = 8;  // what fixed-function lighting has
// The number must stay above kOpaqueOrders (4) and below OSG's transparent bin (10). Shadows test
// stencil marks that the opaque bins write, so they have to be drawn after the last of those.
constexpr int kShadowBin = 5;  // after opaque geometry, before transparent
constexpr int kOpaqueOrders = 4;  // opaque geometry's bins: its sorting order, -4 to 4
// Shadows are cast by what the physics moves (vehicles, machines) near the viewer and by the
// still props nearer still; beyond, a shadow is a few pixels that cost a pass over its caster.
constexpr float kMovingCasterReach = 200;
constexpr float kStillCasterReach = 60;
constexpr float kShadowLift = 0.02f;     // above the ground it falls on (with a polygon offset)
constexpr float kGroundStep = 0.4f;      // how far a caster moves before its ground is found again
// The same value serves as a mark in two other places: in groundFrom.y it means that the ground
// has to be looked for, and in viewer_.y that no camera has been found yet.
constexpr float kNoGround = -1e30f;      // the height under a caster with no receiver under it

// The opaque world is drawn nearest first, so that what lies behind fails the depth test before
// it is shaded (OSG sorts by state by default).
struct NearestFirst : osg::NodeCallback {
    void operator()(osg::Node* node, osg::NodeVisitor* nv) override {
        auto* cv = nv->asCullVisitor();
        if (cv) cv->getCurrentRenderStage()->setSortMode(osgUtil::RenderBin::SORT_FRONT_TO_BACK);
        // The traversal creates the numbered bins, so their sort mode can only be set after it;
        // sorting itself comes once culling has ended. Shadows (5) and transparent geometry lie
        // outside -4 to 4 and keep their own order.
        traverse(node, nv);
        // ... and so is every other sorting order of it.
        if (cv)
            for (auto& [number, bin] : cv->getCurrentRenderStage()->getRenderBinList())
                if (number != 0 && std::abs(number) <= kOpaqueOrders) bin->setSortMode(osgUtil::RenderBin::SORT_FRONT_TO_BACK);
    }
};

// A body's Rigidbody may sit on any ancestor, so a wheel below a vehicle counts as moving too.
// updateMesh asks once, when it makes the entry, and keeps the answer.
bool movedByPhysics(const Object& o) {
    for (const Object* p = &o; p; p = p->parent())
        if (p->getComponent<Rigidbody>()) return true;
    return false;
}

osg::Vec4 vec4(Color c, float k = 1) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// Compares the ownership of the two tokens and not their values: when neither orders before the
// other, they share one control block. The stored weak pointer keeps that block allocated, so a
// new component at an old address cannot pass for the old one.
bool sameLife(const std::weak_ptr<const bool>& a, const LifeToken& b) {
    return !a.owner_before(b) && !b.owner_before(a) && !a.expired();
}


// Deterministic scatter for particle n: a direction in a cone around +z (ours).
Vec3 coneDirection(std::int64_t n, float halfAngleDeg) {
    // The SplitMix64 mixing step: neighbouring particle numbers come out as unrelated 64-bit
    // values. The same number gives the same value in every frame, so a particle keeps its
    // direction without anything being stored for it.
    auto mix = [](std::uint64_t x) {
        x += 0x9e3779b97f4a7c15ull;
        x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
        x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
        return x ^ (x >> 31);
    };
    std::uint64_t h = mix(static_cast<std::uint64_t>(n));
    // Two separate groups of 24 bits, divided by 2^24, give two independent fractions from 0 up to
    // but not including 1.
    float u = static_cast<float>(h & 0xffffff) / 16777216.f;
    float v = static_cast<float>((h >> 24) & 0xffffff) / 16777216.f;
    float cosMax = std::cos(halfAngleDeg * kDegToRad);
    // Even steps in z cover equal areas of a sphere, so directions spread evenly over the cone
    // instead of crowding at its axis. With 25 degrees cosMax is about 0.906; u = 0.5 then gives z
    // of about 0.953 and r of about 0.30.
    float z = 1 - u * (1 - cosMax);
    float r = std::sqrt(std::max(0.f, 1 - z * z));
    float phi = v * 2 * kPi;
    return {r * std::cos(phi), r * std::sin(phi), z};
}

// Ignores the caster's colours, texture and lighting, so any shape comes out as plain black at the
// given alpha. ftransform() applies the usual matrices, which is how the flattening matrix of the
// shadow node takes effect.
osg::ref_ptr<osg::Program> blackProgram() {
    auto* p = new osg::Program;
    p->addShader(new osg::Shader(osg::Shader::VERTEX, "void main() { gl_Position = ftransform(); }\n"));
    p->addShader(new osg::Shader(osg::Shader::FRAGMENT,
                                 "uniform float alpha;\nvoid main() { gl_FragColor = vec4(0.0, 0.0, 0.0, alpha); }\n"));
    return p;
}
}  // namespace

// A layer outside 0 to 31 falls back to the bit of layer 0, which also avoids an undefined shift:
// layer 3 gives 8, layer 40 gives 1.
unsigned layerMask(int layer) { return layer >= 0 && layer < 32 ? 1u << layer : 1u; }

SceneMirror::SceneMirror(ShapeLibrary& shapes) : shapes_(shapes), root_(new osg::Group) {
    root_->setCullCallback(new NearestFirst);
    osg::StateSet* s = root_->getOrCreateStateSet();
    s->setMode(GL_LIGHTING, osg::StateAttribute::ON);
    // Placement matrices carry scale, which would stretch the normals and change the brightness of
    // scaled objects; GL renormalizes them after the transform.
    s->setMode(GL_NORMALIZE, osg::StateAttribute::ON);
    auto* model = new osg::LightModel;
    model->setAmbientIntensity({0.3f, 0.3f, 0.32f, 1});
    model->setTwoSided(false);
    s->setAttributeAndModes(model);
    for (int i = 0; i < kMaxLights; ++i) s->setMode(GL_LIGHT0 + i, osg::StateAttribute::OFF);

    // Lights the scene when it has no light of its own, so shapes still read.
    fallbackLight_ = new osg::LightSource;
    auto* light = new osg::Light(0);
    Vec3 down = Vec3{0.3f, -1, 0.45f}.normalized();
    osg::Vec3 to = -toOsg(down);
    light->setPosition({to.x(), to.y(), to.z(), 0});
    light->setDiffuse({0.8f, 0.8f, 0.8f, 1});
    light->setSpecular({0.2f, 0.2f, 0.2f, 1});
    light->setAmbient({0, 0, 0, 1});
    fallbackLight_->setLight(light);
    // Masked out until update() finds a frame without lights. It uses light number 0, the same as
    // the first real light, so the two must not be active together.
    fallbackLight_->setNodeMask(0);
    root_->addChild(fallbackLight_);

    // Planar shadows: dark copies of the casters pressed along the light onto the ground under
    // each, drawn only over receivers (stencil 1) and once per pixel (the stencil goes up to 2).
    shadowState_ = new osg::StateSet;
    shadowState_->setAttributeAndModes(blackProgram());
    shadowState_->addUniform(new osg::Uniform("alpha", 0.5f));
    shadowState_->setMode(GL_LIGHTING, osg::StateAttribute::OFF | osg::StateAttribute::OVERRIDE);
    shadowState_->setAttributeAndModes(new osg::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA));
    shadowState_->setAttributeAndModes(new osg::Depth(osg::Depth::LEQUAL, 0, 1, false));
    shadowState_->setAttributeAndModes(new osg::PolygonOffset(-1, -4));
    shadowState_->setMode(GL_CULL_FACE, osg::StateAttribute::OFF | osg::StateAttribute::OVERRIDE);
    auto* stencil = new osg::Stencil;
    stencil->setFunction(osg::Stencil::EQUAL, 1, ~0u);
    stencil->setOperation(osg::Stencil::KEEP, osg::Stencil::KEEP, osg::Stencil::INCR);
    shadowState_->setAttributeAndModes(stencil, osg::StateAttribute::ON | osg::StateAttribute::OVERRIDE);
    shadowState_->setRenderBinDetails(kShadowBin, "RenderBin");
    // A solid caster pressed flat covers its shadow twice, with the faces towards the light and
    // again with those away from it: the first alone is the whole shadow, at half the pixels
    // (a mirrored caster's faces turn the other way round). A flat one keeps both sides.
    for (int mirrored = 0; mirrored < 2; ++mirrored) {
        // The shallow copies have their own attribute lists but share the attribute and uniform
        // objects. Setting "alpha" on shadowState_ therefore changes all three states at once.
        solidShadowState_[mirrored] = new osg::StateSet(*shadowState_, osg::CopyOp::SHALLOW_COPY);
        solidShadowState_[mirrored]->setAttributeAndModes(new osg::CullFace(mirrored ? osg::CullFace::FRONT : osg::CullFace::BACK),
                                                          osg::StateAttribute::ON | osg::StateAttribute::OVERRIDE);
    }

    particleState_ = new osg::StateSet;
    particleState_->setMode(GL_LIGHTING, osg::StateAttribute::OFF);
    particleState_->setAttributeAndModes(new osg::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA));
    particleState_->setAttributeAndModes(new osg::Depth(osg::Depth::LESS, 0, 1, false));
    particleState_->setRenderingHint(osg::StateSet::TRANSPARENT_BIN);
}

SceneMirror::~SceneMirror() = default;

template <class E>
void SceneMirror::drop(E& e) {
    // A mesh's shadow hangs directly under the root and not under the mesh's node, so removing the
    // node alone would leave the shadow behind.
    root_->removeChild(e.node);
    if constexpr (std::is_same_v<E, MeshEntry>)
        if (e.shadow) root_->removeChild(e.shadow);
}

template <class E, class C>
E& SceneMirror::entry(std::unordered_map<const C*, E>& map, const C& component, bool& fresh) {
    // Finds the component's entry or makes one with an empty node under the root. fresh tells the
    // caller to build the contents of that node, both for a component seen for the first time and
    // for one that took over a destroyed one's address. The stamp set at the end shows sweep()
    // that the component was reached in this frame. Map elements do not move on insertion, so
    // pointers to entries hold until the entry is erased.
    auto it = map.find(&component);
    fresh = it == map.end() || !sameLife(it->second.life, component.lifeToken());
    if (fresh && it != map.end()) {
        // The address of a destroyed component came back for a new one.
        drop(it->second);
        map.erase(it);
        it = map.end();
    }
    if (it == map.end()) {
        it = map.emplace(&component, E{}).first;
        it->second.life = component.lifeToken();
        it->second.node = new osg::MatrixTransform;
        it->second.node->setDataVariance(osg::Object::DYNAMIC);
        root_->addChild(it->second.node);
    }
    it->second.stamp = stamp_;
    return it->second;
}

bool SceneMirror::place(Tracked& t, const Transform& transform) {
    // The change count stands in for comparing matrices: while it is the same, scale, determinant
    // and matrix are left as they were. The result tells whether the object can be shown; a scale
    // axis near zero flattens it and hides it.
    unsigned long long change = transform.changeCount();
    if (change != t.change) {
        t.change = change;
        Vec3 s = transform.lossyScale();
        t.zero = std::fabs(s.x) < 1e-6f || std::fabs(s.y) < 1e-6f || std::fabs(s.z) < 1e-6f;
        osg::Matrixd m = worldMatrix(transform);
        // The triple product of the matrix's three axes. Its sign is what later code uses: a scale
        // of (-1, 1, 1) makes it negative, which means that the winding of the faces is reversed.
        t.det = (osg::Vec3d(m(0, 0), m(0, 1), m(0, 2)) ^ osg::Vec3d(m(1, 0), m(1, 1), m(1, 2))) * osg::Vec3d(m(2, 0), m(2, 1), m(2, 2));
        t.node->setMatrix(m);
    }
    return !t.zero;
}

template <class E, class C>
void SceneMirror::sweep(std::unordered_map<const C*, E>& map) {
    for (auto it = map.begin(); it != map.end();) {
        E& e = it->second;
        // A dead component loses its node and its entry. One that is alive but was not reached,
        // being disabled or below an inactive object, is only masked, so it returns later without
        // being rebuilt.
        if (e.life.expired()) {
            drop(e);
            it = map.erase(it);
            continue;
        }
        if (e.stamp != stamp_) {
            e.node->setNodeMask(0);
            if constexpr (std::is_same_v<E, MeshEntry>)
                if (e.shadow) e.shadow->setNodeMask(0);
        }
        ++it;
    }
}

void SceneMirror::update(World& world) {
    ++stamp_;
    lights_.clear();
    float delta = world.clock().deltaTime();
    std::vector<MeshRenderer*>& meshes = meshesSeen_;
    std::vector<Object*>& stack = walk_;
    meshes.clear();
    // Roots, and children below, are pushed in reverse so that the stack hands them out in their
    // natural order. That order decides which lights get the limited slots and which of them casts
    // shadows.
    stack.assign(world.roots().rbegin(), world.roots().rend());
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        if (o->destroyed() || !o->activeInHierarchy()) continue;  // hides the whole subtree
        for (const auto& c : o->components()) {
            Component* comp = c.get();
            if (comp->destroyed() || !comp->enabled()) continue;
            // Meshes and lights are only collected here, since a mesh needs to know whether
            // shadows are on, which depends on the lights. Particles and labels depend on neither
            // and are updated at once.
            if (auto* m = comp->as<MeshRenderer>()) meshes.push_back(m);
            else if (auto* l = comp->as<Light>()) lights_.push_back(l);
            else if (auto* p = comp->as<ParticleSystem>()) updateParticles(*p, delta);
            else if (auto* t = comp->as<TextLabel>()) updateLabel(*t);
        }
        for (auto it = o->children().rbegin(); it != o->children().rend(); ++it) stack.push_back(*it);
    }

    // Lights first: the shadow caster light decides what the meshes do.
    shadowLight_ = nullptr;
    int number = 0;
    for (Light* l : lights_) {
        // Of ten active lights the first eight in walk order are used. The other two are not
        // stamped, so sweep() masks their nodes, and they cannot become the shadow light.
        if (number >= kMaxLights) break;
        updateLight(*l, number++);
        if (!shadowLight_ && l->type == LightType::Directional && l->shadows != ShadowMode::None) shadowLight_ = l;
    }
    lightsInUse_ = number;
    osg::StateSet* s = root_->getStateSet();
    // At least light 0 stays on, because the fallback light uses it when the scene has none: with
    // no lights or one light only light 0 is on, with three lights 0 to 2 are.
    for (int i = 0; i < kMaxLights; ++i) s->setMode(GL_LIGHT0 + i, i < std::max(1, number) ? osg::StateAttribute::ON : osg::StateAttribute::OFF);
    fallbackLight_->setNodeMask(number == 0 ? ~0u : 0u);
    updateShadows();

    // The first perspective view (else the first view) decides which casters are near.
    viewer_ = osg::Vec3(0, kNoGround, 0);
    bool perspective = false;
    // The first camera is taken whatever its kind, and the first perspective one replaces it;
    // later cameras change nothing. Without a camera the viewer stays immensely far below, so
    // every caster is out of reach and no shadow is drawn.
    for (Camera* c : Camera::allEnabledInDepthOrder(world))
        if (viewer_.y() == kNoGround || (!perspective && !c->orthographic)) {
            viewer_ = toOsg(c->transform().position());
            perspective = !c->orthographic;
        }
    casters_.clear();
    grounds_.clear();
    for (MeshRenderer* m : meshes) updateMesh(*m);
    // Every receiver is placed before a shadow looks for the ground under it; when the ground
    // changed (a part of the world came or went), every shadow looks again.
    if (grounds_.size() != groundsSeen_) {
        groundsSeen_ = grounds_.size();
        // Puts the remembered position out of range, so the height test in updateCaster() fails
        // and the next search runs even for a caster that stands still.
        for (auto& [renderer, entry] : meshes_) entry.groundFrom.y() = kNoGround;
    }
    for (auto& [entry, casts] : casters_) updateCaster(*entry, casts);

    // This has to come last: grounds_ and casters_ hold pointers into meshes_, and sweeping erases
    // entries. Both lists are cleared in the next update before they are filled again.
    sweep(meshes_);
    sweep(lightNodes_);
    sweep(particles_);
    sweep(labels_);
}

void SceneMirror::updateShadows() {
    osg::Vec3 dir;
    bool on = false;
    if (shadowLight_ && app::shadows()) {
        dir = toOsg(shadowLight_->transform().forward());
        // The limit also keeps the division by the y component in updateCaster() in bounds: at
        // -0.05 a shadow reaches sideways about 20 times the height of its caster.
        on = dir.y() < -0.05f;  // a light from below the horizon casts nothing on the ground
    }
    shadowsOn_ = on;
    root_->getStateSet()->setMode(GL_STENCIL_TEST, on ? osg::StateAttribute::ON : osg::StateAttribute::OFF);
    if (on) {
        auto* mark = dynamic_cast<osg::Stencil*>(root_->getStateSet()->getAttribute(osg::StateAttribute::STENCIL));
        if (!mark) {
            mark = new osg::Stencil;
            // Set on the root, so everything drawn writes 1 where it passes the depth test, unless
            // its own state says otherwise. The shadow states then look for that 1. The mode is
            // switched separately above, so this attribute is made once and stays in place while
            // shadows are off.
            mark->setFunction(osg::Stencil::ALWAYS, 1, ~0u);
            mark->setOperation(osg::Stencil::KEEP, osg::Stencil::KEEP, osg::Stencil::REPLACE);
            root_->getStateSet()->setAttribute(mark);
        }
        float alpha = shadowLight_->shadows == ShadowMode::Hard ? 0.55f : 0.32f;
        // The light's strength scales the darkness: a light with soft shadows at intensity 0.5
        // gives 0.16, and anything above 1 counts as 1.
        shadowState_->getUniform("alpha")->set(alpha * std::clamp(shadowLight_->intensity, 0.f, 1.f));
        shadowDir_ = dir;
    }
}

// Returns the world height of the ground, or kNoGround when no ray hits within 500 units. The
// cheap tests on bounding spheres come first, so that rays are cast only through receivers that
// lie under the point and could still beat the best height so far.
float SceneMirror::groundUnder(const MeshEntry& caster, osg::Vec3 from) {
    // The highest still receiver under the caster's foot: a ray straight down through those
    // whose bounds it passes.
    constexpr float kDepth = 500;
    float best = kNoGround;
    for (MeshEntry* g : grounds_) {
        if (g == &caster) continue;
        const osg::BoundingSphere& b = g->node->getBound();
        if (!b.valid()) continue;
        float dx = b.center().x() - from.x(), dz = b.center().z() - from.z();
        if (dx * dx + dz * dz > b.radius() * b.radius() || b.center().y() - b.radius() > from.y()) continue;
        if (b.center().y() + b.radius() < best) continue;
        if (!g->rayReady) {
            // Builds each part's tree once; parts shared with other renderers keep theirs.
            osg::ref_ptr<osg::KdTreeBuilder> build = new osg::KdTreeBuilder;
            g->geometry->accept(*build);
            g->rayReady = true;
        }
        osg::ref_ptr<osgUtil::LineSegmentIntersector> ray =
            new osgUtil::LineSegmentIntersector(from, from - osg::Vec3(0, kDepth, 0));
        osgUtil::IntersectionVisitor visit(ray.get());
        g->node->accept(visit);
        if (ray->containsIntersections()) best = std::max(best, static_cast<float>(ray->getFirstIntersection().getWorldIntersectPoint().y()));
    }
    return best;
}

void SceneMirror::updateCaster(MeshEntry& e, bool castsHere) {
    bool casts = castsHere;
    if (casts) {
        float reach = e.moving ? kMovingCasterReach : kStillCasterReach;
        // Measured to the near side of the sphere around the caster's box and not to its centre,
        // so large things keep their shadow longer: a still building 80 away with a reach of 30
        // counts as 50 and casts.
        casts = (e.centre - viewer_).length() - e.reach < reach;
    }
    if (casts) {
        // The ray starts slightly above the foot, so a caster that stands exactly on the ground,
        // or has sunk a little into it, still finds it.
        osg::Vec3 from(e.centre.x(), e.bottom + 0.05f, e.centre.z());
        osg::Vec3 moved = from - e.groundFrom;
        // Rays are costly, so the height is kept until the foot has moved more than 0.4 sideways
        // or up or down. A search that finds nothing is remembered in the same way and is not
        // repeated each frame.
        if (moved.x() * moved.x() + moved.z() * moved.z() > kGroundStep * kGroundStep || std::fabs(moved.y()) > kGroundStep) {
            e.ground = groundUnder(e, from);
            e.groundFrom = from;
        }
        // What lies flat on the ground (the ground itself) casts nothing, nor what has none under it.
        casts = e.ground > kNoGround && e.top - e.ground > 0.05f;
    }
    if (casts && !e.shadow) {
        // Made only when the caster first needs a shadow. It shares the geometry with the mesh's
        // node, so updateMesh() has to swap the child in both when the shape changes.
        e.shadow = new osg::MatrixTransform;
        e.shadow->addChild(e.geometry);
        root_->addChild(e.shadow);
    }
    if (!e.shadow) return;
    // The shadow takes the caster's layer mask, so a camera that does not see the caster does not
    // see its shadow either.
    e.shadow->setNodeMask(casts ? e.node->getNodeMask() : 0u);
    if (!casts) return;
    bool flat = e.primitive == Primitive::Plane || e.primitive == Primitive::Quad;
    osg::StateSet* state = flat ? shadowState_.get() : solidShadowState_[e.det < 0 ? 1 : 0].get();
    if (e.shadow->getStateSet() != state) e.shadow->setStateSet(state);
    // Along the light onto the plane y = ground (a hair above it).
    const osg::Vec3& d = shadowDir_;
    double g = e.ground + kShadowLift;
    double sx = -d.x() / d.y(), sz = -d.z() / d.y();
    // OSG multiplies row vectors from the left, so x becomes x + sx * (y - g), z becomes z + sz *
    // (y - g) and y becomes g. With the light along (0.6, -0.8, 0), sx is 0.75 and a point 2 above
    // the plane moves 1.5 in x. The caster's own matrix comes first in the product, since the
    // flattening works on world positions.
    osg::Matrixd project(1, 0, 0, 0, sx, 0, sz, 0, 0, 0, 1, 0, -g * sx, g, -g * sz, 1);
    e.shadow->setMatrix(e.node->getMatrix() * project);
}

void SceneMirror::updateLight(Light& l, int number) {
    bool fresh = false;
    LightEntry& e = entry(lightNodes_, l, fresh);
    if (fresh) {
        e.source = new osg::LightSource;
        e.source->setLight(new osg::Light(number));
        e.node->addChild(e.source);
    }
    // Undoes the mask that sweep() sets while a light is disabled. The number is assigned again
    // each frame as well, because it shifts when an earlier light comes or goes.
    e.node->setNodeMask(~0u);
    osg::Light* gl = e.source->getLight();
    gl->setLightNum(number);
    float k = std::max(0.f, l.intensity);
    gl->setDiffuse(vec4(l.color, k));
    gl->setSpecular(vec4(l.color, 0.3f * k));
    gl->setAmbient({0, 0, 0, 1});
    // The light shines along the object's forward axis; positions are in world space.
    const Transform& t = l.transform();
    if (l.type == LightType::Directional) {
        osg::Vec3 to = -toOsg(t.forward());
        // A fourth component of 0 makes this a direction towards the light, which is why the
        // forward axis is negated; the 1 used for the other types makes it a position.
        gl->setPosition({to.x(), to.y(), to.z(), 0});
        gl->setSpotCutoff(180);
        gl->setConstantAttenuation(1);
        gl->setLinearAttenuation(0);
        gl->setQuadraticAttenuation(0);
    } else {
        osg::Vec3 p = toOsg(t.position());
        gl->setPosition({p.x(), p.y(), p.z(), 1});
        // The lower limit keeps the quadratic term below finite for a range of zero.
        float range = std::max(0.01f, l.range);
        gl->setConstantAttenuation(1);
        gl->setLinearAttenuation(0);
        gl->setQuadraticAttenuation(25 / (range * range));  // about 1/26 at the range
        if (l.type == LightType::Spot) {
            gl->setDirection(toOsg(t.forward()));
            // GL wants the half angle between 0 and 90, while 180 is its special value for no cone
            // at all: a spot angle of 60 gives 30.
            gl->setSpotCutoff(std::clamp(l.spotAngle / 2, 0.f, 90.f));
            gl->setSpotExponent(2);
        } else {
            gl->setSpotCutoff(180);
        }
    }
}

void SceneMirror::updateMesh(MeshRenderer& r) {
    bool fresh = false;
    MeshEntry& e = entry(meshes_, r, fresh);
    if (fresh) {
        e.state = e.node->getOrCreateStateSet();
        e.material = new osg::Material;
        e.material->setSpecular(osg::Material::FRONT_AND_BACK, {0.15f, 0.15f, 0.15f, 1});
        e.material->setShininess(osg::Material::FRONT_AND_BACK, 24);
        e.state->setAttributeAndModes(e.material);
        e.moving = movedByPhysics(r.object());
    }
    // Comes before the rest because it refreshes the determinant and change count that the culling
    // and bounds steps below rely on.
    bool shown = place(e, r.transform());
    unsigned mask = shown ? layerMask(r.object().layer()) : 0u;
    e.node->setNodeMask(mask);

    if (fresh || e.primitive != r.primitive || (r.primitive == Primitive::Mesh && e.meshName != r.meshName)) {
        e.primitive = r.primitive;
        e.meshName = r.meshName;
        if (e.geometry) e.node->removeChild(e.geometry);
        e.geometry = shapes_.geometry(r.primitive, r.meshName);
        if (e.geometry) e.node->addChild(e.geometry);
        e.vertexColors = r.primitive == Primitive::Mesh && shapes_.hasVertexColors(r.meshName);
        e.material->setColorMode(e.vertexColors ? osg::Material::AMBIENT_AND_DIFFUSE : osg::Material::OFF);
        if (e.shadow) {
            e.shadow->removeChildren(0, e.shadow->getNumChildren());
            if (e.geometry) e.shadow->addChild(e.geometry);
        }
        e.cull = -1;
        // A new shape has new bounds even if the object has not moved, so the stored change count
        // is made impossible to match and the box is computed again. The culling choice above is
        // reset for the same reason.
        e.topChange = ~0ull;
    }
    if (!shown) {
        // A hidden mesh leaves here and joins neither casters_ nor grounds_, so updateCaster()
        // will not see it and its shadow has to be masked on the spot.
        if (e.shadow) e.shadow->setNodeMask(0);
        return;
    }

    const Material& m = r.drawnMaterial();
    if (!(m.color == e.color)) {
        // The remembered colour starts with an alpha of -1, which means nothing was set yet;
        // without the second test a new entry would count as having been transparent.
        bool wasClear = e.color.a < 0.999f && e.color.a >= 0;
        e.color = m.color;
        e.material->setDiffuse(osg::Material::FRONT_AND_BACK, vec4(m.color));
        e.material->setAmbient(osg::Material::FRONT_AND_BACK, vec4(m.color));
        e.material->setEmission(osg::Material::FRONT_AND_BACK, {0, 0, 0, 1});
        bool clear = m.color.a < 0.999f;
        if (clear != wasClear || fresh) {
            if (clear) {
                e.state->setAttributeAndModes(new osg::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA));
                // Transparent surfaces are tested against the depth buffer but do not write to it,
                // so they do not hide other transparent ones drawn after them.
                e.state->setAttributeAndModes(new osg::Depth(osg::Depth::LESS, 0, 1, false));
            } else {
                e.state->removeAttribute(osg::StateAttribute::BLENDFUNC);
                e.state->removeMode(GL_BLEND);
                e.state->removeAttribute(osg::StateAttribute::DEPTH);
            }
            e.bin = kNoBin;
        }
    }
    // What is opaque is drawn in rising sorting order (nearest first within one), so that a later
    // order (the ground) is not shaded where an earlier one (what lies and stands on it) covers it.
    int bin = e.color.a < 0.999f ? kTransparentBin : std::clamp(r.sortingOrder, -kOpaqueOrders, kOpaqueOrders);
    if (bin != e.bin) {
        e.bin = bin;
        if (bin == kTransparentBin) e.state->setRenderingHint(osg::StateSet::TRANSPARENT_BIN);
        else if (bin == 0) e.state->setRenderingHint(osg::StateSet::OPAQUE_BIN);
        else e.state->setRenderBinDetails(bin, "RenderBin");
    }
    if (m.texture != e.texture || fresh) {
        e.texture = m.texture;
        if (osg::Texture2D* t = shapes_.texture(m.texture)) e.state->setTextureAttributeAndModes(0, t, osg::StateAttribute::ON);
        else e.state->setTextureMode(0, GL_TEXTURE_2D, osg::StateAttribute::OFF);
    }
    bool lit = m.shader.find("Unlit") == std::string::npos;
    if (lit != e.lit || fresh) {
        e.lit = lit;
        e.state->setMode(GL_LIGHTING, lit ? osg::StateAttribute::ON : osg::StateAttribute::OFF);
        if (!lit) e.material->setEmission(osg::Material::FRONT_AND_BACK, vec4(m.color));
    }
    // Closed shapes never show their inside, so half their faces can be dropped; a mirrored one
    // has its winding reversed and drops the other half. Open shapes are drawn from both sides.
    int cull = ShapeLibrary::closed(e.primitive) ? (e.det < 0 ? 2 : 1) : 0;
    if (cull != e.cull) {
        e.cull = cull;
        if (cull == 0) e.state->setMode(GL_CULL_FACE, osg::StateAttribute::OFF);
        else e.state->setAttributeAndModes(new osg::CullFace(cull == 1 ? osg::CullFace::BACK : osg::CullFace::FRONT));
    }
    if (r.receiveShadows != e.receiver || fresh) {
        e.receiver = r.receiveShadows;
        if (e.receiver) {
            // Without an attribute of its own the node inherits the root's stencil, which marks
            // its pixels with 1. A mesh that takes no shadows writes 0 instead, so the shadow's
            // test for 1 fails wherever it is the nearest surface.
            e.state->removeAttribute(osg::StateAttribute::STENCIL);
        } else {
            auto* unmark = new osg::Stencil;
            unmark->setFunction(osg::Stencil::ALWAYS, 0, ~0u);
            unmark->setOperation(osg::Stencil::KEEP, osg::Stencil::KEEP, osg::Stencil::REPLACE);
            e.state->setAttribute(unmark);
        }
    }

    if (e.receiver && !e.moving && e.geometry) grounds_.push_back(&e);
    if (shadowsOn_ && e.geometry && e.topChange != e.change) {
        e.topChange = e.change;
        osg::BoundingBox world;
        const osg::BoundingBox b = ShapeLibrary::bounds(*e.geometry);
        // All eight corners are transformed, because after a rotation any of them may be the
        // highest or lowest. The resulting box encloses the shape but can be larger than it.
        for (unsigned i = 0; i < 8; ++i) world.expandBy(b.corner(i) * e.node->getMatrix());
        e.top = world.yMax();
        e.bottom = world.yMin();
        e.centre = world.center();
        e.reach = world.radius();
    }
    bool casts = shadowsOn_ && r.castShadows && m.color.a >= 0.5f && e.geometry;
    // A mesh that no longer casts is still listed if it has a shadow node, so that updateCaster()
    // gets to mask that node.
    if (casts || e.shadow) casters_.emplace_back(&e, casts);
}

// No particle is stored or simulated: each frame the visible ones are computed anew from the
// effect's clock, the emission rate and the particle's number. Number n is born at n / rate, flies
// straight in its own direction from coneDirection() and fades out over its lifetime.
void SceneMirror::updateParticles(ParticleSystem& p, float delta) {
    bool fresh = false;
    ParticleEntry& e = entry(particles_, p, fresh);
    if (fresh) {
        e.points = new osg::Geometry;
        e.positions = new osg::Vec3Array;
        e.colors = new osg::Vec4Array;
        e.draw = new osg::DrawArrays(GL_POINTS, 0, 0);
        e.points->setVertexArray(e.positions);
        e.points->setColorArray(e.colors, osg::Array::BIND_PER_VERTEX);
        e.points->addPrimitiveSet(e.draw);
        e.points->setUseDisplayList(false);
        e.points->setUseVertexBufferObjects(true);
        e.points->setDataVariance(osg::Object::DYNAMIC);
        e.points->setCullingActive(false);  // its bound changes every frame
        e.node->setStateSet(new osg::StateSet);
        // The shared state is merged into a state set of the system's own, since the point size
        // added below differs between systems.
        e.node->getStateSet()->merge(*particleState_);
        e.node->addChild(e.points);
    }
    bool shown = place(e, p.transform());
    if (!p.isPaused()) e.clock += static_cast<double>(delta) * std::max(0.f, p.simulationSpeed);
    double rate = std::max(0.f, p.emissionRate);
    // When emission stops, the head stays where it is while the clock runs on, so the particles
    // already out age and fade instead of vanishing at once.
    if (p.isEmitting()) e.head = e.clock * rate;
    int count = p.particleCount();
    e.node->setNodeMask(shown && count > 0 ? layerMask(p.object().layer()) : 0u);
    if (!shown || count <= 0 || rate <= 0) return;

    float size = std::max(0.f, p.startSize);
    if (size != e.size) {
        e.size = size;
        // Pixels at a distance of one unit under a 60° view of 720 lines; falls off with distance.
        auto* point = new osg::Point(size * 620);
        // With only the quadratic factor set, GL divides the size by the distance: a start size of
        // 0.5 is 310 pixels at one unit and 31 at ten. The limits below keep it between 1 and 96.
        point->setDistanceAttenuation({0, 0, 1});
        point->setMinSize(1);
        point->setMaxSize(96);
        e.node->getStateSet()->setAttributeAndModes(point);
    }
    float life = std::max(1e-3f, p.startLifetime);
    auto newest = static_cast<std::int64_t>(std::floor(e.head));
    e.positions->clear();
    e.colors->clear();
    for (int k = 0; k < count; ++k) {
        std::int64_t n = newest - k;
        // With a rate of 10 and the clock at 2.5 the newest number is 25, of age 0; number 24 has
        // age 0.1 and, with a lifetime of 1, an alpha factor of 0.9. Numbers below zero work as
        // well, so an effect seen for the first time already shows earlier particles.
        double age = e.clock - static_cast<double>(n) / rate;
        if (age < 0 || age > life) continue;
        Vec3 local = coneDirection(n, 25) * (p.startSpeed * static_cast<float>(age));
        e.positions->push_back(toOsg(local));
        Color c = p.startColor;
        e.colors->push_back({c.r, c.g, c.b, c.a * (1 - static_cast<float>(age) / life)});
    }
    // The arrays are refilled in place, so the draw count has to follow their new length, and
    // marking them dirty makes OSG upload them again.
    e.draw->setCount(static_cast<GLsizei>(e.positions->size()));
    e.positions->dirty();
    e.colors->dirty();
    e.points->dirtyBound();
}

void SceneMirror::updateLabel(TextLabel& l) {
    bool fresh = false;
    LabelEntry& e = entry(labels_, l, fresh);
    if (fresh) {
        e.text = new osgText::Text;
        e.text->setFont(interfaceFont());
        e.text->setFontResolution(48, 48);
        e.text->setCharacterSizeMode(osgText::Text::OBJECT_COORDS);
        e.text->setDataVariance(osg::Object::DYNAMIC);
        // The face looks along the object's forward axis: seen from there, our -x runs left to right.
        auto* turn = new osg::MatrixTransform(osg::Matrixd::rotate(osg::PI, osg::Vec3d(0, 1, 0)));
        turn->addChild(e.text);
        e.node->addChild(turn);
    }
    // The placement is brought up to date even when the text is empty, because place() is
    // evaluated first.
    bool shown = place(e, l.transform()) && !l.text.empty();
    e.node->setNodeMask(shown ? layerMask(l.object().layer()) : 0u);
    if (!shown) return;
    // Text, colour, height and anchor are each compared with the last value applied, so the glyphs
    // are not laid out again for a label that stays the same. The starting values of colour,
    // height and anchor are ones a normal label does not have, so its first pass sets them.
    if (l.text != e.shown) {
        e.shown = l.text;
        e.text->setText(l.text, osgText::String::ENCODING_UTF8);
    }
    if (!(l.color == e.color)) {
        e.color = l.color;
        e.text->setColor(vec4(l.color));
    }
    // The height is in object units: a font size of 12 with a character size of 0.1 gives 1.2.
    // Font sizes below 1 count as 1.
    float height = static_cast<float>(std::max(1, l.fontSize)) * l.characterSize;
    if (height != e.height) {
        e.height = height;
        e.text->setCharacterSize(height);
    }
    if (static_cast<int>(l.anchor) != e.anchor) {
        e.anchor = static_cast<int>(l.anchor);
        e.text->setAlignment(textAlignment(l.anchor));
    }
}

}  // namespace rr::render::detail
