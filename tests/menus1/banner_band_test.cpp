// The top banner advert takes a band across the top of the screen: no text or button of a
// selection screen may stand in it, or the banner hides it and takes its presses.
#include <gtest/gtest.h>

#include "platform/ui/ui_system.h"
#include "selection_fixture.h"

namespace menus1 {
namespace {

// A smart banner is 50 reference pixels high on the 720-pixel-high screen.
constexpr float kBannerPixels = 50;

class BannerBand : public SelectionFixture {};

TEST_F(BannerBand, EveryScreenKeepsTheBannersBandClear) {
    openSelection();
    auto* ui = world().service<rr::UiSystem>();
    const float bandBottom = ui->screenSize().y - kBannerPixels;
    for (const char* name : {"levelselection", "levelselection1", "SelectionScene", "boatmove", "carunlocking",
                             "select"}) {
        SCOPED_TRACE(name);
        showScreen(name);
        int checked = 0;
        for (const rr::UiDrawItem& item : ui->drawList()) {
            const rr::Object& o = item.element->object();
            float top = 0;
            if (auto* mesh = dynamic_cast<const rr::TextMesh*>(item.element)) {
                const float height = mesh->fontSize * mesh->characterSize * ui->spritePixelsPerUnit();
                top = item.screenRect.y + height / 2;
            } else if (dynamic_cast<const rr::UiText*>(item.element) || dynamic_cast<const rr::UiControl*>(item.element)) {
                top = item.screenRect.y + item.screenRect.height;
            } else {
                continue;  // backdrops and panels may run under the banner
            }
            ++checked;
            EXPECT_LE(top, bandBottom + 0.5f) << o.path();
        }
        EXPECT_GT(checked, 3);
    }
}

}  // namespace
}  // namespace menus1
