#pragma once
// Scene objects: a name, a tag, a layer, activation, a place in the hierarchy, a transform and
// components. Objects are created and owned by the World; game code holds them as Ref<Object>.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <variant>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace rr {

class World;
class Object;
class Component;
class ComponentClass;
class Transform;

// The argument of an operation called by name: none, a number or a text.
using OpArg = std::variant<std::monostate, double, std::string>;

// Something that holds values of a transform back until they are read: motion that only shows
// (a spinning fan, a bobbing arrow) is kept as a pending value instead of being written every
// frame, and written through the transform's setters the moment anyone reads the transform. In a
// run where nothing reads it, it costs nothing; any read sees exactly what writing it every frame
// would have shown.
class PoseSource {
public:
    // Writes the held values (forgetting them first: the setters it calls pull again).
    virtual void pull(Transform& transform) = 0;
    // Who keeps it, so the keeper knows its own sources among those set on transforms.
    const void* owner() const { return owner_; }

protected:
    explicit PoseSource(const void* owner) : owner_(owner) {}
    ~PoseSource() = default;

private:
    const void* owner_;
};

class Transform {
public:
    explicit Transform(Object& owner) : owner_(&owner) {}

    Vec3 localPosition() const { pull(); return localPosition_; }
    Quat localRotation() const { pull(); return localRotation_; }
    Vec3 localScale() const { pull(); return localScale_; }
    Vec3 localEulerAngles() const { pull(); return localRotation_.eulerAngles(); }
    void setLocalPosition(Vec3 p);
    void setLocalRotation(Quat q);
    void setLocalEulerAngles(Vec3 degrees) { setLocalRotation(Quat::euler(degrees)); }
    void setLocalScale(Vec3 s);

    Vec3 position() const;
    Quat rotation() const;
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    Vec3 lossyScale() const;
    void setPosition(Vec3 world);
    void setRotation(Quat world);
    void setEulerAngles(Vec3 degrees) { setRotation(Quat::euler(degrees)); }

    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 up() const { return rotation() * Vec3::up(); }

    // Turns forward towards the point; a zero or near-zero direction leaves the rotation as it is.
    void lookAt(Vec3 worldPoint, Vec3 worldUp = Vec3::up());
    void lookAt(const Object& target, Vec3 worldUp = Vec3::up());
    void translate(Vec3 delta, bool worldSpace = false);
    void rotate(Vec3 eulerDegrees, bool worldSpace = false);

    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;
    Vec3 transformDirection(Vec3 local) const { return rotation() * local; }
    Vec3 inverseTransformDirection(Vec3 world) const { return rotation().inverse() * world; }

    Object& object() const { return *owner_; }
    // Bumped by every change of this transform or of any ancestor's, so mirrors can skip work.
    unsigned long long changeCount() const;

    // The one source holding values back for this transform (see PoseSource), or null. The source
    // calls heldValuesMoved() when what it holds has moved on, so that poses below are read again.
    void setPoseSource(PoseSource* source) { source_ = source; }
    PoseSource* poseSource() const { return source_; }
    void heldValuesMoved() { markWorldStale(); }

private:
    friend class Object;
    friend class World;
    // The world pose, worked out from the parent's when read after a change here or above.
    struct WorldPose {
        Vec3 position;
        Quat rotation;
        Vec3 scale{1, 1, 1};
        unsigned long long changes = 0;  // of this transform and every ancestor's
    };
    void touched();
    // A stale pose means every pose below it is stale too, so marking stops where one already is.
    void markWorldStale();
    const WorldPose& worldPose() const;
    void pull() const {
        if (source_) [[unlikely]] source_->pull(*const_cast<Transform*>(this));
    }
    Object* owner_;
    PoseSource* source_ = nullptr;
    Vec3 localPosition_{};
    Quat localRotation_{};
    Vec3 localScale_{1, 1, 1};
    unsigned long long changes_ = 0;
    mutable WorldPose world_;
    mutable bool worldStale_ = true;
};

// What dynamic_cast answered for one component class and each target type asked for: where the
// target's part lies in the component, or that it is none. Kept with the class, so that looking a
// component up by type (several times a frame on hot paths) casts once per class and type.
class CastMemo {
public:
    static constexpr std::ptrdiff_t kNone = PTRDIFF_MIN;
    // The answer for `target` (a tag unique to the type), or null when not asked yet.
    const std::ptrdiff_t* find(const void* target) const {
        for (const auto& a : answers_)
            if (a.first == target) return &a.second;
        return nullptr;
    }
    void note(const void* target, std::ptrdiff_t offset) { answers_.emplace_back(target, offset); }

private:
    std::vector<std::pair<const void*, std::ptrdiff_t>> answers_;
};

class Object {
public:
    Object(World& world, std::string name);
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    World& world() const { return *world_; }
    const std::string& name() const { return name_; }
    void setName(std::string name);
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag);
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    Object* parent() const { return parent_; }
    const std::vector<Object*>& children() const { return children_; }
    // Re-parents; keepWorld keeps the world position, rotation and scale (else the local ones).
    void setParent(Object* parent, bool keepWorld = true);
    int siblingIndex() const;
    // A direct child by name; "a/b/c" walks down several levels. Sees inactive children too.
    Object* findChild(std::string_view path) const;
    // Any descendant by name, depth first. Sees inactive ones too.
    Object* findDescendant(std::string_view name) const;
    bool isAncestorOf(const Object& other) const;
    std::string path() const;  // "Root/Child/Grandchild", for messages

    // Components.
    template <class T> T* getComponent() const;
    template <class T> std::vector<T*> getComponents() const;
    template <class T> T* getComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    template <class T> T* getComponentInParent() const;
    // The checked form of getComponent: throws MissingReference (ref.h) when there is none.
    template <class T> T& requireComponent() const;
    template <class T, class... Args> T* addComponent(Args&&... args);
    Component* addComponent(const ComponentClass& cls);
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Calls the named operation on each behaviour of this object that has it. Returns how many.
    int sendMessage(std::string_view operation, const OpArg& arg = {});

    bool destroyed() const { return destroyed_; }
    bool survivesLoads() const { return survivesLoads_; }
    const LifeToken& lifeToken() const { return life_; }

private:
    friend class World;
    friend class Transform;
    void attachComponent(std::unique_ptr<Component> c);
    void updateActiveInHierarchy(bool parentActive);

    World* world_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyed_ = false;
    bool survivesLoads_ = false;
    Object* parent_ = nullptr;
    std::vector<Object*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Transform transform_;
    LifeToken life_;
    unsigned long long serial_ = 0;  // creation order
};

class Component {
public:
    Component() = default;
    Component(const Component&);  // copies settings, not identity
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    Object& object() const { return *owner_; }
    Transform& transform() const { return owner_->transform(); }
    World& world() const { return owner_->world(); }
    const std::string& name() const { return owner_->name(); }

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy() && !destroyed_; }
    bool destroyed() const { return destroyed_; }
    const ComponentClass& componentClass() const { return *class_; }
    const LifeToken& lifeToken() const { return life_; }

    template <class T> T* getComponent() const { return owner_->getComponent<T>(); }
    template <class T> T& requireComponent() const { return owner_->requireComponent<T>(); }
    // This component as a T, or null: dynamic_cast, answered once per component class.
    template <class T> T* as();

    // Lifecycle, for every kind of component. awake runs once, when the component is first active
    // in the hierarchy; onEnable / onDisable each time it becomes active-and-enabled or stops being.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}

private:
    friend class Object;
    friend class World;
    void setClass(const ComponentClass& cls);
    Object* owner_ = nullptr;
    const ComponentClass* class_ = nullptr;
    CastMemo* casts_ = nullptr;  // the class's
    bool enabled_ = true;
    bool awoken_ = false;
    bool live_ = false;  // last state reported through onEnable / onDisable
    bool destroyed_ = false;
    bool batchPending_ = false;  // created inside a batch, not yet woken
    LifeToken life_ = std::make_shared<const bool>(true);
};

}  // namespace rr

#include "platform/core/object_inl.h"
