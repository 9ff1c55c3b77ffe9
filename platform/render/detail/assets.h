#pragma once
// Shared drawing assets of the window: the font, primitive shapes and meshes from content.
// Render-internal.
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include <osg/Geometry>
#include <osg/Texture2D>
#include <osg/ref_ptr>
#include <osgText/Font>
#include <osgText/Text>

#include "platform/graphics/mesh_data.h"
#include "platform/graphics/mesh_renderer.h"
#include "platform/ui/ui_element.h"

namespace rr::render::detail {

// Where an osgText text sits on its position, for our text anchors.
osgText::Text::AlignmentType textAlignment(TextAnchor anchor);

// DejaVu Sans from Debian's fonts-dejavu-core (or RR_FONT_FILE); OSG's own font when neither
// loads.
osgText::Font* interfaceFont();

// Textures by name: <directory>/<name>.png, read on first use and kept; a name with no such file
// (or no safe name) has none. `repeat`: tiled over texture coordinates beyond 0..1 (a surface's
// detail); else clamped (an icon).
class TextureLibrary {
public:
    TextureLibrary(std::filesystem::path directory, bool repeat) : dir_(std::move(directory)), repeat_(repeat) {}
    osg::Texture2D* get(const std::string& name);
    // A texture by its file (a model's material names it), read once; a file that cannot be read
    // is logged once, by its name, and has none.
    osg::Texture2D* file(const std::filesystem::path& file);

private:
    osg::Texture2D* read(const std::filesystem::path& file, bool warnMissing);

    std::filesystem::path dir_;
    bool repeat_;
    std::map<std::string, osg::ref_ptr<osg::Texture2D>> cache_;
    std::map<std::filesystem::path, osg::ref_ptr<osg::Texture2D>> files_;
};

class ShapeLibrary {
public:
    explicit ShapeLibrary(std::filesystem::path modelsDir);
    // The geometry of a primitive (shared by every renderer of it), in OSG's local frame.
    // For Primitive::Mesh the named mesh, loaded once: one drawable per texture its materials
    // name (a group of them when there are several), each carrying its texture; null when it
    // cannot be read.
    osg::Node* geometry(Primitive primitive, const std::string& meshName);
    // The box round what geometry() gave.
    static osg::BoundingBox bounds(const osg::Node& geometry);
    // Closed shapes are drawn with back faces culled. Models are closed (tools/artgen gives every
    // solid its underside and what is seen from both sides a face each way): the faces turned
    // away would be rasterised only to fail the depth test or to be painted over.
    static bool closed(Primitive primitive) { return primitive != Primitive::Plane && primitive != Primitive::Quad; }
    // Whether the mesh's own vertex colours are drawn.
    bool hasVertexColors(const std::string& meshName);
    // A material's main texture: <contentDir>/textures/<name>.png, tiled; null when there is none.
    osg::Texture2D* texture(const std::string& name) { return textures_.get(name); }

private:
    std::map<Primitive, osg::ref_ptr<osg::Geometry>> primitives_;
    std::map<std::string, osg::ref_ptr<osg::Node>> meshes_;
    std::unique_ptr<MeshLibrary> library_;
    TextureLibrary textures_;
};

}  // namespace rr::render::detail
