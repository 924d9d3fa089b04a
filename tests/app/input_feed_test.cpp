// The window's input feed: a game controller's Start comes to the game as the
// escape key, which pauses a race under way and resumes it.
#include <gtest/gtest.h>

#include "app/window/input_feed.hpp"
#include "content/scenes/scene_behaviours.hpp"
#include "tests/content/game_rig.hpp"

namespace {

SDL_Event controllerButton(SDL_GameControllerButton button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.button = static_cast<Uint8>(button);
    return e;
}

TEST(InputFeed, AControllersStartPausesAndResumesARace) {
    content_test::GameRig g(false);
    g.sdk = content::prepareGame(g.rt, content_test::playerOptions());
    ASSERT_TRUE(g.rt.loadSceneNow("Race"));
    g.run.frames(2);
    ASSERT_TRUE(g.click("StartButton"));
    ASSERT_TRUE(g.run.until([&] { return g.shown("PauseButton"); }, 10));

    app::InputFeed feed;
    auto start = [&] {
        feed.handle(g.rt, controllerButton(SDL_CONTROLLER_BUTTON_START, true), 1280, 720, true);
        g.run.frames(1);
        EXPECT_TRUE(g.rt.input().GetKey(content::PauseKey::kKey));
        feed.handle(g.rt, controllerButton(SDL_CONTROLLER_BUTTON_START, false), 1280, 720, true);
        g.run.frames(1);
    };
    start();
    EXPECT_TRUE(g.shown("PausePanel"));
    EXPECT_EQ(g.rt.time().timeScale(), 0);
    start();
    EXPECT_FALSE(g.shown("PausePanel"));
    EXPECT_EQ(g.rt.time().timeScale(), 1);
}

} // namespace
