#pragma once
// Shared drawing assets of the window: the font, primitive shapes and meshes from content.
// Render-internal.
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include <osg/Geometry>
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

class ShapeLibrary {
public:
    explicit ShapeLibrary(std::filesystem::path modelsDir);
    // The geometry of a primitive (shared by every renderer of it), in OSG's local frame.
    // For Primitive::Mesh the named mesh; null when it cannot be read.
    osg::Geometry* geometry(Primitive primitive, const std::string& meshName);
    // Closed shapes are drawn with back faces culled.
    static bool closed(Primitive primitive) { return primitive != Primitive::Plane && primitive != Primitive::Quad && primitive != Primitive::Mesh; }
    // Whether the mesh's own vertex colours are drawn.
    bool hasVertexColors(const std::string& meshName);

private:
    std::map<Primitive, osg::ref_ptr<osg::Geometry>> primitives_;
    std::map<std::string, osg::ref_ptr<osg::Geometry>> meshes_;
    std::unique_ptr<MeshLibrary> library_;
};

}  // namespace rr::render::detail
