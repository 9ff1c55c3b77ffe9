/*
 * Resolves names to component classes, fields and operations, and converts operation arguments and
 * scene values. The registry owns each class under its C++ type, and a second index by name points
 * at the same entries. A class therefore exists by type first, through classFor, and can be found
 * by name only once setClassName has indexed it. Field and operation look-ups follow the base
 * chain at the time of the call.
 */
#include "platform/core/registry.h"

#include <cxxabi.h>

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "platform/core/behaviour.h"
#include "platform/core/log.h"

namespace rr {

void SceneValue::fail(const std::string& message) const { throw SceneValueError(message); }
void SceneValue::warn(const std::string& message) const { log::warning(message); }

double opArgNumber(const OpArg& a) {
    double v = 0;
    if (auto* d = std::get_if<double>(&a)) v = *d;
    if (auto* s = std::get_if<std::string>(&a)) {
        char* end = nullptr;
        v = std::strtod(s->c_str(), &end);
        // The whole text must be a number: "12" gives 12, "12px" gives 0. Empty text is tested
        // separately, because strtod then stops at the terminator just as it does after a full
        // parse.
        if (!end || *end != 0 || s->empty()) v = 0;
    }
    // Text such as "1e999" parses to infinity and ends up as 0 here.
    return std::isfinite(v) ? v : 0;
}

std::optional<int> opArgInt(const OpArg& a, std::string_view operation) {
    // Both bounds lie one past int's range and are excluded, since the cast cuts the fraction:
    // 2147483647.9 still becomes 2147483647, while 2147483648 is refused.
    double v = opArgNumber(a);
    // Fractions are cut toward zero, as they always were; only the range can make it undefined.
    if (v > -2147483649.0 && v < 2147483648.0) return static_cast<int>(v);
    log::warning("operation ", operation, ": argument ", v, " is beyond a whole number's range; the call is skipped");
    return std::nullopt;
}

std::string opArgText(const OpArg& a) {
    if (auto* s = std::get_if<std::string>(&a)) return *s;
    if (auto* d = std::get_if<double>(&a)) {
        std::ostringstream out;
        // The stream's default format applies: 3.0 becomes "3", and six significant digits are
        // kept.
        out << *d;
        return out.str();
    }
    return {};
}

// The nearest class wins, so a field declared here hides one of the same name in a base. The
// pointer leads into the fields vector, so adding fields later can invalidate it.
const FieldInfo* ComponentClass::findField(std::string_view field) const {
    for (const ComponentClass* c = this; c; c = c->base)
        for (const auto& f : c->fields)
            if (f.name == field) return &f;
    return nullptr;
}

const OperationInfo* ComponentClass::findOperation(std::string_view op) const {
    for (const ComponentClass* c = this; c; c = c->base)
        for (const auto& o : c->operations)
            if (o.name == op) return &o;
    return nullptr;
}

bool ComponentClass::isA(const ComponentClass& other) const {
    for (const ComponentClass* c = this; c; c = c->base)
        if (c == &other) return true;
    return false;
}

Registry& Registry::instance() {
    // Built on first use, so registrations run by static initialisers can rely on it whatever
    // their order across files.
    static Registry registry;
    return registry;
}

ComponentClass* Registry::find(std::string_view name) {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

ComponentClass* Registry::find(std::type_index type) {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second.get();
}

ComponentClass& Registry::classFor(std::type_index type, std::string_view fallbackName,
                                   const std::function<void(ComponentClass&)>& fillBasics) {
    auto it = byType_.find(type);
    // A known type is returned untouched, so the fallback name never overwrites a name set by
    // registration.
    if (it != byType_.end()) return *it->second;
    auto cls = std::make_unique<ComponentClass>();
    fillBasics(*cls);
    cls->name = std::string(fallbackName);
    ComponentClass& ref = *cls;
    // The map holds the class by unique_ptr, so its address survives rehashing. The name index,
    // base pointers and references given out depend on that.
    byType_.emplace(type, std::move(cls));
    return ref;
}

std::vector<const ComponentClass*> Registry::all() const {
    std::vector<const ComponentClass*> out;
    for (auto& [name, cls] : byName_) out.push_back(cls);
    return out;
}

void setClassName(ComponentClass& cls, std::string_view name) {
    auto& reg = Registry::instance();
    cls.name = std::string(name);
    // Naming the same class again is silent. When two classes share a name, the later one takes
    // over the name index and the earlier stays reachable by type.
    if (ComponentClass* existing = reg.find(name); existing && existing != &cls)
        log::error("two component classes are registered as ", name);
    reg.indexByName(cls);
}

void addEnabledField(ComponentClass& cls) {
    // The check keeps a repeated registration from adding the field twice. Since registerComponent
    // calls this before the class describes itself, a class's own "enabled" field replaces this
    // one.
    for (auto& f : cls.fields)
        if (f.name == "enabled") return;
    FieldInfo f;
    f.name = "enabled";
    f.set = [](Component& c, const SceneValue& v) { c.setEnabled(v.asBool()); };
    cls.fields.insert(cls.fields.begin(), std::move(f));
}

float sceneNumberAt(const SceneValue& v, size_t i, size_t expected) {
    // The length is checked on every element read, so [1, 2] for a Vec3 already fails at index 0.
    if (!v.isArray() || v.size() != expected) {
        std::ostringstream msg;
        msg << "expected an array of " << expected << " numbers";
        v.fail(msg.str());
    }
    return static_cast<float>(v.at(i).asNumber());
}

void FieldCodec<Color>::read(const SceneValue& v, Color& out) {
    if (!v.isArray() || (v.size() != 3 && v.size() != 4)) v.fail("expected a colour [r, g, b] or [r, g, b, a]");
    // Without a fourth number alpha is 1, so [1, 0, 0] is opaque red.
    out = {static_cast<float>(v.at(0).asNumber()), static_cast<float>(v.at(1).asNumber()),
           static_cast<float>(v.at(2).asNumber()), v.size() == 4 ? static_cast<float>(v.at(3).asNumber()) : 1.f};
}

void warnMissingComponent(const SceneValue& v, const Object& on, std::string_view type) {
    v.warn("the object \"" + on.path() + "\" has no " + std::string(type) + "; the field is left empty");
}

namespace detail {
std::string readableTypeName(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    // If demangling fails, the raw type name is used. The text is copied before the buffer, which
    // the caller must release with free, is given back.
    std::string name = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    // Keeps what follows the last "::", so rr::Object reads as Object.
    if (auto pos = name.rfind("::"); pos != std::string::npos) name = name.substr(pos + 2);
    return name;
}
}  // namespace detail

}  // namespace rr
