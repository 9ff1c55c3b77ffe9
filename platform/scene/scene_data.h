#pragma once
// The component entries of a loaded scene file with their values as written, for checks that need
// what the registry can only set (array sizes, operation names bound to buttons).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/registry.h"

namespace rr {

class SceneData {
public:
    struct Entry {
        Object* object = nullptr;
        Component* component = nullptr;
        std::string type;        // the class name written in the file
        std::string objectPath;  // as in error messages and references ("GamePlay/Car#2")
    };

    struct Impl;
    explicit SceneData(std::shared_ptr<const Impl> impl) : impl_(std::move(impl)) {}

    const std::string& source() const;
    const std::vector<Entry>& entries() const;  // every component of the file, in file order
    // Components of the class or of a registered subclass.
    std::vector<const Entry*> entriesOf(std::string_view type) const;
    // The value the file gives the field, or nullptr when the file does not set it. References in
    // it resolve to the objects of the load (nullptr when missing).
    const SceneValue* field(const Entry& entry, std::string_view field) const;
    // The first component of that class on the object.
    const SceneValue* field(const Object& object, std::string_view type, std::string_view field) const;

private:
    std::shared_ptr<const Impl> impl_;
};

}  // namespace rr
