/*
 * Checks scenes by loading each one into a temporary world and running the registered rules on it.
 * The require functions do no checking themselves: they store closures, which run later calls in
 * the order they were added. A rule looks at the live objects through the world, and at the values
 * as written through the report's scene data. The report stamps each problem with the rule name
 * set last, so the name has to be set before a check starts. Linting a file and linting a text
 * differ only in where the parsed scene comes from.
 */
#include "platform/scene/scene_lint.h"

#include <algorithm>
#include <functional>
#include <regex>

#include "platform/scene/scene_build.h"

namespace rr {

// Gives for example "scene 2: load: message"; an empty rule drops its part together with the
// colon.
std::string LintProblem::text() const {
    std::string out = "scene " + std::to_string(scene) + ": ";
    if (!rule.empty()) out += rule + ": ";
    return out + message;
}

void LintReport::problem(std::string message) { problems_.push_back({scene_, rule_, std::move(message)}); }

std::string LintReport::text() const {
    std::string out;
    for (const auto& p : problems_) out += p.text() + "\n";
    return out;
}

// Takes over the problems only. Each keeps the scene and rule it was recorded with, so reports of
// several scenes can be merged into one.
void LintReport::append(const LintReport& other) {
    problems_.insert(problems_.end(), other.problems_.begin(), other.problems_.end());
}

bool hasOperation(const Object& object, std::string_view operation) {
    // Destroyed components can still be in the list, so they are skipped; one of them must not
    // satisfy a rule.
    for (const auto& c : object.components())
        if (!c->destroyed() && c->componentClass().findOperation(operation)) return true;
    return false;
}

namespace {
void walk(Object* o, const std::function<void(Object*)>& fn) {
    fn(o);
    for (Object* c : o->children()) walk(c, fn);
}

// Depth first, with the object before its children: a match deep under the first child wins over
// the second child itself.
Object* firstNamed(Object* o, std::string_view name) {
    if (o->name() == name) return o;
    for (Object* c : o->children())
        if (Object* f = firstNamed(c, name)) return f;
    return nullptr;
}

std::string inQuotes(std::string_view s) { return "\"" + std::string(s) + "\""; }
}  // namespace

Object* lintFind(const World& world, std::string_view nameOrPath) {
    // Only the first slash splits here: "GamePlay/Car/Wheel" looks for a top object GamePlay and
    // passes "Car/Wheel" to findChild. Top objects may share a name, so the search goes on to the
    // next one when the rest of the path is not found under the first.
    if (auto slash = nameOrPath.find('/'); slash != std::string_view::npos) {
        std::string_view top = nameOrPath.substr(0, slash);
        for (Object* r : world.roots())
            if (r->name() == top)
                if (Object* o = r->findChild(nameOrPath.substr(slash + 1))) return o;
        return nullptr;
    }
    for (Object* r : world.roots())
        if (Object* o = firstNamed(r, nameOrPath)) return o;
    return nullptr;
}

SceneLint& SceneLint::global() {
    // Made on first use, so rules registered from static initialisers in other source files find
    // it ready whatever the order of initialisation.
    static SceneLint lint;
    return lint;
}

// The result is always true; it exists so that RR_LINT_RULES can run this as the initialiser of a
// static constant.
bool SceneLint::addGlobalRules(const std::function<void(SceneLint&)>& add) {
    add(global());
    return true;
}

void SceneLint::addRule(int scene, std::string description, Rule rule) {
    rules_.push_back({scene, std::move(description), std::move(rule)});
}

void SceneLint::requireObject(int scene, std::string name, bool mustBeActive) {
    // The closure holds copies of the arguments, because it runs long after this call has
    // returned. The other rules do the same.
    addRule(scene, "object " + inQuotes(name), [name, mustBeActive](World& w, LintReport& r) {
        Object* anywhere = lintFind(w, name);
        if (!anywhere) {
            r.problem("no object " + inQuotes(name));
        } else if (mustBeActive) {
            // A path names one place, so that object's own state is tested. For a plain name
            // lintFind stops at the first match, which may be an inactive namesake of an active
            // object, so the world's own lookup decides instead.
            bool path = name.find('/') != std::string::npos;
            bool found = path ? anywhere->activeInHierarchy() : w.find(name) != nullptr;
            if (!found) r.problem(inQuotes(name) + " is there but not active when the scene opens, so finding it by name fails");
        }
    });
}

void SceneLint::requireUniqueName(int scene, std::string name) {
    addRule(scene, "unique name " + inQuotes(name), [name](World& w, LintReport& r) {
        std::vector<std::string> paths;
        // Walks every tree in full, inactive objects included, and collects paths rather than a
        // count so that the message can tell the duplicates apart.
        for (Object* root : w.roots())
            walk(root, [&](Object* o) {
                if (o->name() == name) paths.push_back(o->path());
            });
        if (paths.empty()) {
            r.problem("no object " + inQuotes(name));
        } else if (paths.size() > 1) {
            std::string list;
            for (const auto& p : paths) list += (list.empty() ? "" : ", ") + p;
            r.problem(std::to_string(paths.size()) + " objects named " + inQuotes(name) + ": " + list);
        }
    });
}

void SceneLint::requireTag(int scene, std::string tag, size_t atLeast) {
    addRule(scene, "tag " + inQuotes(tag), [tag, atLeast](World& w, LintReport& r) {
        size_t n = w.findAllWithTag(tag).size();
        if (n < atLeast)
            r.problem(std::to_string(n) + " active objects tagged " + inQuotes(tag) + ", needs at least " +
                      std::to_string(atLeast));
    });
}

void SceneLint::requireComponent(int scene, std::string objectName, std::string component) {
    addRule(scene, "component " + component + " on " + inQuotes(objectName),
            [objectName, component](World& w, LintReport& r) {
                Object* o = lintFind(w, objectName);
                // The class is checked before the object, so a misspelt class name is reported as
                // such even when the object is missing too.
                const ComponentClass* cls = Registry::instance().find(component);
                if (!cls) return r.problem("no component class " + component + " is registered");
                if (!o) return r.problem("no object " + inQuotes(objectName));
                // isA lets a registered subclass satisfy the rule.
                for (const auto& c : o->components())
                    if (!c->destroyed() && c->componentClass().isA(*cls)) return;
                r.problem(o->path() + " has no " + component);
            });
}

void SceneLint::requireArraySize(int scene, std::string objectName, std::string component, std::string field,
                                 size_t atLeast) {
    std::string label = component + "." + field;
    addRule(scene, "array " + label + " on " + inQuotes(objectName),
            [objectName, component, field, atLeast, label](World& w, LintReport& r) {
                Object* o = lintFind(w, objectName);
                if (!o) return r.problem("no object " + inQuotes(objectName));
                // Read from the scene data, not from the component, because the registry can set
                // fields but not read them back. Without data the field counts as not set.
                const SceneValue* v = r.data() ? r.data()->field(*o, component, field) : nullptr;
                std::string where = o->path() + ": " + label + ": ";
                if (!v) return r.problem(where + "not set (needs at least " + std::to_string(atLeast) + " elements)");
                if (!v->isArray()) return r.problem(where + "not an array");
                // Too short an array ends the check, so its empty elements are not listed as well.
                if (v->size() < atLeast)
                    return r.problem(where + "has " + std::to_string(v->size()) + " elements, needs at least " +
                                     std::to_string(atLeast));
                // Looks at every element, also those beyond the required number. With atLeast 2,
                // an array of a reference, a null and a reference passes the size test but still
                // reports element 1.
                for (size_t i = 0; i < v->size(); ++i) {
                    const SceneValue& e = v->at(i);
                    if (e.isNull() || (e.isObjectReference() && !e.asObject()))
                        r.problem(where + "element " + std::to_string(i) + " is empty");
                }
            });
}

void SceneLint::requireOperation(int scene, std::string objectName, std::string operation) {
    addRule(scene, "operation " + operation + " on " + inQuotes(objectName),
            [objectName, operation](World& w, LintReport& r) {
                Object* o = lintFind(w, objectName);
                if (!o) return r.problem("no object " + inQuotes(objectName));
                if (!hasOperation(*o, operation)) r.problem(o->path() + " has no operation " + operation);
            });
}

void SceneLint::requireBoundOperations(int scene, std::string component, std::string operationField,
                                       std::string targetField) {
    addRule(scene, "operations bound by " + component,
            [component, operationField, targetField](World&, LintReport& r) {
                // Without data there are no entries to go through, and the rule passes.
                if (!r.data()) return;
                for (const SceneData::Entry* e : r.data()->entriesOf(component)) {
                    const SceneValue* ops = r.data()->field(*e, operationField);
                    // A component that does not set the field binds nothing, which is allowed.
                    if (!ops) continue;
                    // The component's own object is the default and stays the target when the
                    // target field is unset or null. A reference that is set but resolves to
                    // nothing is a problem, and the entry is then skipped because there is no
                    // object to search for operations.
                    Object* target = e->object;
                    std::string targetText = "its own object";
                    if (!targetField.empty())
                        if (const SceneValue* t = r.data()->field(*e, targetField); t && !t->isNull()) {
                            target = t->asObject();
                            targetText = "the target";
                            if (!target) {
                                r.problem(e->objectPath + ": " + component + "." + targetField + ": the target is missing");
                                continue;
                            }
                            targetText = target->path();
                        }
                    std::vector<std::string> names;
                    // A single text is treated as a list of one, so both forms share the check
                    // below.
                    if (ops->isArray())
                        for (size_t i = 0; i < ops->size(); ++i) names.push_back(ops->at(i).asString());
                    else
                        names.push_back(ops->asString());
                    // An empty name means an unused slot and passes.
                    for (const auto& op : names)
                        if (!op.empty() && !hasOperation(*target, op))
                            r.problem(e->objectPath + ": " + component + "." + operationField + ": " + targetText +
                                      " has no operation " + inQuotes(op));
                }
            });
}

void SceneLint::requireBindings(int scene, std::string component, std::string field) {
    addRule(scene, "bindings " + component + "." + field, [component, field](World&, LintReport& r) {
        if (!r.data()) return;
        for (const SceneData::Entry* e : r.data()->entriesOf(component)) {
            const SceneValue* list = r.data()->field(*e, field);
            // An unset or null field means no bindings, which is fine; any other value must be a
            // list.
            if (!list || list->isNull()) continue;
            std::string where = e->objectPath + ": " + e->type + "." + field + ": ";
            if (!list->isArray()) {
                r.problem(where + "expected a list of bindings");
                continue;
            }
            for (size_t i = 0; i < list->size(); ++i) {
                const SceneValue& b = list->at(i);
                std::string at = where + "binding " + std::to_string(i) + ": ";
                // Two elements are target and operation, and a third is the argument, which is not
                // checked. A malformed binding is reported and the loop goes on, so one run shows
                // all the bad ones.
                if (!b.isArray() || b.size() < 2 || b.size() > 3) {
                    r.problem(at + "expected [{\"ref\": target}, \"operation\"] or [target, operation, argument]");
                    continue;
                }
                // Anything but a reference counts as no target, the same as a reference that
                // resolves to nothing. Unlike in requireBoundOperations, an empty operation name
                // is not let through here.
                Object* target = b.at(0).isObjectReference() ? b.at(0).asObject() : nullptr;
                std::string op = b.at(1).asString();
                if (!target) r.problem(at + "no target for " + inQuotes(op));
                else if (!hasOperation(*target, op)) r.problem(at + target->path() + " has no operation " + inQuotes(op));
            }
        }
    });
}

LintReport SceneLint::run(int scene, const std::function<SceneLoadResult(World&)>& load) const {
    LintReport report(scene);
    // Remembered because the temporary world must not remain the current one for the caller.
    World* previous = World::current();
    {
        // The inner block destroys this world before the previous one is made current again, so
        // nothing that happens during its destruction can undo that.
        World world;
        if (setup_) setup_(world);
        SceneLoadResult loaded = load(world);
        report.setRule("load");
        for (const auto& e : loaded.errors) report.problem(e.text());
        // Load warnings are recorded as problems too, so a scene that loads with an unresolved
        // reference still fails the lint.
        report.setRule("reference");
        for (const auto& w : loaded.warnings) report.problem(w.text());
        // After a failed load there are no objects to check, and each rule would only add a
        // misleading problem of its own.
        if (loaded.ok) {
            report.setData(loaded.data);
            for (const auto& rule : rules_) {
                if (rule.scene != kAllScenes && rule.scene != scene) continue;
                report.setRule(rule.description);
                // A rule that throws a standard exception becomes a problem under its own name,
                // and the remaining rules still run.
                try {
                    rule.rule(world, report);
                } catch (const std::exception& e) {
                    report.problem(std::string("the check failed: ") + e.what());
                }
            }
        }
        // The data points into this world.
        report.setData(nullptr);
    }
    World::setCurrent(previous);
    return report;
}

namespace {
SceneLoadResult lintLoad(World& world, const std::shared_ptr<const scene_detail::ParsedScene>& parsed, int scene) {
    scene_detail::BuildOptions options;
    // Keeps the values as written, which the array and binding rules read through the report.
    options.keepData = true;
    // Makes a file whose own scene number differs from the requested index fail to load.
    options.expectScene = scene;
    // build has to run inside an open batch. The batch is closed again before run goes on to the
    // rules.
    world.beginBatch();
    SceneLoadResult result = scene_detail::build(world, parsed, options);
    world.endBatch();
    return result;
}
}  // namespace

LintReport SceneLint::lint(int scene, const std::filesystem::path& contentDir) const {
    auto file = contentDir / "scenes" / ("scene" + std::to_string(scene) + ".json");
    // The lambda may capture by reference because run calls it before returning.
    return run(scene, [&](World& w) { return lintLoad(w, scene_detail::readFile(file), scene); });
}

LintReport SceneLint::lintText(int scene, const std::string& json, const std::string& sourceName) const {
    return run(scene, [&](World& w) { return lintLoad(w, scene_detail::parseText(json, sourceName), scene); });
}

LintReport lintScene(int index, const std::filesystem::path& contentDir) {
    return SceneLint::global().lint(index, contentDir);
}

std::vector<int> sceneIndices(const std::filesystem::path& contentDir) {
    std::vector<int> out;
    // The whole file name has to match, so "scene12.json" gives 12 and "scene2.json.bak" is
    // ignored. At most four digits keeps the number well within what stoi can hold.
    static const std::regex pattern("scene([0-9]{1,4})\\.json");
    std::error_code ec;
    // With ec passed, a missing folder gives an empty iteration, and so an empty list, instead of
    // an exception.
    for (const auto& entry : std::filesystem::directory_iterator(contentDir / "scenes", ec)) {
        std::smatch m;
        std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && std::regex_match(name, m, pattern)) out.push_back(std::stoi(m[1]));
    }
    // Directory iteration has no guaranteed order, and sorting numbers puts 2 before 10, which
    // sorting the names would not.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace rr
