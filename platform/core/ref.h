#pragma once
// Handles to objects and components that read missing once their target is destroyed. The engine
// frees a destroyed object's memory at the end of the frame; a handle never dangles before or after.
//
// Reading through a handle that is empty or missing (`->`, `*`) throws MissingReference. Every
// call the engine makes into a behaviour is guarded (platform/core/guard.h): the guard logs the
// missing reference at debug level, naming the behaviour and, when the handle is one of its
// fields, that field, and the rest of the frame goes on. Test a handle first (`if (ref)`) where
// its absence is a normal case; `get()` gives the raw pointer or null without throwing.
//
// The look-ups that hand out raw pointers (World::find, Object::getComponent, array entries)
// return null when nothing is there; their checked forms (World::findChecked,
// Object::requireComponent, requireEntry below) throw MissingReference instead, so that a
// behaviour that cannot go on without the thing can write `findChecked("Truck").setActive(false)`.
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace rr {

using LifeToken = std::shared_ptr<const bool>;

// What a checked access throws when its target is not there.
class MissingReference : public std::runtime_error {
public:
    // `handle`: the handle or array that was read (lets the guard name the field), or null.
    MissingReference(const void* handle, const std::string& what);
    const void* handle() const { return handle_; }

private:
    const void* handle_;
};

// Throws MissingReference for a handle of `type` at `handle` that reads missing.
[[noreturn]] void throwMissingReference(const void* handle, const std::type_info& type);

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { assign(target); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) {
        assign(other.get());
    }

    T* get() const { return ptr_ && !life_.expired() ? ptr_ : nullptr; }
    // Throw MissingReference when the handle reads missing.
    T* operator->() const { return &checked(); }
    T& operator*() const { return checked(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() {
        ptr_ = nullptr;
        life_.reset();
    }
    // True when the handle was set to something that has since been destroyed.
    bool expired() const { return ptr_ && life_.expired(); }
    // The address last assigned, even if expired: only for identity (maps, remapping of copies).
    T* rawAddress() const { return ptr_; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    T& checked() const {
        T* target = get();
        if (!target) throwMissingReference(this, typeid(T));
        return *target;
    }
    void assign(T* target) {
        ptr_ = target;
        if (target) life_ = target->lifeToken();
        else life_.reset();
    }
    T* ptr_ = nullptr;
    std::weak_ptr<const bool> life_;
};

template <class T> struct IsRef : std::false_type {};
template <class T> struct IsRef<Ref<T>> : std::true_type {};

[[noreturn]] void throwMissingEntry(const void* items, size_t index, size_t size);

// An array entry that must be there. Out of range, or an entry that is an empty or missing handle
// (or a null pointer), throws MissingReference; the guard then names the array's field. Gives the
// target of a handle or pointer entry, else the entry itself.
template <class V>
auto& requireEntry(V& items, size_t index) {
    if (index >= items.size()) throwMissingEntry(&items, index, items.size());
    auto& entry = items[index];
    using E = std::remove_cvref_t<decltype(entry)>;
    if constexpr (IsRef<E>::value) {
        return *entry;
    } else if constexpr (std::is_pointer_v<E>) {
        if (!entry) throwMissingEntry(&items, index, items.size());
        return *entry;
    } else {
        return entry;
    }
}

}  // namespace rr
