/*
 * Implements the scene tree: objects with a name, tag, parent and active state, their transforms
 * and their attached components. World poses are cached: a local change marks the object and its
 * subtree stale, and the next read rebuilds the pose from the parent's. Changes of name, tag,
 * parent, activation and enabled state are stored first and then reported to the World, so its
 * handlers see the new state.
 */
#include "platform/core/object.h"

#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"

namespace rr {

// ---- Transform ----

void Transform::touched() {
    ++changes_;
    owner_->world().noteTransformChange();
    markWorldStale();
}

void Transform::markWorldStale() {
    // A stale pose means the whole subtree is stale already, because reading a child's pose
    // refreshes its ancestors first. Stopping here keeps repeated moves from walking the subtree
    // again.
    if (worldStale_) return;
    worldStale_ = true;
    for (Object* child : owner_->children()) child->transform_.markWorldStale();
}

const Transform::WorldPose& Transform::worldPose() const {
    pull();
    if (!worldStale_) return world_;
    if (const Object* p = owner_->parent()) {
        const WorldPose& up = p->transform().worldPose();
        // Scale, then rotate, then shift: under an unrotated parent at (10,0,0) with scale 2,
        // local (1,0,0) lands at (12,0,0).
        world_.position = up.position + up.rotation * scale(up.scale, localPosition_);
        world_.rotation = (up.rotation * localRotation_).normalized();
        world_.scale = scale(up.scale, localScale_);
        // Own changes plus the parent's sum: with 2 here, 3 on the parent and 1 on the root this
        // is 6, so a change to any of them raises it.
        world_.changes = up.changes + changes_;
    } else {
        world_ = {localPosition_, localRotation_, localScale_, changes_};
    }
    worldStale_ = false;
    return world_;
}

// Every change here or above marks this pose stale, so the sum kept with the pose is current
// whenever the pose is (the physics and the mirrors ask for it on every record every frame).
unsigned long long Transform::changeCount() const { return worldPose().changes; }

void Transform::setLocalPosition(Vec3 p) {
    pull();
    localPosition_ = p;
    touched();
}
void Transform::setLocalRotation(Quat q) {
    pull();
    // Kept at unit length because Quat::inverse() is right only for unit quaternions.
    localRotation_ = q.normalized();
    touched();
}
void Transform::setLocalScale(Vec3 s) {
    pull();
    localScale_ = s;
    touched();
}

Vec3 Transform::position() const { return worldPose().position; }

Quat Transform::rotation() const { return worldPose().rotation; }

// The scales up the chain multiplied axis by axis. Below a rotated parent with uneven scale this
// is an approximation, since shear is not represented.
Vec3 Transform::lossyScale() const { return worldPose().scale; }

Vec3 Transform::transformPoint(Vec3 local) const {
    const WorldPose& w = worldPose();
    return w.position + w.rotation * scale(w.scale, local);
}

// Undoes transformPoint in reverse order: shift, rotation, scale. An axis scaled to nearly zero
// yields 0 instead of a division by zero, so setPosition under such a parent puts 0 on that axis.
Vec3 Transform::inverseTransformPoint(Vec3 world) const {
    const WorldPose& w = worldPose();
    Vec3 d = w.rotation.inverse() * (world - w.position);
    Vec3 s = w.scale;
    auto safeDiv = [](float a, float b) { return std::fabs(b) < 1e-8f ? 0.f : a / b; };
    return {safeDiv(d.x, s.x), safeDiv(d.y, s.y), safeDiv(d.z, s.z)};
}

void Transform::setPosition(Vec3 world) {
    const Object* p = owner_->parent();
    setLocalPosition(p ? p->transform().inverseTransformPoint(world) : world);
}

void Transform::setRotation(Quat world) {
    const Object* p = owner_->parent();
    // The world rotation is parent * local, so multiplying by the parent's inverse from the left
    // leaves the local one.
    setLocalRotation(p ? p->transform().rotation().inverse() * world : world);
}

void Transform::lookAt(Vec3 worldPoint, Vec3 worldUp) {
    Vec3 dir = worldPoint - position();
    // A target at the object's own position gives no direction; the rotation stays as it is.
    if (dir.sqrLength() < 1e-10f) return;
    setRotation(Quat::lookRotation(dir, worldUp));
}

void Transform::lookAt(const Object& target, Vec3 worldUp) {
    lookAt(target.transform().position(), worldUp);
}

// Without worldSpace the delta follows the object's own axes but ignores its scale: (0,0,2) moves
// it 2 world units along its forward.
void Transform::translate(Vec3 delta, bool worldSpace) {
    if (worldSpace) setPosition(position() + delta);
    else setPosition(position() + rotation() * delta);
}

void Transform::rotate(Vec3 eulerDegrees, bool worldSpace) {
    Quat q = Quat::euler(eulerDegrees);
    // Multiplying from the left turns about the world's axes, from the right about the object's
    // own.
    if (worldSpace) setRotation(q * rotation());
    else setLocalRotation(localRotation() * q);
}

// ---- Object ----

Object::Object(World& world, std::string name)
    : world_(&world), name_(std::move(name)), transform_(*this), life_(std::make_shared<const bool>(true)) {}

Object::~Object() = default;

void Object::setName(std::string name) {
    if (name == name_) return;
    std::string old = std::move(name_);
    name_ = std::move(name);
    if (!destroyed_) world_->onNameChanged(*this, old);
}

void Object::setTag(std::string tag) {
    if (tag == tag_) return;
    std::string old = std::move(tag_);
    tag_ = std::move(tag);
    if (!destroyed_) world_->onTagChanged(*this, old);
}

void Object::setActive(bool active) {
    if (destroyed_ || active == activeSelf_) return;
    activeSelf_ = active;
    // Under an inactive parent only the object's own flag changes here; it takes effect once the
    // parent becomes active.
    updateActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

void Object::updateActiveInHierarchy(bool parentActive) {
    bool now = parentActive && activeSelf_;
    // The children depend on this object only through this combined flag, so when it stays the
    // same the walk can end.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    world_->onActivationChanged(*this);
    auto kids = children_;  // a behaviour may re-parent while we walk
    // Skips children that a handler destroyed or moved elsewhere, and passes the current flag
    // rather than `now`, as a handler may have changed it again. The checks read through the
    // copied pointers, so a destroyed child must stay allocated until the walk is over.
    for (Object* c : kids)
        if (!c->destroyed_ && c->parent_ == this) c->updateActiveInHierarchy(activeInHierarchy_);
}

void Object::setParent(Object* parent, bool keepWorld) {
    if (destroyed_ || parent == parent_ || parent == this) return;
    // A cycle would make the walks up the parents, such as path() and worldPose(), run without
    // end.
    if (parent && isAncestorOf(*parent)) {
        log::debug("setParent: ", path(), " cannot become a child of its own descendant");
        return;
    }
    // Read before the links change; afterwards the pose would be worked out under the new parent.
    Vec3 pos = transform_.position();
    Quat rot = transform_.rotation();
    Vec3 scl = transform_.lossyScale();
    Object* old = parent_;
    if (old) std::erase(old->children_, this);
    parent_ = parent;
    if (parent) parent->children_.push_back(this);
    // Must come before the World is told, so that a handler reading the pose does not get the one
    // cached under the old parent.
    transform_.markWorldStale();
    world_->onParentChanged(*this, old);
    if (keepWorld) {
        transform_.setPosition(pos);
        transform_.setRotation(rot);
        Vec3 ps = parent ? parent->transform_.lossyScale() : Vec3::one();
        // World scale 6 under a parent scaled by 2 becomes local 3. Where the parent's scale is
        // nearly zero, the old world scale is taken over undivided.
        auto safeDiv = [](float a, float b) { return std::fabs(b) < 1e-8f ? a : a / b; };
        transform_.setLocalScale({safeDiv(scl.x, ps.x), safeDiv(scl.y, ps.y), safeDiv(scl.z, ps.z)});
    } else {
        transform_.touched();
    }
    // Comes last, so activation handlers see the object already linked and in its final pose.
    updateActiveInHierarchy(parent ? parent->activeInHierarchy_ : true);
}

int Object::siblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : world_->roots();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == this) return static_cast<int>(i);
    return -1;
}

// Follows a path such as "a/b" one level at a time, taking the first living child of each name
// without turning back: if two children are named "a" and only the second holds "b", the result is
// null. An empty path gives null too.
Object* Object::findChild(std::string_view path) const {
    const Object* at = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Object* next = nullptr;
        for (Object* c : at->children_)
            if (!c->destroyed_ && c->name_ == part) { next = c; break; }
        if (!next) return nullptr;
        at = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return at == this ? nullptr : const_cast<Object*>(at);
}

// Searches depth first: a match deep below the first child is returned before a second child of
// that name. Destroyed children are skipped with everything beneath them.
Object* Object::findDescendant(std::string_view name) const {
    for (Object* c : children_) {
        if (c->destroyed_) continue;
        if (c->name_ == name) return c;
        if (Object* d = c->findDescendant(name)) return d;
    }
    return nullptr;
}

bool Object::isAncestorOf(const Object& other) const {
    for (const Object* p = other.parent_; p; p = p->parent_)
        if (p == this) return true;
    return false;
}

std::string Object::path() const {
    return parent_ ? parent_->path() + "/" + name_ : name_;
}

Component* Object::addComponent(const ComponentClass& cls) {
    if (!cls.create) {
        log::error("component class ", cls.name, " cannot be made from scene data");
        return nullptr;
    }
    auto owned = cls.create();
    Component* raw = owned.get();
    // The class must be set before attaching, because attachComponent announces the component to
    // the World.
    raw->setClass(cls);
    attachComponent(std::move(owned));
    return raw;
}

void Object::attachComponent(std::unique_ptr<Component> c) {
    c->owner_ = this;
    // Taken before the pointer is moved; the component itself stays where it is, so the reference
    // remains valid.
    Component& ref = *c;
    components_.push_back(std::move(c));
    world_->onComponentAdded(ref);
}

void throwMissingComponent(const Object& on, const std::type_info& type) {
    // There is no handle to a component that does not exist, so the report names no field.
    throw MissingReference(nullptr, "missing reference: no " + detail::readableTypeName(type) + " on " + on.path());
}

int Object::sendMessage(std::string_view operation, const OpArg& arg) {
    return world_->callOperation(*this, operation, arg);
}

// ---- Component ----

Component::Component(const Component& o) : class_(o.class_), casts_(o.casts_), enabled_(o.enabled_) {}

// Keeps a pointer to the class and one to its casts, so the class must outlive the component.
void Component::setClass(const ComponentClass& cls) {
    class_ = &cls;
    casts_ = &cls.casts;
}

Component::~Component() = default;

void Component::setEnabled(bool enabled) {
    if (enabled == enabled_ || destroyed_) return;
    enabled_ = enabled;
    // A component not yet attached has no World to tell; its flag is simply stored.
    if (owner_) owner_->world().onEnabledChanged(*this);
}

}  // namespace rr
