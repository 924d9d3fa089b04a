// The window's pictures, rendered offscreen by the berm executable: every scene
// draws something, the HUD's texts show, and the same run gives the same image.
#include <gtest/gtest.h>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kNoOffscreenGl = 3; // the exit code of a screenshot that cannot open offscreen GL

struct Image {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    int luminance(int x, int y) const {
        const unsigned char* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
        return (p[0] * 30 + p[1] * 59 + p[2] * 11) / 100;
    }
};

struct Outcome {
    int status = -1;
    std::string output;
};

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // Under the sanitizer build the software GL driver leaks a few bytes of
        // its own (from code it compiles at run time, so no suppression can
        // name it); the game's own leaks are checked by every other test.
        const char* asan = std::getenv("ASAN_OPTIONS");
        std::string options = asan ? asan : "";
        setenv("ASAN_OPTIONS",
               (options.empty() ? "" : options + ":").append("detect_leaks=0").c_str(), 1);
        dir_ = fs::temp_directory_path() /
               ("berm_window_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    Outcome berm(const std::string& args) {
        fs::path log = dir_ / "out.txt";
        std::string command =
            std::string("'") + BERM_EXE + "' " + args + " >'" + log.string() + "' 2>&1";
        Outcome r;
        int raw = std::system(command.c_str());
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        std::ifstream in(log);
        std::stringstream ss;
        ss << in.rdbuf();
        r.output = ss.str();
        return r;
    }

    // Renders a scene; empty when offscreen GL is missing (the test then skips).
    bool shoot(const std::string& scene, const std::string& extra, Image& image,
               Outcome* run = nullptr) {
        fs::path png = dir_ / (scene + std::to_string(shots_++) + ".png");
        Outcome r =
            berm("screenshot --scene '" + scene + "' --out '" + png.string() + "' " + extra);
        if (run)
            *run = r;
        if (r.status == kNoOffscreenGl)
            return false;
        EXPECT_EQ(r.status, 0) << r.output;
        int channels = 0;
        unsigned char* data =
            stbi_load(png.string().c_str(), &image.width, &image.height, &channels, 4);
        EXPECT_NE(data, nullptr) << "no image from " << scene << ": " << r.output;
        if (data) {
            image.rgba.assign(data,
                              data + static_cast<std::size_t>(image.width) * image.height * 4);
            stbi_image_free(data);
        }
        return true;
    }

    fs::path dir_;
    int shots_ = 0;
};

#define SHOOT_OR_SKIP(...)                                                                         \
    if (!shoot(__VA_ARGS__))                                                                       \
    GTEST_SKIP() << "offscreen OpenGL 3.3 is not available on this machine (SDL offscreen/EGL)"

TEST_F(WindowTest, EverySceneRendersAPictureThatIsNotBlank) {
    Outcome list = berm("screenshot --list-scenes");
    ASSERT_EQ(list.status, 0) << list.output;
    std::vector<std::string> scenes;
    std::istringstream lines(list.output);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty())
            scenes.push_back(line);
    ASSERT_FALSE(scenes.empty());
    for (const std::string& scene : scenes) {
        SCOPED_TRACE(scene);
        Image img;
        SHOOT_OR_SKIP(scene, "--frames 5 --size 320x180", img);
        ASSERT_EQ(img.width, 320);
        ASSERT_EQ(img.height, 180);
        int lo = 255, hi = 0;
        double sum = 0, sq = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                int l = img.luminance(x, y);
                lo = std::min(lo, l);
                hi = std::max(hi, l);
                sum += l;
                sq += double(l) * l;
            }
        const double n = double(img.width) * img.height;
        const double deviation = std::sqrt(std::max(0.0, sq / n - (sum / n) * (sum / n)));
        EXPECT_GT(hi - lo, 40) << "a flat picture";
        EXPECT_GT(deviation, 8.0) << "hardly anything drawn";
    }
}

TEST_F(WindowTest, HudTextOfACanvasShowsWhereItIsLaidOut) {
    Image withUi, without;
    SHOOT_OR_SKIP("WindowDemo", "--frames 10 --size 1280x720", withUi);
    SHOOT_OR_SKIP("WindowDemo", "--frames 10 --size 1280x720 --no-ui", without);
    ASSERT_EQ(withUi.rgba.size(), without.rgba.size());
    // The place text "1/4" sits in the panel at the top left; the clock at the top centre.
    struct Box {
        const char* what;
        int x0, y0, x1, y1;
    };
    for (const Box& b : {Box{"place", 40, 20, 200, 90}, Box{"clock", 540, 20, 740, 60}}) {
        SCOPED_TRACE(b.what);
        int changed = 0, bright = 0;
        for (int y = b.y0; y < b.y1; ++y)
            for (int x = b.x0; x < b.x1; ++x) {
                if (std::abs(withUi.luminance(x, y) - without.luminance(x, y)) > 30)
                    ++changed;
                if (withUi.luminance(x, y) > 235)
                    ++bright;
            }
        EXPECT_GT(changed, 300);
        EXPECT_GT(bright, 150) << "no white text";
    }
    // Away from the HUD the 3D view is the same picture.
    int differ = 0;
    for (int y = 300; y < 500; ++y)
        for (int x = 300; x < 900; ++x)
            differ += withUi.luminance(x, y) != without.luminance(x, y);
    EXPECT_LT(differ, 50);
}

// Bright pixels (white text) in a box of the image.
int brightIn(const Image& img, int x0, int y0, int x1, int y1) {
    int bright = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            bright += img.luminance(x, y) > 235;
    return bright;
}

TEST_F(WindowTest, PressingStartShowsTheRaceWithItsHud) {
    Image grid, race;
    SHOOT_OR_SKIP("Race", "--frames 40 --size 1280x720", grid);
    Outcome run;
    SHOOT_OR_SKIP("Race", "--frames 40 --size 1280x720 --click StartButton@10", race, &run);
    ASSERT_EQ(grid.rgba.size(), race.rgba.size());
    EXPECT_NE(run.output.find("30 frames after the last click"), std::string::npos) << run.output;
    // The screen is laid out above the bottom banner (90 pixels): the reference
    // screen is drawn at 7/8 of its size, from x = 80.
    // The start button (bottom centre, white label on blue) is gone with the grid.
    EXPECT_GT(brightIn(grid, 580, 526, 700, 556), 40) << "no START label on the grid";
    EXPECT_LT(brightIn(race, 580, 526, 700, 556), 10);
    // The place text "1" at the top left is white once the grid's backdrop is gone.
    EXPECT_LT(brightIn(grid, 101, 11, 206, 81), 50);
    EXPECT_GT(brightIn(race, 101, 11, 206, 81), 150) << "no place text in the race";
}

TEST_F(WindowTest, TheSameRunGivesTheSameImage) {
    Image a, b;
    SHOOT_OR_SKIP("WindowDemo", "--frames 30 --size 480x270", a);
    SHOOT_OR_SKIP("WindowDemo", "--frames 30 --size 480x270", b);
    EXPECT_TRUE(a.rgba == b.rgba);
    // A race in progress too: the click and the autopilot come on the same frames.
    const std::string riding = "--frames 300 --size 480x270 --click StartButton@5 --autopilot";
    Image c, d;
    SHOOT_OR_SKIP("Race", riding, c);
    SHOOT_OR_SKIP("Race", riding, d);
    EXPECT_TRUE(c.rgba == d.rgba);
}

TEST_F(WindowTest, LowerQualityStillDrawsTheScene) {
    for (int q : {0, 1}) {
        SCOPED_TRACE(q);
        Image img;
        SHOOT_OR_SKIP("WindowDemo", "--frames 5 --size 640x360 --quality " + std::to_string(q),
                      img);
        int lo = 255, hi = 0;
        for (int y = 0; y < img.height; y += 3)
            for (int x = 0; x < img.width; x += 3) {
                lo = std::min(lo, img.luminance(x, y));
                hi = std::max(hi, img.luminance(x, y));
            }
        EXPECT_GT(hi - lo, 60);
    }
}

TEST_F(WindowTest, BadScreenshotRequestsAreRefused) {
    struct Case {
        const char* args;
        int status;
    };
    const Case cases[] = {
        {"screenshot --scene NoSuchScene --out x.png", 2},
        {"screenshot --scene WindowDemo --size 12x", 2},
        {"screenshot --scene WindowDemo --size 1280x720", 2}, // no --out
        {"screenshot --scene WindowDemo --frames 0 --out x.png", 2},
        {"screenshot --scene WindowDemo --click Start@soon --out x.png", 2},
        {"screenshot --scene WindowDemo --click @5 --out x.png", 2},
        {"screenshot --scene WindowDemo --frames 10 --click StartButton@10 --out x.png", 2},
        {"screenshot --scene WindowDemo --click A@20 --click B@10 --out x.png", 2},
    };
    for (const Case& c : cases) {
        Outcome r = berm(c.args);
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.output;
    }
}

TEST_F(WindowTest, AClickOnAButtonThatIsNotThereIsRefused) {
    const fs::path png = dir_ / "never.png";
    Outcome r = berm("screenshot --scene Race --frames 20 --size 320x180 --click NoSuchButton@3 "
                     "--out '" +
                     png.string() + "'");
    if (r.status == kNoOffscreenGl)
        GTEST_SKIP() << "offscreen OpenGL 3.3 is not available on this machine (SDL offscreen/EGL)";
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_NE(r.output.find("no active button named 'NoSuchButton'"), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("StartButton"), std::string::npos) << "the buttons there are named";
    EXPECT_FALSE(fs::exists(png));
}

} // namespace

namespace {

// The pause panel fades in when it opens: just after the click its buttons are
// still dim, a moment later they stand at full strength.
TEST_F(WindowTest, APanelThatOpensFadesIn) {
    Image early, settled;
    const std::string ride = "--size 640x360 --click StartButton@10 --click PauseButton@400";
    SHOOT_OR_SKIP("Race", "--frames 402 " + ride, early);
    SHOOT_OR_SKIP("Race", "--frames 440 " + ride, settled);
    ASSERT_EQ(early.rgba.size(), settled.rgba.size());
    // The PAUSED title at the top of the panel (beside the pause banner's
    // slot): white once the panel has opened, still faint just after the click.
    EXPECT_GT(brightIn(settled, 430, 88, 510, 110), 40);
    EXPECT_LT(brightIn(early, 430, 88, 510, 110), brightIn(settled, 430, 88, 510, 110) / 3)
        << "the panel was already fully there";
}

} // namespace
