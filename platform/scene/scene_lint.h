#pragma once
// The scene linter: loads each scene file into a fresh headless world and checks what the
// behaviours of that scene will look up. Every file must load without errors and every reference
// must resolve; the rest are rules that the game adds next to the behaviours that rely on them:
//
//   RR_LINT_RULES([](rr::SceneLint& lint) {
//       lint.requireObject(2, "GamePlay");
//       lint.requireComponent(2, "GamePlay", "GameController");
//       lint.requireArraySize(2, "GamePlay", "GameController", "controls", 5);
//       lint.requireBindings(rr::SceneLint::kAllScenes, "Button", "onRelease");
//   });
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/scene/scene_data.h"
#include "platform/scene/scene_manager.h"

namespace rr {

struct LintProblem {
    int scene = -1;
    std::string rule;     // which check found it
    std::string message;  // names the file, object and field where it can
    std::string text() const;  // "scene 2: rule: message"
};

class LintReport {
public:
    explicit LintReport(int scene = -1) : scene_(scene) {}
    int scene() const { return scene_; }
    void problem(std::string message);  // attributed to the rule that runs
    bool ok() const { return problems_.empty(); }
    const std::vector<LintProblem>& problems() const { return problems_; }
    std::string text() const;  // one problem a line; empty when ok
    // The scene's values as written (null when the file did not load).
    const SceneData* data() const { return data_.get(); }

    // Set by the linter.
    void setRule(std::string rule) { rule_ = std::move(rule); }
    void setData(std::shared_ptr<const SceneData> data) { data_ = std::move(data); }
    void append(const LintReport& other);

private:
    int scene_;
    std::string rule_ = "load";
    std::vector<LintProblem> problems_;
    std::shared_ptr<const SceneData> data_;
};

class SceneLint {
public:
    static constexpr int kAllScenes = -1;
    using Rule = std::function<void(World&, LintReport&)>;

    // The rules of the game, filled by RR_LINT_RULES.
    static SceneLint& global();
    static bool addGlobalRules(const std::function<void(SceneLint&)>& add);

    // Objects named here are looked up the way the behaviours do: a plain name is any object of
    // that name (see requireObject for activation), "A/B" walks down from the top object A.
    void addRule(int scene, std::string description, Rule rule);
    // Found by name when the scene opens (active), or anywhere when mustBeActive is false.
    void requireObject(int scene, std::string name, bool mustBeActive = true);
    void requireUniqueName(int scene, std::string name);  // exactly one object of that name
    void requireTag(int scene, std::string tag, size_t atLeast = 1);  // active objects with the tag
    void requireComponent(int scene, std::string objectName, std::string component);
    // The scene data gives the array field at least `atLeast` elements, each set (non-null).
    void requireArraySize(int scene, std::string objectName, std::string component, std::string field,
                          size_t atLeast);
    // A behaviour of the object has that operation.
    void requireOperation(int scene, std::string objectName, std::string operation);
    // Every component of that class names, in `operationField` (a text or an array of texts), an
    // operation that exists on the behaviours of the object in `targetField` (a reference), or of
    // its own object when targetField is empty or not set.
    void requireBoundOperations(int scene, std::string component, std::string operationField,
                                std::string targetField = {});
    // Every component of that class (or a subclass) that sets the field gives it as a list of
    // bindings [[{"ref": target}, "operation"(, argument)], ...] whose targets have the operation.
    void requireBindings(int scene, std::string component, std::string field);

    // Run on each fresh world before the load (e.g. the engine systems the game installs).
    void setWorldSetup(std::function<void(World&)> setup) { setup_ = std::move(setup); }

    LintReport lint(int scene, const std::filesystem::path& contentDir) const;
    LintReport lintText(int scene, const std::string& json, const std::string& sourceName) const;

private:
    struct Entry {
        int scene;
        std::string description;
        Rule rule;
    };
    LintReport run(int scene, const std::function<SceneLoadResult(World&)>& load) const;
    std::vector<Entry> rules_;
    std::function<void(World&)> setup_;
};

// The game's rules on one scene of <contentDir>/scenes.
LintReport lintScene(int index, const std::filesystem::path& contentDir);
// The indices N of the scene<N>.json files in <contentDir>/scenes, ascending.
std::vector<int> sceneIndices(const std::filesystem::path& contentDir);
// Any behaviour of the object has the operation.
bool hasOperation(const Object& object, std::string_view operation);
// An object by name anywhere in the world (inactive ones too), or by "A/B" path from a top object.
Object* lintFind(const World& world, std::string_view nameOrPath);

#define RR_LINT_RULES(...)                                                      \
    [[maybe_unused]] static const bool RR_CONCAT(rr_lint_rules_, __COUNTER__) = \
        ::rr::SceneLint::addGlobalRules(__VA_ARGS__)

}  // namespace rr
