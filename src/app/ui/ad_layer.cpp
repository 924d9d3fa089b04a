/*
 * Draws the consent form, the full-screen ad and the banners in immediate mode: a button is
 * painted and tested against the pointer in the same call, and the answer goes straight to the SDK
 * object concerned. The form is tried first, then the ad, then the banners; the first two return
 * early, so what ranks below them is neither drawn nor pressed in that frame. Painter records its
 * buttons in buttons_, which is emptied at the start of a paint.
 */
#include "app/ui/ad_layer.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "app/ui/safe_area.hpp"
#include "app/ui/ui_layout.hpp"
#include "platform/sdk/admob_banner.hpp"
#include "platform/sdk/admob_mobile_ads.hpp"
#include "platform/sdk/consent.hpp"

namespace app {

namespace sdk = berm::sdk;

namespace {

struct Painter {
    ImDrawList& list;
    ImFont& font;
    float scale;
    std::vector<AdLayer::ShownButton>& shown;

    // `size` is in reference pixels and gets scaled here, while `centre` and `wrap` are already
    // screen pixels. Measuring with the same wrap width centres a wrapped block as a whole; 0
    // means no wrapping.
    void text(const std::string& s, float size, ImVec2 centre, ImU32 colour, float wrap = 0) {
        size *= scale;
        ImVec2 ts = font.CalcTextSizeA(size, FLT_MAX, wrap, s.c_str());
        list.AddText(&font, size, {centre.x - ts.x * 0.5f, centre.y - ts.y * 0.5f}, colour,
                     s.c_str(), nullptr, wrap);
    }
    // A button; true when it was pressed this frame.
    bool button(const UiRect& r, const std::string& label, ImU32 fill, PointerState& p) {
        shown.push_back({label, r});
        bool over = r.contains(p.position.x, p.position.y);
        // The bitwise OR lightens a hovered button without carrying into the next channel: 40 | 30
        // gives 62 and 110 | 30 gives 126, and alpha stays as it was.
        list.AddRectFilled({r.x, r.y}, {r.x + r.w, r.y + r.h},
                           over ? fill | IM_COL32(30, 30, 30, 0) : fill, 8 * scale);
        text(label, 22, {r.x + r.w * 0.5f, r.y + r.h * 0.5f}, IM_COL32_WHITE);
        return over && p.pressed;
    }
};

} // namespace

void AdLayer::paint(sdk::SdkEnvironment& env, ImDrawList& list, ImFont& font, float width,
                    float height, PointerState& pointer) {
    buttons_.clear();
    Painter p{list, font, uiScale(width, height), buttons_};
    const float s = p.scale;

    // The consent form: modal, on top of everything.
    auto& consent = env.consent();
    if (consent.formVisible()) {
        const sdk::ump::ConsentPanel& form = consent.form();
        list.AddRectFilled({0, 0}, {width, height}, IM_COL32(0, 0, 0, 170));
        UiRect box{width * 0.5f - 380 * s, height * 0.5f - 220 * s, 760 * s, 440 * s};
        list.AddRectFilled({box.x, box.y}, {box.x + box.w, box.y + box.h},
                           IM_COL32(250, 250, 252, 255), 12 * s);
        p.text(form.title, 32, {box.x + box.w * 0.5f, box.y + 50 * s}, IM_COL32(20, 20, 30, 255));
        p.text(form.body, 20, {box.x + box.w * 0.5f, box.y + 180 * s}, IM_COL32(50, 50, 60, 255),
               box.w - 60 * s);
        // Accept spans 20 to 320 reference pixels right of the middle and decline mirrors it,
        // leaving 40 between them and 60 to the box's sides.
        UiRect accept{box.x + box.w * 0.5f + 20 * s, box.y + box.h - 90 * s, 300 * s, 60 * s};
        UiRect decline{box.x + box.w * 0.5f - 320 * s, box.y + box.h - 90 * s, 300 * s, 60 * s};
        UiRect dismiss{box.x + box.w - 50 * s, box.y + 10 * s, 40 * s, 40 * s};
        // The answers are kept until all three buttons are drawn, because the form's texts are
        // still being read.
        bool a = p.button(accept, form.acceptText.empty() ? "Consent" : form.acceptText,
                          IM_COL32(40, 110, 230, 255), pointer);
        bool d = p.button(decline, form.declineText.empty() ? "Do not consent" : form.declineText,
                          IM_COL32(110, 110, 120, 255), pointer);
        bool x = p.button(dismiss, "X", IM_COL32(160, 160, 170, 255), pointer);
        if (a)
            consent.accept();
        else if (d)
            consent.decline();
        else if (x)
            consent.dismiss();
        pointer.taken = pointer.taken || pointer.pressed || pointer.down;
        return;
    }

    // The full-screen ad: the card, its call to action and the close button.
    auto& overlay = env.overlay();
    if (const sdk::ShownAd* ad = overlay.current()) {
        list.AddRectFilled({0, 0}, {width, height}, IM_COL32(12, 14, 22, 250));
        const sdk::HouseAd& card = ad->content;
        p.text(card.title.empty() ? std::string("Advertisement") : card.title, 48,
               {width * 0.5f, height * 0.3f}, IM_COL32_WHITE);
        p.text(card.body, 24, {width * 0.5f, height * 0.45f}, IM_COL32(210, 210, 220, 255),
               width * 0.7f);
        p.text(fmt::format("{} · {}", ad->network, card.advertiser), 18,
               {width * 0.5f, height * 0.55f}, IM_COL32(150, 150, 165, 255));
        // Rounding up keeps the countdown from reading 0 while time remains: 4.2 s shows as 5, 0.3
        // s as 1.
        if (ad->rewarded && overlay.secondsToEnd() > 0)
            p.text(
                fmt::format("Reward in {} s", static_cast<int>(std::ceil(overlay.secondsToEnd()))),
                20, {width * 0.5f, height * 0.62f}, IM_COL32(255, 210, 80, 255));
        UiRect cta{width * 0.5f - 170 * s, height * 0.7f, 340 * s, 70 * s};
        UiRect close{width - 70 * s, 16 * s, 54 * s, 54 * s};
        bool followed = p.button(cta, card.callToAction.empty() ? "Learn more" : card.callToAction,
                                 IM_COL32(30, 160, 90, 255), pointer);
        bool closed = p.button(close, "X", IM_COL32(90, 90, 100, 255), pointer);
        // Acting comes last because the lines above still read the ad; closing wins over following
        // if both were pressed.
        if (closed)
            overlay.close();
        else if (followed)
            overlay.click();
        pointer.taken = pointer.taken || pointer.pressed || pointer.down;
        return;
    }

    // Banners.
    for (const auto& banner : env.admob().bannerViews()) {
        if (!banner || !banner->onScreen())
            continue;
        UiRect r = bannerRect(*banner, width, height);
        list.AddRectFilled({r.x, r.y}, {r.x + r.w, r.y + r.h}, IM_COL32(245, 245, 245, 255));
        list.AddRect({r.x, r.y}, {r.x + r.w, r.y + r.h}, IM_COL32(120, 120, 120, 255));
        const sdk::HouseAd* card = banner->content();
        std::string label = card ? card->title : std::string("Ad");
        // Banner text follows the banner's height rather than the UI scale: 50 pixels high gives
        // 20, while 100 would give 40 and is held to 28.
        float size = std::clamp(r.h * 0.4f, 8.f, 28.f);
        ImVec2 ts = font.CalcTextSizeA(size, FLT_MAX, 0, label.c_str());
        list.PushClipRect({r.x, r.y}, {r.x + r.w, r.y + r.h}, true);
        list.AddText(&font, size, {r.x + (r.w - ts.x) * 0.5f, r.y + (r.h - ts.y) * 0.5f},
                     IM_COL32(30, 30, 40, 255), label.c_str());
        list.PopClipRect();
        // The taken flag also stops one press from reaching two overlapping banners: the first in
        // the list gets it.
        if (!pointer.taken && pointer.pressed &&
            r.contains(pointer.position.x, pointer.position.y)) {
            banner->click();
            pointer.taken = true;
        }
    }
}

} // namespace app
