// The championship bracket between races: playoff, semi-final and final with
// the three named opponents, the versus animation, then the race after 7.5 s.
#include <iterator>

#include <fmt/format.h>

#include "content/content.hpp"
#include "content/riders/riders.hpp"
#include "content/scenes/scene_builders.hpp"
#include "content/scenes/scene_kit.hpp"
#include "platform/runtime/effects.hpp"
#include "progression/data_store.hpp"
#include "race/pref_keys.hpp"
#include "race/vkt_champion_ship_manager.hpp"

namespace content {

namespace {

// The bracket is three columns, playoff, semi-final and final, each match a card
// with the two riders' portraits either side of its "VS".
constexpr float kColumn = 420;     // the columns' distance apart
constexpr float kRowTop = 60;      // the first match of a column
constexpr float kRowBottom = -170; // the second playoff match
constexpr float kPortraitApart = 95;
const berm::Vec2 kCardSize{380, 210};
const berm::Vec2 kPortrait{120, 120};
const berm::Color kGold{1.0f, 0.82f, 0.30f, 1};
const berm::Color kGrey{0.78f, 0.82f, 0.88f, 1};

berm::Text& label(berm::Runtime& rt, const std::string& name, berm::Transform* parent,
                  const std::string& value, int size, berm::Vec2 box, berm::Vec2 at,
                  berm::Color color = berm::Color::white()) {
    berm::Text& t = kit::text(rt, name, parent, value);
    t.fontSize = size;
    t.color = color;
    kit::place(t, box, kit::Anchor::Centre, at);
    return t;
}

// A portrait of the bracket at `at` of its parent.
berm::Image& portrait(berm::Runtime& rt, const std::string& name, berm::Transform* parent,
                      berm::Vec2 at, const berm::SpriteHandle& picture = {}, bool active = true) {
    berm::Image& i = kit::image(rt, name, parent, picture, active);
    kit::place(i, kPortrait, kit::Anchor::Centre, at);
    return i;
}

// A match card: child 0 its state, 1 the "VS", 2 the stage name, 3 and 4 the two
// riders' names under their portraits. A card the bracket keeps for its
// bookkeeping only (`drawn` false) or whose names the portraits already carry
// (`names` false) leaves those texts transparent.
berm::GameObject& matchPanel(berm::Runtime& rt, int k, berm::Transform* parent,
                             const std::string& stage, berm::Vec2 at, bool drawn = true,
                             bool names = true) {
    berm::GameObject& p = kit::panel(rt, fmt::format("MatchPanel{}", k), parent);
    kit::place(p, kCardSize, kit::Anchor::Centre, at);
    berm::Transform* t = &p.transform();
    const float nameY = 15 - kPortrait.y * 0.5f - 22;
    berm::Text* texts[] = {
        &label(rt, "State", t, "Waiting", 18, {kCardSize.x, 26}, {0, -kCardSize.y * 0.5f + 14},
               kGrey),
        &label(rt, "Divider", t, "VS", 32, {70, 50}, {0, 15}),
        &label(rt, "Stage", t, stage, 22, {kCardSize.x, 30}, {0, kCardSize.y * 0.5f - 16}, kGold),
        &label(rt, "NameA", t, {}, 22, {180, 30}, {-kPortraitApart, nameY}),
        &label(rt, "NameB", t, {}, 22, {180, 30}, {kPortraitApart, nameY}),
    };
    for (std::size_t n = 0; n < std::size(texts); ++n)
        if (!drawn || (!names && n >= 3))
            texts[n]->color = berm::Color::clear();
    return p;
}

// The name of championship stage `stage`, empty for one that is not.
std::string stageName(int stage) {
    static const char* names[] = {"PLAYOFF", "SEMI-FINAL", "FINAL"};
    return stage >= 0 && stage < static_cast<int>(std::size(names))
               ? names[static_cast<std::size_t>(stage)]
               : std::string();
}

} // namespace

void buildBracketScene(berm::Runtime& rt) {
    rt.createObject("Data_Store").addComponent<Data_Store>();
    berm::GameObject& canvasObject = kit::canvas(rt);
    berm::Transform* canvas = &canvasObject.transform();
    berm::GameObject& bracket = kit::panel(rt, "BracketPanel", canvas, true);
    kit::backdrop(bracket);
    berm::Transform* b = &bracket.transform();
    auto& m = kit::object(rt, "VKT_ChampionShipManager").addComponent<VKT_ChampionShipManager>();
    m.Playersprite = playerPicture();
    m.opponentsprites = opponentPictures();
    m.Opponentnames = opponentNames();
    const std::string stage = stageName(rt.prefs().GetInt(PrefKeys::Stage));
    const int cup = rt.prefs().GetInt(PrefKeys::Championship);

    const float top = kRowTop + 15, bottom = kRowBottom + 15; // portrait rows
    const float nameOffset = kPortrait.y * 0.5f + 22;
    // The player's slots: the playoff, the semi-final (its level animates) and the final.
    m.Playerimage.push_back(
        portrait(rt, "PlayerPlayoff", b, {-kColumn - kPortraitApart, top}, playerPicture())
            .ref<berm::Image>());
    berm::GameObject& semiLevel = kit::panel(rt, "SemiFinalLevel", b, true);
    const berm::Vec2 semiAt{0, (kRowTop + kRowBottom) * 0.5f};
    kit::place(semiLevel, {kCardSize.x, kRowTop - kRowBottom + kCardSize.y}, kit::Anchor::Centre,
               semiAt);
    berm::Transform* semi = &semiLevel.transform();
    auto& semiAnimation = semiLevel.addComponent<berm::Animation>();
    semiAnimation.clips.push_back({"SemiFinalIn", 1.0f, false});
    semiAnimation.playAutomatically = "SemiFinalIn";
    semiAnimation.setEnabled(false);
    m.Playerimage.push_back(
        portrait(rt, "PlayerSemiFinal", semi, berm::Vec2(-kPortraitApart, top) - semiAt, {}, false)
            .ref<berm::Image>());
    m.Playerimage.push_back(
        portrait(rt, "PlayerFinal", b, {kColumn - kPortraitApart, top}, {}, false)
            .ref<berm::Image>());

    // The playoff: the drawn opponent meets the player, the other two meet each other.
    const berm::Vec2 playoffAt[] = {{-kColumn + kPortraitApart, top},
                                    {-kColumn - kPortraitApart, bottom},
                                    {-kColumn + kPortraitApart, bottom}};
    for (int k = 0; k < 3; ++k) {
        const berm::Vec2 at = playoffAt[k];
        m.Playoffopponentsimages.push_back(
            portrait(rt, fmt::format("PlayoffOpponent{}", k + 1), b, at).ref<berm::Image>());
        m.Opponentnamestex.push_back(label(rt, fmt::format("PlayoffName{}", k + 1), b, {}, 22,
                                           {180, 30}, {at.x, at.y - nameOffset})
                                         .ref<berm::Text>());
    }
    // The semi-final: the player against the first, the second waits for the final.
    const berm::Vec2 semiFinalAt[] = {berm::Vec2(kPortraitApart, top) - semiAt,
                                      berm::Vec2(0, bottom) - semiAt};
    for (int k = 0; k < 2; ++k) {
        const berm::Vec2 at = semiFinalAt[k];
        m.Samifinlopponentsimages.push_back(
            portrait(rt, fmt::format("SemiFinalOpponent{}", k + 1), semi, at, {}, false)
                .ref<berm::Image>());
        m.samiesnametex.push_back(label(rt, fmt::format("SemiFinalName{}", k + 1), semi, {}, 22,
                                        {180, 30}, {at.x, at.y - nameOffset})
                                      .ref<berm::Text>());
    }
    m.finalopponent = portrait(rt, "FinalOpponent", b, {kColumn + kPortraitApart, top}, {}, false)
                          .ref<berm::Image>();

    // Seven match slots: four playoff, two semi-final, the final. The bracket
    // draws one card per match it holds; the semi-final's portraits carry its
    // riders' names.
    const berm::Vec2 rowTop{0, kRowTop}, rowBottom{0, kRowBottom}, left{-kColumn, 0};
    m.allpanals.push_back(matchPanel(rt, 0, b, "Playoff", left + rowTop).ref());
    m.allpanals.push_back(matchPanel(rt, 1, b, "Playoff", left + rowBottom).ref());
    m.allpanals.push_back(matchPanel(rt, 2, b, "Playoff", left + rowTop, false).ref());
    m.allpanals.push_back(matchPanel(rt, 3, b, "Playoff", left + rowBottom, false).ref());
    m.allpanals.push_back(matchPanel(rt, 4, b, "SamiFinal", rowTop, true, false).ref());
    m.allpanals.push_back(matchPanel(rt, 5, b, "SamiFinal", rowBottom, false).ref());
    m.allpanals.push_back(matchPanel(rt, 6, b, "Final", berm::Vec2(kColumn, 0) + rowTop).ref());

    // The titles: the cup and the stage being raced.
    berm::Text& title =
        kit::text(rt, "BracketTitle", b, fmt::format("CHAMPIONSHIP CUP {}", cup + 1));
    title.fontSize = 44;
    kit::place(title, {900, 60}, kit::Anchor::Top, {0, 24});
    berm::Text& stageTitle = kit::text(rt, "BracketStage", b, stage);
    stageTitle.fontSize = 30;
    stageTitle.color = kGold;
    kit::place(stageTitle, {600, 44}, kit::Anchor::Top, {0, 88});

    // The versus animation: child 0 the player, 1 the opponent, 4 the opponent's
    // name; then the stage it is for.
    berm::GameObject& versus = kit::panel(rt, "VersusPanel", canvas);
    kit::backdrop(versus);
    versus.getComponent<berm::Image>()->color = {0.04f, 0.05f, 0.09f, 1};
    berm::Transform* v = &versus.transform();
    const berm::Vec2 big{220, 220};
    kit::place(kit::image(rt, "VersusPlayer", v, {}, false), big, kit::Anchor::Centre, {-320, 20});
    kit::place(kit::image(rt, "VersusOpponent", v, {}, false), big, kit::Anchor::Centre, {320, 20});
    kit::place(kit::image(rt, "VersusBadge", v, kit::sprite("versus badge")), {160, 160},
               kit::Anchor::Centre, {0, 20});
    label(rt, "VersusPlayerName", v, "YOU", 40, {420, 60}, {-320, -140});
    label(rt, "VersusOpponentName", v, {}, 40, {420, 60}, {320, -140});
    berm::Text& versusStage = kit::text(rt, "VersusStage", v, stage);
    versusStage.fontSize = 48;
    versusStage.color = kGold;
    kit::place(versusStage, {900, 70}, kit::Anchor::Top, {0, 60});
    m.animatoinpanal = versus.ref();

    m.nextloading = kit::loadingScreen(rt, "RaceLoading", canvas, scenes::kRaceIndex).ref();
    kit::arrange(canvasObject);
}

} // namespace content
