#pragma once
// The animation controller: named parameters (bool, float, int, trigger) that the game sets and
// reads, with every change recorded. There is no state machine; a parameter may instead be linked
// to clips of the object's Animation: setting it true (or a trigger) plays one clip, setting it
// false plays another (or stops the animation when none is named).
//
// Scene data:
//   "parameters": [[name, "bool" | "float" | "int" | "trigger", default?], ...]
//   "clipLinks":  [[parameter, clipWhenTrue, clipWhenFalse?], ...]
// Parameters must be declared: reading or setting an undeclared one, or one of another type, logs
// at debug level and does nothing (a read gives the type's default).
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/object.h"

namespace rr {

class Animator : public Component {
public:
    enum class ParamType { Bool, Float, Int, Trigger };
    struct Parameter {
        std::string name;
        ParamType type = ParamType::Bool;
        float value = 0;  // bools and triggers 0 or 1; ints are whole
    };
    struct Change {
        std::string name;
        float value = 0;
        unsigned long long frame = 0;
    };
    struct ClipLink {
        std::string parameter;
        std::string whenTrue;
        std::string whenFalse;
    };

    std::vector<Parameter> parameters;
    std::vector<ClipLink> clipLinks;

    void setBool(std::string_view name, bool value);
    bool getBool(std::string_view name) const;
    void setFloat(std::string_view name, float value);
    float getFloat(std::string_view name) const;
    void setInteger(std::string_view name, int value);
    int getInteger(std::string_view name) const;
    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);
    bool getTrigger(std::string_view name) const;  // set and not yet reset
    void addParameter(std::string name, ParamType type, float value = 0);
    bool hasParameter(std::string_view name) const { return find(name) != nullptr; }

    // Every change of a parameter's value, oldest first.
    const std::vector<Change>& changes() const { return changes_; }

private:
    const Parameter* find(std::string_view name) const;
    Parameter* expect(std::string_view name, ParamType type);
    void set(Parameter& p, float value);
    std::vector<Change> changes_;
};

}  // namespace rr
