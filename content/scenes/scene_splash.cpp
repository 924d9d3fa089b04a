// The splash: the studio's picture, then "startMenu" after 4 seconds.
#include "content/scenes/scene_builders.hpp"
#include "content/scenes/scene_kit.hpp"
#include "screens/fader.hpp"
#include "screens/splash_manager.hpp"

namespace content {

void buildSplashScene(berm::Runtime& rt) {
    berm::GameObject& canvas = kit::canvas(rt);
    kit::place(kit::image(rt, "SplashPicture", &canvas.transform(), kit::sprite("studio splash")),
               {480, 270});
    berm::Image& cover = kit::image(rt, "FadeCover", &canvas.transform(), kit::sprite("black"));
    // Clear until a fade darkens it; a fade covers the whole screen.
    cover.color = {0, 0, 0, 0};
    kit::place(cover, kit::kScreenSize);
    auto& fader = canvas.addComponent<Fader>();
    fader.fadeImage = cover.ref<berm::Image>();
    rt.createObject("SplashManager").addComponent<SplashManager>();
}

} // namespace content
