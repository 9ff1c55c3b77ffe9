#pragma once
// The interface as OSG nodes in screen pixels (origin lower left): the 2D toolkit elements, the
// canvases, and the window's own overlays (help, advert panel, banner). One node per element,
// made once; each frame only fills in places, colours and texts. Render-internal.
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include <osg/Geometry>
#include <osg/Texture2D>

#include "platform/render/detail/assets.h"
#include <osg/Group>
#include <osg/ref_ptr>
#include <osgText/Text>

#include "platform/core/world.h"
#include "platform/ui/ui_system.h"

namespace rr::render::detail {

// Coloured triangles in one geometry; with an icon, quads show the part `uv` (0..1 from its lower
// left) of it, tinted by their colour. Filled anew each frame between begin() and end(), but what
// the geometry holds changes only where the fill differs: a shape that stands still uploads
// nothing, one that only changed colour uploads its colours. Shapes without any transparency (no
// alpha below 1, no icon with transparent pixels) draw without blending. The interface's passes
// draw its triangles through Batches, not its geometry.
class Shapes {
public:
    Shapes();
    osg::Geometry* geometry() { return geometry_.get(); }
    void begin();
    void quad(Rect r, Color c, Rect uv = {});
    void quad(const Vec2 (&corners)[4], Color c, Rect uv = {});  // lower left, lower right, upper right, upper left
    void frame(Rect r, float width, Color c);       // an outline inside the rectangle
    void fan(Vec2 centre, const std::vector<Vec2>& rim, Color c);
    // Between the fill and end(): leaves out the parts of its upright rectangles that lie under
    // those opaque rectangles (drawn later, over it), so that no pixel is shaded twice there.
    void cutAway(const std::vector<Rect>& opaqueAbove);
    void end();
    // After end(): the area of the screen its triangles cover, summed.
    double pixels(Vec2 screen) const;
    // Before end(): its upright rectangles that hide what is under them (no transparency), added
    // by keepOpaque.
    void addOpaqueRects(std::vector<Rect>& out) const;
    // Adds an opaque rectangle to a list of them, unless one of them holds it already.
    static void keepOpaque(Rect r, std::vector<Rect>& rects);
    // The fill's colour when it is one upright rectangle without icon (a clear could paint it).
    std::optional<Color> plainFill() const;
    // Before end(): all it fills lies off the screen.
    bool offScreen(Vec2 screen) const;
    // Before end(): nothing is filled.
    bool empty() const { return nextVertices_.empty(); }
    // Before end() of both: when `below` (drawn just before this, with nothing shown between)
    // is a translucent plain colour over exactly the same triangles as this one's, this one takes
    // on the colour of both blended in turn and `below` is left empty: one shade in place of two.
    bool mergeShadeBelow(Shapes& below);
    // null: plain colour. `opaque`: the icon has no transparent pixel.
    void setIcon(osg::Texture2D* icon, bool opaque = false);
    bool blends() const { return blends_; }
    // Times end() handed the geometry new vertices or colours (what a frame uploads).
    unsigned long long uploads() const { return uploads_; }
    // After end(): the triangles (three vertices each) with their colours and icon coordinates.
    const std::vector<osg::Vec3>& vertices() const { return vertices_->asVector(); }
    const std::vector<osg::Vec4>& colours() const { return colors_->asVector(); }
    const std::vector<osg::Vec2>& uvs() const { return uvs_->asVector(); }
    osg::Texture2D* icon() const { return icon_; }

private:
    osg::ref_ptr<osg::Geometry> geometry_;
    osg::ref_ptr<osg::Vec3Array> vertices_;
    osg::ref_ptr<osg::Vec4Array> colors_;
    osg::ref_ptr<osg::Vec2Array> uvs_;
    osg::ref_ptr<osg::DrawArrays> draw_;
    std::vector<osg::Vec3> nextVertices_;
    std::vector<osg::Vec4> nextColors_;
    std::vector<osg::Vec2> nextUvs_;
    // Where each rectangle's six vertices start in the fill.
    std::vector<unsigned> nextQuads_;
    osg::Texture2D* icon_ = nullptr;
    bool iconOpaque_ = false;
    bool blends_ = true;
    unsigned long long uploads_ = 0;
};

// A text in screen pixels that only re-lays itself out when something changed.
class ScreenText {
public:
    ScreenText();
    osgText::Text* node() { return text_.get(); }
    void set(const std::string& text, Vec2 at, float pixels, Color color, TextAnchor anchor, float wrapWidth = 0);
    // The same, for a text that counts its changes (textChanges()): the text itself is looked at
    // only when the count moved.
    void set(unsigned long long textChanges, const std::string& text, Vec2 at, float pixels, Color color, TextAnchor anchor,
             float wrapWidth = 0);
    float right();  // x of the text's right end (the caret goes there)
    // Where on the screen its glyphs may be drawn; none when there is no text.
    std::optional<Rect> extent();
    // Times the text was given new characters (each one lays the glyphs out again).
    unsigned long long layouts() const { return layouts_; }
    // Its glyphs as triangles on the screen, one run per glyph texture, kept until the text, its
    // place, size, alignment or wrap change.
    struct GlyphRun {
        osg::Texture2D* texture = nullptr;
        std::vector<osg::Vec3> vertices;
        std::vector<osg::Vec2> uvs;
    };
    const std::vector<GlyphRun>& glyphs();
    osg::Vec4 colour() const { return {color_.r, color_.g, color_.b, color_.a}; }

private:
    osg::ref_ptr<osgText::Text> text_;
    std::vector<GlyphRun> glyphs_;
    bool glyphsStale_ = true;
    std::string shown_;
    unsigned long long changesShown_ = ~0ull;
    unsigned long long layouts_ = 0;
    Vec2 at_{-1e9f, -1e9f};
    float pixels_ = -1, wrap_ = -1;
    Color color_{-1, -1, -1, -1};
    int anchor_ = -1;
};

// What one pass of the interface shows, in draw order, put into as few draws as that order allows:
// shapes and glyphs of the same state (plain colour, one icon or one glyph texture; blended or not)
// share a draw as long as nothing drawn between them overlaps them, so that the texts of a screen
// become one draw per glyph texture wherever no shape lies over or under them in between. An
// opaque plain shape may join a draw of blended ones (blending an opaque colour paints it). Each
// draw's arrays are handed to the driver only when they changed.
class Batches {
public:
    Batches();
    osg::Group* node() { return group_.get(); }
    void begin();
    void add(const Shapes& shapes);
    void add(ScreenText& text);
    void end();
    size_t draws() const { return used_; }

private:
    struct Key {
        osg::Texture2D* texture = nullptr;
        osg::StateSet* glyphState = nullptr;  // the text's own drawing state, for glyphs
        bool blends = true;
        bool operator==(const Key&) const = default;
    };
    struct Piece {
        Key key;
        size_t boxFrom = 0, boxTo = 0;  // where on the screen it draws: boxes_ of these places
        const void* owner = nullptr;    // a text's runs never hide one another
        const std::vector<osg::Vec3>* vertices = nullptr;
        const std::vector<osg::Vec4>* colours = nullptr;  // null: `colour` for all
        osg::Vec4 colour;
        const std::vector<osg::Vec2>* uvs = nullptr;
    };
    struct Draw {
        osg::ref_ptr<osg::Geometry> geometry;
        osg::ref_ptr<osg::Vec3Array> vertices;
        osg::ref_ptr<osg::Vec4Array> colours;
        osg::ref_ptr<osg::Vec2Array> uvs;
        osg::ref_ptr<osg::DrawArrays> draw;
    };
    osg::StateSet* state(const Key& key);
    Draw& draw(size_t i);

    osg::ref_ptr<osg::Group> group_;
    std::vector<Piece> pieces_;
    std::vector<Rect> boxes_;
    std::vector<Draw> draws_;
    size_t used_ = 0;
    std::map<std::tuple<osg::Texture2D*, osg::StateSet*, bool>, osg::ref_ptr<osg::StateSet>> states_;
    std::vector<osg::Vec3> nextVertices_;
    std::vector<osg::Vec4> nextColours_;
    std::vector<osg::Vec2> nextUvs_;
};

// Sets up a state for drawing in screen pixels: no lighting, no depth test, blending.
void makeScreenState(osg::StateSet& state);
// Draws what is under the node strictly in traversal order, texts and shapes interleaved.
void drawInNodeOrder(osg::Node& root);

class UiLayer {
public:
    // `contentDir`: where the icons come from (<contentDir>/sprites); empty: none.
    explicit UiLayer(const std::filesystem::path& contentDir = {});
    ~UiLayer();

    osg::Group* toolkit() { return toolkit_.node(); }
    osg::Group* canvases() { return canvases_.node(); }
    osg::Group* overlay() { return overlay_.node(); }

    void update(World& world, Vec2 screen, double realTime, bool help, const std::vector<std::string>& helpLines);
    bool hasToolkitItems() const { return toolkit_.draws() > 0; }
    bool advertShown() const { return advertShown_; }

    // What an opaque element over the whole screen hides this frame: the passes drawn before the
    // 2D toolkit's, before the canvases', or before the window's overlay (the full-screen advert).
    // What it hides is not drawn: not in the interface, and the window leaves out those passes.
    enum class Cover { None, BelowToolkit, BelowCanvases, BelowOverlay };
    Cover cover() const { return cover_; }
    // The colour the window clears to: that of the plain rectangle over the whole screen under
    // everything shown, which is then not drawn; none: black.
    std::optional<Color> background() const { return background_; }
    // The interface's shapes and texts now, for tests: how often they were uploaded or laid out.
    struct Counts {
        unsigned long long shapeUploads = 0, textLayouts = 0;
        size_t drawn = 0;  // elements drawn this frame
        double shapePixels = 0;  // the screen area their shapes cover, summed (overlaps twice)
        size_t textsDrawn = 0;   // of the elements drawn, those whose text is drawn
        size_t shapesDrawn = 0;  // of the elements drawn, those whose shapes are drawn
        size_t draws = 0;        // the draws the interface's passes hand the driver this frame
    };
    Counts counts() const;
    // Shows (in the overlay) an opaque and a blended shape, an icon and a text of every printable
    // character, for Window::warmUp.
    void setWarmUp(bool on);

private:
    struct Element {
        std::weak_ptr<const bool> life;
        Shapes shapes;
        // Where its icon is plain white (so shows its colour alone): the same colour without the
        // icon, which costs the software renderer a fraction of sampling the icon there.
        Shapes interior;
        std::unique_ptr<ScreenText> text;
        unsigned stamp = 0;
    };
    Element& element(const UiElement& e);
    // Fills the element's shapes (the caller ends them) and lays out its text. True when the
    // element is opaque over the whole screen (nothing under it shows).
    bool drawElement(Element& out, const UiDrawItem& item, const UiSystem& ui, double realTime);
    // The icon of that name and whether it has no transparent pixel.
    std::pair<osg::Texture2D*, bool> icon(const std::string& name);
    // The icon over the upright rectangle: where it is plain white all around, a plain quad of the
    // colour into `out.interior`, the rest with the icon into `out.shapes`.
    void iconQuad(Element& out, Rect r, Color c, Rect uv, osg::Texture2D* icon);
    // The parts of the icon (0..1) whose every texel near them is opaque white, largest first.
    const std::vector<Rect>& whiteParts(osg::Texture2D* icon);
    void updateOverlay(Vec2 screen, bool help, const std::vector<std::string>& helpLines);

    Batches toolkit_, canvases_, overlay_;
    std::unordered_map<const UiElement*, Element> elements_;
    unsigned stamp_ = 0;
    TextureLibrary icons_;
    std::unordered_map<const osg::Texture2D*, bool> opaqueIcons_;
    std::unordered_map<const osg::Texture2D*, std::vector<Rect>> whiteParts_;
    Cover cover_ = Cover::None;
    std::optional<Color> background_;
    size_t drawn_ = 0, textsDrawn_ = 0, shapesDrawn_ = 0;
    double shapePixels_ = 0;

    // The window's own overlays.
    Shapes helpShapes_, advertShapes_, bannerShapes_;
    std::vector<std::unique_ptr<ScreenText>> helpTexts_;
    ScreenText advertTitle_, advertClose_, bannerTitle_;
    bool advertShown_ = false;
    bool warmingUp_ = false;
    Shapes warmUpPlain_, warmUpBlended_, warmUpIcon_;
    ScreenText warmUpText_;
};

}  // namespace rr::render::detail
