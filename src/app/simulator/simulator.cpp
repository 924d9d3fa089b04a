// The headless race simulator: the menu choices, the race on the simulated
// clock, the autopilot and the observation of the race components.
#include "app/simulator/simulator.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>

#include <fmt/format.h>

#include "app/simulator/simulator_autopilot.hpp"
#include "bike/pedal_controls.hpp"
#include "content/content.hpp"
#include "content/riders/bikes.hpp"
#include "content/tracks/level_data.hpp"
#include "opponents/mover.hpp"
#include "platform/kits/bike_physics.hpp"
#include "platform/physics/physics.hpp"
#include "platform/runtime/headless.hpp"
#include "platform/runtime/log.hpp"
#include "platform/runtime/prefs.hpp"
#include "platform/runtime/runtime.hpp"
#include "platform/runtime/ui.hpp"
#include "platform/sdk/environment.hpp"
#include "progression/data_store.hpp"
#include "progression/game_mode.hpp"
#include "progression/vkt_level_lock_manager.hpp"
#include "race/pref_keys.hpp"
#include "race/scps_manager.hpp"
#include "race/vkt_check_point.hpp"
#include "race/vkt_count_down.hpp"
#include "race/vkt_game_manager.hpp"
#include "race/vkt_level_manager.hpp"
#include "race/vkt_player_position_manager.hpp"
#include "race/vkt_time_adder.hpp"
#include "race/vkt_time_manager.hpp"
#include "race/vkt_truck_switch_manager.hpp"

namespace content {

namespace {

using Json = nlohmann::ordered_json;
// The length of one step. It is both what the race loop advances by and what turns frame counts
// into seconds, so the two must stay the same value.
constexpr double kFrame = berm::HeadlessRunner::kFrame;

// The order is part of the logic: modeOf casts an index of simulateModes() to this type,
// racingMode compares against LapElimination, and the first four values index kRaceTypes. A new
// mode must be placed with all three in mind.
enum class Mode { Curcuit, Elimination, TimeAttack, LapElimination, Championship, League, Stunt };

std::optional<Mode> modeOf(const std::string& name) {
    const auto& names = simulateModes();
    for (std::size_t k = 0; k < names.size(); ++k)
        if (names[k] == name)
            return static_cast<Mode>(k);
    return std::nullopt;
}

bool racingMode(Mode m) {
    return m <= Mode::LapElimination;
}

// Seconds rounded to the millisecond, so that the report reads cleanly.
double seconds(long frames) {
    // With frames of 1/60 s, 100 frames come out as 1.667.
    return std::round(static_cast<double>(frames) * kFrame * 1000) / 1000;
}

// The bike the option names: its number from 1 or its name (any case).
std::optional<int> bikeIndex(const std::string& text) {
    const auto& list = bikeList();
    // No bike named means the first one in the list.
    if (text.empty())
        return 0;
    // The limit of three digits keeps stoi within range. A longer run of digits falls through and
    // is compared as a name.
    if (std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
        text.size() < 4) {
        const int n = std::stoi(text);
        if (n >= 1 && n <= static_cast<int>(list.size()))
            return n - 1;
        return std::nullopt;
    }
    auto lower = [](std::string s) {
        for (char& c : s)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    for (std::size_t k = 0; k < list.size(); ++k)
        if (lower(list[k].name) == lower(text))
            return static_cast<int>(k);
    return std::nullopt;
}

Json prefValue(const berm::PrefValue& v) {
    if (const int* i = std::get_if<int>(&v))
        return *i;
    // Widening the float directly would bring out its binary error: 0.1f would be written as
    // 0.10000000149011612. Going through its shortest text gives 0.1.
    if (const float* f = std::get_if<float>(&v))
        return std::stod(fmt::format("{}", *f)); // the float's own shortest digits
    return std::get<std::string>(v);
}

// The game's start-up options for a player who gives no consent choice and
// closes every full-screen ad at once.
berm::sdk::SdkOptions playerSdk() {
    berm::sdk::SdkOptions o;
    o.consent.consentRequired = false;
    const berm::sdk::UserAction skip{berm::sdk::UserAction::Kind::Skip, {1, 0}};
    o.admob.interstitial.user = skip;
    o.admob.appOpen.user = skip;
    o.admob.rewarded.user = skip;
    o.admob.rewardedInterstitial.user = skip;
    o.lumen.placement.user = skip;
    return o;
}

// What the simulator has seen of one rider, kept apart from the standings because it applies its
// own test of what counts as a lap. Frame values are relative to frame0_.
struct RiderRecord {
    std::string name;
    bool player = false;
    int laps = 0;
    std::vector<double> lapTimes;
    // Where the lap being ridden began; moved to the starting signal when that comes, then to each
    // counted lap.
    long lastLapFrame = 0;
    int seenLap = 1; // the standings' CurrentLap last seen
    // Since its last lap the rider was seen in the loop's first half, then in
    // its second: it went round. A rider the standings keep on the loop's last
    // waypoint has its lap counted over again every frame, and one whose lap
    // was counted early meets the finish just after: neither rode a lap.
    bool firstHalf = true, secondHalf = false;
    // Empty until it happens. Being set also stops the same event from being reported again in
    // later frames.
    std::optional<long> finishedAt, eliminatedAt;
    berm::Ref<berm::Transform> bike;
};

// One race from start to report. run() creates the runtime, goes through the menus, looks up the
// race components, then repeats drive, frame and observe until there is a result or time is up.
// The members hold one race's state, so each race needs a new object.
class Simulation {
public:
    Simulation(const SimulateOptions& o, Mode mode, int bike) : o_(o), mode_(mode), bike_(bike) {}

    SimulateResult run();

private:
    bool toScene(const char* name, double limit) {
        return runner_->until([&] { return rt_->activeSceneName() == name; }, limit);
    }
    std::optional<std::string> chooseInMenus();
    std::optional<std::string> refusal() const;
    void pressStart();
    void drive();
    void observe();
    void watchRiders(long now);
    void event(long frame, Json fields);
    RiderRecord& rider(const Car& c);
    Json report(const std::string& result, double wall);
    std::string raceResult() const;

    // Null while there is no switch manager or it has no current cycle; callers have to check.
    static berm::GameObject* playerBike() {
        VKT_TruckSwitchManager* bikes = VKT_TruckSwitchManager::instance.get();
        return bikes ? bikes->currentCycle.get() : nullptr;
    }
    // Frames since the race scene was up, not since the game started. Event times and the race
    // limit use this count.
    long now() const { return rt_->time().frameCount() - frame0_; }

    SimulateOptions o_;
    Mode mode_;
    int bike_ = 0;
    // Declared before the runner, SDK environment and references, so that it is destroyed after
    // them: members go in reverse order, and the runner is built on this runtime.
    std::unique_ptr<berm::Runtime> rt_;
    std::unique_ptr<berm::HeadlessRunner> runner_;
    std::shared_ptr<berm::CaptureSink> log_ = std::make_shared<berm::CaptureSink>();
    std::unique_ptr<berm::sdk::SdkEnvironment> sdk_;
    // The preferences as they were before the game started; the report lists the differences from
    // them.
    std::map<std::string, berm::PrefValue, std::less<>> prefsBefore_;
    LevelEntry entry_;

    long frame0_ = 0;
    berm::Ref<VKT_GameManager> game_;
    berm::Ref<SCPSManager> standings_;
    berm::Ref<VKT_LevelManager> rules_;
    berm::Ref<VKT_CountDown> countdown_;
    std::vector<berm::Ref<VKT_checkPoint>> checkpoints_;
    // Runs parallel to checkpoints_: the state each one had in the frame before, needed to notice
    // it closing.
    std::vector<bool> checkpointOpen_;
    berm::Ref<berm::GameObject> fireworks_;
    bool countdownSeen_ = false;
    // The frame of the starting signal, empty until then.
    std::optional<long> go_;
    // finished_ means the race was seen as completed, by the standings or the fireworks; ended_
    // means the race controller has a result, which may also be a loss.
    bool finished_ = false;
    bool ended_ = false;
    // The race clock after the previous frame; a sudden rise shows that a time gate was passed.
    float clockSeen_ = 0;
    // -1 means that no wallet has been read yet, so the first reading cannot look like a lost
    // life.
    int livesSeen_ = -1;
    bool stuntSeen_ = false;
    bool lapsSet_ = false;
    std::vector<RiderRecord> riders_;
    Json events_ = Json::array();

    Autopilot autopilot_;
};

// Reaches the race through the game's own screens, so that their code stores the choices the race
// scene reads. Returns nothing once the target scene is active, otherwise the reason it was not
// reached.
std::optional<std::string> Simulation::chooseInMenus() {
    berm::Runtime& rt = *rt_;
    if (!rt.loadSceneNow(scenes::kModes))
        return "the mode screen does not load";
    runner_->frames(1);
    auto* modes = rt.findObjectOfType<Game_Mode>();
    if (!modes)
        return "the mode screen has no Game_Mode";
    switch (mode_) {
    case Mode::Championship:
        modes->championshipmode();
        break;
    case Mode::League:
        modes->Leaugemode();
        break;
    case Mode::Stunt:
        modes->stuntmode();
        break;
    default:
        modes->racingMode();
        break;
    }
    if (!toScene(scenes::kLevels, 10))
        return "the mode screen did not open the level screen";
    runner_->frames(1);
    auto* levels = rt.findObjectOfType<VKT_LevelLockManager>();
    if (!levels)
        return "the level screen has no VKT_LevelLockManager";
    // run() resets this static to 0 before the game starts, so the choice is made here, ahead of
    // the call or button that leads to the race.
    VKT_TruckSwitchManager::SELECTED_TRUCK = bike_;

    auto clickButton = [&](const std::string& name) -> std::optional<std::string> {
        berm::GameObject* o = rt.find(name);
        berm::Button* b = o ? o->getComponent<berm::Button>() : nullptr;
        if (!b || !b->click())
            return "the level screen's " + name + " cannot be pressed";
        return std::nullopt;
    };
    const char* target = scenes::kRace;
    if (racingMode(mode_)) {
        // Locked levels are played as well: the simulator takes the level the
        // button would give, whatever the save has opened.
        levels->startLevel(o_.level - 1);
        // The cast is valid only for the four racing modes, which the branch has just established.
        // Levels count from 1 in the options and from 0 here.
        levels->SetMode(VKT_LevelLockManager::kRaceTypes[static_cast<std::size_t>(mode_)]);
    } else if (mode_ == Mode::Stunt) {
        levels->startLevel(o_.level - 1);
        target = scenes::kStunt;
    } else if (mode_ == Mode::League) {
        if (auto e = clickButton(fmt::format("League{}Button", o_.league)))
            return e;
    } else {
        // A later stage goes on from the draw the playoff stored; a save
        // without one gets a draw as the playoff makes it.
        berm::PreferenceStore& prefs = rt.prefs();
        // Stages are stored from 0, so --stage 2, the semi-final, is stored as 1.
        prefs.SetInt(PrefKeys::Stage, o_.stage - 1);
        const int second = prefs.GetInt(PrefKeys::Opponent2);
        const int third = prefs.GetInt(PrefKeys::Opponent3);
        // A usable draw is two different numbers from 1 to 3 in ascending order. Anything else,
        // such as zeros, is drawn afresh, but only for the later stages.
        if (o_.stage > 1 && (second < 1 || third > 3 || second >= third)) {
            const int first = rt.random().range(1, 4);
            // The other two numbers in ascending order: first 1 gives 2 and 3, first 2 gives 1 and
            // 3, first 3 gives 1 and 2. The result passes the check above.
            const int a = first == 1 ? 2 : 1;
            const int b = first == 3 ? 2 : 3;
            prefs.SetInt(PrefKeys::Opponent, first);
            prefs.SetInt(PrefKeys::Opponent2, a);
            prefs.SetInt(PrefKeys::Opponent3, b);
        }
        if (auto e = clickButton(fmt::format("Cup{}Button", o_.cup)))
            return e;
        // A cup opens the bracket before the race, so that scene is awaited first and the race
        // scene by the common wait below.
        if (!toScene(scenes::kBracket, 10))
            return "the cup did not open the championship bracket";
    }
    if (!toScene(target, 20))
        return fmt::format("the menus did not load the scene '{}'", target);
    return std::nullopt;
}

// The panel in the scene decides whether the level was refused; the log is searched only for the
// reason. A refusal without such a line still gets a general message.
std::optional<std::string> Simulation::refusal() const {
    if (!rt_->find("LevelRefusedPanel"))
        return std::nullopt;
    for (const auto& line : log_->lines)
        if (line.text.rfind("Level refused: ", 0) == 0)
            return line.text.substr(15);
    return "the race scene refused the level";
}

void Simulation::pressStart() {
    berm::Runtime& rt = *rt_;
    // A scene without the button is accepted here; in the racing modes the signal is then still
    // awaited through the countdown.
    if (berm::GameObject* start = rt.find("StartButton"))
        if (auto* b = start->getComponent<berm::Button>())
            b->click();
    // The other modes get go_ in observe(), when the countdown disappears.
    if (mode_ == Mode::Stunt) // stunt levels start as they load
        go_ = now();
    if (go_)
        event(*go_, {{"kind", "go"}});
    // The autopilot follows the road; the standings' waypoint loop is its
    // line on a track without riders' lines.
    std::vector<berm::Vec3> loop;
    if (SCPSManager* s = standings_.get())
        if (SCPSContainer* c = s->_WaypointContainer.get())
            for (const auto& w : c->wp)
                if (berm::Transform* t = w.get())
                    loop.push_back(t->position());
    // Done once, before the first drive() of the loop. Waypoints whose reference is gone have been
    // left out, so the loop may be shorter than the container.
    autopilot_.setup(rt, loop);
}

void Simulation::drive() {
    berm::GameObject* bike = playerBike();
    // An idle player, a missing bike and a completed race are treated alike: the controls are let
    // go, so that no key stays held from the frame before.
    if (o_.player != "autopilot" || !bike || finished_) {
        autopilot_.release(*rt_);
        return;
    }
    // The last argument tells the autopilot whether the starting signal has been given.
    autopilot_.drive(*rt_, *bike, go_.has_value());
}

void Simulation::event(long frame, Json fields) {
    // The JSON type keeps insertion order, so the time comes first, followed by the fields as the
    // caller listed them.
    Json e = {{"t", seconds(frame)}};
    for (auto& [k, v] : fields.items())
        e[k] = v;
    events_.push_back(std::move(e));
}

// Riders are matched by name and player flag, not by their index, as the order of Cars stands for
// the placing. The returned reference lasts only until the next new rider, because adding one can
// move the vector's storage.
RiderRecord& Simulation::rider(const Car& c) {
    for (RiderRecord& r : riders_)
        if (r.name == c.Name && r.player == c.Player)
            return r;
    RiderRecord r;
    r.name = c.Name;
    r.player = c.Player;
    // Starting from the current lap keeps laps counted before the first sighting out of the
    // record.
    r.seenLap = c.CurrentLap;
    r.bike = c.CarTransform;
    r.lastLapFrame = go_.value_or(0);
    riders_.push_back(std::move(r));
    return riders_.back();
}

void Simulation::watchRiders(long t) {
    SCPSManager* s = standings_.get();
    if (!s)
        return;
    const int maxLaps = std::max(1, s->MaxLaps);
    const SCPSContainer* loop = s->_WaypointContainer.get();
    // The waypoint index that divides the loop: with 20 waypoints, 0 to 9 are the first half and
    // 10 onward the second.
    const int half = loop ? static_cast<int>(loop->wp.size()) / 2 : 0;
    auto lap = [&](RiderRecord& r) {
        ++r.laps;
        // Both halves must be ridden again before another lap can count.
        r.firstHalf = r.secondHalf = false;
        const double time = seconds(t - r.lastLapFrame);
        r.lapTimes.push_back(time);
        r.lastLapFrame = t;
        event(t, {{"kind", "lap"}, {"rider", r.name}, {"lap", r.laps}, {"time", time}});
        // Opponents finish by their number of laps. The player's finish is taken from finished_
        // further down, so the player is left out here.
        if (!r.player && r.laps >= maxLaps && !r.finishedAt) {
            r.finishedAt = t;
            event(t, {{"kind", "finish"}, {"rider", r.name}});
        }
    };
    for (const Car& c : s->Cars) {
        RiderRecord& r = rider(c);
        r.bike = c.CarTransform;
        if (c.CurrentPosition < half)
            r.firstHalf = true;
        else if (r.firstHalf)
            r.secondHalf = true;
        // Two conditions must meet: the standings' lap number went up and the rider went round the
        // loop.
        if (r.seenLap < c.CurrentLap && r.firstHalf && r.secondHalf)
            lap(r);
        // Updated even when the lap was not accepted, so that the same increase is not considered
        // again in a later frame.
        r.seenLap = c.CurrentLap;
        berm::Transform* bike = c.CarTransform.get();
        // A deactivated bike counts as knocked out only between the starting signal and the
        // result. observe() sets ended_ before calling here, so bikes switched off in the deciding
        // frame are not reported.
        if (!r.player && bike && !bike->gameObject().activeSelf() && !r.eliminatedAt && go_ &&
            !ended_) {
            r.eliminatedAt = t;
            event(t, {{"kind", "elimination"}, {"rider", r.name}});
        }
        if (r.player && finished_ && !r.finishedAt) {
            // The finish can show before the standings raise the player's lap number, so a
            // completed round is added here. If the lap was already counted above, its flags are
            // cleared and it is not counted twice. Stunt levels get no such lap.
            if (mode_ != Mode::Stunt && r.laps < maxLaps && r.firstHalf && r.secondHalf)
                lap(r);
            r.finishedAt = t;
            event(t, {{"kind", "finish"}, {"rider", r.name}});
        }
    }
}

// Empty while the race is undecided, which is what keeps the loop in run() going. Winning and
// failing are tested before a lost race, and a loss is a knockout only if the level's rules say
// so; otherwise time ran out.
std::string Simulation::raceResult() const {
    const VKT_GameManager* g = game_.get();
    if (!g)
        return {};
    if (g->LevelUpOnce)
        return "won";
    if (g->LevelFailOnce)
        return "failed";
    if (g->raceLost()) {
        const VKT_LevelManager* rules = rules_.get();
        return rules && rules->playerKnockedOut() ? "knockout" : "time_up";
    }
    return {};
}

// Called after each race frame; it finds events by comparing the present state with what it stored
// the frame before. The order matters: the signal, result and finish are settled before
// watchRiders, which reads all three.
void Simulation::observe() {
    const long t = now();
    berm::Runtime& rt = *rt_;
    if (VKT_CountDown* c = countdown_.get()) {
        // The signal is the countdown going from active to inactive. It must have been seen active
        // first, since it may also be inactive before it begins.
        if (c->gameObject().activeInHierarchy())
            countdownSeen_ = true;
        else if (countdownSeen_ && !go_) {
            go_ = t;
            // Riders may have been recorded during the countdown; this starts their first lap time
            // at the signal.
            for (RiderRecord& r : riders_)
                r.lastLapFrame = t;
            event(t, {{"kind", "go"}});
        }
    }
    // Applied once, after the signal, and retried in later frames if the standings are not there
    // yet.
    if (o_.lapsOverride > 0 && go_ && !lapsSet_)
        if (SCPSManager* s = standings_.get()) {
            s->MaxLaps = o_.lapsOverride;
            lapsSet_ = true;
        }

    const std::string result = raceResult();
    if (!result.empty())
        ended_ = true;
    if (!finished_) {
        const SCPSManager* s = standings_.get();
        const berm::GameObject* fw = fireworks_.get();
        if ((s && s->Finished) || (fw && fw->activeSelf()))
            finished_ = true;
    }
    watchRiders(t);

    for (std::size_t k = 0; k < checkpoints_.size(); ++k) {
        VKT_checkPoint* cp = checkpoints_[k].get();
        if (!cp)
            continue;
        const bool open = cp->gameObject().activeSelf();
        // Only the change from open to closed is an event, so a checkpoint that was closed from
        // the start is not reported.
        if (checkpointOpen_[k] && !open)
            event(t, {{"kind", "checkpoint"}, {"name", cp->gameObject().name()}});
        checkpointOpen_[k] = open;
    }
    // A gate adds its bonus to the clock in one step (less the frame a
    // counting clock takes off); the level's own time is set, not added.
    const float added = VKT_TimeManager::maxTime - clockSeen_;
    // The tolerance is wider below than above because the clock may also tick in that frame: from
    // 40, a gate leaves 40 plus the bonus less about 0.017, a rise just under the bonus. Normal
    // ticking and other jumps fall outside the range.
    if (go_ && added > VKT_TimeAdder::kBonusSeconds - 0.1f &&
        added < VKT_TimeAdder::kBonusSeconds + 0.01f) {
        Json gate = {{"kind", "time_gate"}, {"bonus", VKT_TimeAdder::kBonusSeconds}};
        if (const berm::GameObject* bike = playerBike()) {
            // The clock does not tell which gate was passed, so the one nearest to the bike gives
            // the name. Without a bike the event goes out unnamed.
            const VKT_TimeAdder* nearest = nullptr;
            float best = 1e30f;
            for (const VKT_TimeAdder* g : rt.findObjectsOfType<VKT_TimeAdder>(true)) {
                const float d =
                    berm::distance(g->transform().position(), bike->transform().position());
                if (d < best) {
                    best = d;
                    nearest = g;
                }
            }
            if (nearest)
                gate["name"] = nearest->gameObject().name();
        }
        event(t, std::move(gate));
    }
    clockSeen_ = VKT_TimeManager::maxTime;
    if (const Data_Store* wallet = Data_Store::Instance.get()) {
        // A falling number of lives is taken as a reset of the bike; a rise is stored without an
        // event.
        if (livesSeen_ >= 0 && wallet->TotalLives < livesSeen_)
            event(t, {{"kind", "reset"}, {"resets_left", wallet->TotalLives}});
        livesSeen_ = wallet->TotalLives;
    }
    berm::GameObject* bike = playerBike();
    const pedalControls* pedals =
        bike ? bike->getComponentInChildren<pedalControls>(true) : nullptr;
    const bool inStunt = pedals && pedals->isInStunt();
    // Reported when a stunt begins, not for each frame it lasts.
    if (inStunt && !stuntSeen_)
        event(t, {{"kind", "stunt"}, {"rider", "player"}});
    stuntSeen_ = inStunt;
}

Json Simulation::report(const std::string& result, double wall) {
    Json riders = Json::array();
    std::vector<const RiderRecord*> order;
    if (const SCPSManager* s = standings_.get())
        for (std::size_t k = s->Cars.size(); k-- > 0;)
            for (const RiderRecord& r : riders_)
                if (r.name == s->Cars[k].Name && r.player == s->Cars[k].Player)
                    order.push_back(&r);
    // Riders who are no longer in the standings follow in the order they were first seen, so
    // nobody recorded is missing from the report.
    for (const RiderRecord& r : riders_)
        if (std::find(order.begin(), order.end(), &r) == order.end())
            order.push_back(&r);
    int place = 0;
    for (const RiderRecord* r : order) {
        Json j;
        j["name"] = r->name;
        j["player"] = r->player;
        // The bike the rider's record follows: the object of the rider who rides.
        const berm::Transform* bike = r->bike.get();
        j["bike"] = bike ? Json(bike->gameObject().name()) : Json();
        j["place"] = ++place;
        j["laps"] = r->laps;
        j["lap_times"] = r->lapTimes;
        j["finished_at"] = r->finishedAt ? Json(seconds(*r->finishedAt)) : Json();
        j["eliminated_at"] = r->eliminatedAt ? Json(seconds(*r->eliminatedAt)) : Json();
        riders.push_back(std::move(j));
    }
    // Only what reached the save counts as changed.
    const berm::PreferenceStore& store = rt_->prefs();
    Json prefs = Json::object();
    for (const auto& [key, value] : store.entries()) {
        // A key counts as changed when it is new or has another value, and is listed only if the
        // store also reports it as saved.
        auto before = prefsBefore_.find(key);
        if ((before == prefsBefore_.end() || before->second != value) && store.saved(key))
            prefs[key] = prefValue(value);
    }
    Json out;
    out["mode"] = o_.mode;
    // The number that was actually raced on, whichever option it came from.
    out["level"] = mode_ == Mode::Championship ? o_.cup
                   : mode_ == Mode::League     ? o_.league
                                               : o_.level;
    out["level_name"] = entry_.name;
    out["track"] = entry_.track;
    if (mode_ == Mode::Championship)
        out["stage"] = o_.stage;
    out["bike"] = bikeList()[static_cast<std::size_t>(bike_)].name;
    out["player"] = o_.player;
    out["seed"] = o_.seed;
    out["result"] = result;
    out["sim_seconds"] = seconds(now());
    out["frames"] = now();
    out["wall_seconds"] = std::round(wall * 1e4) / 1e4;
    out["riders"] = std::move(riders);
    out["events"] = events_;
    out["prefs"] = std::move(prefs);
    out["save_errors"] = store.problems();
    if (o_.log) {
        Json lines = Json::array();
        for (const auto& l : log_->lines) {
            // Times are relative to the race scene, so lines logged during start-up and in the
            // menus have negative ones.
            Json j = {{"t", seconds(l.frame - frame0_)}, {"text", l.text}};
            if (l.level != berm::LogLevel::Info)
                j["level"] = l.level == berm::LogLevel::Error ? "error" : "warning";
            lines.push_back(std::move(j));
        }
        out["log"] = std::move(lines);
    }
    return out;
}

// Failures to start return code 3 with a reason. A race that runs returns a report whatever its
// outcome, including "unfinished" when the time limit is reached.
SimulateResult Simulation::run() {
    const auto wallStart = std::chrono::steady_clock::now();
    SimulateResult out;
    // Returns a copy of out, so save problems noted before the failure travel with it.
    auto fail = [&](int code, std::string why) {
        out.exitCode = code;
        out.error = std::move(why);
        return out;
    };

    // The level first: a level the game does not have cannot start.
    std::string tableError;
    const std::optional<LevelTable> table = builtInLevels(&tableError);
    if (!table)
        return fail(3, "the level table cannot be read: " + tableError);
    const std::vector<LevelEntry>& list = mode_ == Mode::Championship ? table->championship
                                          : mode_ == Mode::League     ? table->league
                                          : mode_ == Mode::Stunt      ? table->stunt
                                                                      : table->racing;
    const int number = mode_ == Mode::Championship ? o_.cup
                       : mode_ == Mode::League     ? o_.league
                                                   : o_.level;
    const char* what = mode_ == Mode::Championship ? "championship cup"
                       : mode_ == Mode::League     ? "league race"
                       : mode_ == Mode::Stunt      ? "stunt level"
                                                   : "racing level";
    // Checked against the table that was read, before any runtime is created. Numbers start at 1,
    // hence the subtraction when the entry is taken.
    if (number < 1 || number > static_cast<int>(list.size()))
        return fail(3,
                    fmt::format("there is no {} {} (the game has {})", what, number, list.size()));
    entry_ = list[static_cast<std::size_t>(number - 1)];

    berm::RuntimeOptions ro;
    ro.seed = o_.seed;
    ro.prefs = o_.save.empty() ? berm::PreferenceStore::inMemory()
                               : berm::PreferenceStore::open(o_.save, nullptr);
    rt_ = std::make_unique<berm::Runtime>(std::move(ro));
    berm::Runtime& rt = *rt_;
    // Has to come before the game starts, as the race would otherwise be run and then not kept.
    if (rt.prefs().access() == berm::SaveAccess::InUse)
        return fail(3, fmt::format("the save {} is in use by another Berm process{}; a race on "
                                   "it would be lost",
                                   o_.save,
                                   rt.prefs().holder()
                                       ? fmt::format(" (process {})", rt.prefs().holder())
                                       : ""));
    out.saveErrors = rt.prefs().problems();
    runner_ = std::make_unique<berm::HeadlessRunner>(rt);
    rt.log().addSink(log_);
    // Taken before startGame, so that what the start-up itself stores also shows as a change.
    prefsBefore_ = rt.prefs().entries();
    rt.app().platform = berm::RuntimePlatform::Android;

    // The statics a race leaves behind are those of a program just started.
    VKT_PlayerPositionManager::currentLevel = 0;
    VKT_TruckSwitchManager::SELECTED_TRUCK = 0;
    VKT_TimeManager::isTimerPaused = true;
    VKT_TimeManager::maxTime = 0;
    mover::isrunning = false;

    sdk_ = startGame(rt, playerSdk());
    if (!sdk_)
        return fail(3, "the game does not start: its first scene did not load");
    if (!toScene(scenes::kMenu, 60))
        return fail(3, "the game did not reach the main menu");
    runner_->frames(1);
    if (auto why = chooseInMenus())
        return fail(3, *why);
    // Time zero for the race: frames spent in the menus are not part of it.
    frame0_ = rt.time().frameCount();
    if (auto why = refusal())
        return fail(3, *why);

    // From here on the components are held through references and asked for with get() at each
    // use, so the observing code can cope with one that has gone.
    if (auto* g = rt.findObjectOfType<VKT_GameManager>())
        game_ = g->ref<VKT_GameManager>();
    if (auto* s = rt.findObjectOfType<SCPSManager>(true))
        standings_ = s->ref<SCPSManager>();
    if (auto* r = rt.findObjectOfType<VKT_LevelManager>())
        rules_ = r->ref<VKT_LevelManager>();
    if (auto* c = rt.findObjectOfType<VKT_CountDown>(true))
        countdown_ = c->ref<VKT_CountDown>();
    for (VKT_checkPoint* cp : rt.findObjectsOfType<VKT_checkPoint>(true)) {
        checkpoints_.push_back(cp->ref<VKT_checkPoint>());
        checkpointOpen_.push_back(cp->gameObject().activeSelf());
    }
    for (const auto& o : rt.objects())
        if (o->name() == "Fireworks")
            fireworks_ = o->ref();
    if (!game_)
        return fail(3, "the race scene has no race controller");
    // Starting from the level's own time keeps it from being mistaken for a gate's bonus in the
    // first frame.
    clockSeen_ = VKT_TimeManager::maxTime;

    pressStart();
    // Adding a half rounds to the nearest frame: 900 s at 1/60 s is 54000 frames, even if the
    // division lands slightly below.
    const long limit = static_cast<long>(o_.maxSeconds / kFrame + 0.5);
    std::string result;
    while (result.empty() && now() < limit) {
        // Input is given first so that the frame acts on it, and the state is observed afterwards.
        drive();
        rt.frame(kFrame);
        observe();
        result = raceResult();
    }
    if (result.empty())
        result = "unfinished";
    event(now(), {{"kind", "race_end"}, {"result", result}});
    // Lets go of whatever the autopilot still holds at the end.
    rt.input().releaseAll();

    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    out.report = report(result, wall);
    // Read again, as saving during the race may have added problems to those found on opening.
    out.saveErrors = rt.prefs().problems();
    rt.log().removeSink(log_);
    // This flag is static and outlives the runtime, so it is put back for whatever runs next in
    // the process.
    mover::isrunning = false;
    return out;
}

} // namespace

// The position of each name is its Mode value; reordering the list would select different modes.
const std::vector<std::string>& simulateModes() {
    static const std::vector<std::string> modes = {"curcuit",        "elimination",  "timeattack",
                                                   "lapelimination", "championship", "league",
                                                   "stunt"};
    return modes;
}

// Looks at the options alone and starts nothing. Only the number that belongs to the chosen mode
// is checked, while stage, bike and time are checked in each mode.
std::optional<std::string> checkSimulateOptions(const SimulateOptions& o) {
    if (!modeOf(o.mode))
        return fmt::format("--mode '{}' is not one of curcuit, elimination, timeattack, "
                           "lapelimination, championship, league, stunt",
                           o.mode);
    if (o.player != "autopilot" && o.player != "idle")
        return fmt::format("--player '{}' is not autopilot or idle", o.player);
    // The number the mode races on (the others are not used).
    const Mode mode = *modeOf(o.mode);
    const int levels = mode == Mode::Stunt ? kStuntLevelCount : kRacingLevelCount;
    if (mode == Mode::Championship) {
        if (o.cup < 1 || o.cup > kCupCount)
            return fmt::format("--cup {} is not a championship cup of the game (1 to {})", o.cup,
                               kCupCount);
    } else if (mode == Mode::League) {
        if (o.league < 1 || o.league > kLeagueCount)
            return fmt::format("--league {} is not a league race of the game (1 to {})", o.league,
                               kLeagueCount);
    } else if (o.level < 1 || o.level > levels) {
        return fmt::format("--level {} is not a level of the game (1 to {})", o.level, levels);
    }
    if (o.stage < 1 || o.stage > 3)
        return fmt::format("--stage {} is not 1 (playoff), 2 (semi-final) or 3 (final)", o.stage);
    if (!bikeIndex(o.bike))
        return fmt::format("--bike '{}' is not a bike of the garage (1 to {} or its name)", o.bike,
                           bikeList().size());
    // Written as a negated comparison so that NaN, for which each comparison is false, is refused
    // too.
    if (!(o.maxSeconds > 0) || o.maxSeconds > 24 * 3600)
        return fmt::format("--max-seconds {} is not between 0 and 86400", o.maxSeconds);
    if (o.lapsOverride < 0)
        return "the lap override cannot be negative";
    return std::nullopt;
}

SimulateResult simulate(const SimulateOptions& options) {
    if (auto problem = checkSimulateOptions(options)) {
        SimulateResult r;
        r.exitCode = 2;
        r.error = *problem;
        return r;
    }
    // Both optionals hold a value here, because checkSimulateOptions has refused the options for
    // which either would be empty.
    Simulation s(options, *modeOf(options.mode), *bikeIndex(options.bike));
    return s.run();
}

// Builds the text from the JSON report alone, so it must follow the keys that report() writes.
// riders, events and prefs are required, while save_errors and log are printed only if present.
std::string describeSimulation(const nlohmann::ordered_json& r) {
    std::string out;
    // A missing finish or elimination is null in the report and shown as a dash.
    auto num = [](const Json& v) {
        return v.is_null() ? std::string("-") : fmt::format("{}", v.get<double>());
    };
    const double sim = r.value("sim_seconds", 0.0);
    const double wall = r.value("wall_seconds", 0.0);
    out += fmt::format("{} {} {} '{}' ({}), bike {}, {} player, seed {}: {}\n", r.value("mode", ""),
                       r.contains("stage") ? "cup" : "level", r.value("level", 0),
                       r.value("level_name", ""), r.value("track", ""), r.value("bike", ""),
                       r.value("player", ""), r.value("seed", 0ull), r.value("result", ""));
    out += fmt::format("  {} s of race in {} frames, {} s wall ({}x real time)\n", sim,
                       r.value("frames", 0L), wall,
                       wall > 0 ? fmt::format("{:.0f}", sim / wall) : std::string("-"));
    out += "riders:\n";
    for (const auto& rider : r.at("riders")) {
        std::string laps;
        for (const auto& l : rider.at("lap_times"))
            laps += (laps.empty() ? "" : " ") + fmt::format("{}", l.get<double>());
        const auto bike = rider.find("bike");
        // The bike is null when the rider's object no longer exists; the phrase is then dropped.
        const std::string on = bike != rider.end() && bike->is_string()
                                   ? " on " + bike->get<std::string>()
                                   : std::string();
        out += fmt::format("  {}. {}{}{}  laps {} [{}]  finished {}  eliminated {}\n",
                           rider.value("place", 0), rider.value("name", ""),
                           rider.value("player", false) ? " (you)" : "", on, rider.value("laps", 0),
                           laps, num(rider.at("finished_at")), num(rider.at("eliminated_at")));
    }
    out += "events:\n";
    for (const auto& e : r.at("events")) {
        std::string rest;
        for (const auto& [k, v] : e.items())
            if (k != "t" && k != "kind")
                rest += fmt::format(" {}={}", k, v.is_string() ? v.get<std::string>() : v.dump());
        out += fmt::format("  {:>9.3f}  {}{}\n", e.value("t", 0.0), e.value("kind", ""), rest);
    }
    out += "prefs changed:\n";
    for (const auto& [k, v] : r.at("prefs").items())
        out += fmt::format("  {} = {}\n", k, v.is_string() ? v.get<std::string>() : v.dump());
    if (r.contains("save_errors") && !r.at("save_errors").empty()) {
        out += "save errors:\n";
        for (const auto& e : r.at("save_errors"))
            out += fmt::format("  {}\n", e.get<std::string>());
    }
    if (r.contains("log")) {
        out += "log:\n";
        for (const auto& l : r.at("log"))
            out += fmt::format("  {:>9.3f}  {}{}\n", l.value("t", 0.0),
                               l.contains("level") ? l.value("level", "") + ": " : std::string(),
                               l.value("text", ""));
    }
    return out;
}

} // namespace content
