/*
 * Reads bindings from scene data and carries them out. read() lets a null target through but
 * insists on a non-empty operation, so callBindings() has to cope with bindings that lead nowhere:
 * it logs them and goes on with the next. An argument that read() leaves unset is what makes
 * callBindings() pass the control's value.
 */
#include "platform/ui/ui_binding.h"

#include <exception>

#include "platform/core/log.h"
#include "platform/core/world.h"

namespace rr {

void callBindings(const ButtonBindings& bindings, const OpArg& value, std::string_view source) {
    // A call may change the list (a binding that rebinds the button); work on a copy.
    const ButtonBindings calls = bindings;
    for (const ButtonBinding& b : calls) {
        Object* target = b.target.get();
        if (!target) {
            log::debug(source, ": binding ", b.operation, " has no target");
            continue;
        }
        if (b.operation.empty()) {
            log::debug(source, ": binding on ", target->path(), " names no operation");
            continue;
        }
        // With a slider at 0.4, a two-part binding passes 0.4, while one ending in 3 passes 3
        // whatever the slider says.
        const OpArg& arg = std::holds_alternative<std::monostate>(b.arg) ? value : b.arg;
        target->world().callOperation(*target, b.operation, arg);
    }
}

void FieldCodec<ButtonBinding>::read(const SceneValue& v, ButtonBinding& out) {
    if (!v.isArray() || v.size() < 2 || v.size() > 3)
        v.fail("expected a binding [target, \"operation\"] or [target, \"operation\", argument]");
    ButtonBinding b;
    const SceneValue& target = v.at(0);
    if (!target.isNull()) {
        if (!target.isObjectReference()) target.fail("the binding's target must be an object reference");
        b.target = target.asObject();
    }
    b.operation = v.at(1).asString();
    if (b.operation.empty()) v.at(1).fail("the binding names no operation");
    if (v.size() == 3) {
        const SceneValue& a = v.at(2);
        // Scene values cannot be asked for their kind, so a number is tried first.
        try {
            b.arg = a.asNumber();
        } catch (const std::exception&) {
            b.arg = a.asString();
        }
    }
    // Assigned only after the last check, so an exception on the way leaves `out` as it was.
    out = std::move(b);
}

}  // namespace rr
