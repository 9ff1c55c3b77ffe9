// The renderer leaves out the faces of a model turned away from the viewer, which holds only while
// every solid of a model is closed: an open edge is a hole one sees through from the other side.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>

#include "platform/graphics/mesh_data.h"

namespace {

using Corner = std::array<long, 3>;  // a position in millimetres: corners of adjoining faces meet

Corner corner(rr::Vec3 v) { return {std::lround(v.x * 1000), std::lround(v.y * 1000), std::lround(v.z * 1000)}; }

// Directed edges (a, b) left without a face running (b, a): zero when the surface is closed.
// A sign lies flat on a solid and is left out: its back is inside that solid.
int openEdges(const rr::MeshData& mesh) {
    std::map<std::pair<Corner, Corner>, int> edges;
    auto add = [&](std::uint32_t first, std::uint32_t count) {
        for (size_t t = first; t < size_t(first) + count; ++t)
            for (int k = 0; k < 3; ++k) {
                Corner a = corner(mesh.vertices[mesh.triangles[3 * t + k]]);
                Corner b = corner(mesh.vertices[mesh.triangles[3 * t + (k + 1) % 3]]);
                if (a != b) ++edges[{a, b}];
            }
    };
    if (mesh.parts.empty()) add(0, static_cast<std::uint32_t>(mesh.triangleCount()));
    for (const rr::MeshPart& part : mesh.parts)
        if (part.texture.stem() != "signs") add(part.first, part.count);
    int open = 0;
    for (const auto& [edge, count] : edges) {
        auto back = edges.find({edge.second, edge.first});
        open += std::max(0, count - (back == edges.end() ? 0 : back->second));
    }
    return open;
}

rr::MeshData triangles(std::vector<rr::Vec3> vertices, std::vector<std::uint32_t> corners) {
    rr::MeshData m;
    m.vertices = std::move(vertices);
    m.triangles = std::move(corners);
    return m;
}

}  // namespace

TEST(ClosedModels, AnOpenFaceIsFoundAndAClosedSolidPasses) {
    // A tetrahedron, then the same with one face missing, then with a face turned the wrong way.
    std::vector<rr::Vec3> v{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    EXPECT_EQ(openEdges(triangles(v, {0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3})), 0);
    EXPECT_EQ(openEdges(triangles(v, {0, 2, 1, 0, 1, 3, 0, 3, 2})), 3);
    EXPECT_EQ(openEdges(triangles(v, {0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 3, 2})), 6);
}

TEST(ClosedModels, EveryGeneratedModelButTheWorldsIsClosed) {
    namespace fs = std::filesystem;
    fs::path models = fs::path(RR_TEST_SOURCE_DIR) / ".." / "content" / "models";
    size_t count = 0;
    for (const auto& entry : fs::recursive_directory_iterator(models)) {
        // The world's land and roads are open surfaces seen from above.
        if (entry.path().extension() != ".obj" || entry.path().parent_path().filename() == "world") continue;
        ++count;
        auto r = rr::loadObj(entry.path());
        ASSERT_TRUE(r.mesh) << r.error;
        EXPECT_EQ(openEdges(*r.mesh), 0) << entry.path();
    }
    EXPECT_GT(count, 30u);
}
