/*
 * Finds an object's components by type and creates new ones. Each look-up goes through the
 * component list in order, skips destroyed entries and asks Component::as whether an entry is a T.
 * The searches down the children and up the parents repeat the single-object look-up at each step.
 */
#pragma once
// Template members of Object (included at the end of object.h).
#include <type_traits>
#include <typeinfo>

namespace rr {

template <class T> ComponentClass& classOf();

namespace detail {
template <class T> inline const char castTarget = 0;  // its address names T in a CastMemo
}  // namespace detail

template <class T>
T* Component::as() {
    if constexpr (std::is_base_of_v<T, Component> || std::is_same_v<T, Component>) {
        return this;
    } else {
        // The same class always answers the same (the class is the component's own type).
        if (!casts_) return dynamic_cast<T*>(this);
        // The memo is shared by all components of one class, so it stores the distance from the
        // Component part to the T part, not a pointer. If T lies 16 bytes in, 16 is noted and
        // added to the next component's own address.
        const void* target = &detail::castTarget<T>;
        char* self = reinterpret_cast<char*>(this);
        // A noted failure counts as an answer too, so a cast that gave null is not tried again. It
        // needs its own marker because 0 is a real distance.
        if (const std::ptrdiff_t* known = casts_->find(target))
            return *known == CastMemo::kNone ? nullptr : reinterpret_cast<T*>(self + *known);
        T* t = dynamic_cast<T*>(this);
        casts_->note(target, t ? reinterpret_cast<char*>(t) - self : CastMemo::kNone);
        return t;
    }
}

template <class T>
T* Object::getComponent() const {
    if constexpr (std::is_same_v<T, Transform>) {
        // The transform is a member of the object and not an entry in components_, so this is
        // never null.
        return const_cast<Transform*>(&transform_);
    } else {
        for (const auto& c : components_)
            if (!c->destroyed())
                if (auto* t = c->template as<T>()) return t;
        return nullptr;
    }
}

template <class T>
std::vector<T*> Object::getComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (!c->destroyed())
            if (auto* t = c->template as<T>()) out.push_back(t);
    return out;
}

template <class T>
T* Object::getComponentInChildren(bool includeInactive) const {
    // An inactive object ends the search for its whole branch, as nothing below it can be active
    // in the hierarchy.
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = getComponent<T>()) return t;
    for (Object* child : children_)
        if (T* t = child->getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> Object::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy_) return out;
    for (T* t : getComponents<T>()) out.push_back(t);
    for (Object* child : children_)
        for (T* t : child->getComponentsInChildren<T>(includeInactive)) out.push_back(t);
    return out;
}

[[noreturn]] void throwMissingComponent(const Object& on, const std::type_info& type);

template <class T>
T& Object::requireComponent() const {
    if (T* t = getComponent<T>()) return *t;
    throwMissingComponent(*this, typeid(T));
}

template <class T>
T* Object::getComponentInParent() const {
    // Starts at this object itself and ignores activation.
    for (const Object* o = this; o; o = o->parent_)
        if (T* t = o->getComponent<T>()) return t;
    return nullptr;
}

template <class T, class... Args>
T* Object::addComponent(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = owned.get();
    // The class is set before attaching, so the component already knows it when attachComponent
    // runs. For a type never registered, classOf creates the entry here.
    static_cast<Component*>(raw)->setClass(classOf<T>());
    attachComponent(std::move(owned));
    return raw;
}

}  // namespace rr
