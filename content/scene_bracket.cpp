// The championship bracket between races: playoff, semi-final and final with
// the three named opponents, the versus animation, then the race after 7.5 s.
#include <fmt/format.h>

#include "content/content.hpp"
#include "content/riders.hpp"
#include "content/scene_builders.hpp"
#include "content/scene_kit.hpp"
#include "platform/runtime/effects.hpp"
#include "progression/data_store.hpp"
#include "race/vkt_champion_ship_manager.hpp"

namespace content {

namespace {

// A match panel of the bracket: child 0 its state, 1 a divider, 2 the stage
// name, 3 and 4 the two riders' names.
berm::GameObject& matchPanel(berm::Runtime& rt, int k, berm::Transform* parent,
                             const std::string& stage) {
    // Children are numbered by the order in which they are created, so a new one belongs after
    // NameB. Both names start without text.
    berm::GameObject& p = kit::panel(rt, fmt::format("MatchPanel{}", k), parent);
    kit::text(rt, "State", &p.transform(), "Waiting");
    kit::text(rt, "Divider", &p.transform(), "VS");
    kit::text(rt, "Stage", &p.transform(), stage);
    kit::text(rt, "NameA", &p.transform());
    kit::text(rt, "NameB", &p.transform());
    return p;
}

} // namespace

// Builds the bracket around one VKT_ChampionShipManager: the widgets are made here and passed to
// it as references, mostly in lists where the position carries the meaning.
void buildBracketScene(berm::Runtime& rt) {
    rt.createObject("Data_Store").addComponent<Data_Store>();
    berm::GameObject& canvasObject = kit::canvas(rt);
    berm::Transform* canvas = &canvasObject.transform();
    berm::GameObject& bracket = kit::panel(rt, "BracketPanel", canvas, true);
    berm::Transform* b = &bracket.transform();
    auto& m = kit::object(rt, "VKT_ChampionShipManager").addComponent<VKT_ChampionShipManager>();
    m.Playersprite = playerPicture();
    // Pictures and names both come from opponents(), so index k is the same rider in the two
    // lists.
    m.opponentsprites = opponentPictures();
    m.Opponentnames = opponentNames();

    // The player's slots: the playoff, the semi-final (its level animates) and the final.
    m.Playerimage.push_back(kit::image(rt, "PlayerPlayoff", b, playerPicture()).ref<berm::Image>());
    // Made between the first two pushes because the semi-final image hangs under it, while the
    // push order must stay playoff, semi-final, final.
    berm::GameObject& semiLevel = kit::panel(rt, "SemiFinalLevel", b, true);
    auto& semiAnimation = semiLevel.addComponent<berm::Animation>();
    semiAnimation.clips.push_back({"SemiFinalIn", 1.0f, false});
    semiAnimation.playAutomatically = "SemiFinalIn";
    // Starts disabled although a clip is named for automatic play, so the component has to be
    // enabled before the level can animate.
    semiAnimation.setEnabled(false);
    m.Playerimage.push_back(
        kit::image(rt, "PlayerSemiFinal", &semiLevel.transform(), {}, false).ref<berm::Image>());
    m.Playerimage.push_back(kit::image(rt, "PlayerFinal", b, {}, false).ref<berm::Image>());

    // One image and one name per pass keep the two lists parallel: k = 1 gives PlayoffOpponent2
    // and PlayoffName2. The bound of 3 matches the length of opponents().
    for (int k = 0; k < 3; ++k) {
        m.Playoffopponentsimages.push_back(
            kit::image(rt, fmt::format("PlayoffOpponent{}", k + 1), b).ref<berm::Image>());
        m.Opponentnamestex.push_back(
            kit::text(rt, fmt::format("PlayoffName{}", k + 1), b).ref<berm::Text>());
    }
    // These hang under the semi-final level, not the bracket panel, so they belong to the same
    // animated object as the player's semi-final image.
    for (int k = 0; k < 2; ++k) {
        m.Samifinlopponentsimages.push_back(kit::image(rt,
                                                       fmt::format("SemiFinalOpponent{}", k + 1),
                                                       &semiLevel.transform(), {}, false)
                                                .ref<berm::Image>());
        m.samiesnametex.push_back(
            kit::text(rt, fmt::format("SemiFinalName{}", k + 1), &semiLevel.transform())
                .ref<berm::Text>());
    }
    m.finalopponent = kit::image(rt, "FinalOpponent", b, {}, false).ref<berm::Image>();

    // One stage per match panel: 0 to 3 are the playoff, 4 and 5 the semi-final and 6 the final.
    // The loop below reads exactly these seven entries, so the table and its bound must change
    // together.
    static const char* stages[] = {"Playoff",   "Playoff",   "Playoff", "Playoff",
                                   "SamiFinal", "SamiFinal", "Final"};
    for (int k = 0; k < 7; ++k)
        m.allpanals.push_back(matchPanel(rt, k, b, stages[k]).ref());

    // The versus animation: child 0 the player, 1 the opponent, 4 the opponent's name.
    berm::GameObject& versus = kit::panel(rt, "VersusPanel", canvas);
    // The order of these five calls sets the child numbers; the badge and the "YOU" label take 2
    // and 3, which is why the opponent's name comes out as 4.
    kit::image(rt, "VersusPlayer", &versus.transform(), {}, false);
    kit::image(rt, "VersusOpponent", &versus.transform(), {}, false);
    kit::image(rt, "VersusBadge", &versus.transform(), kit::sprite("versus badge"));
    kit::text(rt, "VersusPlayerName", &versus.transform(), "YOU");
    kit::text(rt, "VersusOpponentName", &versus.transform());
    m.animatoinpanal = versus.ref();

    m.nextloading = kit::loadingScreen(rt, "RaceLoading", canvas, scenes::kRaceIndex).ref();
    // Comes last, when the canvas already holds all the widgets made above.
    kit::arrange(canvasObject);
}

} // namespace content
