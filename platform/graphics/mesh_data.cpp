/*
 * Turns OBJ and MTL text into indexed triangle meshes and caches them by name. MeshLibrary::get
 * checks the name, loadObj reads the file and parseObj builds the mesh, calling parseMtl for the
 * material libraries it meets. Both parsers run on eachStatement, where an ObjError thrown by a
 * helper ends the reading and comes back as text. After the last statement parseObj fills in
 * missing normals, drops unused colours and uvs and groups the triangles by texture.
 */
#include "platform/graphics/mesh_data.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unordered_map>

#include "platform/core/log.h"

namespace rr {

namespace {

// Carries no position: the helpers that throw it do not know the line, and eachStatement adds it.
struct ObjError {
    std::string message;
};

// The words are views into the line and live no longer than its text. '\r' counts as a blank, so
// files with Windows line ends read the same.
std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

float number(std::string_view w) {
    float v = 0;
    auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
    // from_chars stops at the first character that does not fit, so the end has to be checked to
    // refuse "1.5x". It also accepts "inf" and "nan", which isfinite turns away.
    if (ec != std::errc() || end != w.data() + w.size() || !std::isfinite(v))
        throw ObjError{"\"" + std::string(w) + "\" is not a number"};
    return v;
}

// A 1-based or negative OBJ index into a list of `count` items; -1 for an empty field.
long index(std::string_view w, size_t count, const char* what, const char* whats) {
    if (w.empty()) return -1;
    long v = 0;
    auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
    if (ec != std::errc() || end != w.data() + w.size())
        throw ObjError{"\"" + std::string(w) + "\" is not a " + what + " index"};
    // With 8 items, 8 and -1 both resolve to 7, the latest one, and -8 to 0, while 9 and -9 are
    // refused. The count is that of the items read so far, so a face can refer only to items above
    // it.
    long resolved = v > 0 ? v - 1 : static_cast<long>(count) + v;
    if (v == 0 || resolved < 0 || resolved >= static_cast<long>(count)) {
        std::ostringstream msg;
        msg << what << " index " << v << " is out of range (" << count << " " << (count == 1 ? what : whats)
            << " so far)";
        throw ObjError{msg.str()};
    }
    return resolved;
}

// The text after the statement's key, trimmed: a name or file that may hold spaces.
std::string_view rest(std::string_view line, std::string_view key) {
    // The key is the first word of the line, so the first match is the key itself. "newmtl  Red
    // Metal \r" gives "Red Metal".
    std::string_view r = line.substr(line.find(key) + key.size());
    while (!r.empty() && (r.front() == ' ' || r.front() == '\t')) r.remove_prefix(1);
    while (!r.empty() && (r.back() == ' ' || r.back() == '\t' || r.back() == '\r')) r.remove_suffix(1);
    return r;
}

std::optional<std::string> readText(const std::filesystem::path& file) {
    // Binary mode leaves '\r' in the text; words and rest take it off.
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Calls each(words, line, lineNo) for every statement of an OBJ or MTL text (comments and blank
// lines left out); an ObjError thrown by it ends the reading as "source:line: what is wrong".
template <class Each>
std::string eachStatement(std::string_view text, std::string_view sourceName, Each each) {
    size_t lineNo = 0, at = 0;
    try {
        // After the last line at is size + 1, which ends the loop. A text ending in a newline
        // gives one more, empty line, which has no words and is skipped.
        while (at <= text.size()) {
            size_t end = text.find('\n', at);
            if (end == std::string_view::npos) end = text.size();
            std::string_view line = text.substr(at, end - at);
            at = end + 1;
            ++lineNo;
            // The cut applies inside names too: "red#2" is read as "red", in newmtl and usemtl
            // alike.
            if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
            auto w = words(line);
            if (!w.empty()) each(w, line, lineNo);
        }
    } catch (const ObjError& e) {
        std::ostringstream msg;
        msg << sourceName << ":" << lineNo << ": " << e.message;
        return msg.str();
    }
    return {};
}

}  // namespace

MtlParse parseMtl(std::string_view text, std::string_view sourceName, const std::filesystem::path& folder) {
    MtlParse out;
    ObjMaterial* current = nullptr;
    std::string error = eachStatement(text, sourceName, [&](const auto& w, std::string_view line, size_t) {
        // Other keys are passed over here, whereas parseObj refuses those it does not know.
        if (w[0] == "newmtl") {
            std::string_view name = rest(line, "newmtl");
            if (name.empty()) throw ObjError{"newmtl needs a name"};
            current = &out.materials[std::string(name)];
        } else if (w[0] == "Kd" || w[0] == "map_Kd") {
            if (!current) throw ObjError{std::string(w[0]) + " before any newmtl"};
            if (w[0] == "Kd") {
                if (w.size() != 4) throw ObjError{"Kd needs 3 numbers"};
                current->diffuse = {number(w[1]), number(w[2]), number(w[3]), 1};
            } else {
                // Options ("-s 2 2 1", ...) come before the file, which is the last word.
                if (w.size() < 2) throw ObjError{"map_Kd needs a file"};
                // Normalizing makes "a/../b.png" and "b.png" the same path, so parseObj can put
                // their triangles in one group.
                current->texture = (folder / std::string(w.back())).lexically_normal();
            }
        }
    });
    // An error drops the materials read before it as well.
    if (!error.empty()) return {{}, error};
    return out;
}

ObjParse parseObj(std::string_view text, std::string_view sourceName, const std::filesystem::path& folder) {
    std::vector<Vec3> positions, normals;
    std::vector<Vec2> uvs;
    std::vector<Color> colors;
    // Colours and uvs are stored for each vertex to keep the arrays in step; these flags tell at
    // the end whether they hold anything worth keeping.
    bool anyColor = false, anyUv = false;
    MeshData mesh;
    // One mesh vertex stands for one combination of these four. The material is part of it because
    // its diffuse colour is multiplied into the vertex colour, so a corner used under two
    // materials needs two vertices.
    struct Corner {
        long v, t, n;
        const ObjMaterial* material;
        bool operator==(const Corner& o) const { return v == o.v && t == o.t && n == o.n && material == o.material; }
    };
    struct CornerHash {
        size_t operator()(const Corner& c) const {
            // The factors set swapped indices such as 1/2 and 2/1 apart. A clash costs only time,
            // as operator== decides.
            return std::hash<long>()(c.v) ^ (std::hash<long>()(c.t) * 31) ^ (std::hash<long>()(c.n) * 1000003) ^
                   (std::hash<const void*>()(c.material) * 7919);
        }
    };
    // Corners and faces keep pointers to entries of this table until the end, so entries must stay
    // in place while libraries are added.
    MaterialTable materials;
    const ObjMaterial* material = nullptr;       // of the faces being read; null: white, untextured
    std::vector<const ObjMaterial*> faceMaterial;  // per triangle
    std::unordered_map<Corner, std::uint32_t, CornerHash> corners;  // (position, uv, normal) -> vertex
    // Per vertex: whether the file gave its normal, so that the averaging below leaves it alone.
    std::vector<bool> givenNormal;

    std::string error = eachStatement(text, sourceName, [&](const auto& w, std::string_view line, size_t lineNo) {
        std::string_view key = w[0];
        if (key == "v") {
            if (w.size() != 4 && w.size() != 7) throw ObjError{"v needs 3 numbers, or 6 with a colour"};
            positions.push_back({number(w[1]), number(w[2]), number(w[3])});
            if (w.size() == 7) {
                colors.push_back({number(w[4]), number(w[5]), number(w[6]), 1});
                anyColor = true;
            } else {
                // Each position gets a colour, so that one index serves both lists.
                colors.push_back(Color::white());
            }
        } else if (key == "vt") {
            // A third number is allowed but not read.
            if (w.size() != 3 && w.size() != 4) throw ObjError{"vt needs 2 numbers (or 3)"};
            uvs.push_back({number(w[1]), number(w[2])});
        } else if (key == "vn") {
            if (w.size() != 4) throw ObjError{"vn needs 3 numbers"};
            normals.push_back(Vec3{number(w[1]), number(w[2]), number(w[3])}.normalized());
        } else if (key == "f") {
            if (w.size() < 4) throw ObjError{"a face needs at least 3 corners"};
            std::vector<std::uint32_t> face;
            for (size_t i = 1; i < w.size(); ++i) {
                std::string_view c = w[i];
                // A corner is v, v/t, v//n or v/t/n: "5//2" gives vertex 5, an empty uv field and
                // normal 2.
                size_t s1 = c.find('/');
                std::string_view vPart = c.substr(0, s1), tPart, nPart;
                if (s1 != std::string_view::npos) {
                    size_t s2 = c.find('/', s1 + 1);
                    tPart = c.substr(s1 + 1, s2 == std::string_view::npos ? std::string_view::npos : s2 - s1 - 1);
                    if (s2 != std::string_view::npos) nPart = c.substr(s2 + 1);
                }
                // index would return -1 for an empty field, which must not reach positions[vi].
                if (vPart.empty()) throw ObjError{"corner \"" + std::string(c) + "\" has no vertex index"};
                long vi = index(vPart, positions.size(), "vertex", "vertices");
                long ti = index(tPart, uvs.size(), "texture coordinate", "texture coordinates");
                long ni = index(nPart, normals.size(), "normal", "normals");
                // Offers the index the next vertex would get. A known corner keeps its old index
                // and adds no vertex, which is how faces come to share vertices.
                auto [it, fresh] =
                    corners.try_emplace(Corner{vi, ti, ni, material}, static_cast<std::uint32_t>(mesh.vertices.size()));
                if (fresh) {
                    mesh.vertices.push_back(positions[vi]);
                    Color c = colors[vi];
                    if (material) c = {c.r * material->diffuse.r, c.g * material->diffuse.g, c.b * material->diffuse.b, c.a};
                    mesh.colors.push_back(c);
                    mesh.uvs.push_back(ti >= 0 ? uvs[ti] : Vec2{});
                    anyUv = anyUv || ti >= 0;
                    // A missing normal starts at zero, since the normals of its faces are summed
                    // into it later.
                    mesh.normals.push_back(ni >= 0 ? normals[ni] : Vec3{});
                    givenNormal.push_back(ni >= 0);
                }
                face.push_back(it->second);
            }
            // A fan around the first corner: 0 1 2 3 becomes 0 1 2 and 0 2 3. This fits convex
            // faces.
            for (size_t i = 1; i + 1 < face.size(); ++i) {
                mesh.triangles.push_back(face[0]);
                mesh.triangles.push_back(face[i]);
                mesh.triangles.push_back(face[i + 1]);
                faceMaterial.push_back(material);
            }
        } else if (key == "mtllib") {
            // With no folder to look in, libraries are skipped, and usemtl does not warn about the
            // names it then cannot find.
            if (folder.empty()) return;
            std::filesystem::path file = folder / std::string(rest(line, "mtllib"));
            std::optional<std::string> mtl = readText(file);
            // An unreadable or faulty library only logs a warning; its table is empty, and the
            // mesh still loads.
            MtlParse parsed = mtl ? parseMtl(*mtl, file.string(), file.parent_path()) : MtlParse{};
            if (!mtl) log::warning(sourceName, ": material library ", file.string(), " cannot be read");
            else if (!parsed.error.empty()) log::warning(sourceName, ": ", parsed.error);
            for (auto& [name, m] : parsed.materials) materials.insert_or_assign(name, std::move(m));
        } else if (key == "usemtl") {
            auto found = materials.find(rest(line, "usemtl"));
            // An unknown name clears the material, so the faces that follow do not keep the
            // previous one.
            material = found == materials.end() ? nullptr : &found->second;
            if (!material && !folder.empty())
                log::warning(sourceName, ":", lineNo, ": material \"", rest(line, "usemtl"), "\" is in no library");
            anyColor = anyColor || material;
        } else if (key == "o" || key == "g" || key == "s") {
            return;
        } else {
            throw ObjError{"unknown statement \"" + std::string(key) + "\""};
        }
    });
    if (!error.empty()) return {std::nullopt, error};
    if (mesh.triangles.empty()) return {std::nullopt, std::string(sourceName) + ": no faces"};

    // Corners without a normal get the area-weighted normal of their faces (clockwise seen from the front).
    for (size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
        std::uint32_t a = mesh.triangles[t], b = mesh.triangles[t + 1], c = mesh.triangles[t + 2];
        // Left unnormalized on purpose of the weighting: its length is twice the triangle's area,
        // so sides of 2 and 3 at a right angle add a vector of length 6.
        Vec3 n = cross(mesh.vertices[b] - mesh.vertices[a], mesh.vertices[c] - mesh.vertices[a]);
        for (std::uint32_t v : {a, b, c})
            if (!givenNormal[v]) mesh.normals[v] += n;
    }
    for (size_t v = 0; v < mesh.normals.size(); ++v)
        if (!givenNormal[v]) mesh.normals[v] = mesh.normals[v].normalized();
    if (!anyColor) mesh.colors.clear();
    if (!anyUv) mesh.uvs.clear();

    // Triangles of one texture together, each texture once, in the order the file first uses them.
    auto textureOf = [&](size_t t) -> const std::filesystem::path* {
        // A material without a texture counts like no material; both end up in the group with the
        // empty path.
        return faceMaterial[t] && !faceMaterial[t]->texture.empty() ? &faceMaterial[t]->texture : nullptr;
    };
    bool anyTexture = false;
    for (size_t t = 0; t < faceMaterial.size() && !anyTexture; ++t) anyTexture = textureOf(t) != nullptr;
    // Without any texture, parts stays empty and the triangles keep the order of the file.
    if (anyTexture) {
        std::vector<std::filesystem::path> order;
        std::vector<size_t> rank(faceMaterial.size());
        for (size_t t = 0; t < faceMaterial.size(); ++t) {
            std::filesystem::path tex = textureOf(t) ? *textureOf(t) : std::filesystem::path();
            auto it = std::find(order.begin(), order.end(), tex);
            // The rank is the place of the texture's first use. Triangles with textures A, B, A
            // get 0, 1, 0 and are sorted to 0, 2, 1, which gives a part A of 2 triangles and a
            // part B of 1.
            rank[t] = static_cast<size_t>(it - order.begin());
            if (it == order.end()) order.push_back(tex);
        }
        std::vector<size_t> sorted(faceMaterial.size());
        for (size_t t = 0; t < sorted.size(); ++t) sorted[t] = t;
        // Stable, so that triangles of one texture stay in file order.
        std::stable_sort(sorted.begin(), sorted.end(), [&](size_t a, size_t b) { return rank[a] < rank[b]; });
        std::vector<std::uint32_t> triangles;
        triangles.reserve(mesh.triangles.size());
        for (size_t t : sorted) {
            // Equal textures now lie side by side, so a change of texture opens a new part. Its
            // start is counted in triangles, hence the division by 3.
            if (mesh.parts.empty() || mesh.parts.back().texture != order[rank[t]])
                mesh.parts.push_back({order[rank[t]], static_cast<std::uint32_t>(triangles.size() / 3), 0});
            ++mesh.parts.back().count;
            triangles.insert(triangles.end(), mesh.triangles.begin() + 3 * t, mesh.triangles.begin() + 3 * t + 3);
        }
        // Replaced only now, as the loop above still copies from the old order.
        mesh.triangles = std::move(triangles);
    }
    return {std::move(mesh), {}};
}

ObjParse loadObj(const std::filesystem::path& file) {
    std::optional<std::string> text = readText(file);
    if (!text) return {std::nullopt, file.string() + ": cannot open the file"};
    // The file's own folder is passed on, so its material libraries are looked up relative to it.
    return parseObj(*text, file.string(), file.parent_path());
}

bool isModelName(std::string_view name) {
    // Segments of letters, digits, '_', '-', ' ' and '.', none empty nor starting with '.': no way
    // out of the models folder, nothing absolute.
    if (name.empty()) return false;
    size_t start = 0;
    // The <= lets a trailing '/' produce an empty last segment, so "a/" is refused while "a/b"
    // passes.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        std::string_view segment = name.substr(start, end - start);
        if (segment.empty() || segment.front() == '.') return false;
        // The cast is needed because isalnum is undefined for negative values, which a plain char
        // may hold.
        for (char c : segment)
            if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == ' ' || c == '.'))
                return false;
        start = end + 1;
    }
    return true;
}

std::shared_ptr<const MeshData> MeshLibrary::get(std::string_view name) {
    // A stored null counts as found too: a mesh that failed is not read again and warns only once.
    if (auto it = cache_.find(name); it != cache_.end()) return it->second;
    std::shared_ptr<const MeshData> mesh;
    if (!isModelName(name)) {
        log::warning("mesh \"", name, "\": not a model name (folders and a file name, separated by '/')");
    } else {
        // The name comes without its extension: "props/crate" reads props/crate.obj below dir_.
        ObjParse parsed = loadObj(dir_ / (std::string(name) + ".obj"));
        if (parsed.mesh) mesh = std::make_shared<const MeshData>(std::move(*parsed.mesh));
        else log::warning("mesh \"", name, "\": ", parsed.error);
    }
    cache_.emplace(std::string(name), mesh);
    return mesh;
}

}  // namespace rr
