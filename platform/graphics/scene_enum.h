/*
 * Translates between enumeration values and their names, and reads either form from scene data.
 * Reading tries the value as text first and as a number second; a value that fits neither is
 * reported with the list of accepted names.
 */
#pragma once
// Enumerations in scene data: written by name ("solidColor"; case does not matter) or by number.
#include <cctype>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/registry.h"

namespace rr {

template <class E>
struct EnumNames {
    std::vector<std::pair<std::string_view, E>> names;  // in the order of the enumeration's values

    bool parse(std::string_view text, E& out) const {
        for (const auto& [name, value] : names) {
            // Equal lengths keep text[i] in range below and stop a mere prefix from matching.
            if (name.size() != text.size()) continue;
            bool same = true;
            // The casts matter because std::tolower is undefined for negative char values.
            for (size_t i = 0; i < name.size() && same; ++i)
                same = std::tolower(static_cast<unsigned char>(name[i])) == std::tolower(static_cast<unsigned char>(text[i]));
            if (same) {
                out = value;
                return true;
            }
        }
        return false;
    }
    std::string_view name(E value) const {
        for (const auto& [n, v] : names)
            if (v == value) return n;
        return "?";
    }
    std::string list() const {
        std::string out;
        for (const auto& [n, v] : names) out += (out.empty() ? "" : ", ") + std::string(n);
        return out;
    }
    void read(const SceneValue& v, E& out) const {
        if (v.isArray() || v.isNull() || v.isObjectReference()) v.fail("expected one of: " + list());
        std::string text;
        try {
            text = v.asString();
        } catch (const SceneValueError&) {
            double d = v.asNumber();
            int i = static_cast<int>(d);
            // The number is cast straight to E, so the values must run from 0 without gaps. With
            // seven names, 6 is accepted, while 7, -1 and 2.5 are refused.
            if (d != i || i < 0 || i >= static_cast<int>(names.size())) v.fail("expected one of: " + list());
            out = static_cast<E>(i);
            return;
        }
        if (!parse(text, out)) v.fail("\"" + text + "\" is not one of: " + list());
    }
};

}  // namespace rr
