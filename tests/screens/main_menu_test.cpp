// The main menu scene: its buttons and exit panel, the back key, the player-name
// prompt, the rating dialog, link buttons, auto-paging, the house ad and the
// music keeper, on small scenes built in each test.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "ads/ad_manager.hpp"
#include "platform/kits/scroll_snap.hpp"
#include "platform/kits/tween.hpp"
#include "platform/runtime/headless.hpp"
#include "platform/runtime/ui.hpp"
#include "platform/sdk/firebase.hpp"
#include "platform/sdk/sdk.hpp"
#include "race/pref_keys.hpp"
#include "screens/ad_link.hpp"
#include "screens/change_my_screen.hpp"
#include "screens/enter_user_name.hpp"
#include "screens/game_ads.hpp"
#include "screens/link_address.hpp"
#include "screens/main_manue_controller.hpp"
#include "screens/music_manager.hpp"
#include "screens/open_link.hpp"
#include "screens/rate_us_manager.hpp"
#include "screens/setting_controller.hpp"
#include "screens/socail_manager.hpp"

using namespace berm;
using Morvane::AdManager;

namespace {

// The part of the log message that the link tests look for when an address is turned down.
const std::string kRefused = "refused to open";

// The active flag is set before the caller adds components. A component added to a hidden panel
// therefore has its first showing when the test activates the panel, which the close button test
// relies on.
GameObject& panel(Runtime& rt, const char* name, bool active) {
    GameObject& o = rt.createObject(name);
    o.setActive(active);
    return o;
}

// The menu scene: the main panel, the panels its buttons open, the ad manager,
// the audio manager and the analytics stand-in.
struct Menu {
    // Declared first because the runner and the SDK environment are built on it. Members are
    // destroyed in reverse order, so the runtime outlives both.
    Runtime rt;
    HeadlessRunner run{rt};
    std::shared_ptr<CaptureSink> log = std::make_shared<CaptureSink>();
    std::unique_ptr<sdk::SdkEnvironment> sdk;
    AdManager* ads = nullptr;
    SettingController* sound = nullptr;
    AudioSource* music = nullptr;
    MainManueController* menu = nullptr;
    GameObject *main = nullptr, *next = nullptr, *exit = nullptr, *settings = nullptr,
               *more = nullptr, *store = nullptr, *daily = nullptr;
    std::vector<TweenAnimation*> tweens;

    Menu() {
        rt.log().addSink(log);
        sdk = std::make_unique<sdk::SdkEnvironment>(rt);
        // Lives until the constructor returns, so the objects are created and their references
        // filled in within one build scope, before a test runs the first frame.
        Runtime::BuildScope build(rt);
        ads = &rt.createObject("AdManager").addComponent<AdManager>();
        ads->Year = 2020; // released: the rectangle banner may show

        auto& audio = rt.createObject("Audio");
        music = &audio.addComponent<AudioSource>();
        // The source must not start by itself, or the first-frame test could not tell that the
        // menu music was started by the sound controller.
        music->playOnAwake = false;
        sound = &audio.addComponent<SettingController>();
        sound->BGMusic = music->ref<AudioSource>();
        sound->MainManueClip = makeAudioClip("menu", 60);
        sound->GamePlaye_index = 3;

        main = &panel(rt, "MainPanel", true);
        next = &panel(rt, "ModePanel", false);
        exit = &panel(rt, "ExitPanel", false);
        settings = &panel(rt, "SettingsPanel", false);
        more = &panel(rt, "MoreGames", false);
        store = &panel(rt, "Store", false);
        daily = &panel(rt, "DailyReward", false);
        menu = &rt.createObject("Menu").addComponent<MainManueController>();
        menu->CurrentPanel = main->ref();
        menu->NextPanel = next->ref();
        menu->Exitpanel = exit->ref();
        menu->SettingPanel = settings->ref();
        menu->MoreGamePanel = more->ref();
        menu->StorePanel = store->ref();
        menu->dailyreward = daily->ref();
        menu->RateUSURL = "market://details?id=com.berm.bmx";
        menu->PrivacyPolicyURL = "https://berm.example/privacy";
        // Each animation is kept twice: as a reference in the menu's list, which the menu replays,
        // and as a pointer in `tweens`, through which the test checks it. Both sit under the daily
        // panel, which starts hidden.
        for (const char* name : {"Day1", "Day2"}) {
            auto& t = rt.createObject(name, &daily->transform()).addComponent<TweenAnimation>();
            tweens.push_back(&t);
            menu->DailyrewardAnims.push_back(t.ref<TweenAnimation>());
        }
    }
    ~Menu() { rt.log().removeSink(log); }

    std::vector<sdk::firebase::LoggedEvent> events() const { return sdk->analytics().events(); }
    // Invokes a menu method by name and passes on whether the call was taken. Most tests ignore
    // that answer and check the effects.
    bool call(const char* op) { return menu->call(op); }
};

// An event counts as sent when one logged entry has the name, carries the parameter with the text
// "1" and has a user property of the same name that is also "1". Two entries that each meet half
// of this do not count.
bool sentEvent(const std::vector<sdk::firebase::LoggedEvent>& events, const std::string& name,
               const std::string& parameter) {
    for (const auto& e : events) {
        auto p = e.params.find(parameter);
        // The order of the checks matters: the parameter's value is read after the iterator is
        // known to be valid. A parameter that is not text would make std::get throw.
        if (e.name == name && p != e.params.end() && std::get<std::string>(p->second) == "1" &&
            e.userProperties.count(parameter) && e.userProperties.at(parameter) == "1")
            return true;
    }
    return false;
}

} // namespace

// ---- main menu ----

TEST(MainMenu, FirstFrameStartsTheMenuMusicShowsTheBannerAndReportsTheScene) {
    Menu m;
    // The rectangle banner is put up before the first frame, so finding it gone afterwards shows
    // that the menu's start took it down.
    m.ads->ShowAdmobBannerRectangle();
    m.run.frames(1);
    EXPECT_EQ(m.music->clip->name, "menu");
    EXPECT_TRUE(m.music->isClipPlaying());
    EXPECT_TRUE(m.ads->isShowingBanner);
    EXPECT_FALSE(m.ads->isShowingBannerRect);
    EXPECT_TRUE(sentEvent(m.events(), "MainManue", "MainManue_StartScene"));
}

TEST(MainMenu, TheExitPanelOpensOnceWithOneInterstitialAndNoExitClosesIt) {
    struct Case {
        const char* way;
        std::function<void(Menu&)> open;
    };
    const Case cases[] = {
        {"button pressed twice",
         [](Menu& m) {
             m.call("QuitBtnClick");
             m.run.frames(1);
             m.call("QuitBtnClick");
         }},
        {"back key held",
         [](Menu& m) {
             // Thirty frames with the key held down must count as a single press.
             m.rt.input().keyDown("escape");
             m.run.frames(30);
             m.rt.input().keyUp("escape");
         }},
        {"back key pressed twice",
         [](Menu& m) {
             // The key is released for two frames between the presses, so the second is a separate
             // press that arrives while the exit panel is already open.
             for (int i = 0; i < 2; ++i) {
                 m.rt.input().keyDown("escape");
                 m.run.frames(2);
                 m.rt.input().keyUp("escape");
                 m.run.frames(2);
             }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        Menu m;
        m.run.frames(1);
        c.open(m);
        EXPECT_TRUE(m.exit->activeSelf());
        EXPECT_EQ(m.ads->interstitialShows(), 1);
        // Just past the 2 s delay after which a new interstitial is requested. A count of 1 shows
        // that the repeated way of opening did not queue a second request.
        m.run.seconds(2.1);
        EXPECT_EQ(m.ads->interstitialRequests(), 1) << "asked for again 2 s later";

        m.ads->ShowAdmobBannerRectangle();
        m.call("NoExit");
        EXPECT_FALSE(m.exit->activeSelf());
        EXPECT_FALSE(m.ads->isShowingBannerRect);
        // The banner serves as a marker here: closing the panel hides it. When it survives the
        // second NoExit, that call did nothing because the panel was already closed.
        m.ads->ShowAdmobBannerRectangle();
        m.call("NoExit");
        EXPECT_TRUE(m.ads->isShowingBannerRect) << "a closed panel is not closed again";
        EXPECT_FALSE(m.rt.app().quitRequested);
    }
}

TEST(MainMenu, TheBackKeyWorksOnTheMainPanelOnly) {
    struct Case {
        const char* where;
        std::function<void(Menu&)> setUp;
    };
    const Case cases[] = {
        {"on the mode panel", [](Menu& m) { m.call("freemodeClick"); }},
        {"main panel inside a hidden parent",
         [](Menu& m) {
             // The main panel's own active flag stays on and just its parent is hidden. Checking
             // that flag alone would let the back key open the exit panel on a menu nobody sees.
             auto& holder = m.rt.createObject("Holder");
             m.main->transform().setParent(&holder.transform());
             holder.setActive(false);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        Menu m;
        m.run.frames(1);
        c.setUp(m);
        m.rt.input().keyDown("escape");
        m.run.frames(5);
        EXPECT_FALSE(m.exit->activeSelf());
        EXPECT_EQ(m.ads->interstitialShows(), 0);
    }
}

TEST(MainMenu, YesExitQuitsTheGame) {
    // Quitting is recorded as a request on the app, so the test process goes on and can read it.
    Menu m;
    m.run.frames(1);
    m.call("QuitBtnClick");
    m.call("YesExit");
    EXPECT_TRUE(m.rt.app().quitRequested);
}

TEST(MainMenu, PlayMovesToTheNextPanelWithAnInterstitialAndAnEvent) {
    Menu m;
    m.run.frames(1);
    m.call("PlayButtonClick");
    EXPECT_FALSE(m.main->activeSelf());
    EXPECT_TRUE(m.next->activeSelf());
    EXPECT_EQ(m.ads->interstitialShows(), 1);
    m.run.seconds(2.1);
    EXPECT_EQ(m.ads->interstitialRequests(), 1);
    EXPECT_TRUE(sentEvent(m.events(), "MainManue", "PlayBtnClicked"));
}

TEST(MainMenu, PanelButtons) {
    struct Case {
        const char* op;
        // A pointer to a member, because the table is built before any Menu exists. Each case
        // applies it to its own Menu below.
        GameObject* Menu::*shown;
        bool hidesMain;
    };
    // Both mode buttons lead to the same next panel and replace the main one. The other three
    // panels open while the main panel stays active.
    const Case cases[] = {
        {"freemodeClick", &Menu::next, true},        {"QuickRacemode", &Menu::next, true},
        {"SettingBtnClick", &Menu::settings, false}, {"StoreBtnClick", &Menu::store, false},
        {"MoreGamesBtnClick", &Menu::more, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        Menu m;
        m.run.frames(1);
        EXPECT_TRUE(m.call(c.op));
        EXPECT_TRUE((m.*c.shown)->activeSelf());
        EXPECT_EQ(m.main->activeSelf(), !c.hidesMain);
        EXPECT_EQ(m.ads->interstitialShows(), 0) << "only play shows an interstitial";
    }
}

TEST(MainMenu, AMissingPanelIsLoggedAndTheMenuStaysAsItWas) {
    Menu m;
    m.run.frames(1);
    m.next->destroy();
    // The frame lets the destruction finish. From then on the menu's reference to the panel counts
    // as not set, as the log line checked below says.
    m.run.frames(1);
    m.call("PlayButtonClick");
    EXPECT_TRUE(m.main->activeSelf()) << "no empty screen";
    EXPECT_EQ(m.ads->interstitialShows(), 0);
    EXPECT_TRUE(m.log->contains("MainManueController.PlayButtonClick: NextPanel is not set"));
    EXPECT_FALSE(sentEvent(m.events(), "MainManue", "PlayBtnClicked"));

    m.menu->Exitpanel = nullptr;
    m.rt.input().keyDown("escape");
    // The key stays down for three frames, so a message for each frame would give a count of 3.
    m.run.frames(3);
    EXPECT_EQ(m.log->count("MainManueController: Exitpanel is not set, the back key does nothing"),
              1)
        << "logged once per press";
}

TEST(MainMenu, DailyRewardOpensAndReplaysEveryAnimation) {
    Menu m;
    m.run.frames(1);
    // An empty slot is put at the front, which moves the two real animations to places 1 and 2.
    // The slot has to be logged by its index and passed over, with the animations behind it still
    // restarted.
    m.menu->DailyrewardAnims.insert(m.menu->DailyrewardAnims.begin(), nullptr);
    m.call("Dailyrewardclick");
    EXPECT_TRUE(m.daily->activeSelf());
    for (TweenAnimation* t : m.tweens) {
        EXPECT_EQ(t->restarts(), 1);
        EXPECT_TRUE(t->isPlaying());
    }
    EXPECT_TRUE(m.log->contains("MainManueController: DailyrewardAnims[0] is not set"));
}

// ---- links ----

TEST(LinkAddress, OnlyWebAndStoreAddressesAreOpenable) {
    struct Case {
        const char* address;
        bool openable;
    };
    const Case cases[] = {
        {"https://berm.example/privacy", true},
        {"http://berm.example", true},
        {"HTTPS://berm.example", true},
        {"market://details?id=com.berm.bmx", true},
        {"", false},
        {"https://", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"intent://scan#Intent;end", false},
        {"berm.example/privacy", false},
        {"https://berm.example/a b", false},
        {"https://berm.example/\n", false},
        {" https://berm.example", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(screens::isOpenableAddress(c.address), c.openable);
    }
}

TEST(LinkButtons, OpenTheirAddressThroughTheDeviceAndRefuseAnythingElse) {
    struct Case {
        const char* button;
        // Presses the button with the given address. The two main menu buttons read theirs from a
        // field that is set first, while the others receive it as the call's argument.
        std::function<void(Menu&, const std::string&)> press;
    };
    const Case cases[] = {
        {"MainManueController.RateUsBtnClick",
         [](Menu& m, const std::string& url) {
             m.menu->RateUSURL = url;
             m.call("RateUsBtnClick");
         }},
        {"MainManueController.PrivacyBtnClick",
         [](Menu& m, const std::string& url) {
             m.menu->PrivacyPolicyURL = url;
             m.call("PrivacyBtnClick");
         }},
        {"openLink.openThisLink",
         [](Menu& m, const std::string& url) {
             m.rt.createObject("Link").addComponent<openLink>().call("openThisLink", url);
         }},
        {"adLink.OpenLink",
         [](Menu& m, const std::string& url) {
             m.rt.createObject("Ad").addComponent<adLink>().call("OpenLink", url);
         }},
        {"SocailManager.more",
         [](Menu& m, const std::string& url) {
             m.rt.createObject("Social").addComponent<SocailManager>().call("more", url);
         }},
        {"SocailManager.privacy",
         [](Menu& m, const std::string& url) {
             m.rt.createObject("Social").addComponent<SocailManager>().call("privacy", url);
         }},
        {"SocailManager.rateUs",
         [](Menu& m, const std::string& url) {
             m.rt.createObject("Social").addComponent<SocailManager>().call("rateUs", url);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Menu m;
        m.run.frames(1);
        c.press(m, "https://games.example/berm");
        EXPECT_EQ(m.rt.app().openedUrls, std::vector<std::string>{"https://games.example/berm"});
        // A script address and an empty one are both turned down with one log line each, so the
        // list of opened addresses stays at one entry and the count reaches 2.
        c.press(m, "javascript:steal()");
        c.press(m, "");
        EXPECT_EQ(m.rt.app().openedUrls.size(), 1u) << "refused";
        EXPECT_EQ(m.log->count(kRefused), 2);
    }
}

// ---- the older menu front ----

TEST(SocailManager, ExitPanelLoadingObjectAndQuit) {
    Runtime rt;
    HeadlessRunner run(rt);
    rt.time().setTimeScale(0); // coming back from a paused race
    // Starts shown, so that finding it hidden after the first frame proves the manager closed it.
    auto& exitPanel = panel(rt, "Exit", true);
    auto& loading = panel(rt, "Loading", false);
    auto& social = rt.createObject("Social").addComponent<SocailManager>();
    social.exitPanal = exitPanel.ref();
    social.loading = loading.ref();
    run.frames(1);
    EXPECT_EQ(rt.time().timeScale(), 1);
    EXPECT_FALSE(exitPanel.activeSelf());

    social.call("exit");
    EXPECT_TRUE(exitPanel.activeSelf());
    social.call("no");
    EXPECT_FALSE(exitPanel.activeSelf());

    // The argument makes no difference to what is checked: the call just switches the loading
    // object on, and no scene is loaded here.
    social.call("gotoLevel", std::string("anything"));
    EXPECT_TRUE(loading.activeSelf()) << "the loading object changes the scene";

    // The call replaces the stored name with an empty text but does not delete the key, so HasKey
    // still answers true.
    rt.prefs().SetString(PrefKeys::PlayerName, "old");
    social.call("getUserName");
    EXPECT_EQ(rt.prefs().GetString(PrefKeys::PlayerName), "");
    EXPECT_TRUE(rt.prefs().HasKey(PrefKeys::PlayerName));

    // The panel is opened again first, since otherwise its being closed after "yes" would show
    // nothing.
    social.call("exit");
    social.call("yes");
    EXPECT_FALSE(exitPanel.activeSelf());
    EXPECT_TRUE(rt.app().quitRequested);
}

// ---- the house-ad panel's close button ----

TEST(AdLink, TheCloseButtonShowsAfterThreeSecondsOnScreen) {
    struct Case {
        const char* what;
        float timeScale;
    };
    // The wait has to pass at time scale 0 as well, so it cannot be counted in scaled game time.
    const Case cases[] = {{"running game", 1}, {"paused game", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Runtime rt;
        HeadlessRunner run(rt);
        rt.time().setTimeScale(c.timeScale);
        auto& adPanel = panel(rt, "HouseAd", false);
        auto& close = panel(rt, "Close", false);
        adPanel.addComponent<adLink>().closeButton = close.ref();

        adPanel.setActive(true);
        // The two readings enclose the limit: 2.9 s is just short of three seconds, and 0.2 s more
        // makes 3.1 s.
        run.seconds(2.9);
        EXPECT_FALSE(close.activeSelf());
        run.seconds(0.2);
        EXPECT_TRUE(close.activeSelf());

        adPanel.setActive(false);
        EXPECT_FALSE(close.activeSelf());

        // Closed early and opened again: the first wait does not carry over.
        adPanel.setActive(true);
        // A timer left over from this opening would end 3 s after it: 1 s open, 1 s hidden and 1 s
        // into the next opening. The check comes 2 s into that opening, so such a timer would be
        // caught.
        run.seconds(1);
        adPanel.setActive(false);
        run.seconds(1);
        adPanel.setActive(true);
        run.seconds(2);
        EXPECT_FALSE(close.activeSelf()) << "1 s of the second opening, 2 s of the third";
        run.seconds(1.1);
        EXPECT_TRUE(close.activeSelf());
    }
}

// ---- the rating dialog ----

namespace {

// A rating dialog with five stars, each a button that passes its own index, 0 to 4, to the
// manager. The constructor runs the first frame, so a test starts with the stars already reset.
struct RateDialog {
    Runtime rt;
    HeadlessRunner run{rt};
    std::shared_ptr<CaptureSink> log = std::make_shared<CaptureSink>();
    GameObject* dialog = nullptr;
    rateUsManager* rate = nullptr;
    std::vector<Image*> stars;
    SpriteHandle yellow = makeSprite("yellow", {32, 32});
    SpriteHandle black = makeSprite("black", {32, 32});

    RateDialog() {
        rt.log().addSink(log);
        rt.app().identifier = "com.berm.bmx";
        dialog = &rt.createObject("RateUs");
        rate = &dialog->addComponent<rateUsManager>();
        rate->yellowStar = yellow;
        rate->blackStar = black;
        // The limit is compared with the star's index, which counts from 0. Index 2 lights three
        // stars and stays below the limit, while index 3 lights four and opens the store page.
        rate->yourLimit = 3;
        rate->rateLink = "market://details?id=";
        for (int i = 0; i < 5; ++i) {
            auto& star = rt.createObject(fmt::format("Star{}", i), &dialog->transform());
            auto& image = star.addComponent<Image>();
            image.sprite = yellow; // as laid out in the editor
            stars.push_back(&image);
            auto& button = star.addComponent<Button>();
            button.onClick.bindings.push_back({rate->ref(), "rateUs", i});
            rate->btns.push_back(button.ref<Button>());
        }
        run.frames(1);
    }
    // Counts the stars that show the yellow sprite. Sprites are compared by handle, so this works
    // because the fixture hands the same two handles to the manager.
    int lit() const {
        int n = 0;
        for (Image* s : stars)
            n += s->sprite == yellow;
        return n;
    }
};

} // namespace

TEST(RateUs, StarsLightUpToThePressedOneAndEnoughOfThemOpenTheStorePage) {
    struct Case {
        int star;
        int lit;
        bool opensStore;
    };
    const Case cases[] = {{0, 1, false}, {1, 2, false}, {2, 3, false}, {3, 4, true}, {4, 5, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.star);
        RateDialog d;
        EXPECT_EQ(d.lit(), 0) << "every star starts black";
        // Goes through the button and its binding, so the index stored in the binding is tested
        // along with the manager.
        d.rate->btns[static_cast<size_t>(c.star)]->click();
        EXPECT_EQ(d.lit(), c.lit);
        // The count alone would accept the wrong stars. This checks that the lit ones run from the
        // first to the pressed one without a gap.
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(d.stars[static_cast<size_t>(i)]->sprite == d.yellow, i <= c.star) << i;
        d.rate->call("ok");
        EXPECT_FALSE(d.dialog->activeSelf());
        EXPECT_FALSE(d.rate->press);
        if (c.opensStore) {
            EXPECT_EQ(d.rt.app().openedUrls,
                      std::vector<std::string>{"market://details?id=com.berm.bmx"});
            EXPECT_EQ(d.rt.prefs().GetInt(PrefKeys::Rate), 1);
        } else {
            EXPECT_TRUE(d.rt.app().openedUrls.empty());
            // Below the limit the key is not written at all, which differs from a stored 0.
            EXPECT_FALSE(d.rt.prefs().HasKey(PrefKeys::Rate));
        }
    }
}

TEST(RateUs, OkWithoutAStarDoesNothingAndLaterClosesTheDialog) {
    RateDialog d;
    d.rate->call("ok");
    EXPECT_TRUE(d.dialog->activeSelf());
    d.rate->call("remindMeLater");
    EXPECT_FALSE(d.dialog->activeSelf());
    EXPECT_TRUE(d.rt.app().openedUrls.empty());
}

TEST(RateUs, AStarOutsideTheButtonsIsLoggedAndChangesNothing) {
    // With five buttons the valid indexes are 0 to 4, so these are one below the range, one above
    // it and one far outside.
    for (int star : {-1, 5, 40}) {
        SCOPED_TRACE(star);
        RateDialog d;
        // A valid star comes first, which lights two. The bad index must leave both that picture
        // and the stored rating of 1 as they were.
        d.rate->call("rateUs", 1);
        d.rate->call("rateUs", star);
        EXPECT_EQ(d.lit(), 2);
        EXPECT_EQ(d.rate->ratedStars, 1);
        EXPECT_TRUE(d.log->contains(fmt::format("rateUsManager: star {} is outside btns", star)));
    }
}

TEST(RateUs, AStoreLinkThatIsNotAnAddressIsRefusedAndNotCountedAsRated) {
    RateDialog d;
    // With the identifier added this is still a script address, so it is refused. The dialog
    // closes all the same, but the rating is not recorded.
    d.rate->rateLink = "javascript:go('";
    d.rate->call("rateUs", 4);
    d.rate->call("ok");
    EXPECT_TRUE(d.rt.app().openedUrls.empty());
    EXPECT_FALSE(d.rt.prefs().HasKey(PrefKeys::Rate));
    EXPECT_FALSE(d.dialog->activeSelf());
    EXPECT_TRUE(d.log->contains(kRefused));
}

// ---- the player-name prompt ----

namespace {

// The name prompt wired as in its scene: the field reports each change and the button each click
// to the prompt. The panel starts hidden, so a test can tell when the prompt shows it.
struct NamePrompt {
    Runtime rt;
    HeadlessRunner run{rt};
    std::shared_ptr<CaptureSink> log = std::make_shared<CaptureSink>();
    EnterUserName* prompt = nullptr;
    InputField* field = nullptr;
    Button* submit = nullptr;
    GameObject* namePanel = nullptr;
    Text* finalName = nullptr;

    // `before` fills the preferences ahead of any object being created, so the prompt finds them
    // as an earlier run would have left them.
    explicit NamePrompt(std::function<void(PreferenceStore&)> before = {}) {
        rt.log().addSink(log);
        // Calling an empty std::function throws, and the default argument is an empty one.
        if (before)
            before(rt.prefs());
        Runtime::BuildScope build(rt);
        namePanel = &panel(rt, "NamePanel", false);
        field = &rt.createObject("Input", &namePanel->transform()).addComponent<InputField>();
        submit = &rt.createObject("Submit", &namePanel->transform()).addComponent<Button>();
        finalName = &rt.createObject("FinalName").addComponent<Text>();
        prompt = &rt.createObject("Name").addComponent<EnterUserName>();
        prompt->User_InputName = field->ref<InputField>();
        prompt->SubmitBtn = submit->ref<Button>();
        prompt->EnterNamePanel = namePanel->ref();
        prompt->FinalName = finalName->ref<Text>();
        field->onValueChanged.bindings.push_back({prompt->ref(), "OnvalueEnter", {}});
        submit->onClick.bindings.push_back({prompt->ref(), "SubmitName", {}});
    }
};

} // namespace

TEST(NamePrompt, ShowsOnTheFirstRunOnlyWhetherOrNotANameWasGiven) {
    NamePrompt first;
    first.run.frames(1);
    EXPECT_TRUE(first.namePanel->activeSelf());
    EXPECT_EQ(first.rt.prefs().GetInt(PrefKeys::RepeatOnce), 1) << "written at once";

    // The player left without submitting; the next run on the same save:
    NamePrompt second([](PreferenceStore& p) { p.SetInt(PrefKeys::RepeatOnce, 1); });
    // Shown by hand first, so that finding it hidden after the frame proves the prompt closes it
    // on a later run.
    second.namePanel->setActive(true);
    second.run.frames(1);
    EXPECT_FALSE(second.namePanel->activeSelf());
}

TEST(NamePrompt, TheFirstRunFlagIsSharedWithTheShop) {
    // The shop started first on this install and took the flag.
    NamePrompt p([](PreferenceStore& prefs) { prefs.SetInt(PrefKeys::RepeatOnce, 1); });
    p.run.frames(1);
    EXPECT_FALSE(p.namePanel->activeSelf());
    EXPECT_EQ(p.rt.prefs().GetInt(PrefKeys::RepeatOnce), 1);
}

TEST(NamePrompt, TypingStoresTheNameAndEnablesSubmitFromTwoCharacters) {
    struct Case {
        const char* typed;
        const char* stored;
        bool submit;
    };
    // The field keeps eight characters, not bytes: "Zoë_Ünal" fits although two of its letters
    // take two bytes each. Submit depends on what is kept: two control characters and a "Q" are
    // three typed characters, but one remains and the button stays off.
    const Case cases[] = {
        {"", "", false},
        {"A", "A", false},
        {"Al", "Al", true},
        {"Ride", "Ride", true},
        {"Rider1234", "Rider123", true}, // nine typed, eight kept by the field
        {"Zoë_Ünal", "Zoë_Ünal", true},  // eight characters, ten bytes
        {"Bo\n\tb\x7f", "Bob", true},    // control characters are dropped
        {"\x01\x02Q", "Q", false},
        {"Ma\xff"
         "x",
         "Max", true}, // a broken byte is dropped
        {"Robert'); DROP TABLE prefs;--", "Robert')", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        NamePrompt p;
        p.run.frames(1);
        p.field->type(c.typed);
        EXPECT_EQ(p.rt.prefs().GetString(PrefKeys::PlayerNameTyped), c.stored);
        EXPECT_EQ(p.prompt->UserName, c.stored);
        EXPECT_EQ(p.submit->interactable, c.submit);
        EXPECT_TRUE(p.log->contains(std::string("User Name==") + c.stored));
        EXPECT_TRUE(p.log->contains(std::string("Code In Name==") + c.stored));
        // The first frame writes the flag and typing writes the name. This holds for the empty
        // text too, which is stored under its key like any other.
        EXPECT_EQ(p.rt.prefs().entries().size(), 2u) << "only the name and the flag";
    }
}

TEST(NamePrompt, SubmitShowsAndLogsTheStoredName) {
    NamePrompt p;
    p.run.frames(1);
    p.field->type("Kai");
    // Three characters are enough to enable the button, so the click is accepted.
    EXPECT_TRUE(p.submit->click());
    EXPECT_EQ(p.finalName->text, "Kai");
    EXPECT_TRUE(p.log->contains("BMX Rider ==Kai"));
    EXPECT_EQ(p.rt.prefs().GetString(PrefKeys::PlayerNameTyped), "Kai");
}

TEST(NamePrompt, ALaterRunKeepsTheStoredName) {
    NamePrompt p([](PreferenceStore& prefs) {
        prefs.SetInt(PrefKeys::RepeatOnce, 1);
        prefs.SetString(PrefKeys::PlayerNameTyped, "Kai");
    });
    p.run.frames(1);
    EXPECT_EQ(p.rt.prefs().GetString(PrefKeys::PlayerNameTyped), "Kai")
        << "the empty field of a new scene does not wipe the name";
    // The test never types here, so the field's text must have come from the preferences.
    EXPECT_EQ(p.field->text(), "Kai");
    EXPECT_EQ(p.field->characterLimit(), 8);
}

// ---- auto-paging ----

TEST(ChangeMyScreen, PagesEveryFiveSecondsAndStartsOverAfterTheLimit) {
    struct Case {
        int pages, limit;
        std::vector<int> shown;
        bool logged;
    };
    // With three pages and limit 2 the pager shows 1 and 2, then goes back to 0. Limit 1 with four
    // pages never reaches pages 2 and 3. Limits 7 and -1 fit no page of three, so they are logged
    // and the last page, 2, is used.
    const Case cases[] = {
        {3, 2, {1, 2, 0, 1}, false},
        {4, 1, {1, 0, 1, 0}, false},
        {3, 7, {1, 2, 0, 1}, true}, // past the last page: starts over from the last one
        {3, -1, {1, 2, 0, 1}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("{} pages, limit {}", c.pages, c.limit));
        Runtime rt;
        HeadlessRunner run(rt);
        auto log = std::make_shared<CaptureSink>();
        rt.log().addSink(log);
        auto& pager = rt.createObject("Pager");
        for (int i = 0; i < c.pages; ++i)
            rt.createObject(fmt::format("Page{}", i), &pager.transform());
        auto& snap = pager.addComponent<HorizontalScrollSnap>();
        pager.addComponent<ChangeMyScreen>().limit = c.limit;
        run.frames(1);
        // Moves the readings to the middle between two page turns: the turns come about every 5 s
        // and the readings at about 7.5 s, 12.5 s and so on, so a small shift in timing cannot
        // change the result.
        run.seconds(2.5);
        EXPECT_EQ(snap.CurrentPage(), 0);
        std::vector<int> shown;
        for (size_t i = 0; i < c.shown.size(); ++i) {
            run.seconds(5);
            shown.push_back(snap.CurrentPage());
        }
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(log->count("ChangeMyScreen: limit"), c.logged ? 1 : 0);
        EXPECT_EQ(log->count("HorizontalScrollSnap"), 0) << "never asked for a page it lacks";
    }
}

TEST(ChangeMyScreen, WithoutAScrollSnapItLogsOnceAndPagesNothing) {
    Runtime rt;
    HeadlessRunner run(rt);
    auto log = std::make_shared<CaptureSink>();
    rt.log().addSink(log);
    auto& pager = rt.createObject("Pager");
    auto& paging = pager.addComponent<ChangeMyScreen>();
    // Long enough for two page turns, at about 5 s and 10 s. One message and no pending call show
    // that the paging stopped instead of failing again each time.
    run.seconds(12);
    EXPECT_EQ(log->count("ChangeMyScreen: no HorizontalScrollSnap"), 1);
    EXPECT_FALSE(paging.IsInvoking("ChangeIndex"));
}

// ---- the house ad ----

namespace {

// A house ad with pictures and addresses in two lists matched by index: picture 2 belongs to the
// address ending in 2. Tests may change the lists until the first frame, when the ad picks its
// picture.
struct HouseAdScene {
    Runtime rt;
    HeadlessRunner run{rt};
    std::shared_ptr<CaptureSink> log = std::make_shared<CaptureSink>();
    GameAds* ads = nullptr;
    RawImage* image = nullptr;

    explicit HouseAdScene(bool random, int pictures = 4) {
        rt.log().addSink(log);
        auto& o = rt.createObject("HouseAd");
        image = &o.addComponent<RawImage>();
        ads = &o.addComponent<GameAds>();
        for (int i = 0; i < pictures; ++i) {
            ads->AllAdsTextures.push_back(makeTexture(fmt::format("game{}", i), 256, 256));
            ads->AllGamesURL.push_back(fmt::format("https://games.example/{}", i));
        }
        ads->Ad = image->ref<RawImage>();
        ads->RandomMode = random;
    }
    // Finds which picture is on screen by comparing texture handles, and gives -1 when the image
    // shows none of them.
    int shown() const {
        for (size_t i = 0; i < ads->AllAdsTextures.size(); ++i)
            if (ads->AllAdsTextures[i] == image->texture)
                return static_cast<int>(i);
        return -1;
    }
};

} // namespace

TEST(GameAds, InOrderModeShowsTheNextPictureEveryFiveSeconds) {
    HouseAdScene h(false);
    h.run.frames(1);
    // This holds the last index and not the number of pictures: four give 3, and an empty list
    // gives -1.
    EXPECT_EQ(h.ads->TotalAds, 3);
    EXPECT_EQ(h.shown(), 0) << "the first picture at once, matching the download link";
    // Puts each later reading halfway between two picture changes, away from the moment of a
    // change.
    h.run.seconds(2.5);
    std::vector<int> shown;
    for (int i = 0; i < 5; ++i) {
        h.run.seconds(5);
        shown.push_back(h.shown());
        EXPECT_EQ(h.ads->GameIndex, shown.back());
    }
    // After the last picture, index 3, the order starts again at 0. The fifth reading is therefore
    // index 1, and the download button opens the address with that number.
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 0, 1}));
    h.ads->call("DownloadBtnClick");
    EXPECT_EQ(h.rt.app().openedUrls, std::vector<std::string>{"https://games.example/1"});
}

TEST(GameAds, RandomModeShowsOnePictureAndKeepsIt) {
    for (uint64_t seed : {1u, 2u, 3u, 4u, 5u}) {
        SCOPED_TRACE(seed);
        HouseAdScene h(true);
        // Has to come before the first frame, because the random picture is chosen then.
        h.rt.random().reseed(seed);
        h.run.frames(1);
        const int first = h.shown();
        ASSERT_GE(first, 0);
        EXPECT_EQ(h.ads->GameIndex, first);
        // Long enough for four changes at the 5 s pace of the other mode, so a timer still running
        // would have had several chances to pick another picture.
        h.run.seconds(21);
        EXPECT_EQ(h.shown(), first);
        EXPECT_FALSE(h.ads->IsInvoking("ShowRandomAds"));
    }
}

TEST(GameAds, BadIndexesAndAddressesAreLoggedAndChangeNothing) {
    {
        HouseAdScene h(false);
        // There are four pictures, so 9 is out of range. It is logged and the first picture is
        // shown in its place.
        h.ads->GameIndex = 9;
        h.run.frames(1);
        EXPECT_TRUE(h.log->contains("GameAds: GameIndex 9 is outside AllAdsTextures"));
        EXPECT_EQ(h.shown(), 0);
    }
    {
        HouseAdScene h(false);
        h.ads->AllGamesURL.resize(1); // fewer addresses than pictures
        h.ads->AllGamesURL[0] = "file:///sdcard/game.apk";
        h.run.frames(1);
        // One change has happened by now, so the index is 1. That is valid for the four pictures
        // but not for the single address left.
        h.run.seconds(5.5);
        h.ads->call("DownloadBtnClick");
        EXPECT_TRUE(h.log->contains("GameAds: GameIndex 1 is outside AllGamesURL of size 1"));
        // Index 0 does have an address, but it names a local file, so this time the link check
        // refuses it.
        h.ads->GameIndex = 0;
        h.ads->call("DownloadBtnClick");
        EXPECT_TRUE(h.log->contains(kRefused));
        EXPECT_TRUE(h.rt.app().openedUrls.empty());
    }
    {
        HouseAdScene h(false, 0);
        // Passes the first 5 s change, so a message repeated by the timer would raise the count to
        // 2.
        h.run.seconds(6);
        EXPECT_EQ(h.ads->TotalAds, -1);
        EXPECT_EQ(h.log->count("GameAds: AllAdsTextures is empty"), 1);
        EXPECT_FALSE(h.image->texture);
    }
}

// ---- the music keeper ----

TEST(MusicManager, KeepsItsObjectThroughTheFirstFiveScenesOnly) {
    Runtime rt;
    HeadlessRunner run(rt);
    std::vector<MusicManager*> made;
    // Each scene makes its own keeper and records it in `made`, so every load brings a rival to
    // the one already kept. The builders hold `made` by reference, so it has to exist as long as
    // scenes are loaded.
    for (int index = 0; index <= 6; ++index)
        rt.registerScene(fmt::format("Scene{}", index), index, [&made](Runtime& r) {
            made.push_back(&r.createObject("Music").addComponent<MusicManager>());
        });
    ASSERT_TRUE(rt.loadSceneNow("Scene0"));
    run.frames(1);
    MusicManager* keeper = made.front();
    EXPECT_EQ(MusicManager::instance.get(), keeper);
    for (int index = 1; index <= 4; ++index) {
        SCOPED_TRACE(index);
        ASSERT_TRUE(rt.loadSceneNow(fmt::format("Scene{}", index)));
        // Gives the new scene's copy time to notice the existing keeper and be removed before the
        // objects are counted.
        run.frames(2);
        EXPECT_EQ(MusicManager::instance.get(), keeper) << "the one from the first scene";
        EXPECT_EQ(rt.findObjectsOfType<MusicManager>(true).size(), 1u) << "the copy left";
    }
    // Index 5 is the sixth scene and the first beyond the kept range of 0 to 4, so the keeper from
    // the first scene has to go here.
    ASSERT_TRUE(rt.loadSceneNow("Scene5"));
    run.frames(2);
    EXPECT_TRUE(MusicManager::instance.empty());
    // Scene 5's own keeper took over for one frame and went too.
    EXPECT_TRUE(rt.findObjectsOfType<MusicManager>(true).empty());
}
