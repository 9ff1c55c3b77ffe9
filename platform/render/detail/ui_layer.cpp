#include "platform/render/detail/ui_layer.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include <osg/BlendFunc>
#include <osg/TexEnv>
#include <osgDB/Options>

#include "platform/packages/ads/ad_service.h"
#include "platform/render/detail/assets.h"
#include "platform/ui/text_extent.h"
#include "platform/render/window_input.h"

namespace rr::render::detail {

namespace {
Color scaled(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }


bool pressedHere(const Object& o) {
    for (const auto& c : o.components())
        if (auto* control = c->as<UiControl>(); control && !c->destroyed() && control->isPressed()) return true;
    return false;
}

// A control under an image of its own that draws an icon (the image after it on the object): the
// icon is the control's look (the steering wheel), so the control draws nothing beneath it.
bool iconOver(const Object& o, const Component& control, const std::function<bool(const std::string&)>& isIcon) {
    bool after = false;
    for (const auto& c : o.components()) {
        if (c.get() == &control) after = true;
        else if (auto* image = c->as<UiImage>(); after && image && isIcon(image->spriteName)) return true;
    }
    return false;
}

// The point where a ray from the rectangle's centre at that angle leaves it.
Vec2 rim(Rect r, float degrees) {
    float a = degrees * kDegToRad;
    float dx = std::cos(a), dy = std::sin(a);
    float hw = r.width / 2, hh = r.height / 2;
    float t = std::min(std::fabs(dx) > 1e-6f ? hw / std::fabs(dx) : 1e30f, std::fabs(dy) > 1e-6f ? hh / std::fabs(dy) : 1e30f);
    return {r.x + hw + dx * t, r.y + hh + dy * t};
}

// Along a control's direction: the part of the rectangle from `from` to `to` (0..1).
Rect along(Rect r, SlideDirection d, float from, float to) {
    switch (d) {
        case SlideDirection::LeftToRight: return {r.x + r.width * from, r.y, r.width * (to - from), r.height};
        case SlideDirection::RightToLeft: return {r.x + r.width * (1 - to), r.y, r.width * (to - from), r.height};
        case SlideDirection::BottomToTop: return {r.x, r.y + r.height * from, r.width, r.height * (to - from)};
        case SlideDirection::TopToBottom: return {r.x, r.y + r.height * (1 - to), r.width, r.height * (to - from)};
    }
    return r;
}
bool horizontal(SlideDirection d) { return d == SlideDirection::LeftToRight || d == SlideDirection::RightToLeft; }

// Whether the quad (corners in turn, either way round) holds the whole screen.
bool holdsScreen(const Vec2 (&q)[4], Vec2 screen) {
    const Vec2 corners[4] = {{0, 0}, {screen.x, 0}, {screen.x, screen.y}, {0, screen.y}};
    auto cross = [](Vec2 a, Vec2 b, Vec2 p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); };
    float turn = cross(q[0], q[1], q[2]);
    if (turn == 0) return false;
    for (Vec2 p : corners)
        for (int i = 0; i < 4; ++i)
            if (cross(q[i], q[(i + 1) % 4], p) * turn < 0) return false;
    return true;
}
bool holdsScreen(Rect r, Vec2 screen) { return r.x <= 0 && r.y <= 0 && r.x + r.width >= screen.x && r.y + r.height >= screen.y; }

// An icon that is opaque everywhere can hide what is under it.
bool everyPixelOpaque(const osg::Texture2D& texture) {
    const osg::Image* image = texture.getImage();
    if (!image || !image->data()) return false;
    return !image->isImageTranslucent();
}
}  // namespace

// ---- Shapes ----

Shapes::Shapes()
    : geometry_(new osg::Geometry), vertices_(new osg::Vec3Array), colors_(new osg::Vec4Array),
      uvs_(new osg::Vec2Array), draw_(new osg::DrawArrays(GL_TRIANGLES, 0, 0)) {
    geometry_->setVertexArray(vertices_);
    geometry_->setColorArray(colors_, osg::Array::BIND_PER_VERTEX);
    geometry_->setTexCoordArray(0, uvs_, osg::Array::BIND_PER_VERTEX);
    geometry_->addPrimitiveSet(draw_);
    geometry_->setUseDisplayList(false);
    geometry_->setUseVertexBufferObjects(true);
    geometry_->setDataVariance(osg::Object::DYNAMIC);
    geometry_->setCullingActive(false);
}

void Shapes::begin() {
    nextVertices_.clear();
    nextColors_.clear();
    nextUvs_.clear();
    nextQuads_.clear();
}

void Shapes::quad(const Vec2 (&p)[4], Color c, Rect uv) {
    if (c.a <= 0) return;
    const int order[6] = {0, 1, 2, 0, 2, 3};
    nextQuads_.push_back(static_cast<unsigned>(nextVertices_.size()));
    const osg::Vec2 corners[4] = {{uv.x, uv.y}, {uv.x + uv.width, uv.y}, {uv.x + uv.width, uv.y + uv.height},
                                  {uv.x, uv.y + uv.height}};
    for (int i : order) {
        nextVertices_.push_back({p[i].x, p[i].y, 0});
        nextColors_.push_back({c.r, c.g, c.b, c.a});
        nextUvs_.push_back(corners[i]);
    }
}

void Shapes::quad(Rect r, Color c, Rect uv) {
    if (r.width <= 0 || r.height <= 0) return;
    Vec2 p[4] = {{r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}};
    quad(p, c, uv);
}

void Shapes::setIcon(osg::Texture2D* icon, bool opaque) {
    iconOpaque_ = opaque;
    if (icon == icon_) return;
    icon_ = icon;
    osg::StateSet* state = geometry_->getOrCreateStateSet();
    if (icon) {
        state->setTextureAttributeAndModes(0, icon, osg::StateAttribute::ON);
        state->setTextureAttribute(0, new osg::TexEnv(osg::TexEnv::MODULATE));
    } else {
        state->removeTextureAttribute(0, osg::StateAttribute::TEXTURE);
        state->setTextureMode(0, GL_TEXTURE_2D, osg::StateAttribute::OFF);
    }
}



void Shapes::frame(Rect r, float w, Color c) {
    w = std::min({w, r.width / 2, r.height / 2});
    if (w <= 0) return;
    quad(Rect{r.x, r.y, r.width, w}, c);
    quad(Rect{r.x, r.y + r.height - w, r.width, w}, c);
    quad(Rect{r.x, r.y + w, w, r.height - 2 * w}, c);
    quad(Rect{r.x + r.width - w, r.y + w, w, r.height - 2 * w}, c);
}

void Shapes::fan(Vec2 centre, const std::vector<Vec2>& points, Color c) {
    if (c.a <= 0) return;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        for (Vec2 p : {centre, points[i], points[i + 1]}) {
            nextVertices_.push_back({p.x, p.y, 0});
            nextColors_.push_back({c.r, c.g, c.b, c.a});
            nextUvs_.push_back({0, 0});
        }
    }
}

namespace {
// The rectangle of the quad of six vertices at `at` when it stands upright (corners in the order
// quad() writes them), with the part of its icon it shows.
std::optional<std::pair<Rect, Rect>> upright(const std::vector<osg::Vec3>& v, const std::vector<osg::Vec2>& uv, size_t at) {
    const osg::Vec3 &a = v[at], &b = v[at + 1], &c = v[at + 2], &d = v[at + 5];
    if (a.y() != b.y() || b.x() != c.x() || c.y() != d.y() || d.x() != a.x() || !(c.x() > a.x()) || !(c.y() > a.y())) return std::nullopt;
    Rect r{a.x(), a.y(), c.x() - a.x(), c.y() - a.y()};
    Rect u{uv[at].x(), uv[at].y(), uv[at + 2].x() - uv[at].x(), uv[at + 2].y() - uv[at].y()};
    return std::pair{r, u};
}

// What of `r` lies outside `hole`: none, `r` itself, or up to four bands around the hole.
void subtract(Rect r, Rect hole, std::vector<Rect>& out) {
    float x0 = std::max(r.x, hole.x), x1 = std::min(r.x + r.width, hole.x + hole.width);
    float y0 = std::max(r.y, hole.y), y1 = std::min(r.y + r.height, hole.y + hole.height);
    if (!(x1 > x0 && y1 > y0)) {
        out.push_back(r);
        return;
    }
    float top = r.y + r.height, right = r.x + r.width;
    if (y0 > r.y) out.push_back({r.x, r.y, r.width, y0 - r.y});
    if (top > y1) out.push_back({r.x, y1, r.width, top - y1});
    if (x0 > r.x) out.push_back({r.x, y0, x0 - r.x, y1 - y0});
    if (right > x1) out.push_back({x1, y0, right - x1, y1 - y0});
}
}  // namespace

void Shapes::cutAway(const std::vector<Rect>& opaqueAbove) {
    if (opaqueAbove.empty() || nextQuads_.empty()) return;
    // More pieces than this and the rectangle is drawn whole: the driver's per-triangle work
    // would eat what the saved pixels give back.
    constexpr size_t kMostPieces = 8;
    std::vector<osg::Vec3> vertices;
    std::vector<osg::Vec4> colours;
    std::vector<osg::Vec2> uvs;
    std::vector<unsigned> quads;
    std::vector<Rect> pieces, next;
    auto copy = [&](size_t from, size_t to) {
        vertices.insert(vertices.end(), nextVertices_.begin() + from, nextVertices_.begin() + to);
        colours.insert(colours.end(), nextColors_.begin() + from, nextColors_.begin() + to);
        uvs.insert(uvs.end(), nextUvs_.begin() + from, nextUvs_.begin() + to);
    };
    size_t done = 0;
    bool changed = false;
    for (unsigned at : nextQuads_) {
        copy(done, at);  // a fan's triangles between rectangles stay as they are
        done = at + 6;
        auto quad = upright(nextVertices_, nextUvs_, at);
        pieces.clear();
        if (quad) {
            pieces.push_back(quad->first);
            for (const Rect& hole : opaqueAbove) {
                next.clear();
                for (const Rect& p : pieces) subtract(p, hole, next);
                pieces.swap(next);
                if (pieces.empty() || pieces.size() > kMostPieces) break;
            }
        }
        if (!quad || pieces.size() > kMostPieces || (pieces.size() == 1 && pieces[0] == quad->first)) {
            quads.push_back(static_cast<unsigned>(vertices.size()));
            copy(at, at + 6);
            continue;
        }
        changed = true;
        const Rect& r = quad->first;
        const Rect& u = quad->second;
        const osg::Vec4 colour = nextColors_[at];
        for (const Rect& p : pieces) {
            // The icon's part follows the piece's place in the rectangle.
            auto uvAt = [&](float x, float y) {
                return osg::Vec2(u.x + u.width * (x - r.x) / r.width, u.y + u.height * (y - r.y) / r.height);
            };
            const osg::Vec2 corner[4] = {{p.x, p.y}, {p.x + p.width, p.y}, {p.x + p.width, p.y + p.height}, {p.x, p.y + p.height}};
            quads.push_back(static_cast<unsigned>(vertices.size()));
            for (int i : {0, 1, 2, 0, 2, 3}) {
                vertices.push_back({corner[i].x(), corner[i].y(), 0});
                colours.push_back(colour);
                uvs.push_back(uvAt(corner[i].x(), corner[i].y()));
            }
        }
    }
    if (!changed) return;
    copy(done, nextVertices_.size());
    nextVertices_.swap(vertices);
    nextColors_.swap(colours);
    nextUvs_.swap(uvs);
    nextQuads_.swap(quads);
}

void Shapes::keepOpaque(Rect r, std::vector<Rect>& rects) {
    auto contains = [](Rect a, Rect b) { return a.x <= b.x && a.y <= b.y && a.x + a.width >= b.x + b.width && a.y + a.height >= b.y + b.height; };
    // Kept short: a rectangle inside another one hides nothing more.
    if (std::any_of(rects.begin(), rects.end(), [&](Rect o) { return contains(o, r); })) return;
    std::erase_if(rects, [&](Rect o) { return contains(r, o); });
    rects.push_back(r);
}

void Shapes::addOpaqueRects(std::vector<Rect>& out) const {
    if (icon_ && !iconOpaque_) return;
    for (unsigned at : nextQuads_)
        if (nextColors_[at].a() >= 1)
            if (auto quad = upright(nextVertices_, nextUvs_, at)) keepOpaque(quad->first, out);
}

double Shapes::pixels(Vec2 screen) const {
    const auto& v = vertices_->asVector();
    double out = 0;
    for (size_t i = 0; i + 2 < v.size(); i += 3) {
        // Triangles within the screen (the interface's are): their area as drawn.
        osg::Vec2 a(std::clamp(v[i].x(), 0.f, screen.x), std::clamp(v[i].y(), 0.f, screen.y));
        osg::Vec2 b(std::clamp(v[i + 1].x(), 0.f, screen.x), std::clamp(v[i + 1].y(), 0.f, screen.y));
        osg::Vec2 c(std::clamp(v[i + 2].x(), 0.f, screen.x), std::clamp(v[i + 2].y(), 0.f, screen.y));
        osg::Vec2 ab = b - a, ac = c - a;
        out += std::fabs(ab.x() * ac.y() - ab.y() * ac.x()) / 2;
    }
    return out;
}

bool Shapes::offScreen(Vec2 screen) const {
    if (nextVertices_.empty()) return false;
    float x0 = nextVertices_[0].x(), x1 = x0, y0 = nextVertices_[0].y(), y1 = y0;
    for (const osg::Vec3& v : nextVertices_) {
        x0 = std::min(x0, v.x()), x1 = std::max(x1, v.x());
        y0 = std::min(y0, v.y()), y1 = std::max(y1, v.y());
    }
    return x1 <= 0 || y1 <= 0 || x0 >= screen.x || y0 >= screen.y;
}

std::optional<Color> Shapes::plainFill() const {
    if (icon_ || nextQuads_.size() != 1 || nextVertices_.size() != 6 || !upright(nextVertices_, nextUvs_, 0)) return std::nullopt;
    const osg::Vec4& c = nextColors_[0];
    return Color{c.r(), c.g(), c.b(), c.a()};
}

namespace {
// The one colour of every vertex; none when they differ (or there are none).
std::optional<osg::Vec4> oneColour(const std::vector<osg::Vec4>& colours) {
    if (colours.empty() || std::any_of(colours.begin(), colours.end(), [&](const osg::Vec4& c) { return c != colours[0]; }))
        return std::nullopt;
    return colours[0];
}
}  // namespace

bool Shapes::mergeShadeBelow(Shapes& below) {
    if (icon_ || below.icon_ || nextVertices_ != below.nextVertices_) return false;
    auto over = oneColour(nextColors_), under = oneColour(below.nextColors_);
    if (!over || !under || over->a() >= 1 || under->a() >= 1) return false;
    // Blending `under` and then `over` onto a pixel p gives
    //   over.rgb*a2 + (1-a2)*(under.rgb*a1 + (1-a1)*p),
    // the blend of one colour of alpha 1-(1-a1)(1-a2) onto p.
    float a1 = under->a(), a2 = over->a();
    float a = 1 - (1 - a1) * (1 - a2);
    osg::Vec3 rgb = (osg::Vec3(over->r(), over->g(), over->b()) * a2 + osg::Vec3(under->r(), under->g(), under->b()) * ((1 - a2) * a1)) / a;
    std::fill(nextColors_.begin(), nextColors_.end(), osg::Vec4(rgb, a));
    below.begin();
    return true;
}

void Shapes::end() {
    // The arrays are swapped in only where they differ, so the driver is handed only what changed.
    bool moved = nextVertices_ != vertices_->asVector();
    bool recoloured = nextColors_ != colors_->asVector();
    if (moved) {
        vertices_->asVector().swap(nextVertices_);
        vertices_->dirty();
        draw_->setCount(static_cast<GLsizei>(vertices_->size()));
        geometry_->dirtyBound();
    }
    if (recoloured) {
        colors_->asVector().swap(nextColors_);
        colors_->dirty();
    }
    if (nextUvs_ != uvs_->asVector()) {
        uvs_->asVector().swap(nextUvs_);
        uvs_->dirty();
    }
    if (moved || recoloured) ++uploads_;
    // Empty: no draw call at all.
    geometry_->setNodeMask(vertices_->empty() ? 0u : ~0u);
    bool blends = icon_ ? !iconOpaque_ : false;
    for (const osg::Vec4& c : colors_->asVector()) blends = blends || c.a() < 1;
    if (blends != blends_) {
        blends_ = blends;
        // The screen passes turn blending on; an opaque shape turns it off for itself.
        if (blends) geometry_->getOrCreateStateSet()->removeMode(GL_BLEND);
        else geometry_->getOrCreateStateSet()->setMode(GL_BLEND, osg::StateAttribute::OFF);
    }
}

// ---- ScreenText ----

namespace {
// The interface font read once more for the screen's texts, with glyph textures of their own: a
// text on the screen is drawn at about its glyphs' size, never from far, and sampling the glyph
// itself looks the same as a blend of two of its mipmaps at a good part of the software
// renderer's cost. The world's texts keep the shared font and its mipmaps.
osgText::Font* screenFont() {
    static osg::ref_ptr<osgText::Font> font = [] {
        osg::ref_ptr<osgText::Font> shared = interfaceFont();
        osg::ref_ptr<osgDB::Options> uncached = new osgDB::Options;
        uncached->setObjectCacheHint(osgDB::Options::CACHE_NONE);
        osg::ref_ptr<osgText::Font> own;
        if (!shared->getFileName().empty()) own = osgText::readRefFontFile(shared->getFileName(), uncached.get());
        if (!own || own == shared) return shared;
        own->setMaxAnisotropy(1);
        own->setMinFilterHint(osg::Texture::LINEAR);
        return own;
    }();
    return font.get();
}
}  // namespace

namespace {
// osgText's text, with the texture coordinates of its glyphs (which it keeps to itself) at hand.
class GlyphText : public osgText::Text {
public:
    const osg::Vec2Array* texCoords() const { return _texcoords.get(); }
};
}  // namespace

ScreenText::ScreenText() : text_(new GlyphText) {
    text_->setFont(screenFont());
    text_->setFontResolution(48, 48);
    text_->setCharacterSizeMode(osgText::Text::OBJECT_COORDS);
    text_->setDataVariance(osg::Object::DYNAMIC);
    text_->setCullingActive(false);
    // The interface draws without depth: the second pass that writes a text's depth is wasted.
    text_->setEnableDepthWrites(false);
}


void ScreenText::set(unsigned long long changes, const std::string& text, Vec2 at, float pixels, Color color, TextAnchor anchor,
                     float wrap) {
    if (changes != changesShown_) {
        changesShown_ = changes;
        if (text != shown_) {
            shown_ = text;
            text_->setText(text, osgText::String::ENCODING_UTF8);
            ++layouts_;
            glyphsStale_ = true;
        }
    }
    set(shown_, at, pixels, color, anchor, wrap);
}

void ScreenText::set(const std::string& text, Vec2 at, float pixels, Color color, TextAnchor anchor, float wrap) {
    if (&text != &shown_ && text != shown_) {
        shown_ = text;
        changesShown_ = ~0ull;
        text_->setText(text, osgText::String::ENCODING_UTF8);
        ++layouts_;
        glyphsStale_ = true;
    }
    if (!(at == at_)) {
        at_ = at;
        text_->setPosition({at.x, at.y, 0});
        glyphsStale_ = true;
    }
    pixels = std::max(1.f, pixels);
    if (pixels != pixels_) {
        pixels_ = pixels;
        text_->setCharacterSize(pixels);
        ++layouts_;
        glyphsStale_ = true;
    }
    if (!(color == color_)) {
        color_ = color;
        text_->setColor({color.r, color.g, color.b, color.a});
    }
    if (static_cast<int>(anchor) != anchor_) {
        anchor_ = static_cast<int>(anchor);
        text_->setAlignment(textAlignment(anchor));
        ++layouts_;
        glyphsStale_ = true;
    }
    if (wrap != wrap_) {
        wrap_ = wrap;
        text_->setMaximumWidth(wrap > 0 ? wrap : 0);
        ++layouts_;
        glyphsStale_ = true;
    }
}

const std::vector<ScreenText::GlyphRun>& ScreenText::glyphs() {
    if (!glyphsStale_) return glyphs_;
    glyphsStale_ = false;
    glyphs_.clear();
    if (shown_.empty()) return glyphs_;
    const auto& text = static_cast<const GlyphText&>(*text_);
    const osg::Vec3Array* coords = text.getCoords().get();
    const osg::Vec2Array* uvs = text.texCoords();
    if (!coords || !uvs) return glyphs_;
    osg::Matrix m;
    text.computeMatrix(m, nullptr);
    for (const auto& [texture, quads] : text.getTextureGlyphQuadMap()) {
        const osg::DrawElements* indices = quads._primitives.get();
        if (!indices || indices->getNumIndices() == 0) continue;
        GlyphRun run;
        run.texture = texture.get();
        auto put = [&](unsigned i) {
            if (i >= coords->size() || i >= uvs->size()) return;
            run.vertices.push_back((*coords)[i] * m);
            run.uvs.push_back((*uvs)[i]);
        };
        const unsigned n = indices->getNumIndices();
        if (indices->getMode() == GL_TRIANGLES) {
            for (unsigned i = 0; i < n; ++i) put(indices->index(i));
        } else if (indices->getMode() == GL_QUADS) {
            for (unsigned q = 0; q + 3 < n; q += 4)
                for (unsigned k : {0u, 1u, 2u, 0u, 2u, 3u}) put(indices->index(q + k));
        }
        if (run.vertices.size() % 3) run.vertices.resize(run.vertices.size() / 3 * 3), run.uvs.resize(run.vertices.size());
        if (!run.vertices.empty()) glyphs_.push_back(std::move(run));
    }
    return glyphs_;
}

std::optional<Rect> ScreenText::extent() {
    if (shown_.empty()) return std::nullopt;
    const osg::BoundingBox& b = text_->getBoundingBox();
    if (!b.valid()) return std::nullopt;
    // A glyph's quad reaches a little past the glyph's own box.
    float pad = pixels_ * 0.25f;
    return Rect{b.xMin() - pad, b.yMin() - pad, b.xMax() - b.xMin() + 2 * pad, b.yMax() - b.yMin() + 2 * pad};
}

float ScreenText::right() {
    if (shown_.empty()) return at_.x;
    const osg::BoundingBox& b = text_->getBoundingBox();
    return b.valid() ? b.xMax() : at_.x;
}

void makeScreenState(osg::StateSet& s) {
    s.setMode(GL_LIGHTING, osg::StateAttribute::OFF | osg::StateAttribute::OVERRIDE);
    s.setMode(GL_DEPTH_TEST, osg::StateAttribute::OFF | osg::StateAttribute::OVERRIDE);
    s.setMode(GL_CULL_FACE, osg::StateAttribute::OFF | osg::StateAttribute::OVERRIDE);
    s.setAttributeAndModes(new osg::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA));
}

void drawInNodeOrder(osg::Node& root) {
    // On a node under the pass's camera, not on the camera: a camera's own bin details place the
    // camera's stage in its parent's bins, and its contents would fall back to sorting by state
    // (every sprite, then every text). The override keeps texts out of their own transparent bin.
    root.getOrCreateStateSet()->setRenderBinDetails(0, "TraversalOrderBin", osg::StateSet::OVERRIDE_RENDERBIN_DETAILS);
}

// ---- Batches ----

namespace {
bool touches(Rect a, Rect b) { return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height; }
}  // namespace

Batches::Batches() : group_(new osg::Group) { drawInNodeOrder(*group_); }

void Batches::begin() {
    pieces_.clear();
    boxes_.clear();
}

void Batches::add(const Shapes& shapes) {
    if (shapes.vertices().empty()) return;
    Piece p;
    p.key = {shapes.icon(), nullptr, shapes.blends()};
    // Triangle by triangle: an icon drawn around its plain inside does not hide that inside.
    const auto& v = shapes.vertices();
    p.boxFrom = boxes_.size();
    for (size_t i = 0; i + 2 < v.size(); i += 3) {
        float x0 = std::min({v[i].x(), v[i + 1].x(), v[i + 2].x()}), x1 = std::max({v[i].x(), v[i + 1].x(), v[i + 2].x()});
        float y0 = std::min({v[i].y(), v[i + 1].y(), v[i + 2].y()}), y1 = std::max({v[i].y(), v[i + 1].y(), v[i + 2].y()});
        boxes_.push_back({x0, y0, x1 - x0, y1 - y0});
    }
    p.boxTo = boxes_.size();
    p.owner = &shapes;
    p.vertices = &shapes.vertices();
    p.colours = &shapes.colours();
    p.uvs = &shapes.uvs();
    pieces_.push_back(p);
}

void Batches::add(ScreenText& text) {
    auto box = text.extent();
    if (!box) return;
    osg::StateSet* state = text.node()->getStateSet();
    for (const ScreenText::GlyphRun& run : text.glyphs()) {
        Piece p;
        p.key = {run.texture, state, true};
        p.boxFrom = boxes_.size();
        boxes_.push_back(*box);
        p.boxTo = boxes_.size();
        p.owner = &text;
        p.vertices = &run.vertices;
        p.colour = text.colour();
        p.uvs = &run.uvs;
        pieces_.push_back(p);
    }
}

osg::StateSet* Batches::state(const Key& key) {
    auto& slot = states_[{key.texture, key.glyphState, key.blends}];
    if (slot) return slot.get();
    if (key.glyphState) {
        // The text's own state (its shader and blending), with the glyph texture it binds itself.
        slot = new osg::StateSet(*key.glyphState, osg::CopyOp::SHALLOW_COPY);
        slot->setTextureAttribute(0, key.texture);
        return slot.get();
    }
    slot = new osg::StateSet;
    if (key.texture) {
        slot->setTextureAttributeAndModes(0, key.texture, osg::StateAttribute::ON);
        slot->setTextureAttribute(0, new osg::TexEnv(osg::TexEnv::MODULATE));
    } else {
        slot->setTextureMode(0, GL_TEXTURE_2D, osg::StateAttribute::OFF);
    }
    // The screen passes turn blending on; an opaque draw turns it off for itself.
    if (!key.blends) slot->setMode(GL_BLEND, osg::StateAttribute::OFF);
    return slot.get();
}

Batches::Draw& Batches::draw(size_t i) {
    while (draws_.size() <= i) {
        Draw d;
        d.geometry = new osg::Geometry;
        d.vertices = new osg::Vec3Array;
        d.colours = new osg::Vec4Array;
        d.uvs = new osg::Vec2Array;
        d.draw = new osg::DrawArrays(GL_TRIANGLES, 0, 0);
        d.geometry->setVertexArray(d.vertices);
        d.geometry->setColorArray(d.colours, osg::Array::BIND_PER_VERTEX);
        d.geometry->setTexCoordArray(0, d.uvs, osg::Array::BIND_PER_VERTEX);
        d.geometry->addPrimitiveSet(d.draw);
        d.geometry->setUseDisplayList(false);
        d.geometry->setUseVertexBufferObjects(true);
        d.geometry->setDataVariance(osg::Object::DYNAMIC);
        d.geometry->setCullingActive(false);
        draws_.push_back(std::move(d));
    }
    return draws_[i];
}

void Batches::end() {
    struct Batch {
        Key key;
        std::vector<size_t> pieces;
        std::vector<std::pair<Rect, const void*>> boxes;
    };
    std::vector<Batch> batches;
    // Whether a piece may be drawn with the batch `at`, ahead of the batches after it.
    auto free = [&](size_t at, const Piece& p) {
        for (size_t b = at + 1; b < batches.size(); ++b)
            for (const auto& [box, owner] : batches[b].boxes)
                if (owner != p.owner)
                    for (size_t k = p.boxFrom; k < p.boxTo; ++k)
                        if (touches(box, boxes_[k])) return false;
        return true;
    };
    auto last = [&](const Key& key) -> std::optional<size_t> {
        for (size_t b = batches.size(); b-- > 0;)
            if (batches[b].key == key) return b;
        return std::nullopt;
    };
    for (size_t i = 0; i < pieces_.size(); ++i) {
        const Piece& p = pieces_[i];
        std::optional<size_t> into;
        if (auto b = last(p.key); b && free(*b, p)) into = b;
        // An opaque plain shape joins blended plain ones rather than cost a draw of its own.
        if (!into && !p.key.texture && !p.key.blends)
            if (auto b = last(Key{nullptr, nullptr, true}); b && free(*b, p)) into = b;
        if (!into) {
            batches.push_back({p.key, {}, {}});
            into = batches.size() - 1;
        }
        batches[*into].pieces.push_back(i);
        for (size_t k = p.boxFrom; k < p.boxTo; ++k) batches[*into].boxes.emplace_back(boxes_[k], p.owner);
    }
    for (size_t b = 0; b < batches.size(); ++b) {
        Draw& d = draw(b);
        nextVertices_.clear();
        nextColours_.clear();
        nextUvs_.clear();
        for (size_t i : batches[b].pieces) {
            const Piece& p = pieces_[i];
            nextVertices_.insert(nextVertices_.end(), p.vertices->begin(), p.vertices->end());
            if (p.colours) nextColours_.insert(nextColours_.end(), p.colours->begin(), p.colours->end());
            else nextColours_.resize(nextColours_.size() + p.vertices->size(), p.colour);
            nextUvs_.insert(nextUvs_.end(), p.uvs->begin(), p.uvs->end());
        }
        bool moved = nextVertices_ != d.vertices->asVector();
        bool recoloured = nextColours_ != d.colours->asVector();
        if (moved) {
            d.vertices->asVector().swap(nextVertices_);
            d.vertices->dirty();
            d.draw->setCount(static_cast<GLsizei>(d.vertices->size()));
            d.geometry->dirtyBound();
        }
        if (recoloured) {
            d.colours->asVector().swap(nextColours_);
            d.colours->dirty();
        }
        if (nextUvs_ != d.uvs->asVector()) {
            d.uvs->asVector().swap(nextUvs_);
            d.uvs->dirty();
        }
        osg::StateSet* s = state(batches[b].key);
        if (d.geometry->getStateSet() != s) d.geometry->setStateSet(s);
    }
    used_ = batches.size();
    bool same = group_->getNumChildren() == used_;
    for (size_t i = 0; same && i < used_; ++i) same = group_->getChild(static_cast<unsigned>(i)) == draws_[i].geometry.get();
    if (!same) {
        group_->removeChildren(0, group_->getNumChildren());
        for (size_t i = 0; i < used_; ++i) group_->addChild(draws_[i].geometry.get());
    }
}

// ---- UiLayer ----

UiLayer::UiLayer(const std::filesystem::path& contentDir)
    : icons_(contentDir.empty() ? std::filesystem::path() : contentDir / "sprites", false) {}

UiLayer::~UiLayer() = default;

UiLayer::Element& UiLayer::element(const UiElement& e) {
    auto it = elements_.find(&e);
    const LifeToken& life = e.lifeToken();
    if (it != elements_.end() && (it->second.life.owner_before(life) || life.owner_before(it->second.life))) {
        elements_.erase(it);
        it = elements_.end();
    }
    if (it == elements_.end()) {
        it = elements_.try_emplace(&e).first;
        Element& made = it->second;
        made.life = life;
    }
    it->second.stamp = stamp_;
    return it->second;
}

void UiLayer::update(World& world, Vec2 screen, double realTime, bool help, const std::vector<std::string>& helpLines) {
    ++stamp_;
    toolkit_.begin();
    canvases_.begin();
    bool toolkitHidden = false, canvasesHidden = false;
    drawn_ = 0;
    textsDrawn_ = 0;
    shapesDrawn_ = 0;
    shapePixels_ = 0;
    if (const UiSystem* ui = world.service<UiSystem>()) {
        std::vector<UiDrawItem> items = ui->drawList();
        // Every element keeps its nodes, drawn or not, so a panel that stops hiding it finds its
        // texts laid out.
        std::vector<Element*> elements;
        elements.reserve(items.size());
        for (const UiDrawItem& item : items) elements.push_back(&element(*item.element));
        // From the top down (the canvases are drawn after the 2D toolkit): under an opaque element
        // over the whole screen nothing shows, in its layer and in the layers before it; under an
        // opaque rectangle the parts of the rectangles beneath it are left out. The lowest element
        // shown, when it is one plain rectangle over the whole screen, becomes the window's clear.
        // A text wholly under an opaque rectangle is left out too, and two shades in a row over
        // the same part of the screen (nothing shown between them) are drawn as one.
        std::vector<bool> drawn(items.size(), false);
        std::vector<Rect> opaqueAbove, own;
        background_.reset();
        auto inside = [](Rect a, Rect b) { return b.x <= a.x && b.y <= a.y && b.x + b.width >= a.x + a.width && b.y + b.height >= a.y + a.height; };
        auto overlaps = [](Rect a, Rect b) { return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height; };
        const Rect onScreen{0, 0, screen.x, screen.y};
        for (bool canvases : {true, false}) {
            // The nearest element above that shows anything; its shapes wait for end() until it
            // is known whether the one under it merges into it. Passes of the world may be drawn
            // between the layers, so nothing merges across them.
            Shapes* shownAbove = nullptr;
            for (size_t i = items.size(); i-- > 0;) {
                const UiDrawItem& item = items[i];
                if ((item.canvas != nullptr) != canvases || canvasesHidden || (!canvases && toolkitHidden)) continue;
                drawn[i] = true;
                Element& e = *elements[i];
                Shapes& shapes = e.shapes;
                bool hidesAll = drawElement(e, item, *ui, realTime);
                if (hidesAll) {
                    (canvases ? canvasesHidden : toolkitHidden) = true;
                    // A warm-up draws the passes under it too, which would paint over the clear.
                    if (!warmingUp_ && (background_ = shapes.plainFill())) shapes.begin();
                }
                // Off the screen (a panel waiting above it, the cards beside the one shown) is left
                // out as well: a draw costs the software renderer much, even one that shades nothing.
                Shapes& inner = e.interior;
                if (shapes.offScreen(screen)) shapes.begin(), inner.begin();
                bool textShown = false;
                if (e.text && e.text->node()->getNodeMask()) {
                    auto extent = e.text->extent();
                    textShown = extent && overlaps(*extent, onScreen) &&
                                std::none_of(opaqueAbove.begin(), opaqueAbove.end(), [&](Rect r) { return inside(*extent, r); });
                    if (!textShown) e.text->node()->setNodeMask(0);
                }
                // What the element hides is its whole fill, whatever lies over it in turn.
                own.clear();
                shapes.addOpaqueRects(own);
                inner.addOpaqueRects(own);
                shapes.cutAway(opaqueAbove);
                inner.cutAway(opaqueAbove);
                for (Rect r : own) Shapes::keepOpaque(r, opaqueAbove);
                // An icon in pieces is no plain shade: nothing merges with it.
                const bool pieces = !inner.empty();
                inner.end();
                if (shownAbove && !textShown && !pieces) shownAbove->mergeShadeBelow(shapes);
                if (shapes.empty() && !textShown && !pieces) {
                    shapes.end();
                    continue;
                }
                if (shownAbove) shownAbove->end();
                shownAbove = &shapes;
                // Its text is drawn over its shapes, so nothing merges into them.
                if (textShown || pieces) {
                    shapes.end();
                    shownAbove = nullptr;
                }
            }
            if (shownAbove) shownAbove->end();
        }
        for (size_t i = 0; i < items.size(); ++i) {
            if (!drawn[i]) continue;
            ++drawn_;
            shapePixels_ += elements[i]->shapes.pixels(screen) + elements[i]->interior.pixels(screen);
            if (elements[i]->text && elements[i]->text->node()->getNodeMask()) ++textsDrawn_;
            if (elements[i]->shapes.geometry()->getNodeMask() || !elements[i]->interior.vertices().empty()) ++shapesDrawn_;
            Batches& into = items[i].canvas ? canvases_ : toolkit_;
            into.add(elements[i]->shapes);
            into.add(elements[i]->interior);
            if (elements[i]->text && elements[i]->text->node()->getNodeMask()) into.add(*elements[i]->text);
        }
    }
    toolkit_.end();
    canvases_.end();
    for (auto it = elements_.begin(); it != elements_.end();)
        it = it->second.stamp != stamp_ ? elements_.erase(it) : std::next(it);
    updateOverlay(screen, help, helpLines);
    cover_ = advertShown_ ? Cover::BelowOverlay : canvasesHidden ? Cover::BelowCanvases : toolkitHidden ? Cover::BelowToolkit : Cover::None;
}

void UiLayer::setWarmUp(bool on) {
    warmingUp_ = on;
    if (!on || !warmUpPlain_.vertices().empty()) return;
    warmUpPlain_.begin();
    warmUpPlain_.quad(Rect{0, 0, 8, 8}, Color{0.5f, 0.5f, 0.5f, 1});
    warmUpPlain_.end();
    warmUpBlended_.begin();
    warmUpBlended_.quad(Rect{0, 0, 8, 8}, Color{0.5f, 0.5f, 0.5f, 0.5f});
    warmUpBlended_.end();
    // Any icon of the content will do: every icon draws through the same state.
    for (const char* name : {"button", "lock", "coin", "arrow", "pause"})
        if (auto [texture, opaque] = icon(name); texture) {
            warmUpIcon_.setIcon(texture, opaque);
            break;
        }
    warmUpIcon_.begin();
    warmUpIcon_.quad(Rect{0, 0, 8, 8}, Color::white(), Rect{0, 0, 1, 1});
    warmUpIcon_.end();
    std::string every;
    for (char c = ' '; c <= '~'; ++c) every += c;
    warmUpText_.set(every, {0, 0}, 24, Color::white(), TextAnchor::LowerLeft);
}

UiLayer::Counts UiLayer::counts() const {
    Counts out;
    auto add = [&](const Shapes& s) { out.shapeUploads += s.uploads(); };
    auto addText = [&](const ScreenText& t) { out.textLayouts += t.layouts(); };
    for (const auto& [key, e] : elements_) {
        add(e.shapes);
        add(e.interior);
        if (e.text) addText(*e.text);
    }
    for (const Shapes* s : {&helpShapes_, &advertShapes_, &bannerShapes_}) add(*s);
    out.draws = toolkit_.draws() + canvases_.draws() + overlay_.draws();
    for (const auto& t : helpTexts_) addText(*t);
    for (const ScreenText* t : {&advertTitle_, &advertClose_, &bannerTitle_}) addText(*t);
    out.drawn = drawn_;
    out.shapePixels = shapePixels_;
    out.textsDrawn = textsDrawn_;
    out.shapesDrawn = shapesDrawn_;
    return out;
}

std::pair<osg::Texture2D*, bool> UiLayer::icon(const std::string& name) {
    osg::Texture2D* texture = icons_.get(name);
    if (!texture) return {nullptr, false};
    auto it = opaqueIcons_.find(texture);
    if (it == opaqueIcons_.end()) it = opaqueIcons_.emplace(texture, everyPixelOpaque(*texture)).first;
    return {texture, it->second};
}

const std::vector<Rect>& UiLayer::whiteParts(osg::Texture2D* texture) {
    auto found = whiteParts_.find(texture);
    if (found != whiteParts_.end()) return found->second;
    std::vector<Rect>& out = whiteParts_[texture];
    const osg::Image* image = texture->getImage();
    if (!image || !image->data() || image->getPixelFormat() != GL_RGBA || image->getDataType() != GL_UNSIGNED_BYTE) return out;
    const int w = image->s(), h = image->t();
    // A texel counts when every texel within this many of it is opaque white: the farthest the
    // filter reaches from a sample point on the three finest levels.
    constexpr int kReach = 6;
    std::vector<int> sum((w + 1) * (h + 1), 0);  // white texels below and left of each corner
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned char* p = image->data(x, y);
            int white = p[0] == 255 && p[1] == 255 && p[2] == 255 && p[3] == 255;
            sum[(y + 1) * (w + 1) + x + 1] = white + sum[y * (w + 1) + x + 1] + sum[(y + 1) * (w + 1) + x] - sum[y * (w + 1) + x];
        }
    std::vector<char> ok(w * h, 0);
    for (int y = kReach; y < h - kReach; ++y)
        for (int x = kReach; x < w - kReach; ++x) {
            int x0 = x - kReach, x1 = x + kReach + 1, y0 = y - kReach, y1 = y + kReach + 1;
            int n = sum[y1 * (w + 1) + x1] - sum[y0 * (w + 1) + x1] - sum[y1 * (w + 1) + x0] + sum[y0 * (w + 1) + x0];
            ok[y * w + x] = n == (2 * kReach + 1) * (2 * kReach + 1);
        }
    // The largest rectangles of such texels, a few: each saves sampling under it.
    for (int round = 0; round < 4; ++round) {
        std::vector<int> run(w, 0);
        int bestArea = 0, bx = 0, by = 0, bw = 0, bh = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) run[x] = ok[y * w + x] ? run[x] + 1 : 0;
            // The largest rectangle under the histogram of runs ending at row y.
            std::vector<int> stack;
            for (int x = 0; x <= w; ++x) {
                int height = x < w ? run[x] : 0;
                while (!stack.empty() && run[stack.back()] >= height) {
                    int top = run[stack.back()];
                    stack.pop_back();
                    int left = stack.empty() ? 0 : stack.back() + 1;
                    if (top * (x - left) > bestArea) bestArea = top * (x - left), bx = left, by = y - top + 1, bw = x - left, bh = top;
                }
                stack.push_back(x);
            }
        }
        if (bestArea < 256 || bw < 8 || bh < 8) break;
        out.push_back({static_cast<float>(bx) / w, static_cast<float>(by) / h, static_cast<float>(bw) / w, static_cast<float>(bh) / h});
        for (int y = by; y < by + bh; ++y)
            for (int x = bx; x < bx + bw; ++x) ok[y * w + x] = 0;
    }
    return out;
}

void UiLayer::iconQuad(Element& out, Rect r, Color c, Rect uv, osg::Texture2D* icon) {
    std::vector<Rect> plain;
    const osg::Image* image = icon ? icon->getImage() : nullptr;
    // Only where the icon is drawn at no less than a third of its size: farther down the filter
    // reaches beyond what whiteParts() looked at.
    if (image && r.width > 0 && r.height > 0 && uv.width > 0 && uv.height > 0 &&
        uv.width * static_cast<float>(image->s()) <= 2.8f * r.width && uv.height * static_cast<float>(image->t()) <= 2.8f * r.height) {
        for (Rect part : whiteParts(icon)) {
            float u0 = std::max(part.x, uv.x), u1 = std::min(part.x + part.width, uv.x + uv.width);
            float v0 = std::max(part.y, uv.y), v1 = std::min(part.y + part.height, uv.y + uv.height);
            if (!(u1 > u0 && v1 > v0)) continue;
            Rect p{r.x + (u0 - uv.x) / uv.width * r.width, r.y + (v0 - uv.y) / uv.height * r.height, (u1 - u0) / uv.width * r.width,
                   (v1 - v0) / uv.height * r.height};
            // Too small to pay for the pieces around it.
            if (p.width >= 8 && p.height >= 8) plain.push_back(p);
        }
    }
    if (plain.empty()) {
        out.shapes.quad(r, c, uv);
        return;
    }
    std::vector<Rect> pieces{r}, next;
    for (const Rect& hole : plain) {
        next.clear();
        for (const Rect& p : pieces) subtract(p, hole, next);
        pieces.swap(next);
    }
    for (const Rect& p : pieces)
        out.shapes.quad(p, c, Rect{uv.x + uv.width * (p.x - r.x) / r.width, uv.y + uv.height * (p.y - r.y) / r.height,
                                   uv.width * p.width / r.width, uv.height * p.height / r.height});
    for (const Rect& p : plain) out.interior.quad(p, c);
}

bool UiLayer::drawElement(Element& out, const UiDrawItem& item, const UiSystem& ui, double realTime) {
    const UiElement* el = item.element;
    // Asked every frame of every element: the remembered casts (the element itself is not changed).
    UiElement& kind = const_cast<UiElement&>(*el);
    const Object& o = el->object();
    const Rect r = item.screenRect;
    float canvasScale = item.canvas ? item.canvas->scaleFactor(ui.screenSize()) : 1.f;
    auto text = [&]() -> ScreenText& {
        if (!out.text) out.text = std::make_unique<ScreenText>();
        out.text->node()->setNodeMask(~0u);
        return *out.text;
    };
    if (out.text) out.text->node()->setNodeMask(0);
    Shapes& s = out.shapes;
    s.begin();
    out.interior.begin();
    const Vec2 screen = ui.screenSize();
    bool hidesAll = false;

    if (auto* sprite = kind.as<Sprite>()) {
        // The drawn part of the sprite, through the object's transform onto the screen.
        Rect local = sprite->drawnLocalRect();
        const Transform& t = o.transform();
        Vec2 corners[4];
        const Vec2 at[4] = {{local.x, local.y}, {local.x + local.width, local.y}, {local.x + local.width, local.y + local.height}, {local.x, local.y + local.height}};
        for (int i = 0; i < 4; ++i) corners[i] = ui.worldToScreen(t.transformPoint({at[i].x, at[i].y, 0}));
        Color c = sprite->color();
        if (pressedHere(o)) c = scaled(c, 0.75f);
        auto [icon, opaqueIcon] = this->icon(sprite->spriteName);
        s.setIcon(icon, opaqueIcon);
        if (local.width > 0 && local.height > 0) {
            const bool upright = corners[0].y == corners[1].y && corners[1].x == corners[2].x && corners[2].y == corners[3].y &&
                                 corners[3].x == corners[0].x && corners[2].x > corners[0].x && corners[2].y > corners[0].y;
            if (icon && upright)
                iconQuad(out, Rect{corners[0].x, corners[0].y, corners[2].x - corners[0].x, corners[2].y - corners[0].y}, c, sprite->drawnClipRect(), icon);
            else
                s.quad(corners, c, icon ? sprite->drawnClipRect() : Rect{});
            hidesAll = c.a >= 1 && (!icon || opaqueIcon) && holdsScreen(corners, screen);
        }
    } else if (auto* mesh = kind.as<TextMesh>()) {
        float pixels = static_cast<float>(mesh->fontSize) * mesh->characterSize * std::fabs(o.transform().lossyScale().y) *
                       ui.spritePixelsPerUnit();
        text().set(mesh->textChanges(), mesh->text(), {r.x, r.y}, pixels, mesh->color(), mesh->anchor,
                   textWrapWidth(ui, o, r.x, mesh->anchor));
    } else if (auto* label = kind.as<UiText>()) {
        Vec2 f = anchorFraction(label->alignment);
        text().set(label->textChanges(), label->text(), {r.x + r.width * f.x, r.y + r.height * f.y},
                   static_cast<float>(label->fontSize) * canvasScale, label->color(), label->alignment, r.width);
    } else if (auto* image = kind.as<UiImage>()) {
        Color c = image->color();
        if (pressedHere(o)) c = scaled(c, 0.75f);
        float fill = image->fillAmount();
        // An icon shows on straight fills; a radial fill stays a plain shape.
        auto [icon, opaqueIcon] = image->fillMethod == FillMethod::Radial360 ? std::pair<osg::Texture2D*, bool>{nullptr, false}
                                                                              : this->icon(image->spriteName);
        s.setIcon(icon, opaqueIcon);
        bool opaque = c.a >= 1 && (!icon || opaqueIcon);
        switch (image->fillMethod) {
            case FillMethod::Horizontal: {
                Rect filled = image->fillOrigin == 1 ? Rect{r.x + r.width * (1 - fill), r.y, r.width * fill, r.height}
                                                     : Rect{r.x, r.y, r.width * fill, r.height};
                Rect uv = !icon ? Rect{} : image->fillOrigin == 1 ? Rect{1 - fill, 0, fill, 1} : Rect{0, 0, fill, 1};
                // A turned image (the steering wheel as it steers) turns about its middle.
                if (const Quat q = o.transform().localRotation(); !(q == Quat::identity()) && fill >= 1) {
                    const float turn = q.eulerAngles().z, c0 = std::cos(turn * kDegToRad), s0 = std::sin(turn * kDegToRad);
                    const Vec2 mid{r.x + r.width / 2, r.y + r.height / 2};
                    Vec2 corners[4] = {{-r.width / 2, -r.height / 2}, {r.width / 2, -r.height / 2}, {r.width / 2, r.height / 2}, {-r.width / 2, r.height / 2}};
                    for (Vec2& p : corners) p = {mid.x + p.x * c0 - p.y * s0, mid.y + p.x * s0 + p.y * c0};
                    s.quad(corners, c, uv);
                    break;
                }
                if (icon) iconQuad(out, filled, c, uv, icon);
                else s.quad(filled, c, uv);
                hidesAll = opaque && holdsScreen(filled, screen);
                break;
            }
            case FillMethod::Vertical: {
                Rect filled = image->fillOrigin == 1 ? Rect{r.x, r.y + r.height * (1 - fill), r.width, r.height * fill}
                                                     : Rect{r.x, r.y, r.width, r.height * fill};
                if (icon) iconQuad(out, filled, c, image->fillOrigin == 1 ? Rect{0, 1 - fill, 1, fill} : Rect{0, 0, 1, fill}, icon);
                else s.quad(filled, c, Rect{});
                hidesAll = opaque && holdsScreen(filled, screen);
                break;
            }
            case FillMethod::Radial360: {
                if (fill >= 0.999f) {
                    s.quad(r, c);
                    hidesAll = opaque && holdsScreen(r, screen);
                    break;
                }
                // Clockwise from the origin side.
                const float start[4] = {-90, 0, 90, 180};
                float a0 = start[std::clamp(image->fillOrigin, 0, 3)];
                int steps = std::max(2, static_cast<int>(std::ceil(fill * 72)));
                std::vector<Vec2> points;
                for (int i = 0; i <= steps; ++i) points.push_back(rim(r, a0 - 360.f * fill * static_cast<float>(i) / static_cast<float>(steps)));
                s.fan({r.x + r.width / 2, r.y + r.height / 2}, points, c);
                break;
            }
        }
    } else if (auto* bar = kind.as<Scrollbar>()) {
        float k = bar->interactable() ? 1.f : 0.6f;
        s.quad(r, Color{0.18f, 0.18f, 0.2f, 0.85f});
        float size = std::max(0.05f, bar->size());
        float from = bar->value() * (1 - size);
        s.quad(along(r, bar->direction, from, from + size), scaled(Color{0.85f, 0.85f, 0.88f, 1}, k));
    } else if (auto* slider = kind.as<Slider>(); slider && !iconOver(o, *slider, [&](const std::string& n) { return icon(n).first != nullptr; })) {
        float k = slider->interactable() ? 1.f : 0.6f;
        bool wide = horizontal(slider->direction);
        float thick = wide ? r.height : r.width;
        Rect track = wide ? Rect{r.x, r.y + r.height * 0.3f, r.width, r.height * 0.4f}
                          : Rect{r.x + r.width * 0.3f, r.y, r.width * 0.4f, r.height};
        s.quad(track, Color{0.2f, 0.2f, 0.22f, 0.9f});
        s.quad(along(track, slider->direction, 0, slider->value()), scaled(Color{0.3f, 0.62f, 1, 1}, k));
        Rect end = along(r, slider->direction, slider->value(), slider->value());
        Vec2 centre = wide ? Vec2{end.x, r.y + r.height / 2} : Vec2{r.x + r.width / 2, end.y};
        s.quad(Rect{centre.x - thick / 2, centre.y - thick / 2, thick, thick}, scaled(Color{0.95f, 0.95f, 0.95f, 1}, k));
    } else if (auto* field = kind.as<InputField>()) {
        bool ownGraphic = !o.getComponents<UiGraphic>().empty();
        if (!ownGraphic) {
            s.quad(r, Color{0.97f, 0.97f, 0.97f, 1});
            s.frame(r, std::max(1.f, 2 * canvasScale), field->focused() ? Color{0.25f, 0.5f, 0.95f, 1} : Color{0.55f, 0.55f, 0.6f, 1});
        }
        float pad = 8 * canvasScale;
        float pixels = std::clamp(r.height * 0.5f, 8.f, 48.f * canvasScale);
        bool empty = field->text().empty();
        ScreenText& t = text();
        t.set(empty ? field->placeholder : field->text(), {r.x + pad, r.y + r.height / 2}, pixels,
              empty ? Color{0.55f, 0.55f, 0.55f, 1} : Color{0.08f, 0.08f, 0.1f, 1}, TextAnchor::MiddleLeft);
        bool blinkOn = std::fmod(realTime, 1.0) < 0.5;
        if (field->focused() && blinkOn) {
            float x = empty ? r.x + pad : t.right() + 1;
            s.quad(Rect{x, r.y + r.height * 0.2f, std::max(1.f, 2 * canvasScale), r.height * 0.6f}, Color{0.08f, 0.08f, 0.1f, 1});
        }
    }
    // Buttons draw through their sprites and images.
    return hidesAll;
}

void UiLayer::updateOverlay(Vec2 screen, bool help, const std::vector<std::string>& lines) {
    float k = screen.y / 720.f;
    // The full-screen advert hides the banner and the help under it.
    advertShown_ = ads::AdService::instance().fullScreenAdvertShowing();
    if (advertShown_) help = false;
    // Banner strip.
    auto strip = advertShown_ ? std::nullopt : bannerStrip(screen);
    overlay_.begin();
    if (strip) {
        bannerShapes_.begin();
        bannerShapes_.quad(*strip, Color{0.92f, 0.92f, 0.9f, 1});
        bannerShapes_.frame(*strip, 2 * k, Color{0.5f, 0.5f, 0.5f, 1});
        bannerShapes_.end();
        bannerTitle_.set("Advertisement", {strip->x + strip->width / 2, strip->y + strip->height / 2}, 20 * k,
                         Color{0.2f, 0.2f, 0.2f, 1}, TextAnchor::MiddleCenter);
        overlay_.add(bannerShapes_);
        overlay_.add(bannerTitle_);
    }
    // Help.
    if (help) {
        float lineHeight = 28 * k, width = 620 * k;
        float height = lineHeight * static_cast<float>(lines.size() + 1) + 30 * k;
        Rect panel{(screen.x - width) / 2, (screen.y - height) / 2, width, height};
        helpShapes_.begin();
        helpShapes_.quad(panel, Color{0.05f, 0.05f, 0.08f, 0.82f});
        helpShapes_.frame(panel, 2 * k, Color{0.8f, 0.8f, 0.85f, 0.9f});
        helpShapes_.end();
        while (helpTexts_.size() < lines.size() + 1) helpTexts_.push_back(std::make_unique<ScreenText>());
        float y = panel.y + panel.height - 15 * k;
        helpTexts_[0]->set("Keys (F1 closes)", {panel.x + 20 * k, y}, 24 * k, Color{1, 0.85f, 0.3f, 1}, TextAnchor::UpperLeft);
        for (size_t i = 0; i < lines.size(); ++i)
            helpTexts_[i + 1]->set(lines[i], {panel.x + 20 * k, y - lineHeight * static_cast<float>(i + 1)}, 20 * k, Color::white(),
                                   TextAnchor::UpperLeft);
        overlay_.add(helpShapes_);
        for (size_t i = 0; i <= lines.size(); ++i) overlay_.add(*helpTexts_[i]);
    }
    // Full-screen advert over everything.
    if (advertShown_) {
        AdvertLayout layout = fullScreenAdvertLayout(screen);
        advertShapes_.begin();
        advertShapes_.quad(layout.panel, Color{0.94f, 0.94f, 0.92f, 1});
        advertShapes_.frame(Rect{layout.panel.x + 40 * k, layout.panel.y + 40 * k, layout.panel.width - 80 * k, layout.panel.height - 80 * k},
                            3 * k, Color{0.6f, 0.6f, 0.6f, 1});
        advertShapes_.quad(layout.closeButton, Color{0.2f, 0.2f, 0.22f, 1});
        advertShapes_.end();
        advertTitle_.set("Advertisement", {screen.x / 2, screen.y / 2}, 56 * k, Color{0.25f, 0.25f, 0.25f, 1}, TextAnchor::MiddleCenter);
        Rect c = layout.closeButton;
        advertClose_.set("X", {c.x + c.width / 2, c.y + c.height / 2}, c.height * 0.6f, Color::white(), TextAnchor::MiddleCenter);
        overlay_.add(advertShapes_);
        overlay_.add(advertTitle_);
        overlay_.add(advertClose_);
    }
    if (warmingUp_) {
        for (const Shapes* shapes : {&warmUpPlain_, &warmUpBlended_, &warmUpIcon_}) overlay_.add(*shapes);
        overlay_.add(warmUpText_);
    }
    overlay_.end();
}

}  // namespace rr::render::detail
