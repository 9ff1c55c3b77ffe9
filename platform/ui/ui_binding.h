#pragma once
// What an interface control calls when it is used: a named operation on a target object, with an
// optional argument. Scene data writes one binding as an array:
//
//   "onRelease": [[{"ref": "GamePlay"}, "PauseBtnUp"]]             no argument
//   "onRelease": [[{"ref": "Screen"}, "select", 3]]                 with a number or a text
//
// A binding without an argument of its own passes the control's value, where it has one (a
// slider's value, an input field's text); else the operation gets none.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "platform/core/registry.h"

namespace rr {

struct ButtonBinding {
    Ref<Object> target;
    std::string operation;
    OpArg arg;
};
using ButtonBindings = std::vector<ButtonBinding>;

// Calls each binding in order with World::callOperation. A missing target (never set or
// destroyed) or an operation the target lacks is logged at debug level and skipped.
// `source` names the control in that message.
void callBindings(const ButtonBindings& bindings, const OpArg& value, std::string_view source);

template <>
struct FieldCodec<ButtonBinding> {
    static constexpr bool holdsReference = true;
    static void read(const SceneValue& v, ButtonBinding& out);
    static void remap(ButtonBinding& b, const CopyMap& m) {
        if (Object* o = b.target.get()) b.target = m.map(o);
    }
};

}  // namespace rr
