#include <cctype>
#include "platform/graphics/mesh_data.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unordered_map>

#include "platform/core/log.h"

namespace rr {

namespace {

struct ObjError {
    std::string message;
};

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
    long resolved = v > 0 ? v - 1 : static_cast<long>(count) + v;
    if (v == 0 || resolved < 0 || resolved >= static_cast<long>(count)) {
        std::ostringstream msg;
        msg << what << " index " << v << " is out of range (" << count << " " << (count == 1 ? what : whats)
            << " so far)";
        throw ObjError{msg.str()};
    }
    return resolved;
}

}  // namespace

ObjParse parseObj(std::string_view text, std::string_view sourceName) {
    std::vector<Vec3> positions, normals;
    std::vector<Vec2> uvs;
    std::vector<Color> colors;
    bool anyColor = false, anyUv = false;
    MeshData mesh;
    struct Corner {
        long v, t, n;
        bool operator==(const Corner& o) const { return v == o.v && t == o.t && n == o.n; }
    };
    struct CornerHash {
        size_t operator()(const Corner& c) const {
            return std::hash<long>()(c.v) ^ (std::hash<long>()(c.t) * 31) ^ (std::hash<long>()(c.n) * 1000003);
        }
    };
    std::unordered_map<Corner, std::uint32_t, CornerHash> corners;  // (position, uv, normal) -> vertex
    std::vector<bool> givenNormal;

    size_t lineNo = 0, at = 0;
    try {
        while (at <= text.size()) {
            size_t end = text.find('\n', at);
            if (end == std::string_view::npos) end = text.size();
            std::string_view line = text.substr(at, end - at);
            at = end + 1;
            ++lineNo;
            if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
            auto w = words(line);
            if (w.empty()) continue;
            std::string_view key = w[0];
            if (key == "v") {
                if (w.size() != 4 && w.size() != 7) throw ObjError{"v needs 3 numbers, or 6 with a colour"};
                positions.push_back({number(w[1]), number(w[2]), number(w[3])});
                if (w.size() == 7) {
                    colors.push_back({number(w[4]), number(w[5]), number(w[6]), 1});
                    anyColor = true;
                } else {
                    colors.push_back(Color::white());
                }
            } else if (key == "vt") {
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
                    size_t s1 = c.find('/');
                    std::string_view vPart = c.substr(0, s1), tPart, nPart;
                    if (s1 != std::string_view::npos) {
                        size_t s2 = c.find('/', s1 + 1);
                        tPart = c.substr(s1 + 1, s2 == std::string_view::npos ? std::string_view::npos : s2 - s1 - 1);
                        if (s2 != std::string_view::npos) nPart = c.substr(s2 + 1);
                    }
                    if (vPart.empty()) throw ObjError{"corner \"" + std::string(c) + "\" has no vertex index"};
                    long vi = index(vPart, positions.size(), "vertex", "vertices");
                    long ti = index(tPart, uvs.size(), "texture coordinate", "texture coordinates");
                    long ni = index(nPart, normals.size(), "normal", "normals");
                    auto [it, fresh] = corners.try_emplace(Corner{vi, ti, ni}, static_cast<std::uint32_t>(mesh.vertices.size()));
                    if (fresh) {
                        mesh.vertices.push_back(positions[vi]);
                        mesh.colors.push_back(colors[vi]);
                        mesh.uvs.push_back(ti >= 0 ? uvs[ti] : Vec2{});
                        anyUv = anyUv || ti >= 0;
                        mesh.normals.push_back(ni >= 0 ? normals[ni] : Vec3{});
                        givenNormal.push_back(ni >= 0);
                    }
                    face.push_back(it->second);
                }
                for (size_t i = 1; i + 1 < face.size(); ++i) {
                    mesh.triangles.push_back(face[0]);
                    mesh.triangles.push_back(face[i]);
                    mesh.triangles.push_back(face[i + 1]);
                }
            } else if (key == "o" || key == "g" || key == "s" || key == "usemtl" || key == "mtllib") {
                continue;
            } else {
                throw ObjError{"unknown statement \"" + std::string(key) + "\""};
            }
        }
    } catch (const ObjError& e) {
        std::ostringstream msg;
        msg << sourceName << ":" << lineNo << ": " << e.message;
        return {std::nullopt, msg.str()};
    }
    if (mesh.triangles.empty()) return {std::nullopt, std::string(sourceName) + ": no faces"};

    // Corners without a normal get the area-weighted normal of their faces (clockwise seen from the front).
    for (size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
        std::uint32_t a = mesh.triangles[t], b = mesh.triangles[t + 1], c = mesh.triangles[t + 2];
        Vec3 n = cross(mesh.vertices[b] - mesh.vertices[a], mesh.vertices[c] - mesh.vertices[a]);
        for (std::uint32_t v : {a, b, c})
            if (!givenNormal[v]) mesh.normals[v] += n;
    }
    for (size_t v = 0; v < mesh.normals.size(); ++v)
        if (!givenNormal[v]) mesh.normals[v] = mesh.normals[v].normalized();
    if (!anyColor) mesh.colors.clear();
    if (!anyUv) mesh.uvs.clear();
    return {std::move(mesh), {}};
}

ObjParse loadObj(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {std::nullopt, file.string() + ": cannot open the file"};
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return parseObj(text, file.string());
}

bool isModelName(std::string_view name) {
    // Segments of letters, digits, '_', '-', ' ' and '.', none empty nor starting with '.': no way
    // out of the models folder, nothing absolute.
    if (name.empty()) return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        std::string_view segment = name.substr(start, end - start);
        if (segment.empty() || segment.front() == '.') return false;
        for (char c : segment)
            if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == ' ' || c == '.'))
                return false;
        start = end + 1;
    }
    return true;
}

std::shared_ptr<const MeshData> MeshLibrary::get(std::string_view name) {
    if (auto it = cache_.find(name); it != cache_.end()) return it->second;
    std::shared_ptr<const MeshData> mesh;
    if (!isModelName(name)) {
        log::warning("mesh \"", name, "\": not a model name (folders and a file name, separated by '/')");
    } else {
        ObjParse parsed = loadObj(dir_ / (std::string(name) + ".obj"));
        if (parsed.mesh) mesh = std::make_shared<const MeshData>(std::move(*parsed.mesh));
        else log::warning("mesh \"", name, "\": ", parsed.error);
    }
    cache_.emplace(std::string(name), mesh);
    return mesh;
}

}  // namespace rr
