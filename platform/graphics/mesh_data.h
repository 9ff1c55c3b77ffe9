#pragma once
// Triangle meshes from content/models, read from a small part of the OBJ text format:
//   v x y z [r g b]      a position, with an optional colour (0..1)
//   vn x y z             a normal
//   vt u v [w]           a texture coordinate (w is read past)
//   f a b c ...          a face of 3 or more corners, each "v", "v/vt", "v//vn" or "v/vt/vn";
//                        indices from 1, or negative from the end; polygons become a fan
//   mtllib FILE          material libraries (.mtl, beside the OBJ file): "newmtl NAME",
//                        "Kd r g b" (its diffuse colour), "map_Kd FILE" (its texture, beside the
//                        .mtl); their other statements are read past
//   usemtl NAME          the material of the faces that follow
//   o, g, s and # comments are read past.
// Coordinates are taken as they are, in the game's frame (y up, z forward). A material's colour
// multiplies the colours of its faces' corners; a missing library or material is a warning and
// leaves those faces white and untextured.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace rr {

// The triangles drawn with one texture: triangles[first * 3 ..] for `count` triangles.
struct MeshPart {
    std::filesystem::path texture;  // empty: none
    std::uint32_t first = 0, count = 0;
};

struct MeshData {
    std::vector<Vec3> vertices;
    std::vector<Vec3> normals;      // one per vertex
    std::vector<Color> colors;      // one per vertex, or empty
    std::vector<Vec2> uvs;          // one per vertex, or empty (no corner gave one)
    std::vector<std::uint32_t> triangles;  // three vertex indices per triangle
    std::vector<MeshPart> parts;           // by texture, covering every triangle once; empty
                                           // when no material names a texture

    size_t triangleCount() const { return triangles.size() / 3; }
};

struct ObjParse {
    std::optional<MeshData> mesh;
    std::string error;  // "source:line: what is wrong"
};

struct ObjMaterial {
    Color diffuse = Color::white();
    std::filesystem::path texture;  // resolved beside its library; empty: none
};
using MaterialTable = std::map<std::string, ObjMaterial, std::less<>>;
struct MtlParse {
    MaterialTable materials;
    std::string error;  // "source:line: what is wrong"
};
// `folder` is where the library's texture files lie.
MtlParse parseMtl(std::string_view text, std::string_view sourceName, const std::filesystem::path& folder);

// `folder` is where the OBJ's material libraries lie (empty: none is read, "mtllib" is read past).
ObjParse parseObj(std::string_view text, std::string_view sourceName, const std::filesystem::path& folder = {});
ObjParse loadObj(const std::filesystem::path& file);

// A model name: folders and a file name without ".obj", separated by '/' ("crane/jib"); no
// segment is empty or starts with '.', so a name never reaches outside the models folder.
bool isModelName(std::string_view name);

// Meshes by name from one folder (<dir>/<name>.obj), read on first use and kept. A mesh that
// cannot be read is logged once as a warning and reads as null.
class MeshLibrary {
public:
    explicit MeshLibrary(std::filesystem::path directory) : dir_(std::move(directory)) {}
    std::shared_ptr<const MeshData> get(std::string_view name);

private:
    std::filesystem::path dir_;
    std::map<std::string, std::shared_ptr<const MeshData>, std::less<>> cache_;
};

}  // namespace rr
