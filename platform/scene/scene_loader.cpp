/*
 * Turns scene JSON into objects and components in a World. Reading comes first and needs no World:
 * the text becomes a ParsedScene that carries either a document or errors. Builder then walks the
 * document twice, creating the object tree with its components, and after that setting component
 * fields, when a reference can already find its target. Content problems are collected rather than
 * ending the load at the first one, and if there are any, the new roots are destroyed again. When
 * the caller keeps the data, the document, node tree and resolver live on behind SceneData, so
 * that field values can be read back later.
 */
#include <cerrno>
#include <cstring>
#include <deque>
#include <fstream>
#include <map>
#include <sstream>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/scene/scene_build.h"
#include "platform/scene/scene_data.h"

namespace rr {

using Json = nlohmann::ordered_json;  // ordered: fields are set and reported in file order

// Joins the non-empty parts with ": ". With file "a.json", no object, field "scene" and message
// "bad", the result is "a.json: scene: bad".
std::string SceneError::text() const {
    std::string out;
    for (const std::string* part : {&file, &object, &field, &message}) {
        if (part->empty()) continue;
        if (!out.empty()) out += ": ";
        out += *part;
    }
    return out;
}

namespace scene_detail {

// When errors is not empty, doc must not be used. Nodes, entries and values built later keep
// pointers into doc, so it has to stay unchanged and alive as long as they do; handing it out as a
// shared pointer to const serves that.
struct ParsedScene {
    std::string source;
    Json doc;
    std::vector<SceneError> errors;
};

namespace {

// Caps the errors stored, not the errors counted. With 250 errors, the first 100 are kept and
// run() adds one line saying "… and 150 more errors".
constexpr size_t kMaxErrors = 100;

// Far beyond any scene we build (objects nest a few levels); a bound keeps hostile files from
// exhausting the stack in the parser, the loader or the object tree.
constexpr size_t kMaxJsonDepth = 256;
// Top-level objects have depth 1, so 100 levels pass and the 101st is refused. An object at depth
// d opens at JSON level 2d + 1 (its own brace plus one "children" array per level), so depth 100
// sits at level 201. That is below kMaxJsonDepth, with room left for components and field values.
constexpr size_t kMaxObjectDepth = 100;

// The first place where arrays and objects nest deeper than kMaxJsonDepth, as an error text;
// empty when the text stays within it. Strings are skipped, so brackets inside them do not count.
std::string nestingError(const std::string& text) {
    // Lines and columns count from 1, and a column is a byte, not a character, so text outside
    // ASCII moves it further right.
    size_t depth = 0, line = 1, column = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        ++column;
        if (c == '\n') {
            ++line;
            column = 0;
        }
        // A backslash protects exactly one following character: in "a\"[" the escaped quote does
        // not end the string and the bracket stays uncounted, while in "a\\" the second backslash
        // clears the flag and the quote after it does end the string.
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '[' || c == '{') {
            // Counted before the comparison, so 256 open brackets pass and the 257th is the one
            // reported.
            if (++depth > kMaxJsonDepth)
                return "values nested deeper than " + std::to_string(kMaxJsonDepth) + " levels at line " +
                       std::to_string(line) + ", column " + std::to_string(column);
        } else if ((c == ']' || c == '}') && depth > 0) {
            // A stray closing bracket at depth zero is left for the parser to report; counting it
            // would wrap the unsigned depth to a huge value.
            --depth;
        }
    }
    return {};
}

// nlohmann's message carries its own prefix and position; keep the reason, give line and column.
std::string parseErrorText(const std::string& text, const nlohmann::json::parse_error& e) {
    size_t line = 1, column = 1;
    // Byte 0 would wrap when 1 is subtracted, and an error at the end of the input can point past
    // the last character; both are clamped into the text.
    size_t end = std::min<size_t>(e.byte > 0 ? e.byte - 1 : 0, text.size());
    for (size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') { ++line; column = 1; }
        else ++column;
    }
    std::string what = e.what();
    // The reason starts after the first ": " that follows "column ". If the message has another
    // shape, it is kept whole.
    if (auto at = what.find("column "); at != std::string::npos)
        if (auto colon = what.find(": ", at); colon != std::string::npos) what = what.substr(colon + 2);
    std::ostringstream out;
    out << "bad JSON at line " << line << ", column " << column << ": " << what;
    return out.str();
}

}  // namespace

// Failure is reported in the result, not by a null pointer: callers get a ParsedScene either way
// and find out from errors. It touches no World, which is what lets readFile run on a worker
// thread.
std::shared_ptr<const ParsedScene> parseText(std::string text, std::string sourceName) {
    auto parsed = std::make_shared<ParsedScene>();
    parsed->source = std::move(sourceName);
    // Has to come before Json::parse, because the depth limit is there to keep such text from
    // reaching the parser at all.
    if (std::string nested = nestingError(text); !nested.empty()) {
        parsed->errors.push_back({parsed->source, "", "", std::move(nested)});
        return parsed;
    }
    try {
        parsed->doc = Json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        parsed->errors.push_back({parsed->source, "", "", parseErrorText(text, e)});
    } catch (const std::exception& e) {
        // Covers what is not a parse_error, such as the out_of_range that nlohmann throws for a
        // number like 1e999. There is no byte position to translate here, so the text goes in as
        // it is.
        parsed->errors.push_back({parsed->source, "", "", std::string("bad JSON: ") + e.what()});
    }
    return parsed;
}

// Calls progress on the thread it runs on: 0.05 before opening, 0.3 once the text is in memory,
// 0.9 after parsing, even if parsing found errors. A file that cannot be opened stops at 0.05. It
// does not report 1, since building the scene is still to come.
std::shared_ptr<const ParsedScene> readFile(const std::filesystem::path& file,
                                            const std::function<void(float)>& progress) {
    auto report = [&](float p) {
        if (progress) progress(p);
    };
    // Errors are labelled with the bare file name; only the "cannot read" message below shows the
    // full path.
    std::string source = file.filename().string();
    report(0.05f);
    // Binary mode keeps line endings as they are in the file, so the positions in error texts
    // match its bytes.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        auto failed = std::make_shared<ParsedScene>();
        failed->source = source;
        failed->errors.push_back({source, "", "", "cannot read " + file.string() + ": " + std::strerror(errno)});
        return failed;
    }
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    report(0.3f);
    auto parsed = parseText(std::move(text), source);
    report(0.9f);
    return parsed;
}

namespace {

// True for "Lamp#2" and also for "#2"; false for "Lamp#" and "Lamp#2a". Only the last '#' counts.
// References and path building share this test, so both sides agree on what an index is.
bool endsInIndex(std::string_view name) {
    auto hash = name.rfind('#');
    return hash != std::string_view::npos && hash + 1 < name.size() &&
           name.find_first_not_of("0123456789", hash + 1) == std::string_view::npos;
}

// The object must hold "ref" and nothing else: {"ref": "A", "x": 1} is not a reference.
bool isReference(const Json& v) {
    return v.is_object() && v.size() == 1 && v.contains("ref") && v["ref"].is_string();
}

// One object of the file, for resolving reference paths.
struct Node {
    // Null only in the root node, which stands for the scene itself. resolve() cannot return the
    // root, because it refuses empty names.
    Object* object = nullptr;
    const Node* parent = nullptr;
    std::string name;
    std::string path;  // with "#N" where a name repeats among siblings
    // Kept in file order, which is what gives "#N" its meaning: the N-th sibling of that name.
    std::vector<const Node*> children;
    // The keys are views into the children's own name strings, so a node must be neither moved nor
    // renamed once this is filled.
    mutable std::unordered_map<std::string_view, std::vector<const Node*>> byName;
    mutable bool indexed = false;

    // The index is built at the first lookup and not refreshed afterwards, so no child may be
    // added later. Builder keeps to this by resolving references only after the whole tree exists.
    const std::vector<const Node*>* named(std::string_view n) const {
        if (!indexed) {
            for (const Node* c : children) byName[c->name].push_back(c);
            indexed = true;
        }
        auto it = byName.find(n);
        return it == byName.end() ? nullptr : &it->second;
    }
};

// Holds where reference paths start and which field is being set, so that a warning can name its
// place. JsonValue objects keep a pointer to it, so it must outlive them.
struct Resolver {
    const Node* top = nullptr;
    std::string source;
    // Where warnings go while fields are set; null when values are only read back (the linter).
    std::vector<SceneError>* warnings = nullptr;
    // Set by setFields() before each field and cleared at the end.
    std::string object, field;

    // Walks from the root one segment at a time. For "Room/Lamp#2" it finds the single Room, then
    // takes the second Lamp among its children. A path that is malformed or ambiguous throws,
    // while a well-formed path to a missing object gives a warning and null.
    Object* resolve(const std::string& path) const {
        const Node* at = top;
        size_t start = 0;
        while (true) {
            size_t slash = path.find('/', start);
            std::string_view seg(path.data() + start, (slash == std::string::npos ? path.size() : slash) - start);
            std::string_view name = seg;
            size_t index = 0;  // 0: no suffix
            // Only the last suffix is cut off. An object that is really named "Lamp#2" is
            // therefore written "Lamp#2#1": the name is then "Lamp#2" and the index 1.
            if (endsInIndex(seg)) {
                auto hash = seg.rfind('#');
                name = seg.substr(0, hash);
                index = std::stoul(std::string(seg.substr(hash + 1)));
                if (index == 0) throw SceneValueError("reference \"" + path + "\": counting starts at #1");
            }
            // Reached for an empty path, for a leading slash as in "/A", and for a bare "#2",
            // whose name part is empty.
            if (name.empty()) throw SceneValueError("reference \"" + path + "\" has an empty name in it");
            const auto* found = at->named(name);
            const Node* next = nullptr;
            if (found) {
                if (index == 0 && found->size() > 1) {
                    std::ostringstream msg;
                    msg << "reference \"" << path << "\" is ambiguous: " << found->size() << " objects named \""
                        << name << "\" there; write " << name << "#1 … " << name << "#" << found->size();
                    throw SceneValueError(msg.str());
                }
                // Without a suffix there is just one match left at this point, so position 0 is
                // right. A suffix counts from 1: "#2" reads position 1, and "#3" among two
                // siblings finds nothing and is handled as a missing object.
                size_t i = index == 0 ? 0 : index - 1;
                if (i < found->size()) next = (*found)[i];
            }
            if (!next) {
                // A missing target does not fail the load; the field receives null and the scene
                // is still built.
                if (warnings)
                    warnings->push_back({source, object, field, "no object \"" + path + "\"; the field is left empty"});
                return nullptr;
            }
            at = next;
            if (slash == std::string::npos) return at->object;
            start = slash + 1;
        }
    }
};

// A read-only view of one JSON value, handed to the code that sets fields. It owns the wrappers of
// its elements and members but neither the JSON nor the resolver. Children point back to their
// parent, so a value must not be moved once at() or member() has made any.
class JsonValue final : public SceneValue {
public:
    JsonValue(const Json& v, const Resolver& r, const JsonValue* parent = nullptr, size_t index = 0)
        : v_(&v), r_(&r), parent_(parent), index_(index) {}

    bool isNull() const override { return v_->is_null(); }
    bool isArray() const override { return v_->is_array(); }
    bool isObjectReference() const override { return isReference(*v_); }
    size_t size() const override { return v_->is_array() ? v_->size() : 0; }
    const SceneValue& at(size_t index) const override {
        if (!v_->is_array()) fail("expected an array");
        if (index >= v_->size()) fail("expected at least " + std::to_string(index + 1) + " elements");
        // All elements are wrapped at the first access. The array cannot be empty here, since the
        // index was just checked against its size, so an empty kids_ means not wrapped yet.
        if (kids_.empty()) {
            kids_.reserve(v_->size());  // never grows again: elements keep their addresses
            for (size_t i = 0; i < v_->size(); ++i) kids_.emplace_back((*v_)[i], *r_, this, i);
        }
        return kids_[index];
    }
    bool asBool() const override {
        if (!v_->is_boolean()) fail("expected true or false");
        return v_->get<bool>();
    }
    double asNumber() const override {
        // Whole numbers pass too: 3 is read as 3.0. There is no conversion from text, so "3" in
        // quotes fails.
        if (!v_->is_number()) fail("expected a number");
        return v_->get<double>();
    }
    std::string asString() const override {
        if (!v_->is_string()) fail("expected a text");
        return v_->get<std::string>();
    }
    Object* asObject() const override {
        // An explicit null is a valid empty reference and gives no warning, unlike a path that
        // leads nowhere.
        if (v_->is_null()) return nullptr;
        if (!isReference(*v_)) fail("expected a reference {\"ref\": \"Path/To/Object\"} or null");
        try {
            return r_->resolve((*v_)["ref"].get<std::string>());
        } catch (const SceneValueError& e) {
            // Thrown again through fail() so that the message gains the position inside the array,
            // which the resolver does not know.
            fail(e.what());
        }
    }
    bool isNumber() const override { return v_->is_number(); }
    bool isString() const override { return v_->is_string(); }
    bool isBool() const override { return v_->is_boolean(); }
    // Null means this is not an object or the key is absent; a key whose value is null still gives
    // a wrapper. Wrappers are held by pointer, so one already returned stays valid while further
    // members are looked up.
    const SceneValue* member(std::string_view key) const override {
        if (!v_->is_object()) return nullptr;
        auto it = v_->find(std::string(key));
        if (it == v_->end()) return nullptr;
        auto found = members_.find(std::string(key));
        if (found == members_.end())
            found = members_.emplace(std::string(key), std::make_unique<JsonValue>(*it, *r_, this, 0)).first;
        return found->second.get();
    }
    // Silent when the resolver has no warning list, which is the case when kept data is read back.
    void warn(const std::string& message) const override {
        if (r_->warnings) r_->warnings->push_back({r_->source, r_->object, r_->field, message});
    }
    [[noreturn]] void fail(const std::string& message) const override {
        std::string where;
        // Climbs to the root value and puts each index in front: element 1 inside element 2 gives
        // "at [2][1]: ...". The root has no parent and adds nothing, so an error on the value
        // itself has no "at" part.
        for (const JsonValue* v = this; v->parent_; v = v->parent_) where = "[" + std::to_string(v->index_) + "]" + where;
        throw SceneValueError(where.empty() ? message : "at " + where + ": " + message);
    }

private:
    const Json* v_;
    const Resolver* r_;
    const JsonValue* parent_;
    size_t index_;
    mutable std::vector<JsonValue> kids_;
    mutable std::map<std::string, std::unique_ptr<JsonValue>> members_;
};

}  // namespace
}  // namespace scene_detail

// Everything a kept scene needs to answer field(). The members point into one another: nodes and
// values into the parsed document, the values also at resolver. It is therefore created once on
// the heap and shared, not copied.
struct SceneData::Impl {
    std::shared_ptr<const scene_detail::ParsedScene> parsed;
    std::deque<scene_detail::Node> nodes;  // stable addresses
    scene_detail::Resolver resolver;
    std::vector<Entry> entries;
    // Runs parallel to entries: entryJson[i] is the JSON of the component in entries[i]. Whoever
    // adds to one must add to the other.
    std::vector<const Json*> entryJson;
    // A deque, because valueOf and the callers of field() hold pointers to elements that must
    // survive later additions.
    mutable std::deque<scene_detail::JsonValue> values;
    // Keyed by the address of the JSON value, so asking twice for the same field returns the same
    // wrapper.
    mutable std::unordered_map<const Json*, const SceneValue*> valueOf;
};

const std::string& SceneData::source() const { return impl_->parsed->source; }
const std::vector<SceneData::Entry>& SceneData::entries() const { return impl_->entries; }

// Matches the exact type name and, if the registry knows the type, components whose class isA it.
// For an unregistered name only the exact comparison is left. The pointers refer to the stored
// entries and come in creation order.
std::vector<const SceneData::Entry*> SceneData::entriesOf(std::string_view type) const {
    std::vector<const Entry*> out;
    const ComponentClass* cls = Registry::instance().find(type);
    for (const auto& e : impl_->entries)
        if (e.type == type || (cls && e.component->componentClass().isA(*cls))) out.push_back(&e);
    return out;
}

// Finds the entry by its component pointer, so a copy of an Entry works as well. Null means an
// unknown component or a field the file does not mention.
const SceneValue* SceneData::field(const Entry& entry, std::string_view field) const {
    size_t i = 0;
    while (i < impl_->entries.size() && impl_->entries[i].component != entry.component) ++i;
    if (i == impl_->entries.size()) return nullptr;
    const Json& comp = *impl_->entryJson[i];
    auto it = comp.find(std::string(field));
    // "type" names the class and is not a field, so it is hidden here just as setFields() skips
    // it.
    if (it == comp.end() || field == "type") return nullptr;
    const Json* v = &*it;
    if (auto known = impl_->valueOf.find(v); known != impl_->valueOf.end()) return known->second;
    const SceneValue* made =
        &impl_->values.emplace_back(*v, impl_->resolver);
    impl_->valueOf[v] = made;
    return made;
}

// Compares the type name exactly, so a base class finds nothing here, unlike in entriesOf(). If an
// object has several components of the type, the first one decides, even when only a later one has
// the field.
const SceneValue* SceneData::field(const Object& object, std::string_view type, std::string_view field) const {
    for (const auto& e : impl_->entries)
        if (e.object == &object && e.type == type) return this->field(e, field);
    return nullptr;
}

namespace scene_detail {
namespace {

// A component that exists but has no field values from the file yet. json and node point into the
// parsed document and the node deque, both of which outlive the Builder's run.
struct PendingComponent {
    Component* component;
    const ComponentClass* cls;
    const Json* json;
    const Node* node;
};

// Good for one run only: run() moves the result out. It must stay in place while it works, because
// the resolver points at its warning list.
class Builder {
public:
    Builder(World& world, std::shared_ptr<const ParsedScene> parsed, const BuildOptions& options)
        : world_(world), parsed_(std::move(parsed)), options_(options), data_(std::make_shared<SceneData::Impl>()) {
        data_->parsed = parsed_;
        data_->resolver.source = parsed_->source;
        data_->resolver.warnings = &result_.warnings;
        // The root node has no object. Top-level objects become its children, and reference paths
        // start from it.
        top_ = &data_->nodes.emplace_back();
        data_->resolver.top = top_;
    }

    // Mistakes in the header do not stop the run: objects are still created and fields set, so
    // that one load reports as many errors as it can. The rollback further down then removes what
    // was made.
    SceneLoadResult run(std::vector<Object*>* survivors) {
        if (!parsed_->errors.empty()) {
            result_.errors = parsed_->errors;
            return std::move(result_);
        }
        const Json& doc = parsed_->doc;
        if (!doc.is_object()) {
            error("", "", "expected an object {\"scene\": N, \"name\": ..., \"objects\": [...]}");
            return std::move(result_);
        }
        for (auto it = doc.begin(); it != doc.end(); ++it)
            if (it.key() != "scene" && it.key() != "name" && it.key() != "objects")
                error("", it.key(), "unknown key (a scene has \"scene\", \"name\" and \"objects\")");
        // A text or 2.0 is refused, as the value must be an integer in the JSON. It is compared
        // with the expected index only when that is not negative.
        auto scene = doc.find("scene");
        if (scene == doc.end() || !scene->is_number_integer())
            error("", "scene", "expected the scene's index as a whole number");
        else if (options_.expectScene >= 0 && scene->get<long long>() != options_.expectScene)
            error("", "scene", "the file says scene " + std::to_string(scene->get<long long>()) +
                                   ", it is loaded as scene " + std::to_string(options_.expectScene));
        // The name is optional, and nothing beyond its type is looked at here.
        if (auto name = doc.find("name"); name != doc.end() && !name->is_string()) error("", "name", "expected a text");
        auto objects = doc.find("objects");
        if (objects == doc.end() || !objects->is_array()) {
            error("", "objects", "expected an array of objects");
        } else {
            createList(*objects, top_, options_.holder, "", 1);
            setFields();
        }

        // Destroying the roots is the whole rollback, so any object created directly under the
        // holder, or without a parent, must have been listed in roots.
        if (!result_.errors.empty()) {
            for (Object* r : result_.roots) world_.destroy(r);
            result_.roots.clear();
            if (errorCount_ > kMaxErrors)
                result_.errors.push_back({parsed_->source, "", "",
                                          "… and " + std::to_string(errorCount_ - kMaxErrors) + " more errors"});
            return std::move(result_);
        }
        // Under a holder the objects are not yet in their final place, so the caller gets the list
        // and marks them after moving them. Without a holder they are marked at once.
        for (Object* s : survivors_) {
            if (options_.holder && survivors) survivors->push_back(s);
            else if (!options_.holder) world_.markSurvivor(s);
        }
        for (const auto& w : result_.warnings) log::warning("scene data: ", w.text());
        result_.ok = true;
        if (options_.keepData) {
            // The list belongs to this Builder's result, and data_ is about to outlive it; leaving
            // the pointer set would make later lookups write to a dead object.
            data_->resolver.warnings = nullptr;
            result_.data = std::make_shared<SceneData>(data_);
        }
        return std::move(result_);
    }

private:
    void error(const std::string& object, const std::string& field, const std::string& message) {
        if (++errorCount_ <= kMaxErrors) result_.errors.push_back({parsed_->source, object, field, message});
    }

    // Goes through the siblings twice. Counting first lets even the first of several equal names
    // get its number: Lamp, Door, Lamp become "Lamp#1", "Door" and "Lamp#2". A bad entry is
    // reported and skipped, and the rest are still checked.
    void createList(const Json& list, Node* parentNode, Object* parent, const std::string& parentPath, size_t depth) {
        // Names that repeat among siblings get a "#N" in paths, the same way references write them.
        std::unordered_map<std::string, int> count, seen;
        for (const auto& o : list)
            if (o.is_object())
                if (auto n = o.find("name"); n != o.end() && n->is_string()) ++count[n->get<std::string>()];
        size_t i = 0;
        for (const auto& o : list) {
            ++i;
            // Used while there is no valid name to show, for example "Room/(object 2)". The
            // position counts from 1 and includes bad entries.
            std::string fallback = (parentPath.empty() ? "" : parentPath + "/") + "(object " + std::to_string(i) + ")";
            if (!o.is_object()) {
                error(fallback, "", "expected an object {\"name\": ...}");
                continue;
            }
            auto n = o.find("name");
            if (n == o.end() || !n->is_string() || n->get_ref<const std::string&>().empty()) {
                error(fallback, "name", "every object needs a name (a non-empty text)");
                continue;
            }
            const std::string& name = n->get_ref<const std::string&>();
            std::string segment = name;
            // A name that ends in "#<digits>" would read as an index, so it always gets its own.
            if (count[name] > 1 || endsInIndex(name)) segment += "#" + std::to_string(++seen[name]);
            std::string path = parentPath.empty() ? segment : parentPath + "/" + segment;
            // resolve() splits paths at '/', so an object with such a name could not be
            // referenced.
            if (name.find('/') != std::string::npos) {
                error(path, "name", "a name may not contain '/'");
                continue;
            }
            if (depth > kMaxObjectDepth) {
                error(path, "children", "objects nested deeper than " + std::to_string(kMaxObjectDepth) +
                                            " levels");
                // Ends the whole list, since the remaining siblings are at the same depth and
                // would repeat the same error.
                return;
            }
            createObject(o, name, path, parentNode, parent, depth);
        }
    }

    // Creates one object, applies its own keys, then its components, then its children, which come
    // back here through createList().
    void createObject(const Json& o, const std::string& name, const std::string& path, Node* parentNode, Object* parent,
                      size_t depth) {
        Object* obj = world_.createObject(name, parent);
        // With a holder, top-level objects do have a parent, so that case is tested separately.
        if (!parent || parent == options_.holder) result_.roots.push_back(obj);
        // This reference stays in use while children add more nodes; a deque does not move its
        // elements when it grows at the end, a vector could.
        Node& node = data_->nodes.emplace_back();
        node.object = obj;
        node.parent = parentNode;
        node.name = name;
        node.path = path;
        parentNode->children.push_back(&node);

        // Only remembered in the loop and handled after it, so an object's components are made
        // before its children whatever the order of the keys in the file.
        const Json* components = nullptr;
        const Json* children = nullptr;
        for (auto it = o.begin(); it != o.end(); ++it) {
            const std::string& key = it.key();
            const Json& v = it.value();
            try {
                JsonValue value(v, data_->resolver);
                // Already checked and used by createList(); the empty branch only keeps it from
                // being reported as unknown.
                if (key == "name") {
                } else if (key == "tag") {
                    obj->setTag(value.asString());
                } else if (key == "layer") {
                    int layer = 0;
                    // Read into a local first, so that a failed read leaves the object's layer
                    // untouched. The vectors below work the same way.
                    FieldCodec<int>::read(value, layer);
                    obj->setLayer(layer);
                } else if (key == "active") {
                    if (!value.asBool()) obj->setActive(false);
                } else if (key == "position") {
                    Vec3 p;
                    FieldCodec<Vec3>::read(value, p);
                    obj->transform().setLocalPosition(p);
                } else if (key == "rotation") {
                    Vec3 e;
                    FieldCodec<Vec3>::read(value, e);
                    obj->transform().setLocalEulerAngles(e);
                } else if (key == "scale") {
                    Vec3 s;
                    FieldCodec<Vec3>::read(value, s);
                    obj->transform().setLocalScale(s);
                } else if (key == "survivesLoads") {
                    bool survives = value.asBool();
                    // Compared with the root node rather than by looking for a parent object,
                    // because under a holder top-level objects have one.
                    if (survives && parentNode != top_) error(path, key, "only a top-level object can survive loads");
                    else if (survives) survivors_.push_back(obj);
                } else if (key == "components") {
                    if (!v.is_array()) value.fail("expected an array of components");
                    components = &v;
                } else if (key == "children") {
                    if (!v.is_array()) value.fail("expected an array of objects");
                    children = &v;
                } else {
                    error(path, key, "unknown key (an object has: name, tag, layer, active, position, rotation, "
                                     "scale, survivesLoads, components, children)");
                }
            } catch (const SceneValueError& e) {
                // Caught per key, so one bad value does not hide errors in the keys after it.
                error(path, key, e.what());
            }
        }
        if (components) addComponents(*components, obj, node);
        if (children) createList(*children, &node, obj, path, depth + 1);
    }

    // Makes the components and queues their fields for setFields(). Errors are labelled "component
    // 2" by position until the type is known, then by type name.
    void addComponents(const Json& list, Object* obj, const Node& node) {
        size_t i = 0;
        for (const auto& c : list) {
            ++i;
            std::string label = "component " + std::to_string(i);
            if (!c.is_object()) {
                error(node.path, label, "expected an object {\"type\": \"ClassName\", ...fields}");
                continue;
            }
            auto t = c.find("type");
            if (t == c.end() || !t->is_string()) {
                error(node.path, label, "needs a \"type\" naming the component class");
                continue;
            }
            const std::string& type = t->get_ref<const std::string&>();
            const ComponentClass* cls = Registry::instance().find(type);
            if (!cls) {
                error(node.path, type, "unknown component type");
                continue;
            }
            if (!cls->create) {
                error(node.path, type, "this component class cannot be made from scene data");
                continue;
            }
            Component* made = obj->addComponent(*cls);
            if (!made) {
                error(node.path, type, "the component could not be made");
                continue;
            }
            // The queue serves the second pass; the two lists below serve reading back later and
            // must grow together, one element each per component.
            pending_.push_back({made, cls, &c, &node});
            data_->entries.push_back({obj, made, type, node.path});
            data_->entryJson.push_back(&c);
        }
    }

    // After every object exists, so references may point forwards.
    void setFields() {
        Resolver& r = data_->resolver;
        for (const auto& p : pending_) {
            for (auto it = p.json->begin(); it != p.json->end(); ++it) {
                const std::string& key = it.key();
                if (key == "type") continue;
                std::string label = p.cls->name + "." + key;
                const FieldInfo* field = p.cls->findField(key);
                if (!field) {
                    error(p.node->path, label, "unknown field");
                    continue;
                }
                // Must be set before field->set(), since warnings raised while the value is read
                // take their place from here.
                r.object = p.node->path;
                r.field = label;
                try {
                    JsonValue value(it.value(), r);
                    field->set(*p.component, value);
                } catch (const SceneValueError& e) {
                    error(p.node->path, label, e.what());
                } catch (const std::exception& e) {
                    // Whatever standard exception a setter throws becomes an ordinary error, so
                    // the remaining fields are still tried and the rollback in run() still
                    // happens.
                    error(p.node->path, label, std::string("could not be set: ") + e.what());
                }
            }
        }
        // Kept data goes on using this resolver, and the labels of the last field would be wrong
        // there.
        r.object.clear();
        r.field.clear();
    }

    World& world_;
    std::shared_ptr<const ParsedScene> parsed_;
    BuildOptions options_;
    std::shared_ptr<SceneData::Impl> data_;
    Node* top_;
    SceneLoadResult result_;
    std::vector<PendingComponent> pending_;
    std::vector<Object*> survivors_;
    size_t errorCount_ = 0;
};

}  // namespace

// Uses a fresh Builder for each call. Both loadParsed() and SceneManager's switchTo() call it
// inside a world batch.
SceneLoadResult build(World& world, const std::shared_ptr<const ParsedScene>& scene, const BuildOptions& options,
                      std::vector<Object*>* survivors) {
    Builder builder(world, scene, options);
    return builder.run(survivors);
}

}  // namespace scene_detail

SceneLoadResult SceneLoader::loadFile(World& world, const std::filesystem::path& file) {
    return loadFile(world, file, SceneLoadOptions{});
}

SceneLoadResult SceneLoader::loadText(World& world, const std::string& json, const std::string& sourceName) {
    return loadText(world, json, sourceName, SceneLoadOptions{});
}

namespace {
// Adds the scene to whatever the world already holds; nothing is unloaded. The batch is closed
// before errors are logged, whether or not the build succeeded. Warnings are not logged here,
// since run() has done that for a successful load.
SceneLoadResult loadParsed(World& world, const std::shared_ptr<const scene_detail::ParsedScene>& parsed,
                           const SceneLoadOptions& options) {
    scene_detail::BuildOptions build;
    build.keepData = options.keepData;
    world.beginBatch();
    SceneLoadResult result = scene_detail::build(world, parsed, build);
    world.endBatch();
    for (const auto& e : result.errors) log::error("scene data: ", e.text());
    return result;
}
}  // namespace

SceneLoadResult SceneLoader::loadFile(World& world, const std::filesystem::path& file, const SceneLoadOptions& options) {
    return loadParsed(world, scene_detail::readFile(file), options);
}

// sourceName takes the place of the file name in errors and warnings.
SceneLoadResult SceneLoader::loadText(World& world, const std::string& json, const std::string& sourceName,
                                      const SceneLoadOptions& options) {
    return loadParsed(world, scene_detail::parseText(json, sourceName), options);
}

}  // namespace rr
