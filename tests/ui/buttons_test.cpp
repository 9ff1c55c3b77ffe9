/*
 * Checks how buttons of both kinds react to input: presses by name, presses at a screen point and
 * keys. Input is handed to the world and a frame is run, in which a button calls its bindings, and
 * those call operations on a probe that logs them as text. Tests then compare that log, in order,
 * with the expected calls. buttonAt answers which button a point would reach without pressing
 * anything. Screen points count upward from the bottom-left corner, with the plane's origin at the
 * centre unless a camera moves it.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/ui/key_shortcut.h"
#include "platform/ui/ui_system.h"
#include "ui_fixture.h"

namespace {

// Records bound operation calls and presses on its own object.
struct UiTestProbe : rr::Behaviour {
    std::vector<std::string> calls;
    void onPress(bool pressed) override { calls.push_back(pressed ? "press" : "release"); }
    // An argument of monostate means the binding carried none, so the log tells the two apart:
    // "down" without one, "down:2.5" with one.
    void record(const std::string& what, const rr::OpArg& arg) {
        calls.push_back(std::holds_alternative<std::monostate>(arg) ? what : what + ":" + rr::opArgText(arg));
    }
};
RR_REGISTER(UiTestProbe, [](auto& c) {
    c.opWith("down", [](UiTestProbe& p, const rr::OpArg& a) { p.record("down", a); });
    c.opWith("up", [](UiTestProbe& p, const rr::OpArg& a) { p.record("up", a); });
    c.opWith("click", [](UiTestProbe& p, const rr::OpArg& a) { p.record("click", a); });
});

using Calls = std::vector<std::string>;

class UiButtonsTest : public uitest::UiWorldTest {
protected:
    // receiver has to stay declared ahead of target, since members are initialised in declaration
    // order and target is built from it.
    rr::Object* receiver = world.createObject("Receiver");
    UiTestProbe* target = receiver->addComponent<UiTestProbe>();

    // A 2D toolkit button with a sprite, at a plane position, bound to the receiver.
    rr::Button* button2d(const std::string& name, rr::Vec2 at, rr::Vec2 size = {100, 60}, rr::Object* parent = nullptr) {
        rr::Object* o = world.createObject(name, parent);
        o->transform().setLocalPosition({at.x, at.y, 0});
        o->addComponent<rr::Sprite>()->size = size;
        auto* b = o->addComponent<rr::Button>();
        b->onPress = {{receiver, "down", {}}};
        // The button's name travels as the argument, so a log entry such as "up:Gas" shows which
        // button was released, while presses log a bare "down".
        b->onRelease = {{receiver, "up", name}};
        return b;
    }
    rr::UiButton* uiButton(const std::string& name, rr::Object* parent, rr::Vec2 at, rr::Vec2 size = {200, 80}) {
        rr::Object* o = element(name, parent, at, size);
        o->addComponent<rr::UiImage>();
        auto* b = o->addComponent<rr::UiButton>();
        b->onClick = {{receiver, "click", {}}};
        b->onRelease = {{receiver, "up", {}}};
        return b;
    }
    void pressAt(rr::Vec2 p) { send({rr::InputEvent::Kind::PressPoint, "", "", {}, 0, p}); }
    void releaseAt(rr::Vec2 p) { send({rr::InputEvent::Kind::ReleasePoint, "", "", {}, 0, p}); }
    void tap(const std::string& name) {
        world.input().tap(name);
        world.frame(0.02f);
    }
};

TEST_F(UiButtonsTest, PressAndReleaseByNameCallBindingsAndTellOwnBehaviours) {
    rr::Button* b = button2d("PauseBtn", {0, 0});
    auto* own = b->object().addComponent<UiTestProbe>();
    b->onPress.push_back({receiver, "down", 2.5});  // a bound argument
    world.input().pressButton("PauseBtn");
    world.frame(0.02f);
    EXPECT_EQ(target->calls, (Calls{"down", "down:2.5"}));
    EXPECT_EQ(own->calls, (Calls{"press"}));
    EXPECT_TRUE(b->isPressed());

    world.input().releaseButton("PauseBtn");
    world.frame(0.02f);
    EXPECT_EQ(target->calls, (Calls{"down", "down:2.5", "up:PauseBtn"}));
    EXPECT_EQ(own->calls, (Calls{"press", "release"}));
    EXPECT_FALSE(b->isPressed());
}

TEST_F(UiButtonsTest, HeldButtonStaysPressedUntilReleaseAndAStrayReleaseDoesNothing) {
    rr::Button* b = button2d("Gas", {0, 0});
    // No press came before, so there is nothing to end and the "up" binding must stay silent.
    world.input().releaseButton("Gas");
    world.frame(0.02f);
    EXPECT_TRUE(target->calls.empty());

    world.input().pressButton("Gas");
    for (int i = 0; i < 5; ++i) world.frame(0.02f);
    world.input().pressButton("Gas");  // already held: no second press
    world.frame(0.02f);
    EXPECT_TRUE(b->isPressed());
    EXPECT_EQ(target->calls, (Calls{"down"}));

    // Hiding a held button does not strand it: the release still ends the press.
    b->object().transform().setLocalScale({0, 0, 0});
    world.input().releaseButton("Gas");
    world.frame(0.02f);
    EXPECT_EQ(target->calls, (Calls{"down", "up:Gas"}));
    world.input().releaseButton("Gas");
    world.frame(0.02f);
    EXPECT_EQ(target->calls.size(), 2u);
}

TEST_F(UiButtonsTest, HiddenDisabledOrSwitchedOffButtonsAreNotPressed) {
    struct Case {
        const char* what;
        std::function<void(rr::World&, rr::Button&)> spoil;
        // Separates the ways of hiding, which also take the sprite off the draw list, from
        // switching off the button or its control, which leaves it drawn but dead to presses.
        bool spriteStillDrawn;
    };
    const std::vector<Case> cases = {
        {"object inactive", [](rr::World&, rr::Button& b) { b.object().setActive(false); }, false},
        {"parent inactive", [](rr::World&, rr::Button& b) { b.object().parent()->setActive(false); }, false},
        {"renderer disabled", [](rr::World&, rr::Button& b) { b.getComponent<rr::Sprite>()->setEnabled(false); }, false},
        {"button component disabled", [](rr::World&, rr::Button& b) { b.setEnabled(false); }, true},
        {"control switched off", [](rr::World&, rr::Button& b) { b.setControlEnabled(false); }, true},
        {"zero scale", [](rr::World&, rr::Button& b) { b.object().transform().setLocalScale({0, 0, 0}); }, false},
        {"parent zero scale on one axis",
         [](rr::World&, rr::Button& b) { b.object().parent()->transform().setLocalScale({1, 0, 1}); }, false},
        {"interface camera off", [](rr::World& w, rr::Button&) { w.createObject("SpriteCamera")->setActive(false); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh world for each case keeps one spoiled state from reaching the next.
        rr::World w;
        rr::UiSystem& sys = rr::installUi(w);
        auto* probe = w.createObject("Receiver")->addComponent<UiTestProbe>();
        rr::Object* holder = w.createObject("Holder");
        rr::Object* o = w.createObject("Btn", holder);
        o->addComponent<rr::Sprite>();
        auto* b = o->addComponent<rr::Button>();
        b->onPress = {{&probe->object(), "down", {}}};
        // (640, 360) is the middle of the screen, where the holder and button sit at the plane's
        // origin. Asserting first that the button is reachable ties the later nullptr to what
        // spoil did.
        ASSERT_EQ(sys.buttonAt({640, 360}), b) << "reachable before";
        c.spoil(w, *b);
        // Name and point are separate routes to a button, so both are tried in the same frame;
        // hiding has to close each of them.
        w.input().tap("Btn");
        w.input().push({rr::InputEvent::Kind::PressPoint, "", "", {}, 0, {640, 360}});
        w.input().push({rr::InputEvent::Kind::ReleasePoint, "", "", {}, 0, {640, 360}});
        w.frame(0.02f);
        EXPECT_TRUE(probe->calls.empty());
        EXPECT_EQ(sys.buttonAt({640, 360}), nullptr);
        bool spriteDrawn = false;
        for (const rr::UiDrawItem& d : sys.drawList()) spriteDrawn |= d.element == o->getComponent<rr::Sprite>();
        EXPECT_EQ(spriteDrawn, c.spriteStillDrawn);
    }
}

TEST_F(UiButtonsTest, CanvasButtonsHideWithTheirCanvas) {
    rr::Object* vehicleCanvas = addCanvas("VehicleCanvas");
    rr::UiButton* brake = uiButton("Brake", vehicleCanvas, {0, 0});
    tap("Brake");
    // The release binding runs ahead of the click binding, and the order in the log is part of
    // what is checked.
    EXPECT_EQ(target->calls, (Calls{"up", "click"}));
    vehicleCanvas->getComponent<rr::Canvas>()->setEnabled(false);
    tap("Brake");
    pressAt({640, 360});
    releaseAt({640, 360});
    EXPECT_EQ(target->calls.size(), 2u);
    vehicleCanvas->getComponent<rr::Canvas>()->setEnabled(true);
    brake->setInteractable(false);
    EXPECT_EQ(ui.buttonAt({640, 360}), nullptr);
}

TEST_F(UiButtonsTest, PressAtAPointReachesTheTopmostButtonAndMissesOutside) {
    // Screen 1280x720 with one unit a reference pixel: the plane's origin is the screen centre.
    rr::Button* first = button2d("First", {0, 0}, {200, 100});
    // With half widths of 100, First spans screen x 540 to 740 and Second 590 to 790, so 700 lies
    // on both and 560 on First alone.
    rr::Button* second = button2d("Second", {50, 0}, {200, 100});  // later in the hierarchy: on top
    EXPECT_EQ(ui.buttonAt({700, 360}), second);
    EXPECT_EQ(ui.buttonAt({560, 360}), first) << "only the first covers x -80";
    EXPECT_EQ(ui.buttonAt({640, 450}), nullptr) << "above both";
    first->setDepth(1);
    EXPECT_EQ(ui.buttonAt({700, 360}), first) << "depth outranks hierarchy order";

    // Canvases draw over the 2D toolkit.
    rr::Object* c = addCanvas();
    // Centred at x 700 and 40 wide, it covers 680 to 720 and wins over First, even though First
    // has just been raised by depth.
    rr::UiButton* onCanvas = uiButton("OnCanvas", c, {60, 0}, {40, 40});
    EXPECT_EQ(ui.buttonAt({700, 360}), onCanvas);

    pressAt({700, 360});
    releaseAt({700, 360});
    EXPECT_EQ(target->calls, (Calls{"up", "click"}));
    pressAt({100, 100});
    releaseAt({100, 100});
    EXPECT_EQ(target->calls.size(), 2u);
}

TEST_F(UiButtonsTest, AClickCountsOnlyWhenReleasedOverTheButton) {
    rr::Object* c = addCanvas();
    rr::UiButton* b = uiButton("Play", c, {0, 0});
    pressAt({640, 360});
    EXPECT_TRUE(b->isPressed());
    send({rr::InputEvent::Kind::PointerMove, "", "", {}, 0, {100, 100}});
    releaseAt({100, 100});
    EXPECT_EQ(target->calls, (Calls{"up"})) << "released, but no click";
    pressAt({640, 360});
    // Ten pixels off the press point on each axis but still inside the 200 by 80 button, so this
    // release counts as a click.
    releaseAt({650, 370});
    EXPECT_EQ(target->calls, (Calls{"up", "up", "click"}));
}

TEST_F(UiButtonsTest, AnImageThatCatchesPressesBlocksWhatIsBelowAndLabelsPressTheirButton) {
    rr::Object* c = addCanvas();
    rr::UiButton* b = uiButton("Ok", c, {0, 0});
    // The label covers x 620 to 820 and the button only 540 to 740, so a point at 810 can reach
    // the button only through its child.
    rr::Object* label = element("Label", &b->object(), {80, 0}, {200, 40});  // sticks out to the right
    label->addComponent<rr::UiText>()->setRaycastTarget(true);
    EXPECT_EQ(ui.buttonAt({810, 360}), b) << "a graphic inside the button presses it";

    rr::Object* fade = element("Fade", c, {0, 0}, {1280, 720});
    // The image fills the screen and comes after the button in the canvas. It belongs to no
    // button, so it swallows the press: the answer is nullptr, not the button below.
    auto* img = fade->addComponent<rr::UiImage>();
    EXPECT_EQ(ui.buttonAt({640, 360}), nullptr);
    img->setRaycastTarget(false);
    EXPECT_EQ(ui.buttonAt({640, 360}), b);
    img->setRaycastTarget(true);
    img->setEnabled(false);
    EXPECT_EQ(ui.buttonAt({640, 360}), b);
}

TEST_F(UiButtonsTest, PlaneFollowsTheInterfaceCameraItsUnitAndRotation) {
    rr::Object* cam = world.createObject("SpriteCamera");
    cam->transform().setPosition({10, 0, -10});
    cam->addComponent<rr::SpritePlane>()->unitPixels = 72;  // half the reference height is 5 units
    rr::Button* b = button2d("Btn", {12, 1}, {2, 1});
    // Centre: 640 + 2 * 72, 360 + 72; half size 72 x 36.
    auto r = ui.screenRectOf(b->object());
    ASSERT_TRUE(r);
    // The button is 2 units right of the camera and 1 up, so its left edge is 784 - 72 = 712 and
    // its bottom edge 432 - 36 = 396.
    EXPECT_NEAR(r->x, 640 + 144 - 72, 1e-3);
    EXPECT_NEAR(r->y, 432 - 36, 1e-3);
    EXPECT_NEAR(r->width, 144, 1e-3);
    EXPECT_NEAR(r->height, 72, 1e-3);
    // The right edge is at 856, so 854 is just inside. At double size the edge is 1712: 1708 hits
    // and 1718 misses.
    EXPECT_EQ(ui.buttonAt({784 + 70, 432}), b);

    ui.setScreenSize({2560, 1440});  // everything doubles
    EXPECT_EQ(ui.buttonAt({2 * (784 + 70), 2 * 432}), b);
    EXPECT_EQ(ui.buttonAt({2 * (784 + 75), 2 * 432}), nullptr);

    b->object().transform().setLocalEulerAngles({0, 0, 90});  // now 1 wide and 2 high
    // The quarter turn swaps the half sizes to 36 across and 72 up. In undoubled pixels 432 + 70
    // is below the top at 504, while 784 + 70 lies past the right edge at 820.
    EXPECT_EQ(ui.buttonAt({2 * 784, 2 * (432 + 70)}), b);
    EXPECT_EQ(ui.buttonAt({2 * (784 + 70), 2 * 432}), nullptr);
    b->object().transform().setLocalEulerAngles({0, 90, 0});  // edge on
    EXPECT_EQ(ui.buttonAt({2 * 784, 2 * 432}), nullptr);
}

TEST_F(UiButtonsTest, ACopiedButtonCallsIntoTheCopyAndKeepsOutsideTargets) {
    rr::Object* dialog = world.createObject("Dialog");
    auto* inside = world.createObject("Logic", dialog)->addComponent<UiTestProbe>();
    rr::Button* b = button2d("Ok", {0, 0}, {100, 60}, dialog);
    // One target lies inside the tree to be copied and one outside it, which is what decides
    // whether the copy's binding is redirected.
    b->onPress = {{&inside->object(), "down", {}}, {receiver, "down", {}}};
    b->onRelease = {};

    rr::Object* copy = world.instantiate(*dialog);
    auto* copiedButton = copy->findChild("Ok")->getComponent<rr::Button>();
    auto* copiedInside = copy->findChild("Logic")->getComponent<UiTestProbe>();
    ASSERT_EQ(copiedButton->onPress.size(), 2u);
    EXPECT_EQ(copiedButton->onPress[0].target.get(), copy->findChild("Logic"));
    EXPECT_EQ(copiedButton->onPress[1].target.get(), receiver);

    dialog->setActive(false);  // only the copy remains to be pressed
    tap("Ok");
    EXPECT_EQ(copiedInside->calls, (Calls{"down"}));
    EXPECT_TRUE(inside->calls.empty());
    EXPECT_EQ(target->calls, (Calls{"down"}));
}

TEST_F(UiButtonsTest, ABindingWhoseTargetIsGoneIsSkipped) {
    rr::Object* doomed = world.createObject("Doomed");
    doomed->addComponent<UiTestProbe>();
    rr::Button* b = button2d("Btn", {0, 0});
    // Three bindings, two of them unusable: a destroyed target and an operation the probe does not
    // have. Neither may stop the live one between them, nor the release binding afterwards.
    b->onPress = {{doomed, "down", {}}, {receiver, "down", {}}, {receiver, "nosuchoperation", {}}};
    world.destroy(doomed);
    tap("Btn");
    EXPECT_EQ(target->calls, (Calls{"down", "up:Btn"}));
}

// A scene value as the loader would hand it over, enough for the binding codec.
struct FakeValue : rr::SceneValue {
    enum Kind { Null, Number, Text, Array, Reference } kind = Null;
    double number = 0;
    std::string text;
    // The element type is still incomplete at this point, which std::vector permits since C++17,
    // and this is what lets arrays nest.
    std::vector<FakeValue> items;
    rr::Object* object = nullptr;

    static FakeValue num(double d) { FakeValue v; v.kind = Number; v.number = d; return v; }
    static FakeValue str(std::string s) { FakeValue v; v.kind = Text; v.text = std::move(s); return v; }
    static FakeValue ref(rr::Object* o) { FakeValue v; v.kind = Reference; v.object = o; return v; }
    static FakeValue arr(std::vector<FakeValue> items) { FakeValue v; v.kind = Array; v.items = std::move(items); return v; }

    bool isNull() const override { return kind == Null; }
    bool isArray() const override { return kind == Array; }
    bool isObjectReference() const override { return kind == Reference; }
    size_t size() const override { return items.size(); }
    // The reference points into items, so it is good only while this value lives and its items
    // stay unchanged; an index past the end throws std::out_of_range.
    const SceneValue& at(size_t i) const override { return items.at(i); }
    bool asBool() const override { fail("not a boolean"); return false; }
    double asNumber() const override { if (kind != Number) fail("not a number"); return number; }
    std::string asString() const override { if (kind != Text) fail("not a text"); return text; }
    rr::Object* asObject() const override { if (kind != Reference) fail("not a reference"); return object; }
};

TEST_F(UiButtonsTest, BindingsReadFromSceneValues) {
    const rr::ComponentClass* cls = rr::Registry::instance().find("Button");
    ASSERT_NE(cls, nullptr);
    const rr::FieldInfo* onPress = cls->findField("onPress");
    ASSERT_NE(onPress, nullptr);
    EXPECT_TRUE(onPress->holdsReference);

    rr::Button* b = button2d("Btn", {0, 0});
    using V = FakeValue;
    // Each entry is a list of target, operation and an optional argument. A missing third item
    // becomes monostate, a number becomes a double and a text stays a string.
    onPress->set(*b, V::arr({V::arr({V::ref(receiver), V::str("down")}), V::arr({V::ref(receiver), V::str("down"), V::num(3)}),
                             V::arr({V::ref(receiver), V::str("down"), V::str("three")})}));
    ASSERT_EQ(b->onPress.size(), 3u);
    EXPECT_EQ(b->onPress[0].target.get(), receiver);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(b->onPress[0].arg));
    EXPECT_EQ(std::get<double>(b->onPress[1].arg), 3);
    EXPECT_EQ(std::get<std::string>(b->onPress[2].arg), "three");

    // Among these are an entry without an operation, one whose target is text instead of a
    // reference, and one that is no list at all. Each is wrapped in an outer list, so the entry
    // itself is what gets rejected.
    for (const V& bad : {V::arr({V::ref(receiver)}), V::arr({V::str("Receiver"), V::str("down")}),
                         V::arr({V::ref(receiver), V::str("")}), V::str("down")}) {
        EXPECT_THROW(onPress->set(*b, V::arr({bad})), rr::SceneValueError);
    }
    // The new list must be complete before it replaces the old one: the three bindings set above
    // are still there after four failures.
    EXPECT_EQ(b->onPress.size(), 3u) << "a bad entry leaves the field as it was";
}

}  // namespace

namespace {

TEST_F(UiButtonsTest, AKeyWorksTheShownControlsThatCarryItAndOnlyThose) {
    rr::Object* shownSet = world.createObject("ControlSet0");
    rr::Object* hiddenSet = world.createObject("ControlSet1");
    hiddenSet->transform().setLocalScale({0, 0, 0});  // control sets hide by scale
    rr::Button* up = button2d("UpBtn", {0, 0}, {100, 60}, shownSet);
    up->object().addComponent<rr::KeyShortcut>()->key = "q";
    rr::Button* other = button2d("OtherUp", {300, 0}, {100, 60}, hiddenSet);
    // Both buttons carry the same key, so what decides between them is whether their control set
    // is shown.
    other->object().addComponent<rr::KeyShortcut>()->key = "q";
    world.input().keyDown("q");
    world.frame(0.02f);
    EXPECT_TRUE(up->isPressed()) << "held like a finger on the button";
    EXPECT_FALSE(other->isPressed()) << "a hidden control set does not take keys";
    world.frame(0.02f);
    EXPECT_TRUE(up->isPressed());
    world.input().keyUp("q");
    world.frame(0.02f);
    EXPECT_FALSE(up->isPressed());
    EXPECT_EQ(target->calls, (Calls{"down", "up:UpBtn"}));
    // Of the two shortcuts made, the list holds just the one whose button is shown.
    ASSERT_EQ(ui.keyShortcuts().size(), 1u);
    EXPECT_EQ(ui.keyShortcuts()[0].second, up);
}

}  // namespace
