/*
 * Keeps the map view above its target, looking straight down, and gathers the icons to show by
 * searching the whole world for them. No list of icons is kept here, so an icon that is shown,
 * removed or disabled counts from the next call of visibleIcons().
 */
#include "platform/packages/minimap/minimap.h"

#include "platform/core/registry.h"
#include "platform/core/world.h"

namespace rr {

std::vector<MinimapIcon*> Minimap::visibleIcons() const {
    std::vector<MinimapIcon*> out;
    for (Object* root : world().roots())
        for (MinimapIcon* icon : root->getComponentsInChildren<MinimapIcon>())
            if (icon->isActiveAndEnabled() && !icon->removed()) out.push_back(icon);
    return out;
}

void Minimap::lateUpdate() {
    Object* t = target.get();
    // Without a target the view stays where it last was.
    if (!t) return;
    Vec3 p = t->transform().position();
    transform().setPosition({p.x, p.y + height, p.z});
    float heading = rotateWithTarget ? t->transform().eulerAngles().y : 0.f;
    transform().setEulerAngles({90, heading, 0});
}

RR_REGISTER(Minimap, [](auto& c) {
    c.field("target", &Minimap::target);
    c.field("height", &Minimap::height);
    c.field("rotateWithTarget", &Minimap::rotateWithTarget);
    c.field("zoom", &Minimap::zoom);
    c.field("mapLayers", &Minimap::mapLayers);
    c.field("mapArea", &Minimap::mapArea);
});

RR_REGISTER(MinimapIcon, [](auto& c) {
    c.field("color", &MinimapIcon::color);
    c.field("size", &MinimapIcon::size);
    c.field("iconName", &MinimapIcon::iconName);
    c.op("removeIcon", &MinimapIcon::removeIcon);
    c.op("showIcon", &MinimapIcon::showIcon);
});

}  // namespace rr
