/*
 * Decides which interface elements are shown and in what order, and answers both drawing and input
 * from that. elements() keeps a sorted list, and collect() narrows it to what is shown now;
 * drawList() reads the result forwards, while buttonAt() and findControl() read it backwards to
 * meet the topmost first. handleInput() presses the control found and remembers it separately for
 * pointer, name and key, so that the matching release reaches the same control. componentLive()
 * and sceneUnloading() keep the list and these memories in step with the world.
 */
#include "platform/ui/ui_system.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <tuple>

#include "platform/core/log.h"
#include "platform/ui/key_shortcut.h"
#include "platform/ui/ui_fields.h"

namespace rr {

namespace {
constexpr float kReferenceHeight = 720.f;
constexpr const char* kCameraName = "SpriteCamera";

// One flat axis is enough, z included. hits() divides by the scale on each axis and relies on
// isShown() having sorted such objects out first.
bool zeroScale(const Object& o) {
    Vec3 s = o.transform().lossyScale();
    return std::fabs(s.x) < 1e-6f || std::fabs(s.y) < 1e-6f || std::fabs(s.z) < 1e-6f;
}

// The remembered cast, for components only looked at.
template <class T>
const T* as(const Component& c) {
    return const_cast<Component&>(c).as<T>();
}

bool isCanvasType(const Component& c) {
    auto* e = as<UiElement>(c);
    return e && e->isCanvasElement();
}

// Asked for every shown canvas element on every input and frame: no lists made on the way.
bool canvasesEnabled(const Object& o) {
    // Starts at the object itself and goes up to the root, so a disabled nested canvas hides its
    // elements even when the top-level canvas is enabled.
    for (const Object* p = &o; p; p = p->parent())
        for (const auto& comp : p->components())
            if (auto* c = comp->as<Canvas>(); c && !c->destroyed() && !c->enabled()) return false;
    return true;
}

// The 2D toolkit rectangle of an object, in its local units.
std::optional<Rect> spriteLocalRect(const Object& o) {
    // Button goes before Sprite: on an object with both, the button's rectangle counts.
    if (const Button* b = o.getComponent<Button>()) return b->localRect();
    if (const Sprite* s = o.getComponent<Sprite>()) return s->localRect();
    return std::nullopt;
}
}  // namespace

struct UiSystem::Item {
    UiElement* element = nullptr;
    UiControl* control = nullptr;
    Object* object = nullptr;
    Canvas* canvas = nullptr;  // top-level canvas, for canvas elements
    size_t canvasOrder = 0;    // hierarchy order of that canvas
    size_t order = 0;          // hierarchy order of the object
    size_t slot = 0;           // place among the object's components
    // Tokens that expire with the element and the canvas. The bare pointers above may be followed
    // only while these are alive, and key() follows two of them.
    std::weak_ptr<const bool> life, canvasLife;

    // Compared from left to right, so the layer outranks depth: a 2D toolkit element of depth 50
    // starts with 0 and stays below a canvas element of depth 0, which starts with 1. The leading
    // 1 also keeps a canvas with a negative sort order above the toolkit.
    auto key() const {
        return std::make_tuple(canvas ? 1 : 0, canvas ? canvas->sortOrder : 0, canvasOrder, element->depth(), order, slot);
    }
};

UiSystem::UiSystem(World& world) : world_(world) {
    ui_detail::linkToolkit2d();
    ui_detail::linkCanvas();
}

// installUi() gave the world a bare pointer to this system, so it has to be withdrawn here.
UiSystem::~UiSystem() { world_.removeSystem(this); }

UiSystem& installUi(World& world) {
    if (UiSystem* existing = world.service<UiSystem>()) return *existing;
    UiSystem& ui = world.provide(std::make_shared<UiSystem>(world));
    world.addSystem(&ui);
    return ui;
}

void UiSystem::setScreenSize(Vec2 pixels) {
    // Written as a negation so that NaN is refused too. With screen_ always positive,
    // spritePixelsPerUnit() is positive and screenToWorld() can divide by it.
    if (!(pixels.x > 0 && pixels.y > 0)) {
        log::warning("interface: screen size ", pixels.x, "x", pixels.y, " ignored");
        return;
    }
    screen_ = pixels;
}

// ---- the 2D toolkit plane ----

Object* UiSystem::findCameraObject() const {
    // The name is compared again on each call, so a camera that was renamed is dropped and the
    // search starts over.
    if (Object* c = camera_.get(); c && c->name() == kCameraName) return c;
    // Without a camera every query would search the scene again: remember a miss for the frame.
    if (cameraMiss_ && missFrame_ == world_.frameCount() && missCount_ == world_.objectCount()) return nullptr;
    // Depth first, parents before children, without asking whether an object is active: a
    // switched-off camera must be found, since isShown() hides the toolkit's elements because of
    // it.
    std::function<Object*(Object*)> search = [&](Object* o) -> Object* {
        if (o->name() == kCameraName) return o;
        for (Object* child : o->children())
            if (Object* f = search(child)) return f;
        return nullptr;
    };
    for (Object* root : world_.roots())
        if (Object* f = search(root)) {
            camera_ = f;
            cameraMiss_ = false;
            return f;
        }
    cameraMiss_ = true;
    missFrame_ = world_.frameCount();
    missCount_ = world_.objectCount();
    return nullptr;
}

// A camera set explicitly is not replaced by a search once it is destroyed; the result is then
// null and the plane sits at the world origin.
Object* UiSystem::spriteCamera() const { return explicitCamera_ ? camera_.get() : findCameraObject(); }

float UiSystem::spritePixelsPerUnit() const {
    float unit = 1;
    if (Object* cam = spriteCamera())
        if (const SpritePlane* p = cam->getComponent<SpritePlane>(); p && p->unitPixels > 0) unit = p->unitPixels;
    // Only the height sets the scale. At 1080 pixels one unit covers 1.5 pixels, or 3 with a
    // unitPixels of 2.
    return unit * screen_.y / kReferenceHeight;
}

Vec2 UiSystem::worldToScreen(Vec3 w) const {
    Object* cam = spriteCamera();
    Vec3 o = cam ? cam->transform().position() : Vec3{};
    float k = spritePixelsPerUnit();
    // The camera's position lands in the middle of the screen. At 1280x720 with a scale of 1 and
    // the camera at the origin, (100, 50) becomes (740, 410).
    return {screen_.x / 2 + (w.x - o.x) * k, screen_.y / 2 + (w.y - o.y) * k};
}

// The inverse of worldToScreen(): both must use the same camera and scale, or presses would miss
// what is drawn.
Vec2 UiSystem::screenToWorld(Vec2 p) const {
    Object* cam = spriteCamera();
    Vec3 o = cam ? cam->transform().position() : Vec3{};
    float k = spritePixelsPerUnit();
    return {o.x + (p.x - screen_.x / 2) / k, o.y + (p.y - screen_.y / 2) / k};
}

// ---- what is shown ----

bool UiSystem::isShown(const Component& c) const {
    if (c.destroyed() || !c.isActiveAndEnabled()) return false;
    const Object& o = c.object();
    if (zeroScale(o)) return false;
    // The two kinds part here: a canvas element needs a canvas above it and ignores the sprite
    // camera, while a toolkit element is hidden by an inactive camera but shown when there is
    // none.
    if (isCanvasType(c)) return rootCanvasOf(o) && canvasesEnabled(o);
    Object* cam = spriteCamera();
    return !cam || cam->activeInHierarchy();
}

bool UiSystem::acceptsInput(const UiControl& control) const {
    if (!control.interactable() || !isShown(control)) return false;
    auto renderers = control.object().getComponents<UiGraphic>();
    if (renderers.empty()) return true;
    // One enabled graphic on the control's own object is enough; graphics on child objects are not
    // asked.
    return std::any_of(renderers.begin(), renderers.end(), [](const UiGraphic* g) { return g->enabled(); });
}

const std::vector<UiSystem::Item>& UiSystem::elements() const {
    bool stale = elementsStale_ || parentChangesSeen_ != world_.parentChanges();
    // Must come before any sorting, because comparing keys reads through the element and canvas
    // pointers.
    for (size_t i = 0; !stale && i < elements_.size(); ++i)
        stale = elements_[i].life.expired() || (elements_[i].canvas && elements_[i].canvasLife.expired());
    auto before = [](const Item& a, const Item& b) { return a.key() < b.key(); };
    if (!stale) {
        // Changes of depth or sort order do not mark the list stale, so the order is tested on
        // each call; that takes one pass when nothing changed.
        if (!std::is_sorted(elements_.begin(), elements_.end(), before)) std::sort(elements_.begin(), elements_.end(), before);
        return elements_;
    }
    elements_.clear();
    elementsStale_ = false;
    parentChangesSeen_ = world_.parentChanges();
    size_t order = 0;
    std::function<void(Object*, Canvas*, size_t)> walk = [&](Object* o, Canvas* canvas, size_t canvasOrder) {
        // Leaves out the whole subtree, and its objects use up no order numbers.
        if (!o->activeInHierarchy()) return;
        size_t here = order++;
        // Only the first canvas on the way down is taken. Elements below a nested canvas still
        // sort by the outer one's sort order.
        if (!canvas)
            if (Canvas* c = o->getComponent<Canvas>()) {
                canvas = c;
                canvasOrder = here;
            }
        size_t slot = 0;
        for (const auto& comp : o->components()) {
            auto* e = comp->as<UiElement>();
            if (!e) continue;
            Item item;
            item.element = e;
            item.control = e->as<UiControl>();
            item.object = o;
            item.canvas = isCanvasType(*e) ? canvas : nullptr;
            item.canvasOrder = item.canvas ? canvasOrder : 0;
            item.order = here;
            item.slot = slot++;
            item.life = e->lifeToken();
            if (item.canvas) item.canvasLife = item.canvas->lifeToken();
            // Disabled elements stay off the list; componentLive() marks it stale when one is
            // switched on.
            if (e->isActiveAndEnabled()) elements_.push_back(std::move(item));
        }
        for (Object* child : o->children()) walk(child, canvas, canvasOrder);
    };
    for (Object* root : world_.roots()) walk(root, nullptr, 0);
    // The keys differ in hierarchy order and slot, so any sort gives this one order.
    std::sort(elements_.begin(), elements_.end(), before);
    return elements_;
}

std::vector<UiSystem::Item> UiSystem::collect(bool controlsOnly) const {
    std::vector<Item> items;
    // isShown() is asked afresh because scale and the camera's active state can change without
    // making the kept list stale.
    for (const Item& item : elements())
        if ((!controlsOnly || item.control) && isShown(*item.element)) items.push_back(item);
    return items;
}

// ---- rectangles and hits ----

std::optional<Rect> UiSystem::screenRectOf(const Object& object) const {
    bool canvasElement = false;
    for (const auto& c : object.components())
        if (!c->destroyed() && isCanvasType(*c)) canvasElement = true;
    // When the canvas layout yields no rectangle, the toolkit rectangle below is tried instead.
    if (canvasElement || object.getComponent<CanvasRect>() || object.getComponent<Canvas>())
        if (auto r = canvasScreenRect(object, screen_)) return r;
    auto local = spriteLocalRect(object);
    if (!local) return std::nullopt;
    const Transform& t = object.transform();
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (int i = 0; i < 4; ++i) {
        // Bit 0 of i picks the right edge and bit 1 the top, so 0 to 3 visit the four corners. All
        // four are needed because a rotated object can have its extremes at any of them.
        Vec3 corner{local->x + ((i & 1) ? local->width : 0), local->y + ((i & 2) ? local->height : 0), 0};
        Vec2 p = worldToScreen(t.transformPoint(corner));
        if (i == 0) {
            x0 = x1 = p.x;
            y0 = y1 = p.y;
        }
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return Rect{x0, y0, x1 - x0, y1 - y0};
}

bool UiSystem::hits(const Item& item, Vec2 point) const {
    if (item.canvas) {
        auto r = canvasScreenRect(*item.object, screen_);
        return r && r->contains(point);
    }
    auto* button = as<Button>(*item.element);
    // In the 2D toolkit only a Button can be hit.
    if (!button) return false;
    // The line of sight through the point, along the camera's +z, met with the button's own plane.
    const Transform& t = item.object->transform();
    Vec2 w = screenToWorld(point);
    Vec3 pos = t.position();
    Vec3 s = t.lossyScale();
    Quat inv = t.rotation().inverse();
    // Moves the line into the button's local space: position, then rotation, then scale. For an
    // unrotated button at x = 10 with scale 2, a press at world x = 14 gives local x = (14 - 10) /
    // 2 = 2.
    Vec3 o = inv * (Vec3{w.x, w.y, pos.z} - pos);
    Vec3 d = inv * Vec3::forward();
    o = {o.x / s.x, o.y / s.y, o.z / s.z};
    d = {d.x / s.x, d.y / s.y, d.z / s.z};
    if (std::fabs(d.z) < 1e-6f) return false;  // seen edge on
    // The local plane is z = 0, so this solves o.z + k * d.z = 0 for the distance along the line.
    float k = -o.z / d.z;
    return button->localRect().contains({o.x + d.x * k, o.y + d.y * k});
}

UiControl* UiSystem::buttonAt(Vec2 point) const {
    auto items = collect(false);
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        const Item& item = *it;
        if (item.control) {
            // A control that refuses input is passed over, so one lying below it can still be
            // reached.
            if (!acceptsInput(*item.control) || !hits(item, point)) continue;
            return item.control;
        }
        auto* graphic = item.element->as<UiGraphic>();
        if (!item.canvas || !graphic || !graphic->raycastTarget() || !hits(item, point)) continue;
        // A graphic inside a control presses it; any other blocks what lies below.
        for (Object* o = item.object; o; o = o->parent()) {
            // The nearest control above the graphic decides alone. If it refuses input the press
            // is blocked, and neither a control further up nor one lying below gets it.
            if (UiControl* owner = o->getComponent<UiControl>(); owner && isCanvasType(*owner))
                return acceptsInput(*owner) ? owner : nullptr;
            // Tested after the control lookup, so a control on the canvas object itself still
            // counts.
            if (o->getComponent<Canvas>() == item.canvas) break;
        }
        return nullptr;
    }
    return nullptr;
}

std::vector<UiDrawItem> UiSystem::drawList() const {
    std::vector<UiDrawItem> out;
    for (const Item& item : collect(false)) {
        UiDrawItem d;
        d.element = item.element;
        d.canvas = item.canvas;
        if (item.canvas) {
            d.screenRect = canvasScreenRect(*item.object, screen_).value_or(Rect{});
        } else if (item.element->as<TextMesh>()) {
            // Text is reported as a point with no size, at the object's position.
            Vec2 p = worldToScreen(item.object->transform().position());
            d.screenRect = {p.x, p.y, 0, 0};
        } else {
            d.screenRect = screenRectOf(*item.object).value_or(Rect{});
        }
        out.push_back(d);
    }
    return out;
}

UiControl* UiSystem::findControl(std::string_view name, const std::function<bool(const UiControl&)>& kind) const {
    auto items = collect(true);
    // Among controls of the same name the topmost that takes input wins; hidden or
    // non-interactable ones do not stand in its way.
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if (it->object->name() == name && kind(*it->control) && acceptsInput(*it->control)) return it->control;
    return nullptr;
}

void UiSystem::setFocus(InputField* field) {
    // The old field is told before the new one, so two fields are not focused at once. Focusing
    // the same field again skips this step.
    if (InputField* old = focus_.get(); old && old != field) old->setFocused(false);
    focus_ = field;
    if (field) field->setFocused(true);
}

// ---- input ----

PointerContact UiSystem::contactAt(const UiControl& control, Vec2 point) const {
    return {true, point, screenRectOf(control.object()).value_or(Rect{})};
}

void UiSystem::pointerPress(Vec2 point) {
    if (UiControl* held = pointer_.get()) held->release(false);  // a release that never came
    pointer_.reset();
    UiControl* c = buttonAt(point);
    auto* field = dynamic_cast<InputField*>(c);
    // `field` is null when the press met nothing or another kind of control, and that is what
    // takes the focus away.
    setFocus(field);
    if (!c) return;
    // Stored before press(), so that a handler which clears it has the last word.
    pointer_ = c;
    c->press(contactAt(*c, point));
}

bool UiSystem::handleInput(World& world, const InputEvent& e) {
    using K = InputEvent::Kind;
    auto any = [](const UiControl&) { return true; };
    switch (e.kind) {
        case K::PressPoint: {
            world.input().setPointer(e.point, true);
            pointerPress(e.point);
            return pointer_.get() != nullptr;
        }
        case K::ReleasePoint: {
            world.input().setPointer(e.point, false);
            UiControl* c = pointer_.get();
            // Forgotten before release() runs, so its handlers already see the pointer as free.
            pointer_.reset();
            if (!c) return false;
            // Counts as over only if the control still takes input and is the topmost target
            // there. A panel that came up over it during the press turns this into false.
            c->release(acceptsInput(*c) && buttonAt(e.point) == c);
            return true;
        }
        case K::PointerMove: {
            world.input().setPointer(e.point, world.input().pointerHeld());
            UiControl* c = pointer_.get();
            if (!c) return false;
            c->drag(contactAt(*c, e.point));
            return true;
        }
        case K::PressButton: {
            UiControl* c = findControl(e.name, any);
            if (!c) {
                log::debug("interface: no shown, interactable control named ", e.name, " to press");
                return false;
            }
            if (auto* field = dynamic_cast<InputField*>(c)) setFocus(field);
            // Already held, by whatever means: the event counts as taken, but no second entry is
            // made for a later release.
            if (c->isPressed()) return true;
            c->press({});
            pressedByName_.push_back(c);
            return true;
        }
        case K::ReleaseButton: {
            // Removes entries that were destroyed or released by other means, so the pointers read
            // in the loop below are not null.
            std::erase_if(pressedByName_, [](const Ref<UiControl>& r) { return !r || !r->isPressed(); });
            for (auto it = pressedByName_.begin(); it != pressedByName_.end(); ++it) {
                UiControl* c = it->get();
                if (c->object().name() != e.name) continue;
                // Erased before release(), because handlers may change the list; the iterator is
                // not used afterwards.
                pressedByName_.erase(it);
                c->release(acceptsInput(*c));
                return true;
            }
            return false;
        }
        case K::TypeText:
        case K::SubmitText: {
            InputField* field = nullptr;
            if (e.name.empty()) {
                field = focus_.get();
                if (field && !acceptsInput(*field)) field = nullptr;
            } else {
                // The filter lets only InputFields through, so the static cast holds; a null
                // result stays null.
                field = static_cast<InputField*>(
                    findControl(e.name, [](const UiControl& c) { return dynamic_cast<const InputField*>(&c) != nullptr; }));
            }
            if (!field) {
                log::debug("interface: no shown input field ", e.name.empty() ? "with the focus" : e.name);
                return false;
            }
            setFocus(field);
            if (e.kind == K::TypeText) field->appendText(e.text);
            else field->submit();
            return true;
        }
        case K::SetSlider: {
            auto* c = static_cast<ValueControl*>(
                findControl(e.name, [](const UiControl& c) { return dynamic_cast<const ValueControl*>(&c) != nullptr; }));
            if (!c) {
                log::debug("interface: no shown, interactable slider or scroll bar named ", e.name);
                return false;
            }
            // Sets the value directly: the control is neither pressed nor remembered for a
            // release.
            c->setValue(e.value);
            return true;
        }
        case K::KeyDown:
            if (e.name == "backspace")
                if (InputField* field = focus_.get(); field && acceptsInput(*field)) field->deleteLastCharacter();
            for (const auto& [key, control] : keyShortcuts()) {
                // A repeated KeyDown of a held key finds its control pressed and does nothing
                // more. One key may press several controls.
                if (key != e.name || control->isPressed()) continue;
                auto* c = const_cast<UiControl*>(control);
                c->press({});
                pressedByKey_.push_back({key, c});
            }
            return false;  // keys stay visible to everyone
        case K::KeyUp: {
            // Taken out first, since handlers run by release() may change pressedByKey_. With "a"
            // and "b" held, KeyUp "a" releases the controls of "a" and puts those of "b" back.
            auto held = std::move(pressedByKey_);
            pressedByKey_.clear();
            for (auto& p : held) {
                UiControl* c = p.control.get();
                if (!c) continue;
                if (p.key != e.name) {
                    pressedByKey_.push_back(std::move(p));
                    continue;
                }
                // Reaches a control hidden since the press as well, which then gets false and no
                // longer counts as released over.
                c->release(acceptsInput(*c));
            }
            return false;
        }
        default:
            return false;
    }
}

void UiSystem::componentLive(Component& component, bool live) {
    if (dynamic_cast<const UiElement*>(&component) || dynamic_cast<const Canvas*>(&component)) elementsStale_ = true;
    auto* shortcut = dynamic_cast<KeyShortcut*>(&component);
    if (!shortcut) return;
    // Removed first in either case, so a shortcut reported live twice is listed once; dead
    // references go at the same time.
    std::erase_if(shortcuts_, [&](const Ref<KeyShortcut>& s) { return !s || s.get() == shortcut; });
    if (live) shortcuts_.push_back(shortcut);
}

std::vector<std::pair<std::string, const UiControl*>> UiSystem::keyShortcuts() const {
    std::vector<std::pair<std::string, const UiControl*>> out;
    for (const auto& ref : shortcuts_) {
        KeyShortcut* s = ref.get();
        if (!s || s->key.empty()) continue;
        // A shortcut works the controls on its own object, not those on children.
        for (UiControl* c : s->object().getComponents<UiControl>())
            if (isShown(*c) && acceptsInput(*c)) out.emplace_back(s->key, c);
    }
    return out;
}

void UiSystem::sceneUnloading(World&) {
    elementsStale_ = true;
    // Held controls are forgotten without a release(), so their onReleased() does not run. The
    // focused field, by contrast, is told that it lost the focus.
    pointer_.reset();
    pressedByName_.clear();
    pressedByKey_.clear();
    setFocus(nullptr);
}

RR_REGISTER(KeyShortcut, [](auto& c) { c.field("key", &KeyShortcut::key); });

}  // namespace rr
