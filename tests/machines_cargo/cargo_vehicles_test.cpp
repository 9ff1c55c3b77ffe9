// The cargo runs' road vehicles as the mission world places them: each of 15 to 17 is drawn by
// its own model on the shared wheels (the ones its controller turns and steers, under the body),
// and what it carries stands inside the model's bed: on its floor, between its sides, touching
// nothing of the body — not on a roof.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>

#include "platform/core/input.h"
#include "platform/graphics/mesh_data.h"
#include "platform/graphics/mesh_renderer.h"
#include "platform/packages/vehicle/vehicle_controller.h"
#include "platform/scene/scene_manager.h"
#include "tests/support/engine_fixture.h"

namespace {

// The box starts inside out, so the first point taken sets both corners. A box that has taken no
// point holds none, as nothing lies above the largest float and below the lowest.
struct Box {
    rr::Vec3 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                std::numeric_limits<float>::max()};
    // The negated max is the lowest float; `min()` is the smallest positive one and would leave
    // `hi` just above 0 for a mesh lying wholly at negative coordinates.
    rr::Vec3 hi{-std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
                -std::numeric_limits<float>::max()};
    void take(rr::Vec3 p) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    // The margin shrinks the box on every side: at 0.01, a point 0.005 deep or lying on a face
    // does not count as inside.
    bool inside(rr::Vec3 p, float margin) const {
        return p.x > lo.x + margin && p.x < hi.x - margin && p.y > lo.y + margin && p.y < hi.y - margin &&
               p.z > lo.z + margin && p.z < hi.z - margin;
    }
};

// Throws with the model's name and the parser's message, so a failed load ends the test before the
// absent mesh is dereferenced.
rr::MeshData model(const std::string& name) {
    rr::ObjParse parsed = rr::loadObj(std::filesystem::path(RR_CONTENT_DIR) / "models" / (name + ".obj"));
    if (!parsed.mesh) throw std::runtime_error(name + ": " + parsed.error);
    return *parsed.mesh;
}

// The offset only shifts the vertices; a scaled or turned object would need more than this.
Box bounds(const rr::MeshData& mesh, rr::Vec3 offset = {}) {
    Box b;
    for (rr::Vec3 v : mesh.vertices) b.take(v + offset);
    return b;
}

// How far along `direction` (unit) from `from` the first of the mesh's triangles lies.
std::optional<float> firstHit(const rr::MeshData& mesh, rr::Vec3 from, rr::Vec3 direction) {
    std::optional<float> nearest;
    for (size_t t = 0; t < mesh.triangleCount(); ++t) {
        rr::Vec3 a = mesh.vertices[mesh.triangles[3 * t]], b = mesh.vertices[mesh.triangles[3 * t + 1]],
                 c = mesh.vertices[mesh.triangles[3 * t + 2]];
        // Solves from + d * direction = a + u * e1 + v * e2 for each triangle (Möller–Trumbore).
        rr::Vec3 e1 = b - a, e2 = c - a, p = rr::cross(direction, e2);
        float det = rr::dot(e1, p);
        // A determinant near zero means the ray runs parallel to the triangle or the triangle has
        // no area; dividing by it would give nonsense. Its sign is not tested, so triangles are
        // hit from either face.
        if (std::fabs(det) < 1e-9f) continue;
        rr::Vec3 s = from - a;
        float u = rr::dot(s, p) / det;
        rr::Vec3 q = rr::cross(s, e1);
        float v = rr::dot(direction, q) / det;
        float d = rr::dot(e2, q) / det;
        // Drops hits outside the triangle's edges, such as u = 0.7 with v = 0.6, and those behind
        // the start.
        if (u < 0 || v < 0 || u + v > 1 || d < 0) continue;
        if (!nearest || d < *nearest) nearest = d;
    }
    return nearest;
}

struct CargoVehicle {
    int level;
    const char* body;   // its model
    const char* cargo;  // the carried cargo's model
    bool tailgate;      // closed behind the cargo (the van's rear stands open)
};

class CargoVehicleInTheWorld : public rrtest::EngineFixture, public ::testing::WithParamInterface<CargoVehicle> {};

TEST_P(CargoVehicleInTheWorld, IsDrawnByItsModelOnTheSharedWheelsWithItsCargoInTheBed) {
    const CargoVehicle c = GetParam();
    // Level and mode are set before the load, so whatever reads them while the scene loads sees
    // this mission.
    gm().i_CurrentLevel = c.level;
    gm().i_GameMode = 1;
    ASSERT_TRUE(engine->scenes().loadNow(2));
    world().frame(0.05f);
    world().input().tap("OkBtn");
    for (int k = 0; k < 5; ++k) world().frame(0.05f);
    rr::Object* car = world().find("Cargo Vehicle " + std::to_string(c.level));
    ASSERT_NE(car, nullptr);
    rr::Object* body = car->findChild("Body");
    ASSERT_NE(body, nullptr);
    auto* drawn = body->getComponent<rr::MeshRenderer>();
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->meshName, c.body);
    const rr::MeshData mesh = model(c.body);
    const Box outline = bounds(mesh);

    auto* controller = car->getComponent<rr::VehicleController>();
    ASSERT_NE(controller, nullptr);
    ASSERT_EQ(controller->wheels.size(), 4u);
    for (const rr::VehicleWheel& w : controller->wheels) {
        ASSERT_TRUE(w.wheel);
        auto* tyre = w.wheel->getComponent<rr::MeshRenderer>();
        ASSERT_NE(tyre, nullptr);
        EXPECT_EQ(tyre->meshName, "wheel");
        EXPECT_EQ(w.wheel->parent(), car) << "a child of the vehicle, turned by it";
        const rr::Vec3 at = w.wheel->transform().localPosition();
        // Dropping the sign of x measures left and right wheels alike against the body's positive
        // side: a wheel at -0.8 counts as 0.98.
        EXPECT_LE(std::fabs(at.x) + 0.18f, outline.hi.x + 0.05f) << w.wheel->name() << " stands under the body";
        EXPECT_LE(std::fabs(at.z) + w.radius, outline.hi.z) << w.wheel->name();
    }

    int carried = 0;
    for (rr::Object* child : car->children()) {
        // `rfind` from position 0 is a prefix test, so numbered cargo names match while the body
        // and wheels are passed over.
        if (child->name().rfind("Carried Cargo", 0) != 0) continue;
        ++carried;
        SCOPED_TRACE(child->name());
        auto* shown = child->getComponent<rr::MeshRenderer>();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->meshName, c.cargo);
        // The cargo's bounds below are its model's own, only shifted, so they hold only at scale
        // one.
        EXPECT_EQ(child->transform().localScale(), rr::Vec3(1, 1, 1));
        const rr::Vec3 at = child->transform().localPosition();
        const Box cargo = bounds(model(c.cargo), at);
        EXPECT_GE(cargo.lo.x, outline.lo.x);
        EXPECT_LE(cargo.hi.x, outline.hi.x);
        EXPECT_GE(cargo.lo.z, outline.lo.z);
        EXPECT_LE(cargo.hi.z, outline.hi.z);

        // The corners are drawn in by 0.02 so that the rays do not graze the cargo's edges.
        for (float x : {cargo.lo.x + 0.02f, cargo.hi.x - 0.02f})
            for (float z : {cargo.lo.z + 0.02f, cargo.hi.z - 0.02f}) {
                // The ray starts 0.01 above the cargo's underside, since a floor level with it
                // could otherwise fall behind the start. A flush floor is then hit at 0.01, and
                // the 0.03 allowed below leaves a gap of at most 0.02.
                std::optional<float> floor = firstHit(mesh, {x, cargo.lo.y + 0.01f, z}, {0, -1, 0});
                ASSERT_TRUE(floor) << "something under its corner " << x << "," << z;
                EXPECT_LE(*floor, 0.03f) << "it stands on the bed's floor, all of it";
            }
        const rr::Vec3 low{at.x, cargo.lo.y + 0.2f, at.z};
        for (float side : {-1.f, 1.f}) {
            std::optional<float> wall = firstHit(mesh, low, {side, 0, 0});
            ASSERT_TRUE(wall) << "a side of the bed beside it, towards x " << side;
            EXPECT_LE(*wall, outline.hi.x) << "the body's own side, not a mirror beyond it";
        }
        EXPECT_TRUE(firstHit(mesh, low, {0, 0, 1})) << "the cab or bulkhead ahead of it";
        // Compared both ways: a closed bed must give a hit, and the open van must give none.
        EXPECT_EQ(firstHit(mesh, low, {0, 0, -1}).has_value(), c.tailgate) << "behind it";
        for (rr::Vec3 v : mesh.vertices) ASSERT_FALSE(cargo.inside(v, 0.01f)) << "the body runs into it";
    }
    // Without this, a vehicle with no matching child would skip the loop and pass unchecked.
    EXPECT_GE(carried, 1);
}

// The level names each case, as GoogleTest allows no slash in a parameter name and the model paths
// contain one.
INSTANTIATE_TEST_SUITE_P(PickupVanAndTruck, CargoVehicleInTheWorld,
                         ::testing::Values(CargoVehicle{15, "pickup/body", "crate", true},
                                           CargoVehicle{16, "van/body", "can_pallet", false},
                                           CargoVehicle{17, "truck/dropside", "barrel", true}),
                         [](const auto& info) { return "Mission" + std::to_string(info.param.level); });

}  // namespace
