#pragma once
// Inside platform/ui only: scene fields shared by the element classes.
#include "platform/core/registry.h"
#include "platform/ui/ui_element.h"

namespace rr::ui_detail {

template <class T>
void elementFields(ClassBuilder<T>& c) {
    c.fieldWith("depth", [](T& e, const SceneValue& v) {
        int d = 0;
        FieldCodec<int>::read(v, d);
        e.setDepth(d);
    });
}

template <class T>
void graphicFields(ClassBuilder<T>& c) {
    elementFields(c);
    c.fieldWith("color", [](T& g, const SceneValue& v) {
        Color col;
        FieldCodec<Color>::read(v, col);
        g.setColor(col);
    });
}

template <class T>
void canvasGraphicFields(ClassBuilder<T>& c) {
    graphicFields(c);
    c.fieldWith("raycastTarget", [](T& g, const SceneValue& v) { g.setRaycastTarget(v.asBool()); });
}

template <class T>
void controlFields(ClassBuilder<T>& c) {
    elementFields(c);
    c.fieldWith("interactable", [](T& e, const SceneValue& v) { e.setInteractable(v.asBool()); });
}

inline void readAnchor(const SceneValue& v, TextAnchor& out) {
    if (!parseTextAnchor(v.asString(), out))
        v.fail("expected an anchor: UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, "
               "LowerLeft, LowerCenter or LowerRight");
}

// Keep every element class in the link: scene data may name classes that no code mentions.
void linkToolkit2d();
void linkCanvas();

}  // namespace rr::ui_detail
