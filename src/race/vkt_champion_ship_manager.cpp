/*
 * Fills the championship bracket for the current stage and carries the draw from one visit to the
 * next through the preferences. Stage 0 draws an opponent and stores all three numbers; stages 1
 * and 2 read the other two back through readStoredDraw, work out the playoff opponent from them,
 * and move the stored Opponent on to the next rival. Start fills the bracket first and then starts
 * Loagingnext, whose timer runs whatever the bracket's outcome. Missing editor references are
 * mostly logged and skipped, so one empty slot doesn't stop the rest of the screen.
 */
#include "race/vkt_champion_ship_manager.hpp"

#include <tuple>

#include <fmt/format.h>

#include "platform/runtime/checked.hpp"
#include "platform/runtime/effects.hpp"
#include "platform/runtime/runtime.hpp"
#include "race/pref_keys.hpp"

namespace {

constexpr const char* kWho = "VKT_ChampionShipManager";
constexpr int kOpponents = 3;

// Child `index` of `parent`, or nullptr with an error naming `what`.
berm::GameObject* childOf(berm::Runtime& rt, berm::GameObject& parent, int index,
                          const char* what) {
    if (index < 0 || index >= parent.transform().childCount()) {
        rt.log().error(
            fmt::format("{}: {} \"{}\" has no child {}", kWho, what, parent.name(), index));
        return nullptr;
    }
    return &parent.transform().child(index).gameObject();
}

template <class T>
T* componentOf(berm::Runtime& rt, berm::GameObject* object, const char* component) {
    // A null object passes through without a message, so a childOf result can be handed straight
    // in: childOf has already logged the missing child.
    if (!object)
        return nullptr;
    T* found = object->getComponent<T>();
    if (!found)
        rt.log().error(fmt::format("{}: \"{}\" has no {}", kWho, object->name(), component));
    return found;
}

// The playoff opponent is the one of the three that is neither of the other
// two: by the final, "Opponent" has moved on to the semi-final opponent.
int playoffOpponentOf(int second, int third) {
    // The numbers 1, 2 and 3 add up to 6, so with 1 and 3 left over the playoff opponent is 6 - 1
    // - 3 = 2. This holds only for a pair that readStoredDraw has accepted.
    return 6 - second - third;
}

} // namespace

// The ascending order is part of the contract: readStoredDraw rejects a stored pair whose first
// number is not the smaller. The (0, 0) fallback fails that check too, so a bad draw isn't taken
// for a real one later.
std::pair<int, int> VKT_ChampionShipManager::othersOf(int drawn) {
    switch (drawn) {
    case 1:
        return {2, 3};
    case 2:
        return {1, 3};
    case 3:
        return {1, 2};
    default:
        return {0, 0};
    }
}

void VKT_ChampionShipManager::Start() {
    selectopponent();
    StartCoroutine(Loagingnext());
}

// The stage is read afresh on each call. Running this again in stage 0 makes a new draw and
// overwrites the three stored opponents.
void VKT_ChampionShipManager::selectopponent() {
    const int stage = runtime().prefs().GetInt(PrefKeys::Stage);
    switch (stage) {
    case 0:
        playoffStage();
        break;
    case 1:
        semiFinalStage();
        break;
    case 2:
        finalStage();
        break;
    default:
        runtime().log().error(fmt::format(
            "{}: stage {} is not a championship stage; the bracket stays empty", kWho, stage));
        break;
    }
}

void VKT_ChampionShipManager::playoffStage() {
    berm::PreferenceStore& prefs = runtime().prefs();
    // Starting the animation before the draw works because playoffanimations doesn't read Opponent
    // until it has waited 1.5 and then 0.5 seconds, by which time the number is set.
    StartCoroutine(playoffanimations());
    Opponent = runtime().random().range(1, kOpponents + 1);
    prefs.SetInt(PrefKeys::Opponent, Opponent);
    showOpponent(Opponent, Playoffopponentsimages, "Playoffopponentsimages", &Opponentnamestex,
                 "Opponentnamestex", 0);
    // After a draw of 2, opponent2 is 1 and opponent3 is 3. They are stored because the later
    // stages rebuild the whole bracket from this pair.
    std::tie(opponent2, opponent3) = othersOf(Opponent);
    prefs.SetInt(PrefKeys::Opponent2, opponent2);
    prefs.SetInt(PrefKeys::Opponent3, opponent3);
    showOpponent(opponent2, Playoffopponentsimages, "Playoffopponentsimages", &Opponentnamestex,
                 "Opponentnamestex", 1);
    showOpponent(opponent3, Playoffopponentsimages, "Playoffopponentsimages", &Opponentnamestex,
                 "Opponentnamestex", 2);
    for (int panel = 0; panel < 4; ++panel)
        setPanelText(panel, 0, "Race in Progress");
}

bool VKT_ChampionShipManager::readStoredDraw() {
    const berm::PreferenceStore& prefs = runtime().prefs();
    const int second = prefs.GetInt(PrefKeys::Opponent2);
    const int third = prefs.GetInt(PrefKeys::Opponent3);
    // Only (1, 2), (1, 3) and (2, 3) get past these tests, which are exactly the pairs othersOf
    // gives for a valid draw. Since second is at least 1 and below third, and third is at most 3,
    // both numbers are in range for the lookups that follow.
    if (second < 1 || third > kOpponents || second >= third) {
        runtime().log().error(fmt::format(
            "{}: stored opponents {} and {} are not a playoff draw; the bracket stays as it is",
            kWho, second, third));
        return false;
    }
    // The fields are assigned only after the check, so a rejected draw leaves them untouched.
    Opponent = prefs.GetInt(PrefKeys::Opponent);
    opponent2 = second;
    opponent3 = third;
    return true;
}

void VKT_ChampionShipManager::semiFinalStage() {
    if (!readStoredDraw())
        return;
    // The playoff opponent is derived and not taken from Opponent, because this method overwrites
    // that preference below; on a second visit in the same stage it would already name the
    // semi-final rival.
    const int playoff = playoffOpponentOf(opponent2, opponent3);
    for (int panel = 0; panel < 4; ++panel)
        setPanelText(panel, 0, "Race Finish");
    showOpponent(playoff, Playoffopponentsimages, "Playoffopponentsimages", &Opponentnamestex,
                 "Opponentnamestex", 0);
    showOpponent(opponent2, Playoffopponentsimages, "Playoffopponentsimages", &Opponentnamestex,
                 "Opponentnamestex", 1);
    showOpponent(opponent3, Playoffopponentsimages, "Playoffopponentsimages", &Opponentnamestex,
                 "Opponentnamestex", 2);
    Opponent = opponent2;
    // The race set-up takes its challenger from this preference, so it must name the semi-final
    // rival before the race scene starts.
    runtime().prefs().SetInt(PrefKeys::Opponent, Opponent);
    if (berm::inRange(Playerimage, 1) && Playerimage[1])
        Playerimage[1]->sprite = Playersprite;
    else
        runtime().log().error(fmt::format("{}: Playerimage[1] is not set", kWho));
    showOpponent(opponent2, Samifinlopponentsimages, "Samifinlopponentsimages", &samiesnametex,
                 "samiesnametex", 0);
    showOpponent(opponent3, Samifinlopponentsimages, "Samifinlopponentsimages", &samiesnametex,
                 "samiesnametex", 1);
    activateAllPanels();
    activateSemiFinalImages();
    setPanelText(4, 4, name(opponent3));
    setPanelText(4, 3, "YOU");
    setPanelText(4, 2, "SamiFinal");
    if (berm::GameObject* panel = animatoinpanal.get())
        panel->setActive(false);
    else
        runtime().log().error(fmt::format("{}: animatoinpanal is not set", kWho));
    // An index out of range is turned into an empty reference, so showImageObject reports both a
    // short list and an unset entry under the same field name.
    showImageObject(berm::inRange(Playerimage, 1) ? Playerimage[1] : berm::Ref<berm::Image>(),
                    "Playerimage[1]");
    // The sequence waits 1.5 seconds before it touches the player's image, so the panels and
    // pictures above are already in place when the movement starts.
    StartCoroutine(Samianimations());
}

void VKT_ChampionShipManager::finalStage() {
    if (!readStoredDraw())
        return;
    const int playoff = playoffOpponentOf(opponent2, opponent3);
    showOpponent(playoff, Playoffopponentsimages, "Playoffopponentsimages", &Opponentnamestex,
                 "Opponentnamestex", 0);
    showOpponent(opponent2, Playoffopponentsimages, "Playoffopponentsimages", &Opponentnamestex,
                 "Opponentnamestex", 1);
    showOpponent(opponent3, Playoffopponentsimages, "Playoffopponentsimages", &Opponentnamestex,
                 "Opponentnamestex", 2);
    showOpponent(opponent2, Samifinlopponentsimages, "Samifinlopponentsimages", &samiesnametex,
                 "samiesnametex", 0);
    showOpponent(opponent3, Samifinlopponentsimages, "Samifinlopponentsimages", &samiesnametex,
                 "samiesnametex", 1);
    // The player has come through the semi-final to reach this stage, so both the semi-final slot
    // and the final slot get the player's picture.
    for (int slot : {2, 1}) {
        if (berm::inRange(Playerimage, slot) && Playerimage[static_cast<std::size_t>(slot)])
            Playerimage[static_cast<std::size_t>(slot)]->sprite = Playersprite;
        else
            runtime().log().error(fmt::format("{}: Playerimage[{}] is not set", kWho, slot));
    }
    // The last rival is opponent3. Storing it here replaces the semi-final opponent as the race's
    // challenger.
    Opponent = opponent3;
    runtime().prefs().SetInt(PrefKeys::Opponent, Opponent);
    // No validOpponent check is needed here, as readStoredDraw has already limited opponent3 to 2
    // or 3.
    if (berm::Image* image = finalopponent.get())
        image->sprite = picture(opponent3);
    else
        runtime().log().error(fmt::format("{}: finalopponent is not set", kWho));
    setPanelText(6, 4, name(opponent3));
    setPanelText(6, 3, "YOU");
    setPanelText(6, 2, "Final");
    setPanelText(4, 2, "SamiFinal");
    setPanelText(4, 3, "YOU");
    activateAllPanels();
    activateSemiFinalImages();
    if (berm::GameObject* panel = animatoinpanal.get())
        panel->setActive(false);
    else
        runtime().log().error(fmt::format("{}: animatoinpanal is not set", kWho));
    showImageObject(finalopponent, "finalopponent");
    for (int slot : {1, 2})
        showImageObject(berm::inRange(Playerimage, slot)
                            ? Playerimage[static_cast<std::size_t>(slot)]
                            : berm::Ref<berm::Image>(),
                        slot == 1 ? "Playerimage[1]" : "Playerimage[2]");
}

berm::Sequence VKT_ChampionShipManager::Loagingnext() {
    co_await berm::WaitSeconds{kLoadingDelay};
    if (berm::GameObject* next = nextloading.get())
        next->setActive(true);
    else
        runtime().log().error(fmt::format("{}: nextloading is not set", kWho));
}

berm::Sequence VKT_ChampionShipManager::playoffanimations() {
    berm::Runtime& rt = runtime();
    berm::GameObject* panel = animatoinpanal.get();
    // Without the panel the sequence ends here, before any wait.
    if (!panel) {
        rt.log().error(fmt::format("{}: animatoinpanal is not set", kWho));
        co_return;
    }
    panel->setActive(true);
    co_await berm::WaitSeconds{1.5f};
    // Each child is looked up on its own, so a missing one is logged and the remaining steps still
    // run on schedule.
    if (berm::GameObject* player = childOf(rt, *panel, 0, "animatoinpanal")) {
        player->setActive(true);
        if (auto* image = componentOf<berm::Image>(rt, player, "Image"))
            image->sprite = Playersprite;
    }
    co_await berm::WaitSeconds{0.5f};
    if (berm::GameObject* rival = childOf(rt, *panel, 1, "animatoinpanal")) {
        rival->setActive(true);
        if (auto* image = componentOf<berm::Image>(rt, rival, "Image"))
            image->sprite = picture(Opponent);
    }
    if (auto* text = componentOf<berm::Text>(rt, childOf(rt, *panel, 4, "animatoinpanal"), "Text"))
        text->text = name(Opponent);
    co_await berm::WaitSeconds{2.0f};
    // The bracket panels replace the versus panel after 1.5 + 0.5 + 2.0 = 4 seconds, which leaves
    // 3.5 of the 7.5 seconds in kLoadingDelay to look at the bracket.
    panel->setActive(false);
    activateAllPanels();
}

berm::Sequence VKT_ChampionShipManager::Samianimations() {
    co_await berm::WaitSeconds{1.5f};
    berm::Runtime& rt = runtime();
    // The image and its parent are looked up after the wait, not before it, so the sequence holds
    // no raw pointers across the suspension.
    berm::Image* image = berm::inRange(Playerimage, 1) ? Playerimage[1].get() : nullptr;
    berm::Transform* parent = image ? image->transform().parent() : nullptr;
    if (!parent) {
        rt.log().error(fmt::format("{}: Playerimage[1] has no parent to animate", kWho));
        co_return;
    }
    berm::GameObject& holder = parent->gameObject();
    // An Animator takes precedence; an Animation is enabled only when the holder has no Animator.
    // Enabling the component is all that is done here, so what plays depends on how it is set up
    // in the scene.
    if (auto* animator = holder.getComponent<berm::Animator>())
        animator->setEnabled(true);
    else if (auto* animation = holder.getComponent<berm::Animation>())
        animation->setEnabled(true);
    else
        rt.log().error(fmt::format("{}: \"{}\" has no animation component", kWho, holder.name()));
}

// Picture and name are handled separately: an unset image slot is logged and the name is still
// written. Passing null for names skips the text without an error. The field names are passed in
// only so that the log can say which list is incomplete.
void VKT_ChampionShipManager::showOpponent(int n, const std::vector<berm::Ref<berm::Image>>& images,
                                           const char* imagesField,
                                           const std::vector<berm::Ref<berm::Text>>* names,
                                           const char* namesField, int slot) {
    berm::Log& log = runtime().log();
    if (berm::inRange(images, slot) && images[static_cast<std::size_t>(slot)]) {
        // Checking the number first means that an invalid opponent leaves the slot's present
        // sprite in place, where picture would return null and blank it.
        if (validOpponent(n, "picture"))
            images[static_cast<std::size_t>(slot)]->sprite = picture(n);
    } else {
        log.error(fmt::format("{}: {}[{}] is not set", kWho, imagesField, slot));
    }
    if (!names)
        return;
    if (berm::inRange(*names, slot) && (*names)[static_cast<std::size_t>(slot)]) {
        if (validOpponent(n, "name"))
            (*names)[static_cast<std::size_t>(slot)]->text = name(n);
    } else {
        log.error(fmt::format("{}: {}[{}] is not set", kWho, namesField, slot));
    }
}

bool VKT_ChampionShipManager::validOpponent(int n, const char* what) {
    if (n >= 1 && n <= kOpponents)
        return true;
    runtime().log().error(fmt::format("{}: opponent {} has no {}", kWho, n, what));
    return false;
}

berm::SpriteHandle VKT_ChampionShipManager::picture(int n) {
    // Opponent numbers start at 1 and the list at 0, so opponent 3 uses index 2. This check is
    // separate from validOpponent because the editor list may be shorter than three; the caller
    // then assigns the null sprite returned here.
    if (!berm::inRange(opponentsprites, n - 1)) {
        runtime().log().error(fmt::format("{}: opponent {} is outside opponentsprites (size {})",
                                          kWho, n, opponentsprites.size()));
        return nullptr;
    }
    return opponentsprites[static_cast<std::size_t>(n - 1)];
}

std::string VKT_ChampionShipManager::name(int n) {
    // Same shift by one as in picture, but against a list of its own, whose length may differ. A
    // missing name comes back as an empty string, which the callers write into the text.
    if (!berm::inRange(Opponentnames, n - 1)) {
        runtime().log().error(fmt::format("{}: opponent {} is outside Opponentnames (size {})",
                                          kWho, n, Opponentnames.size()));
        return {};
    }
    return Opponentnames[static_cast<std::size_t>(n - 1)];
}

void VKT_ChampionShipManager::setPanelText(int panel, int child, const std::string& text) {
    berm::Runtime& rt = runtime();
    berm::GameObject* object = berm::inRange(allpanals, panel)
                                   ? allpanals[static_cast<std::size_t>(panel)].get()
                                   : nullptr;
    if (!object) {
        rt.log().error(
            fmt::format("{}: allpanals[{}] is not set (size {})", kWho, panel, allpanals.size()));
        return;
    }
    // The two helpers are chained: childOf logs a missing child, componentOf a child without a
    // Text, and in either case the label is left alone.
    if (auto* label = componentOf<berm::Text>(rt, childOf(rt, *object, child, "panel"), "Text"))
        label->text = text;
}

void VKT_ChampionShipManager::activateAllPanels() {
    // Unset entries are skipped without a message here; setPanelText is the one that reports them,
    // for the panels it writes to.
    for (const auto& panel : allpanals)
        if (berm::GameObject* object = panel.get())
            object->setActive(true);
}

void VKT_ChampionShipManager::activateSemiFinalImages() {
    for (const auto& image : Samifinlopponentsimages)
        if (berm::Image* i = image.get())
            i->gameObject().setActive(true);
}

void VKT_ChampionShipManager::showImageObject(const berm::Ref<berm::Image>& image,
                                              const char* field) {
    if (berm::Image* i = image.get())
        i->gameObject().setActive(true);
    else
        runtime().log().error(fmt::format("{}: {} is not set", kWho, field));
}

void VKT_ChampionShipManager::listOperations(berm::Operations& ops) {
    ops.add("selectopponent", &VKT_ChampionShipManager::selectopponent);
    ops.addSequence("Loagingnext", &VKT_ChampionShipManager::Loagingnext);
    ops.addSequence("playoffanimations", &VKT_ChampionShipManager::playoffanimations);
    ops.addSequence("Samianimations", &VKT_ChampionShipManager::Samianimations);
}
