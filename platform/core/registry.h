#pragma once
// Each component class declares its fields and named operations once, next to the class:
//
//   RR_REGISTER(TimeHandler, [](auto& c) {
//       c.field("timer", &TimeHandler::timer);
//       c.op("blinkEffect", &TimeHandler::blinkEffectOp);
//   });
//
// Scene data then sets fields by name, and buttons, delayed calls and tween completions call
// operations by name.
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"

namespace rr {

// A value from scene data, as the loader sees it; the loader implements it over its file format.
class SceneValue {
public:
    virtual ~SceneValue() = default;
    virtual bool isNull() const = 0;
    virtual bool isArray() const = 0;
    virtual bool isObjectReference() const = 0;
    virtual size_t size() const = 0;                       // array length
    virtual const SceneValue& at(size_t index) const = 0;  // array element
    virtual bool asBool() const = 0;
    virtual double asNumber() const = 0;
    virtual std::string asString() const = 0;
    // The referenced scene object; nullptr (with a warning from the loader) when it is missing.
    virtual Object* asObject() const = 0;
    virtual bool isNumber() const { return false; }
    virtual bool isString() const { return false; }
    virtual bool isBool() const { return false; }
    // A member of a keyed value ({"target": ..., "operation": ...}); nullptr when absent or not keyed.
    virtual const SceneValue* member(std::string_view key) const { return nullptr; }
    // Throws SceneValueError with the message; the loader adds file, object and field.
    [[noreturn]] virtual void fail(const std::string& message) const;
    // A problem that leaves the field empty but does not stop the load.
    virtual void warn(const std::string& message) const;
};

struct SceneValueError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Maps an original's objects and components to their copies when an object tree is copied.
struct CopyMap {
    std::unordered_map<const Object*, Object*> objects;
    std::unordered_map<const Component*, Component*> components;
    Object* map(Object* o) const {
        auto it = objects.find(o);
        return it == objects.end() ? o : it->second;
    }
    Component* map(Component* c) const {
        auto it = components.find(c);
        return it == components.end() ? c : it->second;
    }
};

// How a field type is read from scene data and remapped in copies. Specialised below.
template <class T, class = void> struct FieldCodec;

struct FieldInfo {
    std::string name;
    std::function<void(Component&, const SceneValue&)> set;
    std::function<void(Component&, const CopyMap&)> remap;  // empty when the field holds no refs
    bool holdsReference = false;
    // "" when `handle` is this field of the component, "[i]" when it is the field's entry i,
    // nothing otherwise: lets the guard name the field through which a missing reference was read.
    std::function<std::optional<std::string>(const Component&, const void* handle)> locate;
};

template <class T> struct IsVector : std::false_type {};
template <class E, class A> struct IsVector<std::vector<E, A>> : std::true_type {};

template <class F>
std::optional<std::string> locateHandle(const F& value, const void* handle) {
    if (static_cast<const void*>(&value) == handle) return std::string();
    if constexpr (IsVector<F>::value && !std::is_same_v<F, std::vector<bool>>)
        for (size_t i = 0; i < value.size(); ++i)
            if (static_cast<const void*>(&value[i]) == handle) return "[" + std::to_string(i) + "]";
    return std::nullopt;
}

struct OperationInfo {
    std::string name;
    std::function<void(Component&, const OpArg&)> call;
};

class ComponentClass {
public:
    std::string name;
    std::type_index type{typeid(void)};
    bool isBehaviour = false;
    // The frame's calls a behaviour class has of its own (overrides): the World lists its
    // behaviours only in those passes, so a behaviour without one costs that pass nothing.
    static constexpr unsigned kFixedUpdate = 1, kUpdate = 2, kLateUpdate = 4;
    unsigned frameCalls = 0;
    bool registered = false;  // declared with RR_REGISTER (not made up on first use)
    std::function<std::unique_ptr<Component>()> create;
    std::function<std::unique_ptr<Component>(const Component&)> copy;
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;
    const ComponentClass* base = nullptr;
    mutable CastMemo casts;  // what its components are as other types (Component::as)

    const FieldInfo* findField(std::string_view field) const;
    const OperationInfo* findOperation(std::string_view op) const;
    bool isA(const ComponentClass& other) const;
};

class Registry {
public:
    static Registry& instance();
    ComponentClass* find(std::string_view name);
    ComponentClass* find(std::type_index type);
    ComponentClass& classFor(std::type_index type, std::string_view fallbackName,
                             const std::function<void(ComponentClass&)>& fillBasics);
    std::vector<const ComponentClass*> all() const;  // registered classes, by name
    void indexByName(ComponentClass& cls) { byName_[cls.name] = &cls; }

private:
    std::map<std::string, ComponentClass*, std::less<>> byName_;
    std::unordered_map<std::type_index, std::unique_ptr<ComponentClass>> byType_;
};

class Behaviour;

// The argument for an operation taking an int; empty (with a warning) when it lies beyond an int.
std::optional<int> opArgInt(const OpArg& a, std::string_view operation);

template <class T>
class ClassBuilder {
public:
    explicit ClassBuilder(ComponentClass& cls) : cls_(cls) {}

    template <class F>
    ClassBuilder& field(std::string name, F T::*member) {
        FieldInfo f;
        f.name = std::move(name);
        f.set = [member](Component& c, const SceneValue& v) {
            FieldCodec<F>::read(v, static_cast<T&>(c).*member);
        };
        f.locate = [member](const Component& c, const void* handle) {
            return locateHandle(static_cast<const T&>(c).*member, handle);
        };
        if constexpr (FieldCodec<F>::holdsReference) {
            f.holdsReference = true;
            f.remap = [member](Component& c, const CopyMap& m) {
                FieldCodec<F>::remap(static_cast<T&>(c).*member, m);
            };
        }
        replaceField(std::move(f));
        return *this;
    }

    // A field with its own reader (for types without a codec, or with checks of their own).
    ClassBuilder& fieldWith(std::string name, std::function<void(T&, const SceneValue&)> read) {
        FieldInfo f;
        f.name = std::move(name);
        f.set = [read](Component& c, const SceneValue& v) { read(static_cast<T&>(c), v); };
        replaceField(std::move(f));
        return *this;
    }

    ClassBuilder& op(std::string name, void (T::*fn)()) {
        return addOp(std::move(name), [fn](Component& c, const OpArg&) { (static_cast<T&>(c).*fn)(); });
    }
    ClassBuilder& op(std::string name, void (T::*fn)(float)) {
        return addOp(std::move(name), [fn](Component& c, const OpArg& a) {
            (static_cast<T&>(c).*fn)(static_cast<float>(argNumber(a)));
        });
    }
    ClassBuilder& op(std::string name, void (T::*fn)(int)) {
        return addOp(name, [fn, name](Component& c, const OpArg& a) {
            if (auto n = opArgInt(a, name)) (static_cast<T&>(c).*fn)(*n);
        });
    }
    ClassBuilder& op(std::string name, void (T::*fn)(const std::string&)) {
        return addOp(std::move(name), [fn](Component& c, const OpArg& a) {
            (static_cast<T&>(c).*fn)(argText(a));
        });
    }
    // Any callable taking (T&, const OpArg&).
    template <class F>
    ClassBuilder& opWith(std::string name, F fn) {
        return addOp(std::move(name), [fn](Component& c, const OpArg& a) { fn(static_cast<T&>(c), a); });
    }

    // Copies the fields and operations of a registered base class.
    template <class Base>
    ClassBuilder& inherits();

    static double argNumber(const OpArg& a);
    static std::string argText(const OpArg& a);

private:
    ClassBuilder& addOp(std::string name, std::function<void(Component&, const OpArg&)> call) {
        for (auto& o : cls_.operations)
            if (o.name == name) { o.call = std::move(call); return *this; }
        cls_.operations.push_back({std::move(name), std::move(call)});
        return *this;
    }
    void replaceField(FieldInfo f) {
        for (auto& existing : cls_.fields)
            if (existing.name == f.name) { existing = std::move(f); return; }
        cls_.fields.push_back(std::move(f));
    }
    ComponentClass& cls_;
};

// A text argument counts as its number when it is one; anything else, and any number that is not
// finite, gives 0.
double opArgNumber(const OpArg& a);
std::string opArgText(const OpArg& a);
template <class T> double ClassBuilder<T>::argNumber(const OpArg& a) { return opArgNumber(a); }
template <class T> std::string ClassBuilder<T>::argText(const OpArg& a) { return opArgText(a); }

namespace detail {
// Which of the frame's calls T overrides: `&T::update` names Behaviour's own member unless T or a
// class between them declares one.
template <class T>
constexpr unsigned frameCallsOf() {
    if constexpr (!std::is_base_of_v<Behaviour, T>) {
        return 0;
    } else {
        using Inherited = void (Behaviour::*)();
        return (std::is_same_v<decltype(&T::fixedUpdate), Inherited> ? 0 : ComponentClass::kFixedUpdate) |
               (std::is_same_v<decltype(&T::update), Inherited> ? 0 : ComponentClass::kUpdate) |
               (std::is_same_v<decltype(&T::lateUpdate), Inherited> ? 0 : ComponentClass::kLateUpdate);
    }
}

template <class T>
void fillBasics(ComponentClass& c) {
    c.type = typeid(T);
    c.isBehaviour = std::is_base_of_v<Behaviour, T>;
    c.frameCalls = frameCallsOf<T>();
    if constexpr (std::is_default_constructible_v<T>)
        c.create = [] { return std::unique_ptr<Component>(new T()); };
    if constexpr (std::is_copy_constructible_v<T>)
        c.copy = [](const Component& from) {
            return std::unique_ptr<Component>(new T(static_cast<const T&>(from)));
        };
}
std::string readableTypeName(const std::type_info& type);
}  // namespace detail

template <class T>
ComponentClass& classOf() {
    return Registry::instance().classFor(typeid(T), detail::readableTypeName(typeid(T)),
                                         [](ComponentClass& c) { detail::fillBasics<T>(c); });
}

void setClassName(ComponentClass& cls, std::string_view name);
void addEnabledField(ComponentClass& cls);

template <class T, class F>
bool registerComponent(std::string_view name, F describe) {
    ComponentClass& c = classOf<T>();
    setClassName(c, name);
    c.registered = true;
    addEnabledField(c);
    ClassBuilder<T> builder(c);
    describe(builder);
    return true;
}

// Inheritance is resolved at look-up time, so the order of registration across files is free.
template <class T>
template <class Base>
ClassBuilder<T>& ClassBuilder<T>::inherits() {
    cls_.base = &classOf<Base>();
    return *this;
}

#define RR_CONCAT_INNER(a, b) a##b
#define RR_CONCAT(a, b) RR_CONCAT_INNER(a, b)
// Declares a component class with its scene name (the C++ class name) and its fields/operations.
#define RR_REGISTER(Type, ...)                                                        \
    [[maybe_unused]] static const bool RR_CONCAT(rr_registered_, __COUNTER__) =       \
        ::rr::registerComponent<Type>(#Type, __VA_ARGS__)

// ---- field codecs ----

// A whole number from scene data that fits T; a fraction or a value beyond T's range is refused.
template <class T>
T sceneWholeNumber(const SceneValue& v) {
    using Limits = std::numeric_limits<T>;
    // Powers of two are exact in a double, so the bounds are exact too: [lowest, above).
    const double above = std::ldexp(1.0, Limits::digits);
    const double lowest = Limits::is_signed ? -above : 0.0;
    double d = v.asNumber();
    if (d != std::trunc(d)) v.fail("expected a whole number");
    if (d < lowest || d >= above)
        v.fail("expected a whole number from " + std::to_string(Limits::min()) + " to " + std::to_string(Limits::max()));
    return static_cast<T>(d);
}

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_arithmetic_v<T> || std::is_enum_v<T>>> {
    static constexpr bool holdsReference = false;
    static void read(const SceneValue& v, T& out) {
        if constexpr (std::is_same_v<T, bool>) out = v.asBool();
        else if constexpr (std::is_enum_v<T>) out = static_cast<T>(sceneWholeNumber<std::underlying_type_t<T>>(v));
        else if constexpr (std::is_integral_v<T>) out = sceneWholeNumber<T>(v);
        else out = static_cast<T>(v.asNumber());
    }
};

template <>
struct FieldCodec<std::string> {
    static constexpr bool holdsReference = false;
    static void read(const SceneValue& v, std::string& out) { out = v.asString(); }
};

float sceneNumberAt(const SceneValue& v, size_t i, size_t expected);

template <>
struct FieldCodec<Vec2> {
    static constexpr bool holdsReference = false;
    static void read(const SceneValue& v, Vec2& out) { out = {sceneNumberAt(v, 0, 2), sceneNumberAt(v, 1, 2)}; }
};
template <>
struct FieldCodec<Vec3> {
    static constexpr bool holdsReference = false;
    static void read(const SceneValue& v, Vec3& out) {
        out = {sceneNumberAt(v, 0, 3), sceneNumberAt(v, 1, 3), sceneNumberAt(v, 2, 3)};
    }
};
// Quaternions are written in scene data as Euler degrees.
template <>
struct FieldCodec<Quat> {
    static constexpr bool holdsReference = false;
    static void read(const SceneValue& v, Quat& out) {
        Vec3 e;
        FieldCodec<Vec3>::read(v, e);
        out = Quat::euler(e);
    }
};
// Colours: [r, g, b] or [r, g, b, a], each 0..1.
template <>
struct FieldCodec<Color> {
    static constexpr bool holdsReference = false;
    static void read(const SceneValue& v, Color& out);
};
// Rectangles: [x, y, width, height].
template <>
struct FieldCodec<Rect> {
    static constexpr bool holdsReference = false;
    static void read(const SceneValue& v, Rect& out) {
        out = {sceneNumberAt(v, 0, 4), sceneNumberAt(v, 1, 4), sceneNumberAt(v, 2, 4), sceneNumberAt(v, 3, 4)};
    }
};

void warnMissingComponent(const SceneValue& v, const Object& on, std::string_view type);

template <class C>
struct FieldCodec<Ref<C>> {
    static constexpr bool holdsReference = true;
    static void read(const SceneValue& v, Ref<C>& out) {
        if (v.isNull()) { out.reset(); return; }
        Object* o = v.asObject();
        if constexpr (std::is_same_v<C, Object>) {
            out = o;
        } else {
            C* c = o ? o->template getComponent<C>() : nullptr;
            if (o && !c) warnMissingComponent(v, *o, detail::readableTypeName(typeid(C)));
            out = c;
        }
    }
    static void remap(Ref<C>& ref, const CopyMap& m) {
        if constexpr (std::is_same_v<C, Object>) {
            if (Object* o = ref.get()) ref = m.map(o);
        } else {
            if (C* c = ref.get()) ref = static_cast<C*>(m.map(static_cast<Component*>(c)));
        }
    }
};

template <class E>
struct FieldCodec<std::vector<E>> {
    static constexpr bool holdsReference = FieldCodec<E>::holdsReference;
    static void read(const SceneValue& v, std::vector<E>& out) {
        if (!v.isArray()) v.fail("expected an array");
        std::vector<E> result(v.size());
        for (size_t i = 0; i < v.size(); ++i) FieldCodec<E>::read(v.at(i), result[i]);
        out = std::move(result);
    }
    static void remap(std::vector<E>& items, const CopyMap& m) {
        if constexpr (FieldCodec<E>::holdsReference)
            for (auto& e : items) FieldCodec<E>::remap(e, m);
    }
};

}  // namespace rr
