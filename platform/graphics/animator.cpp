/*
 * Stores named parameters as floats and turns each real change into a history entry and calls on
 * the object's Animation. The typed setters pass through expect, which checks name and type, and
 * then through set, which drops equal values, appends to changes_ and walks clipLinks. The typed
 * getters use find and fall back to false or zero when the name or type does not fit. Scene
 * loading fills the list through addParameter, which bypasses set, so a declared default is not
 * recorded and starts no clip.
 */
#include "platform/graphics/animator.h"

#include <cmath>

#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/graphics/animation.h"
#include "platform/graphics/scene_enum.h"

namespace rr {

namespace graphics_link {
// linkGraphicsComponents reads this, which makes the linker keep the object file and so the
// registration at its end.
int animator = 0;
}

namespace {
const EnumNames<Animator::ParamType> kTypes{{{"bool", Animator::ParamType::Bool},
                                             {"float", Animator::ParamType::Float},
                                             {"int", Animator::ParamType::Int},
                                             {"trigger", Animator::ParamType::Trigger}}};
}

const Animator::Parameter* Animator::find(std::string_view name) const {
    for (const auto& p : parameters)
        if (p.name == name) return &p;
    return nullptr;
}

// The cast drops a const that only find added, as this method may change its own parameters. The
// result points into the vector, so it must not be kept across addParameter or a reload of the
// list.
Animator::Parameter* Animator::expect(std::string_view name, ParamType type) {
    auto* p = const_cast<Parameter*>(find(name));
    if (!p) log::debug("animator on ", object().path(), " has no parameter ", name);
    else if (p->type != type) log::debug("animator on ", object().path(), ": parameter ", name, " is a ", kTypes.name(p->type));
    else return p;
    return nullptr;
}

void Animator::set(Parameter& p, float value) {
    // Setting the value it already has does nothing: a bool set to true twice is recorded once and
    // its clip is not restarted.
    if (p.value == value) return;
    p.value = value;
    // Recorded before the links are looked at, so a change counts even when no Animation is there
    // to play it.
    changes_.push_back({p.name, value, world().frameCount()});
    for (const ClipLink& link : clipLinks) {
        if (link.parameter != p.name) continue;
        Animation* anim = object().getComponent<Animation>();
        if (!anim) {
            log::debug("animator on ", object().path(), ": no animation to play for ", p.name);
            continue;
        }
        // Any value but 0 counts as true, whatever the type: an int going from 2 to 3 plays
        // whenTrue again. At 0 without a whenFalse clip the animation stops, except for a trigger,
        // whose reset leaves the running clip alone.
        if (value != 0) anim->play(link.whenTrue);
        else if (!link.whenFalse.empty()) anim->play(link.whenFalse);
        else if (p.type != ParamType::Trigger) anim->stop();
    }
    // A linked trigger is used up by the clip it started.
    if (p.type == ParamType::Trigger && value != 0)
        for (const ClipLink& link : clipLinks)
            if (link.parameter == p.name) {
                // Written directly and not through set, so this return to 0 is not recorded and
                // plays no whenFalse clip. The next setTrigger then sees a new value and fires
                // again. A trigger without a link stays at 1 until resetTrigger.
                p.value = 0;
                break;
            }
}

void Animator::setBool(std::string_view name, bool value) {
    if (Parameter* p = expect(name, ParamType::Bool)) set(*p, value ? 1.f : 0.f);
}
bool Animator::getBool(std::string_view name) const {
    const Parameter* p = find(name);
    return p && p->type == ParamType::Bool && p->value != 0;
}
void Animator::setFloat(std::string_view name, float value) {
    if (Parameter* p = expect(name, ParamType::Float)) set(*p, value);
}
float Animator::getFloat(std::string_view name) const {
    const Parameter* p = find(name);
    return p && p->type == ParamType::Float ? p->value : 0.f;
}
void Animator::setInteger(std::string_view name, int value) {
    // Ints are held as floats, which are exact for whole numbers up to 16777216.
    if (Parameter* p = expect(name, ParamType::Int)) set(*p, static_cast<float>(value));
}
int Animator::getInteger(std::string_view name) const {
    const Parameter* p = find(name);
    return p && p->type == ParamType::Int ? static_cast<int>(p->value) : 0;
}
void Animator::setTrigger(std::string_view name) {
    if (Parameter* p = expect(name, ParamType::Trigger)) set(*p, 1.f);
}
void Animator::resetTrigger(std::string_view name) {
    if (Parameter* p = expect(name, ParamType::Trigger)) set(*p, 0.f);
}
bool Animator::getTrigger(std::string_view name) const {
    const Parameter* p = find(name);
    return p && p->type == ParamType::Trigger && p->value != 0;
}

void Animator::addParameter(std::string name, ParamType type, float value) {
    // Brings the default to what the type can hold: 2.7 becomes 2 for an int, 5 becomes 1 for a
    // bool or trigger.
    if (type != ParamType::Float) value = type == ParamType::Int ? std::trunc(value) : (value != 0 ? 1.f : 0.f);
    // Names stay unique: find returns the first match, so a second entry of the same name would
    // never be reached.
    for (auto& p : parameters)
        if (p.name == name) {
            p.type = type;
            p.value = value;
            return;
        }
    parameters.push_back({std::move(name), type, value});
}

RR_REGISTER(Animator, [](auto& c) {
    c.fieldWith("parameters", [](Animator& a, const SceneValue& v) {
        if (!v.isArray()) v.fail("expected an array of [name, type, default?]");
        a.parameters.clear();
        for (size_t i = 0; i < v.size(); ++i) {
            const SceneValue& p = v.at(i);
            if (!p.isArray() || p.size() < 2 || p.size() > 3) p.fail("a parameter is [name, type, default?]");
            Animator::ParamType type = Animator::ParamType::Bool;
            kTypes.read(p.at(1), type);
            float value = 0;
            if (p.size() == 3) {
                if (type == Animator::ParamType::Bool || type == Animator::ParamType::Trigger) value = p.at(2).asBool() ? 1.f : 0.f;
                else value = static_cast<float>(p.at(2).asNumber());
            }
            a.addParameter(p.at(0).asString(), type, value);
        }
    });
    c.fieldWith("clipLinks", [](Animator& a, const SceneValue& v) {
        if (!v.isArray()) v.fail("expected an array of [parameter, clipWhenTrue, clipWhenFalse?]");
        // The parameter names are not checked here, so the links may be read before the
        // parameters. A left out third entry becomes an empty clip name, which set takes as none.
        a.clipLinks.clear();
        for (size_t i = 0; i < v.size(); ++i) {
            const SceneValue& l = v.at(i);
            if (!l.isArray() || l.size() < 2 || l.size() > 3) l.fail("a clip link is [parameter, clipWhenTrue, clipWhenFalse?]");
            a.clipLinks.push_back({l.at(0).asString(), l.at(1).asString(), l.size() == 3 ? l.at(2).asString() : ""});
        }
    });
    c.opWith("SetTrigger", [](Animator& a, const OpArg& arg) { a.setTrigger(opArgText(arg)); });
    c.opWith("ResetTrigger", [](Animator& a, const OpArg& arg) { a.resetTrigger(opArgText(arg)); });
});

}  // namespace rr
