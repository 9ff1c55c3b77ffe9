/*
 * Makes the drawing assets and hands them out: text alignment, one font, textures, simple shapes
 * and content meshes. ShapeLibrary::geometry() builds a mesh from its MeshData and asks its
 * TextureLibrary for the picture of each part; the simple shapes come from the helpers at the top.
 * Both libraries keep what they make, and also keep a null for what failed, so a missing item is
 * not tried again. They own their objects through ref_ptr and return raw pointers, so a caller
 * that may outlive the library must hold its own reference. The caches have no lock: calls on one
 * library must not overlap.
 */
#include "platform/render/detail/assets.h"

#include <osgDB/ReadFile>

#include <cstdlib>

#include <osg/Shape>
#include <osg/ShapeDrawable>
#include <osgText/Font>

#include "platform/core/log.h"
#include "platform/render/detail/space.h"

namespace rr::render::detail {

namespace {
constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Wraps an OSG shape as geometry; a detail ratio under 1 gives fewer triangles than OSG's default
// tessellation. The drawable keeps the reference to the shape, so callers can pass a fresh `new`.
osg::ref_ptr<osg::Geometry> shape(osg::Shape* s, float detail = 0.6f) {
    osg::ref_ptr<osg::TessellationHints> hints = new osg::TessellationHints;
    hints->setDetailRatio(detail);
    osg::ref_ptr<osg::ShapeDrawable> d = new osg::ShapeDrawable(s, hints.get());
    return d;
}

// OSG builds cylinders and capsules along z; this quarter turn about x lays them along y. It sends
// +z to -y, which makes no difference to shapes that are the same at both ends.
osg::Quat zToY() { return osg::Quat(osg::PI_2, osg::Vec3(1, 0, 0)); }

// A flat square of that half size with normal +y (plane) or +z (quad), seen from both sides.
osg::ref_ptr<osg::Geometry> flat(float half, bool upward) {
    osg::ref_ptr<osg::Geometry> g = new osg::Geometry;
    osg::ref_ptr<osg::Vec3Array> v = new osg::Vec3Array;
    osg::ref_ptr<osg::Vec3Array> n = new osg::Vec3Array;
    // Both corner lists run counter-clockwise as seen from the side the normal points to, OpenGL's
    // default front face. Changing the order of the corners would turn the face away from its
    // normal.
    if (upward) {
        v->push_back({-half, 0, half});
        v->push_back({half, 0, half});
        v->push_back({half, 0, -half});
        v->push_back({-half, 0, -half});
        n->push_back({0, 1, 0});
    } else {
        v->push_back({-half, -half, 0});
        v->push_back({half, -half, 0});
        v->push_back({half, half, 0});
        v->push_back({-half, half, 0});
        n->push_back({0, 0, 1});  // our quad faces -z: OSG's +z
    }
    g->setVertexArray(v);
    g->setNormalArray(n, osg::Array::BIND_OVERALL);
    g->addPrimitiveSet(new osg::DrawArrays(GL_QUADS, 0, 4));
    return g;
}
}  // namespace

// The anchor names the point of the text that lies on its position: UpperLeft gives LEFT_TOP, so
// the text extends right and down from there.
osgText::Text::AlignmentType textAlignment(TextAnchor a) {
    using T = osgText::Text;
    switch (a) {
        case TextAnchor::UpperLeft: return T::LEFT_TOP;
        case TextAnchor::UpperCenter: return T::CENTER_TOP;
        case TextAnchor::UpperRight: return T::RIGHT_TOP;
        case TextAnchor::MiddleLeft: return T::LEFT_CENTER;
        case TextAnchor::MiddleCenter: return T::CENTER_CENTER;
        case TextAnchor::MiddleRight: return T::RIGHT_CENTER;
        case TextAnchor::LowerLeft: return T::LEFT_BOTTOM;
        case TextAnchor::LowerCenter: return T::CENTER_BOTTOM;
        case TextAnchor::LowerRight: return T::RIGHT_BOTTOM;
    }
    // Reached only by a value outside the cases above, such as a cast integer; the text is then
    // centred.
    return T::CENTER_CENTER;
}

osgText::Font* interfaceFont() {
    // The static runs its initialiser once, even with several threads calling, and holds the
    // reference that keeps the returned pointer valid. RR_FONT_FILE is therefore read at the first
    // call only; later changes to it have no effect.
    static osg::ref_ptr<osgText::Font> font = [] {
        const char* chosen = std::getenv("RR_FONT_FILE");
        // A variable that is set but empty counts as unset.
        std::string path = chosen && *chosen ? chosen : kDejaVu;
        osg::ref_ptr<osgText::Font> f = osgText::readRefFontFile(path);
        if (!f) {
            log::warning("render: font ", path, " could not be read; using the built-in font");
            f = osgText::Font::getDefaultFont();
        }
        // Glyphs face the screen: anisotropic filtering buys nothing and costs a software
        // renderer many samples per pixel.
        f->setMaxAnisotropy(1);
        return f;
    }();
    return font.get();
}

osg::Texture2D* TextureLibrary::get(const std::string& name) {
    if (dir_.empty() || name.empty()) return nullptr;
    auto it = cache_.find(name);
    if (it != cache_.end()) return it->second.get();
    // The name becomes part of a path, so one that isModelName() rejects never reaches the disk. A
    // missing file is an ordinary answer here, hence no warning for it.
    osg::Texture2D* texture = isModelName(name) ? read(dir_ / (name + ".png"), false) : nullptr;
    // Null is stored too, so the name is settled by its first lookup. The raw pointer is still
    // alive at this point because read() has put its own reference in files_.
    cache_[name] = texture;
    return texture;
}

osg::Texture2D* TextureLibrary::file(const std::filesystem::path& file) { return read(file, true); }

osg::Texture2D* TextureLibrary::read(const std::filesystem::path& file, bool warnMissing) {
    // Keyed by the path as given, with a null entry for a file that failed; get() and file() share
    // this map, so both return the same texture for the same path.
    if (auto it = files_.find(file); it != files_.end()) return it->second.get();
    osg::ref_ptr<osg::Texture2D> texture;
    std::error_code error;
    // The error_code overload reports a failing file system query as false instead of throwing, so
    // an unreachable path is treated as missing.
    if (!std::filesystem::is_regular_file(file, error)) {
        if (warnMissing) log::warning("render: texture ", file.string(), " is missing");
    } else if (osg::ref_ptr<osg::Image> image = osgDB::readImageFile(file.string())) {
        texture = new osg::Texture2D(image);
        // A tiled surface seen from afar reads the same from the nearest texel of the nearest level
        // as from a blend of eight, at a third of a software renderer's cost over the whole ground.
        texture->setFilter(osg::Texture::MIN_FILTER,
                           repeat_ ? osg::Texture::NEAREST_MIPMAP_NEAREST : osg::Texture::LINEAR_MIPMAP_LINEAR);
        texture->setFilter(osg::Texture::MAG_FILTER, osg::Texture::LINEAR);
        auto wrap = repeat_ ? osg::Texture::REPEAT : osg::Texture::CLAMP_TO_EDGE;
        texture->setWrap(osg::Texture::WRAP_S, wrap);
        texture->setWrap(osg::Texture::WRAP_T, wrap);
    } else {
        log::warning("render: texture ", file.string(), " cannot be read");
    }
    // This must come before the return: the map's reference keeps the texture alive once the local
    // one goes.
    files_[file] = texture;
    return texture.get();
}

ShapeLibrary::ShapeLibrary(std::filesystem::path modelsDir)
    : textures_(modelsDir.empty() ? std::filesystem::path() : modelsDir.parent_path() / "textures", true) {
    // Moving modelsDir is left to the body because textures_ reads it in the initialiser list. For
    // "content/models" the textures come from "content/textures". Without a folder library_ stays
    // null and textures_ gets an empty path, for which get() returns null.
    if (!modelsDir.empty()) library_ = std::make_unique<MeshLibrary>(std::move(modelsDir));
}

osg::Node* ShapeLibrary::geometry(Primitive p, const std::string& meshName) {
    if (p == Primitive::Mesh) {
        if (auto it = meshes_.find(meshName); it != meshes_.end()) return it->second.get();
        osg::ref_ptr<osg::Node> node;
        std::shared_ptr<const MeshData> mesh = library_ ? library_->get(meshName) : nullptr;
        if (!library_) log::warning("render: mesh ", meshName, " not drawn (no content folder given)");
        // A mesh without triangles ends as a null node, just like one that could not be loaded.
        if (mesh && !mesh->triangles.empty()) {
            // One set of vertex arrays, shared by a drawable per texture.
            osg::ref_ptr<osg::Vec3Array> v = new osg::Vec3Array;
            osg::ref_ptr<osg::Vec3Array> n = new osg::Vec3Array;
            for (Vec3 p3 : mesh->vertices) v->push_back(toOsg(p3));
            // BIND_PER_VERTEX needs as many normals as vertices, so vertices beyond the end of the
            // mesh's normals get one pointing straight up.
            for (size_t i = 0; i < mesh->vertices.size(); ++i)
                n->push_back(i < mesh->normals.size() ? toOsg(mesh->normals[i]) : osg::Vec3(0, 1, 0));
            osg::ref_ptr<osg::Vec2Array> t;
            // Texture coordinates, and colours below, are used only when there is exactly one per
            // vertex; a shorter array would be read past its end.
            if (mesh->uvs.size() == mesh->vertices.size()) {
                t = new osg::Vec2Array;
                for (Vec2 uv : mesh->uvs) t->push_back({uv.x, uv.y});
            }
            osg::ref_ptr<osg::Vec4Array> c;
            if (mesh->colors.size() == mesh->vertices.size()) {
                c = new osg::Vec4Array;
                for (const Color& col : mesh->colors) c->push_back({col.r, col.g, col.b, col.a});
            }
            std::vector<MeshPart> parts = mesh->parts;
            // A mesh not divided into parts is drawn as a single part with no texture that covers
            // all its triangles.
            if (parts.empty()) parts.push_back({{}, 0, static_cast<std::uint32_t>(mesh->triangleCount())});
            std::vector<osg::ref_ptr<osg::Geometry>> drawables;
            for (const MeshPart& part : parts) {
                osg::ref_ptr<osg::Geometry> g = new osg::Geometry;
                g->setVertexArray(v);
                g->setNormalArray(n, osg::Array::BIND_PER_VERTEX);
                if (t) g->setTexCoordArray(0, t, osg::Array::BIND_PER_VERTEX);
                if (c) g->setColorArray(c, osg::Array::BIND_PER_VERTEX);
                // Mirroring turns the winding around: turn it back.
                osg::ref_ptr<osg::DrawElementsUInt> tris = new osg::DrawElementsUInt(GL_TRIANGLES);
                // Parts count in triangles, the index array in corners: first 2 and count 3 cover
                // indices 6 to 14. Each triangle a, b, c is written as a, c, b.
                for (size_t i = 3 * size_t(part.first); i < 3 * size_t(part.first + part.count); i += 3) {
                    tris->push_back(mesh->triangles[i]);
                    tris->push_back(mesh->triangles[i + 2]);
                    tris->push_back(mesh->triangles[i + 1]);
                }
                g->addPrimitiveSet(tris);
                // A part without a usable texture sets no texture state of its own, so it takes
                // what applies above it in the scene.
                if (osg::Texture2D* texture = part.texture.empty() ? nullptr : textures_.file(part.texture))
                    g->getOrCreateStateSet()->setTextureAttributeAndModes(0, texture, osg::StateAttribute::ON);
                g->setUseDisplayList(false);
                g->setUseVertexBufferObjects(true);
                drawables.push_back(g);
            }
            // A single drawable is returned without a group round it, so users of the node must
            // handle both forms, as hasVertexColors() and bounds() do.
            if (drawables.size() == 1) {
                node = drawables.front();
            } else {
                osg::ref_ptr<osg::Group> group = new osg::Group;
                for (auto& g : drawables) group->addChild(g);
                node = group;
            }
        }
        // Stored even when null, so a failed mesh is neither loaded nor warned about again.
        meshes_[meshName] = node;
        return node.get();
    }
    if (auto it = primitives_.find(p); it != primitives_.end()) return it->second.get();
    osg::ref_ptr<osg::Geometry> g;
    switch (p) {
        case Primitive::Box: g = shape(new osg::Box({}, 1)); break;
        case Primitive::Sphere: g = shape(new osg::Sphere({}, 0.5f)); break;
        case Primitive::Cylinder: {
            auto* c = new osg::Cylinder({}, 0.5f, 2);
            c->setRotation(zToY());
            g = shape(c);
            break;
        }
        // OSG's capsule height leaves out the round ends: 1 plus two radii of 0.5 gives a total of
        // 2, the same height as the cylinder.
        case Primitive::Capsule: {
            auto* c = new osg::Capsule({}, 0.5f, 1);
            c->setRotation(zToY());
            g = shape(c);
            break;
        }
        // The argument is half the side: the plane measures 10 by 10, the quad 1 by 1.
        case Primitive::Plane: g = flat(5, true); break;
        case Primitive::Quad: g = flat(0.5f, false); break;
        case Primitive::Mesh: break;
    }
    g->setUseDisplayList(false);
    g->setUseVertexBufferObjects(true);
    primitives_[p] = g;
    return g.get();
}

// Loads the mesh if it has not been asked for yet. Looking at the first child of a group is
// enough, since geometry() gives the same colour array to every part.
bool ShapeLibrary::hasVertexColors(const std::string& meshName) {
    osg::Node* node = geometry(Primitive::Mesh, meshName);
    const osg::Geometry* g = node ? node->asGeometry() : nullptr;
    if (node && !g && node->asGroup() && node->asGroup()->getNumChildren() > 0)
        g = node->asGroup()->getChild(0)->asGeometry();
    return g && g->getColorArray() && g->getColorArray()->getBinding() == osg::Array::BIND_PER_VERTEX;
}

// Joins the boxes of all drawables below the node, in their own coordinates; no transform is
// applied, and geometry() puts none in. A node with nothing to draw gives an invalid box, so check
// valid() before using its size.
osg::BoundingBox ShapeLibrary::bounds(const osg::Node& node) {
    if (const osg::Drawable* d = node.asDrawable()) return d->getBoundingBox();
    osg::BoundingBox box;
    if (const osg::Group* group = node.asGroup())
        for (unsigned i = 0; i < group->getNumChildren(); ++i) box.expandBy(bounds(*group->getChild(i)));
    return box;
}

}  // namespace rr::render::detail
