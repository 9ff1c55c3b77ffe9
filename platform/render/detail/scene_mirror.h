#pragma once
// The 3D side of the window: an OSG node per mesh renderer, light, particle system and text label
// of the scene, made once and updated each frame from the components (transforms only when they
// changed). Nodes of destroyed components go; those of hidden ones are masked out.
// Render-internal.
#include <memory>
#include <unordered_map>
#include <vector>

#include <string>

#include <osg/Geometry>
#include <osg/Group>
#include <osg/LightSource>
#include <osg/MatrixTransform>
#include <osg/Material>
#include <osg/StateSet>
#include <osg/ref_ptr>

#include "platform/core/world.h"
#include "platform/render/detail/assets.h"

#include <osgText/Text>

namespace rr {
class MeshRenderer;
class Light;
class ParticleSystem;
class TextLabel;
}  // namespace rr

namespace rr::render::detail {

// Node masks: a bit per layer, so a camera's culling mask picks the layers it sees.
unsigned layerMask(int layer);

class SceneMirror {
public:
    explicit SceneMirror(ShapeLibrary& shapes);
    ~SceneMirror();

    // What every scene camera draws.
    osg::Group* root() { return root_.get(); }
    void update(World& world);

    // For tests and figures.
    size_t meshNodes() const { return meshes_.size(); }
    int lightsInUse() const { return lightsInUse_; }
    bool shadowsOn() const { return shadowsOn_; }

private:
    struct Tracked {
        std::weak_ptr<const bool> life;
        osg::ref_ptr<osg::MatrixTransform> node;
        unsigned long long change = ~0ull;
        unsigned stamp = 0;
        bool zero = false;     // a zero axis in the world scale
        double det = 1;        // sign of the placement (mirrored objects turn their faces)
    };
    static constexpr int kNoBin = -1000, kTransparentBin = 1000;
    struct MeshEntry : Tracked {
        osg::ref_ptr<osg::StateSet> state;
        osg::ref_ptr<osg::Material> material;
        osg::ref_ptr<osg::MatrixTransform> shadow;
        osg::Node* geometry = nullptr;  // the shape, shared with every renderer of it
        Primitive primitive = Primitive::Box;
        std::string meshName;
        Color color{-1, -1, -1, -1};
        bool lit = true;
        bool vertexColors = false;
        std::string texture;   // the material's main texture shown
        int cull = -1;         // 0 none, 1 back, 2 front
        int bin = kNoBin;      // the render bin it is drawn in
        bool receiver = true;
        bool moving = false;   // part of a body the physics moves (a vehicle, a machine)
        float top = 0, bottom = 0;  // highest and lowest world y of its bounding box, for shadows
        osg::Vec3 centre;      // of its world bounding box
        float reach = 0;       // half the diagonal of that box
        unsigned long long topChange = ~0ull;
        // The ground under it: the height its shadow is pressed onto, and where it was found.
        float ground = 0;
        osg::Vec3 groundFrom{0, -1e30f, 0};  // none yet
        bool rayReady = false;  // its shape has the tree rays down through it use
    };
    struct LightEntry : Tracked {
        osg::ref_ptr<osg::LightSource> source;
    };
    struct ParticleEntry : Tracked {
        osg::ref_ptr<osg::Geometry> points;
        osg::ref_ptr<osg::Vec3Array> positions;
        osg::ref_ptr<osg::Vec4Array> colors;
        osg::ref_ptr<osg::DrawArrays> draw;
        double clock = 0;      // the effect's own time since it was first seen
        double head = 0;       // emission index reached (frozen while not emitting)
        float size = -1;
    };
    struct LabelEntry : Tracked {
        osg::ref_ptr<osgText::Text> text;
        std::string shown;
        Color color{-1, -1, -1, -1};
        float height = -1;
        int anchor = -1;
    };

    template <class E, class C>
    E& entry(std::unordered_map<const C*, E>& map, const C& component, bool& fresh);
    bool place(Tracked& t, const Transform& transform);
    template <class E>
    void drop(E& e);
    template <class E, class C>
    void sweep(std::unordered_map<const C*, E>& map);

    void updateMesh(MeshRenderer& r);
    void updateLight(Light& l, int number);
    void updateParticles(ParticleSystem& p, float delta);
    void updateLabel(TextLabel& l);
    void updateShadows();
    void updateCaster(MeshEntry& e, bool castsHere);
    float groundUnder(const MeshEntry& caster, osg::Vec3 from);

    ShapeLibrary& shapes_;
    osg::ref_ptr<osg::Group> root_;
    osg::ref_ptr<osg::LightSource> fallbackLight_;
    osg::ref_ptr<osg::StateSet> shadowState_;            // of a flat caster
    osg::ref_ptr<osg::StateSet> solidShadowState_[2];    // of a solid one, and of a mirrored solid one
    osg::ref_ptr<osg::StateSet> particleState_;
    osg::Vec3 shadowDir_;    // the shadow light's direction (OSG's frame)
    osg::Vec3 viewer_;       // where the first perspective camera is: shadows are cast near it
    float shadowAlpha_ = 0;
    unsigned stamp_ = 0;
    int lightsInUse_ = 0;
    bool shadowsOn_ = false;
    Light* shadowLight_ = nullptr;
    std::vector<Light*> lights_;
    std::vector<MeshRenderer*> meshesSeen_;  // kept between frames for their capacity
    std::vector<Object*> walk_;
    std::vector<MeshEntry*> grounds_;        // receivers that stand still: what shadows fall on
    std::vector<std::pair<MeshEntry*, bool>> casters_;  // and whether each casts this frame
    size_t groundsSeen_ = 0;

    std::unordered_map<const MeshRenderer*, MeshEntry> meshes_;
    std::unordered_map<const Light*, LightEntry> lightNodes_;
    std::unordered_map<const ParticleSystem*, ParticleEntry> particles_;
    std::unordered_map<const TextLabel*, LabelEntry> labels_;
};

}  // namespace rr::render::detail
