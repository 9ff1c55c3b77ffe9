/*
 * Places canvas elements on the screen and runs the value, text and press logic of the interface
 * controls. A rectangle is worked out on request: the outermost canvas gives the scale, then the
 * parents are resolved from that canvas down to the element. Controls store a new value or text
 * first and tell their bindings after that, and they stay quiet when nothing changed. Scene data
 * goes through the registrations at the end, which set starting values and texts without
 * notifying.
 */
#include "platform/ui/canvas.h"

#include <cmath>

#include "platform/core/events.h"
#include "platform/core/guard.h"
#include "platform/core/registry.h"
#include "platform/ui/ui_fields.h"

namespace rr {

Canvas::~Canvas() = default;
CanvasRect::~CanvasRect() = default;
UiText::~UiText() = default;
UiImage::~UiImage() = default;
UiButton::~UiButton() = default;
ValueControl::~ValueControl() = default;
Slider::~Slider() = default;
Scrollbar::~Scrollbar() = default;
InputField::~InputField() = default;

// ---- layout ----

float Canvas::scaleFactor(Vec2 screen) const {
    Vec2 ref = referenceResolution;
    // The test is negated so that a NaN size fails it too. The fallback of 1 matters because
    // canvasScreenRect divides by the result.
    if (!(screen.x > 0 && screen.y > 0 && ref.x > 0 && ref.y > 0)) return 1.f;
    float m = clampUnit(matchWidthOrHeight);
    // Blended in log space so that a screen twice as wide and half as high keeps its scale at 0.5.
    float logW = std::log2(screen.x / ref.x);
    // With a reference of 800x600 and a screen of 1600x600, logW is 1 and logH is 0; a match of
    // 0.5 gives 2^0.5, about 1.41, while 0 gives the width's ratio 2 and 1 the height's ratio 1.
    float logH = std::log2(screen.y / ref.y);
    return std::exp2(logW + (logH - logW) * m);
}

// Walks to the top without stopping at the first hit, so with nested canvases the outermost one
// wins. The object itself counts; null when neither it nor a parent has a canvas.
Canvas* rootCanvasOf(const Object& object) {
    Canvas* root = nullptr;
    for (const Object* o = &object; o; o = o->parent())
        if (Canvas* c = o->getComponent<Canvas>()) root = c;
    return root;
}

namespace {

// An element's own rectangle (origin at its pivot) and how its local points map to canvas units:
// canvas = local * scale + offset.
struct Frame {
    Rect local;
    Vec2 scale{1, 1};
    Vec2 offset;
    Vec2 map(Vec2 p) const { return {p.x * scale.x + offset.x, p.y * scale.y + offset.y}; }
};

// Recurses up to the root, then builds each frame from its parent's on the way back. The root
// spans the whole canvas whatever its own transform says: at 800x600 its local corner (-400, -300)
// maps to (0, 0).
Frame frameOf(const Object& o, const Object& rootObject, Vec2 canvasSize) {
    if (&o == &rootObject || !o.parent())
        return {{-canvasSize.x / 2, -canvasSize.y / 2, canvasSize.x, canvasSize.y}, {1, 1},
                {canvasSize.x / 2, canvasSize.y / 2}};
    Frame parent = frameOf(*o.parent(), rootObject, canvasSize);
    // An object without a CanvasRect fills its parent, with its pivot in the middle, so plain
    // grouping objects still pass a usable frame to their children.
    Vec2 anchorMin{0, 0}, anchorMax{1, 1}, sizeDelta{0, 0}, pivot{0.5f, 0.5f};
    if (const CanvasRect* r = o.getComponent<CanvasRect>()) {
        anchorMin = r->anchorMin;
        anchorMax = r->anchorMax;
        sizeDelta = r->sizeDelta;
        pivot = r->pivot;
    }
    const Rect& p = parent.local;
    Vec2 lo{p.x + anchorMin.x * p.width, p.y + anchorMin.y * p.height};
    Vec2 hi{p.x + anchorMax.x * p.width, p.y + anchorMax.y * p.height};
    // With both anchors equal the span is zero and sizeDelta is the size itself; with anchors 0
    // and 1 in a parent 200 wide, a sizeDelta of -20 gives 180.
    Vec2 size = (hi - lo) + sizeDelta;
    Vec2 anchorPoint{lo.x + (hi.x - lo.x) * pivot.x, lo.y + (hi.y - lo.y) * pivot.y};
    Vec3 lp = o.transform().localPosition();
    Vec3 ls = o.transform().localScale();
    Frame f;
    f.local = {-size.x * pivot.x, -size.y * pivot.y, size.x, size.y};
    // The size above stays unscaled; scale builds up here and is applied only by map, to this
    // element's corners and to its children.
    f.scale = {parent.scale.x * ls.x, parent.scale.y * ls.y};
    // The position is in the parent's units, so the parent's scale applies to it and the element's
    // own does not. Under an 800x600 root, anchors (1, 1), pivot (1, 1), size 100x50 and position
    // (-10, -10) give offset (790, 590), so the element spans 690 to 790 across.
    f.offset = parent.map(anchorPoint + Vec2{lp.x, lp.y});
    return f;
}

}  // namespace

std::optional<Rect> canvasScreenRect(const Object& object, Vec2 screen) {
    const Canvas* root = rootCanvasOf(object);
    if (!root) return std::nullopt;
    float s = root->scaleFactor(screen);
    // Layout runs in canvas units: a 1600x1200 screen at scale 2 is an 800x600 canvas, and the
    // results are multiplied by 2 again below.
    Frame f = frameOf(object, root->object(), {screen.x / s, screen.y / s});
    Vec2 a = f.map({f.local.x, f.local.y});
    Vec2 b = f.map({f.local.x + f.local.width, f.local.y + f.local.height});
    // A negative scale swaps the two corners, so the smaller one is taken as origin and the extent
    // is made positive.
    return Rect{std::min(a.x, b.x) * s, std::min(a.y, b.y) * s, std::fabs(b.x - a.x) * s, std::fabs(b.y - a.y) * s};
}

Vec2 CanvasRect::anchoredPosition() const {
    Vec3 p = transform().localPosition();
    return {p.x, p.y};
}

void CanvasRect::setAnchoredPosition(Vec2 p) {
    Vec3 lp = transform().localPosition();
    transform().setLocalPosition({p.x, p.y, lp.z});
}

std::optional<Rect> CanvasRect::screenRect(Vec2 screenSize) const { return canvasScreenRect(object(), screenSize); }

// ---- buttons ----

void UiButton::onPressed(const PointerContact&) {
    events::emit("button pressed", name());
    callBindings(onPress, {}, object().path());
    notifyOwnBehaviours(true);
}

void UiButton::onReleased(bool over) {
    callBindings(onRelease, {}, object().path());
    notifyOwnBehaviours(false);
    // The click comes after the release calls, and only when the pointer was still over the
    // button.
    if (over) callBindings(onClick, {}, object().path());
}

// ---- sliders and scroll bars ----

ValueControl::ValueControl(const ValueControl& o)
    : UiControl(o), direction(o.direction), onValueChanged(o.onValueChanged), value_(o.value_) {}

void ValueControl::setValue(float v) {
    float c = clampUnit(v);
    // Compared after clamping, so pushing past an end already reached tells no one. It also ends
    // the loop when a listener sets the same value again.
    if (c == value_) return;
    value_ = c;
    // The round runs on the copy: a listener removed during it is still called this time, and one
    // added waits for the next change.
    auto listeners = listeners_;  // a listener may add or remove listeners
    for (auto& listener : listeners) {
        auto& fn = listener.second;  // a named reference: lambdas cannot capture bindings in C++20
        guardedCall("value listener", *this, [&] { fn(c); });
    }
    callBindings(onValueChanged, static_cast<double>(c), object().path());
}

int ValueControl::addListener(std::function<void(float)> listener) {
    // Ids come from a counter, not from positions, so removing one listener leaves the other ids
    // valid.
    int id = nextListener_++;
    listeners_.emplace_back(id, std::move(listener));
    return id;
}

void ValueControl::removeListener(int id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

void ValueControl::onDrag(const PointerContact& at) {
    if (!at.byPointer) return;
    const Rect& r = at.screenRect;
    bool horizontal = direction == SlideDirection::LeftToRight || direction == SlideDirection::RightToLeft;
    float span = horizontal ? r.width : r.height;
    if (!(span > 0)) return;
    float along = horizontal ? (at.point.x - r.x) / span : (at.point.y - r.y) / span;
    // The measure runs from the rectangle's low x or y edge, so two directions are flipped. For
    // RightToLeft with x 100 and width 200, a point at 150 gives 0.25, then 0.75.
    if (direction == SlideDirection::RightToLeft || direction == SlideDirection::TopToBottom) along = 1 - along;
    setValue(valueAt(clampUnit(along)));
}

float Scrollbar::valueAt(float along) const {
    // A size of 1 leaves no room to travel, and the division below would be by zero.
    if (size_ >= 1) return 0;
    // The middle of the handle follows the pointer: at size 0.2 it travels from 0.1 to 0.9, so 0.3
    // along gives (0.3 - 0.1) / 0.8 = 0.25.
    return clampUnit((along - size_ / 2) / (1 - size_));
}

// ---- input field ----

namespace {

// A smaller code point than its length allows is an overlong form: the bytes C1 81 decode to 0x41,
// below 0x80, and are dropped.
constexpr unsigned long kMinCodePoint[] = {0, 0, 0x80, 0x800, 0x10000};  // by sequence length

// Keeps whole, printable UTF-8 characters; returns how many it kept, at most `limit` (0: all).
size_t cleanText(const std::string& in, std::string& out, size_t limit) {
    size_t kept = 0;
    size_t i = 0;
    while (i < in.size() && (limit == 0 || kept < limit)) {
        unsigned char c = static_cast<unsigned char>(in[i]);
        size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        // A stray continuation byte or a sequence cut off by the end of the text costs one byte,
        // and reading goes on at the next.
        if (len == 0 || i + len > in.size()) {
            ++i;
            continue;
        }
        // Takes the lead byte's payload bits; each continuation byte adds six more. C3 A9 gives 3,
        // then 3 * 64 + 0x29 = 0xE9.
        unsigned long cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        bool ok = true;
        for (size_t k = 1; k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(in[i + k]);
            if ((cc >> 6) != 0x2) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            // Skips the lead byte alone, so in C3 41 the letter A is still kept.
            ++i;
            continue;
        }
        // Moves on before the checks, so a rejected character is dropped whole. Control codes go
        // this way, tabs and line breaks among them.
        i += len;
        bool printable = cp >= 0x20 && cp != 0x7F && !(cp >= 0x80 && cp < 0xA0);
        bool valid = cp >= kMinCodePoint[len] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        if (!printable || !valid) continue;
        out.append(in, i - len, len);
        // The limit counts code points, not bytes: a limit of 3 may hold up to 12 bytes.
        ++kept;
    }
    return kept;
}

}  // namespace

InputField::InputField(const InputField& o)
    : UiControl(o), characterLimit(o.characterLimit), placeholder(o.placeholder),
      onValueChanged(o.onValueChanged), onSubmit(o.onSubmit), text_(o.text_) {}

void InputField::setText(const std::string& text) {
    std::string before = text_;
    setTextWithoutNotify(text);
    // Compares the cleaned text, so typing into a field already at its limit changes nothing and
    // calls no binding.
    if (text_ != before) callBindings(onValueChanged, text_, object().path());
}

void InputField::setTextWithoutNotify(const std::string& text) {
    std::string clean;
    // A limit of zero or below means no limit.
    cleanText(text, clean, characterLimit > 0 ? static_cast<size_t>(characterLimit) : 0);
    text_ = std::move(clean);
}

void InputField::appendText(const std::string& typed) { setText(text_ + typed); }

void InputField::deleteLastCharacter() {
    if (text_.empty()) return;
    std::string t = text_;
    // Steps back over continuation bytes to the lead byte, so a character goes as a whole: 61 C3
    // A9 is cut at index 1 and leaves 61.
    size_t end = t.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(t[end]) >> 6) == 0x2) --end;
    t.erase(end);
    setText(t);
}

void InputField::submit() {
    events::emit("text submitted", name());
    callBindings(onSubmit, text_, object().path());
}

// Matches names exactly, case included. On an unknown name the output keeps its value, and the
// caller reports the error.
bool parseFillMethod(std::string_view name, FillMethod& out) {
    if (name == "Horizontal") out = FillMethod::Horizontal;
    else if (name == "Vertical") out = FillMethod::Vertical;
    else if (name == "Radial360") out = FillMethod::Radial360;
    else return false;
    return true;
}

bool parseSlideDirection(std::string_view name, SlideDirection& out) {
    if (name == "LeftToRight") out = SlideDirection::LeftToRight;
    else if (name == "RightToLeft") out = SlideDirection::RightToLeft;
    else if (name == "BottomToTop") out = SlideDirection::BottomToTop;
    else if (name == "TopToBottom") out = SlideDirection::TopToBottom;
    else return false;
    return true;
}

// ---- registration ----

namespace ui_detail {
// Does nothing when run; a call to it makes the linker take this object file from a static
// library, and the registrations below with it.
void linkCanvas() {}
}  // namespace ui_detail

namespace {
template <class T>
void valueControlFields(ClassBuilder<T>& c) {
    ui_detail::controlFields(c);
    // Scene data gives the starting value: no one is told.
    c.fieldWith("value", [](T& s, const SceneValue& v) { s.setValueWithoutNotify(static_cast<float>(v.asNumber())); });
    c.fieldWith("direction", [](T& s, const SceneValue& v) {
        if (!parseSlideDirection(v.asString(), s.direction))
            v.fail("expected a direction: LeftToRight, RightToLeft, BottomToTop or TopToBottom");
    });
    // The member is inherited, so its pointer has the base class's type; the cast makes it one of
    // T.
    c.field("onValueChanged", static_cast<ButtonBindings T::*>(&T::onValueChanged));
    // Unlike the value field above, this operation goes through setValue and notifies listeners
    // and bindings.
    c.opWith("setValue", [](T& s, const OpArg& a) { s.setValue(static_cast<float>(opArgNumber(a))); });
}
}  // namespace

RR_REGISTER(Canvas, [](auto& c) {
    c.field("sortOrder", &Canvas::sortOrder);
    c.field("referenceResolution", &Canvas::referenceResolution);
    c.field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
});

RR_REGISTER(CanvasRect, [](auto& c) {
    c.field("anchorMin", &CanvasRect::anchorMin);
    c.field("anchorMax", &CanvasRect::anchorMax);
    c.field("sizeDelta", &CanvasRect::sizeDelta);
    c.field("pivot", &CanvasRect::pivot);
    // Has no member of its own: the value is written to the transform's local x and y, and z is
    // kept.
    c.fieldWith("anchoredPosition", [](CanvasRect& r, const SceneValue& v) {
        Vec2 p;
        FieldCodec<Vec2>::read(v, p);
        r.setAnchoredPosition(p);
    });
});

RR_REGISTER(UiText, [](auto& c) {
    ui_detail::canvasGraphicFields(c);
    c.fieldWith("text", [](UiText& t, const SceneValue& v) { t.setText(v.asString()); });
    c.field("fontSize", &UiText::fontSize);
    c.fieldWith("alignment", [](UiText& t, const SceneValue& v) { ui_detail::readAnchor(v, t.alignment); });
});

RR_REGISTER(UiImage, [](auto& c) {
    ui_detail::canvasGraphicFields(c);
    c.field("spriteName", &UiImage::spriteName);
    c.fieldWith("fillAmount", [](UiImage& i, const SceneValue& v) { i.setFillAmount(static_cast<float>(v.asNumber())); });
    c.fieldWith("fillMethod", [](UiImage& i, const SceneValue& v) {
        if (!parseFillMethod(v.asString(), i.fillMethod)) v.fail("expected a fill method: Horizontal, Vertical or Radial360");
    });
    c.field("fillOrigin", &UiImage::fillOrigin);
});

RR_REGISTER(UiButton, [](auto& c) {
    ui_detail::controlFields(c);
    c.field("onPress", &UiButton::onPress);
    c.field("onRelease", &UiButton::onRelease);
    c.field("onClick", &UiButton::onClick);
});

RR_REGISTER(Slider, [](auto& c) { valueControlFields(c); });

RR_REGISTER(Scrollbar, [](auto& c) {
    valueControlFields(c);
    c.fieldWith("size", [](Scrollbar& s, const SceneValue& v) { s.setSize(static_cast<float>(v.asNumber())); });
});

RR_REGISTER(InputField, [](auto& c) {
    ui_detail::controlFields(c);
    c.fieldWith("text", [](InputField& f, const SceneValue& v) { f.setTextWithoutNotify(v.asString()); });
    c.fieldWith("characterLimit", [](InputField& f, const SceneValue& v) {
        FieldCodec<int>::read(v, f.characterLimit);
        f.setTextWithoutNotify(f.text());  // a text given before the limit is held to it too
    });
    c.field("placeholder", &InputField::placeholder);
    c.field("onValueChanged", &InputField::onValueChanged);
    c.field("onSubmit", &InputField::onSubmit);
    c.op("submit", &InputField::submit);
});

}  // namespace rr
