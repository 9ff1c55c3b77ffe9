#pragma once
// Handles to objects and components that read missing once their target is destroyed. The engine
// frees a destroyed object's memory at the end of the frame; a handle never dangles before or after.
#include <cstddef>
#include <memory>
#include <type_traits>

namespace rr {

using LifeToken = std::shared_ptr<const bool>;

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
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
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
    void assign(T* target) {
        ptr_ = target;
        if (target) life_ = target->lifeToken();
        else life_.reset();
    }
    T* ptr_ = nullptr;
    std::weak_ptr<const bool> life_;
};

}  // namespace rr
