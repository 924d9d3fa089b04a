/*
 * Ranks the riders of a race and drives the displays that depend on the ranking.
 * CalculateCheckpoints writes one progress key per rider into A and sorts A and Cars together, so
 * the later passes read places by walking Cars from the back. Because records move between
 * indices, a rider is recognised by its bike or its Player flag, not by a remembered index. Laps
 * arrive either from the last waypoint or from HittedFinishLine, and both end in PassedLapLine.
 * UpdateUI must run before GetPlayerPosition, since it compares the new place with the one stored
 * a frame earlier.
 */
#include "race/scps_manager.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include <fmt/format.h>

#include "platform/kits/bike_physics.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/runtime/effects.hpp"
#include "platform/runtime/runtime.hpp"
#include "race/pref_keys.hpp"
#include "race/vkt_notificatin_manager.hpp"
#include "race/vkt_player_position_manager.hpp"
#include "race/vkt_time_manager.hpp"
#include "race/vkt_truck_switch_manager.hpp"

using berm::Vec3;

namespace {

// The GameMode value under which the lap counter and the lap clock are left alone.
constexpr int kTimeAttack = 2;
// Up to 50 from the camera a label shows place and name, from there up to 120 only the place, and
// beyond that nothing.
constexpr float kLabelNameRange = 50;
constexpr float kLabelPlaceRange = 120;
constexpr float kMiniMapHeight = 160;
// Cosine of the widest heading difference that is still along the road (120 degrees).
constexpr float kWrongWayCosine = -0.5f;

// Cosine of the angle between two headings on the ground; 1 when either has none.
float headingDot(const berm::Transform& a, const berm::Transform& b) {
    // Height is dropped so that slopes don't count as a change of heading. A bike pointing
    // straight up has almost no ground heading left, and the 1 returned for it reads as riding the
    // right way.
    Vec3 fa = a.forward(), fb = b.forward();
    fa.y = fb.y = 0;
    const float la = glm::length(fa), lb = glm::length(fb);
    if (la < 1e-4f || lb < 1e-4f)
        return 1;
    return glm::dot(fa, fb) / (la * lb);
}

// mm:ss:cc of a lap time, each part with at least two digits.
std::string lapClock(float seconds) {
    // Fractions are cut, not rounded: 83.5 seconds gives 83 and 50, so "01:23:50". Minutes are not
    // carried into hours, so 3661 seconds reads "61:01:00".
    const int s = static_cast<int>(seconds);
    const int cc = static_cast<int>((seconds - static_cast<float>(s)) * 100.0f);
    return fmt::format("{:02}:{:02}:{:02}", s / 60, s % 60, cc);
}

// The yards left to a waypoint's edge as a whole number: rounded half away
// from zero, and 0 (not blank, not negative) at or inside the edge.
std::string yardsLeft(float value) {
    const double r = std::round(static_cast<double>(value));
    // Written as a negated comparison so that NaN is caught too; infinity is caught by the second
    // test, before the cast to an integer.
    if (!(r > 0) || !std::isfinite(r))
        return "0";
    return fmt::format("{}", static_cast<long long>(r));
}

// The suffix brings its own leading space, so place 2 is shown as "2 nd".
const char* placeSuffix(int place) {
    switch (place) {
    case 1:
        return " st";
    case 2:
        return " nd";
    case 3:
        return " rd";
    default:
        return " th";
    }
}

void setActive(const berm::Ref<berm::GameObject>& object, bool on) {
    if (berm::GameObject* o = object.get())
        o->setActive(on);
}

} // namespace

// Taking the smaller size keeps a pass within both arrays even when it runs after Cars was
// replaced and before Update has resized A.
std::size_t SCPSManager::riderCount() const {
    return std::min(Cars.size(), A.size());
}

void SCPSManager::Start() {
    berm::Runtime& rt = runtime();
    if (berm::Text* lapText = CurrentLapTime.get())
        lapText->text = "Lap Time: --:--:--";

    A.assign(Cars.size(), 0.0f);
    // Copied before bikes and arrows are assigned; afterwards it serves only as the count given to
    // SelectionSort.
    SavedList = Cars;

    // The scene's board and bike switch come first, so that the player's record
    // already holds the chosen bike when its minimap arrow is made.
    if (auto* board = rt.findObjectOfType<VKT_NotificatinManager>())
        notificationmanager = board->ref<VKT_NotificatinManager>();
    if (auto* bikes = rt.findObjectOfType<VKT_TruckSwitchManager>())
        AllBikes = bikes->ref<VKT_TruckSwitchManager>();
    if (Cars.empty())
        rt.log().error("SCPSManager: Cars is empty; there is no player record to give the bike");
    else if (!AllBikes || !AllBikes->currentCycle)
        rt.log().error("SCPSManager: no bike switch with a chosen bike in the scene");
    else
        Cars[0].CarTransform = AllBikes->currentCycle->transform().ref();

    if (EnemyPositionText && map.CarArrow && NumberOfPlayers) { // finishedPanel: always there
        berm::Transform* canvas = WorldCanvas ? &WorldCanvas->transform() : nullptr;
        for (Car& car : Cars) {
            berm::GameObject& arrow = rt.instantiate(map.CarArrow, car.CarTransform.get());
            car.carArrow = arrow.ref();
            auto* sprite = arrow.getComponentInChildren<berm::SpriteRenderer>(true);
            if (car.Player) {
                if (sprite) {
                    sprite->color = map.PlayerArrowColor;
                    // One step higher in the sorting order, so the player's arrow is drawn over a
                    // rival's where they overlap.
                    sprite->sortingOrder += 1;
                }
            } else {
                // Only rivals get a floating label; for the player PositionText is not filled
                // here, and CalculatePositions skips records without one.
                car.PositionText = rt.instantiate(EnemyPositionText, canvas).ref();
                if (sprite)
                    sprite->color = map.EnemyArrowColor;
            }
        }
        NumberOfPlayers->text = fmt::format("/{}", Cars.size());
        if (ArrowGb) {
            berm::Camera* cam = berm::Camera::main(rt);
            // Without a main camera the arrow starts with no parent, and CalculateCheckpoints
            // attaches it once a camera exists.
            berm::GameObject& arrow = rt.instantiate(ArrowGb, cam ? &cam->transform() : nullptr);
            arrow.transform().setLocalPosition(ArrowCameraOffset);
            Arrow = arrow.transform().ref();
        }
    } else {
        rt.log().error("You have not set up SCPS Correctly");
    }

    // With CountDown set, hasStarted stays false until countDownSequence reaches "GO!", and until
    // then Update runs only the minimap pass.
    if (!CountDown)
        hasStarted = true;
    else if (!CountDownText)
        rt.log().error("You have not set up SCPS Countdown correctly");
}

void SCPSManager::Update() {
    // The zero keys last only until CalculateCheckpoints fills them from the new records in the
    // same frame.
    if (A.size() != Cars.size())
        A.assign(Cars.size(), 0.0f); // the field was replaced: one key per rider again
    if (!Finished && hasStarted) {
        CalculateCheckpoints();
        CalculatePositions();
        UpdateUI();
        CalculateTime();
        GetPlayerPosition();
    }
    // Outside the condition, so the arrows follow the bikes before the start and after Finished is
    // set as well.
    ManageMiniMap();
}

void SCPSManager::CalculateCheckpoints() {
    berm::Runtime& rt = runtime();
    SCPSContainer* container = _WaypointContainer.get();
    if (!container || container->wp.empty()) {
        if (!waypointFaultLogged_)
            rt.log().error("SCPSManager: _WaypointContainer is not set or has no waypoints");
        // The flag limits this message to one per component, as the pass would otherwise log it
        // every frame. Returning here leaves the previous order of Cars in place.
        waypointFaultLogged_ = true;
        return;
    }
    const auto& wp = container->wp;
    const int count = static_cast<int>(wp.size());
    const float radius = container->WaypointRadius;
    const float dt = rt.time().deltaTime();
    berm::Camera* cam = nullptr;

    const std::size_t n = riderCount();
    for (std::size_t k = 0; k < n; ++k) {
        Car& c = Cars[k];
        bool counted = false;
        // This distance is the one measured in the previous frame, to the waypoint the rider was
        // then heading for. A rider therefore advances at most one waypoint per frame, and the
        // distance to the new one is measured further down.
        if (c.distance < radius) {
            if (c.CurrentPosition + 1 < count) {
                ++c.CurrentPosition;
            } else if (!UsesFinishLapCollider && c.CarTransform && !onLapLine(c)) {
                // A rider the lap leaves on the last waypoint stays inside its
                // radius for a few frames: one passing is one lap.
                PassedLapLine(c);
                rt.log().info("not uses finish lap colider");
                counted = true;
            }
        }
        berm::Transform* bike = c.CarTransform.get();
        if (!berm::inRange(wp, c.CurrentPosition)) {
            rt.log().error(fmt::format("SCPSManager: rider '{}' heads for waypoint {} outside wp",
                                       c.Name, c.CurrentPosition));
            continue;
        }
        berm::Transform* target = wp[static_cast<std::size_t>(c.CurrentPosition)].get();
        // A missing waypoint does not hold a rider up: the old distance is still inside the
        // radius, so the next frame moves on to the following waypoint.
        if (!bike || !target)
            continue; // a rider without a bike or a missing waypoint keeps its old progress
        c.distance = berm::distance(bike->position(), target->position());
        // Must follow the new measurement, because PassedLapLine may have sent the rider back to
        // waypoint 0, far from the lap line.
        updateLapLine(c, counted, count, radius);

        if (c.Player) {
            if (berm::Transform* arrow = Arrow.get()) {
                if (!cam)
                    cam = berm::Camera::main(rt);
                // Covers a main camera that appeared after Start or was switched since; the offset
                // is set again because it is relative to the new parent.
                if (cam && arrow->parent() != &cam->transform()) {
                    arrow->setParent(&cam->transform(), false);
                    arrow->setLocalPosition(ArrowCameraOffset);
                }
                const Vec3 to = target->position() - arrow->position();
                // A direction of almost no length gives no usable rotation, so the arrow keeps its
                // heading. The turn closes a share of the remaining angle: at 0.02 seconds a
                // frame, 0.02 * 5 is a tenth.
                if (berm::magnitude(to) > 1e-6f)
                    arrow->setRotation(
                        berm::slerp(arrow->rotation(), berm::lookRotation(to), dt * 5));
            }
            if (berm::Text* text = DistanceText.get())
                text->text = "Distance: " + yardsLeft(c.distance - radius) + "yds";
        }
        // Laps and waypoints make the whole part, and nearness adds a fraction that grows towards
        // 1 as the distance shrinks. With 10 waypoints, lap 1, waypoint 4 and distance 19, the key
        // is 10 + 4 + 1/20 = 14.05; a rival at distance 9 gets 14.1 and ranks ahead.
        c.finalConverted = static_cast<float>(c.CurrentLap * count + c.CurrentPosition) +
                           1.0f / (c.distance + 1.0f);
    }
    // Every key is rewritten from its record before sorting, so riders skipped above take part
    // with their last progress.
    for (std::size_t k = 0; k < n; ++k)
        A[k] = Cars[k].finalConverted;
    SelectionSort(SavedList, Cars);
}

bool SCPSManager::onLapLine(const Car& c) const {
    // Compares bikes, since sorting moves the records and an index or a Car address would soon
    // stand for another rider.
    const berm::Transform* bike = c.CarTransform.get();
    return std::any_of(onLapLine_.begin(), onLapLine_.end(),
                       [bike](const berm::Ref<berm::Transform>& r) { return r.get() == bike; });
}

// Keeps onLapLine_ in step with the frame's measurement. With a radius of 15, a rider counted and
// then measured at 14 is entered, stays entered at 9 and 12, and is removed at 16, after which the
// next approach counts again. A rider sent back to waypoint 0 is not entered, as it is no longer
// heading for the last one.
void SCPSManager::updateLapLine(const Car& c, bool counted, int waypointCount, float radius) {
    const berm::Transform* bike = c.CarTransform.get();
    const bool onLast = c.CurrentPosition + 1 >= waypointCount;
    if (counted && onLast && c.distance < radius) {
        if (!onLapLine(c))
            onLapLine_.push_back(c.CarTransform);
        return;
    }
    if (!counted && (!onLast || c.distance >= radius))
        std::erase_if(onLapLine_, [bike](const berm::Ref<berm::Transform>& r) {
            // Entries whose bike no longer exists are dropped along the way, so the list doesn't
            // gather dead references.
            return !r || r.get() == bike;
        });
}

void SCPSManager::SelectionSort(const CarList& car, CarList& B) {
    // The shortest of the three sizes bounds the sort, so no array is read past its end. Fewer
    // than two riders need no sorting.
    const std::size_t n = std::min({car.size(), B.size(), A.size()});
    if (n < 2)
        return;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        std::size_t m = i;
        // The strict comparison picks the first of equal keys. Keys 12.1, 10.5, 11.2 become 10.5,
        // 12.1, 11.2 after the first round and 10.5, 11.2, 12.1 after the second, which leaves the
        // leader at the back.
        for (std::size_t j = i + 1; j < n; ++j)
            if (A[j] < A[m])
                m = j;
        std::swap(A[i], A[m]);
        if (m != i)
            std::swap(B[i], B[m]);
    }
}

void SCPSManager::CalculatePositions() {
    berm::Runtime& rt = runtime();
    berm::Camera* cam = berm::Camera::main(rt);
    SCPSContainer* container = _WaypointContainer.get();
    const std::size_t n = riderCount();
    int place = 1;
    // Counts down from the leader: with four riders, index 3 is place 1 and index 0 is place 4.
    // The place rises in the loop header, so a rider skipped by continue still takes up its place.
    for (std::size_t k = n; k-- > 0; ++place) {
        Car& c = Cars[k];
        if (c.Player && PlayerPosition) {
            playerPlaceInArray = static_cast<int>(k);
            PlayerPosition->text = fmt::format("{}", place);
        }
        berm::Transform* bike = c.CarTransform.get();
        if (!bike)
            continue;
        if (berm::GameObject* label = c.PositionText.get(); label && cam) {
            const float d = berm::distance(bike->position(), cam->transform().position());
            if (berm::Text* text = label->getComponentInChildren<berm::Text>(true)) {
                if (d < kLabelNameRange)
                    text->text = fmt::format("{} : {}", place, c.Name);
                else if (d < kLabelPlaceRange)
                    text->text = fmt::format("{}", place);
                else
                    text->text.clear();
            }
            label->transform().setPosition(bike->position() + berm::kUp * c.CarHeight);
            // Taking over the camera's rotation keeps the label facing the view.
            label->transform().setRotation(cam->transform().rotation());
        }
        // The road's direction is read from the waypoint already passed, so at waypoint 0 there is
        // nothing to compare with and the sign keeps its state.
        if (bike->gameObject().compareTag("Player") && c.CurrentPosition > 0 && container) {
            const int previous = c.CurrentPosition - 1;
            berm::Transform* back = berm::inRange(container->wp, previous)
                                        ? container->wp[static_cast<std::size_t>(previous)].get()
                                        : nullptr;
            if (!back)
                continue;
            // Riding the road backwards: headings more than 120 degrees apart. A
            // bike in the air (mid-flip, upside down) is not riding either way,
            // so the sign stays as it was until it lands.
            const berm::BikePhysics* physics = bike->gameObject().getComponent<berm::BikePhysics>();
            if (physics && !physics->grounded())
                continue;
            // Headings 150 degrees apart give about -0.87 and turn the sign on; 90 degrees apart
            // give 0 and turn it off.
            const bool wrongWay = headingDot(*back, *bike) < kWrongWayCosine;
            VKT_NotificatinManager* board = notificationmanager.get();
            if (wrongWay) {
                if (board)
                    setActive(board->wrongway, true);
                rt.log().info("you are going to wrongside");
            } else if (board) {
                setActive(board->wrongway, false);
            }
        }
    }
}

void SCPSManager::UpdateUI() {
    berm::Runtime& rt = runtime();
    const bool timeAttack = rt.prefs().GetInt(PrefKeys::GameMode) == kTimeAttack;
    listText_.clear();
    const std::size_t n = riderCount();
    int p = 1;
    for (std::size_t k = n; k-- > 0; ++p) {
        Car& c = Cars[k];
        fmt::format_to(std::back_inserter(listText_), "{}. {}\n", p, c.Name);
        if (!c.Player)
            continue;
        // newposition still holds the place from the last GetPlayerPosition, so a smaller p means
        // the player has just overtaken someone: from 3 to 2 shows "2 nd". Equal or worse places
        // show nothing.
        if (p < c.newposition) {
            setActive(indecatorimg, true);
            if (berm::Text* text = indicatortext.get())
                text->text = fmt::format("{}{}", p, placeSuffix(p));
            rt.log().info(" player is first");
            // The text has to match the name under which listOperations registers the method.
            Invoke("stopindicator", 1);
        }
        if (!timeAttack)
            if (berm::Text* text = LapTracker.get())
                text->text = fmt::format("Lap: {}/{}", c.CurrentLap, MaxLaps);
    }
    if (berm::Text* text = PlayerPositionList.get())
        text->text = listText_;
}

void SCPSManager::CalculateTime() {
    if (runtime().prefs().GetInt(PrefKeys::GameMode) == kTimeAttack ||
        VKT_TimeManager::isTimerPaused)
        return;
    // Without this display the lap clock stands still, because the return comes before LapTime is
    // advanced.
    berm::Text* text = CurrentLapTime.get();
    if (!text)
        return;
    LapTime += runtime().time().deltaTime();
    text->text = "Lap time: " + lapClock(LapTime);
}

// Goes by the tag of the bike's object, not by the Player flag; a bike with none of these tags
// keeps its old newposition.
void SCPSManager::GetPlayerPosition() {
    const std::size_t n = riderCount();
    int place = 1;
    for (std::size_t k = n; k-- > 0; ++place) {
        Car& c = Cars[k];
        berm::Transform* bike = c.CarTransform.get();
        if (!bike)
            continue;
        const berm::GameObject& o = bike->gameObject();
        if (o.compareTag("Player")) {
            c.newposition = place;
            playerposition = place;
            playerindex = static_cast<int>(k);
        } else if (o.compareTag("Opponent_1") || o.compareTag("Opponent_2") ||
                   o.compareTag("Opponent_3")) {
            c.newposition = place;
        }
    }
}

void SCPSManager::ManageMiniMap() {
    for (Car& c : Cars) {
        berm::GameObject* arrow = c.carArrow.get();
        berm::Transform* bike = c.CarTransform.get();
        if (!arrow || !bike)
            continue;
        // The arrow is placed in world space high above the bike, so the bike's own tilt doesn't
        // show on the map. The pitch of 90 lays it flat, and the heading goes into the z angle
        // with its sign reversed: a yaw of 30 becomes (90, 0, -30).
        arrow->transform().setPosition(bike->position() + berm::kUp * kMiniMapHeight);
        const float yaw = bike->eulerAngles().y;
        arrow->transform().setRotation(berm::Euler(90, 0, -yaw));
    }
}

void SCPSManager::PassedLapLine(Car& c) {
    berm::Runtime& rt = runtime();
    rt.log().info(fmt::format("Current Lap = {}", c.CurrentLap));
    // With MaxLaps at 3, a passing on lap 2 raises the count to 3 and the next one ends the race,
    // without raising it further. Rivals are not stopped by MaxLaps and go on counting.
    if (c.Player && c.CurrentLap >= MaxLaps) {
        FinishedRace();
    } else {
        rt.log().info(fmt::format("Current Lap is = {}", c.CurrentLap));
        ++c.CurrentLap;
        // Races of several laps ride the loop again from its first waypoint (the
        // later levels and career races by their number, any other by its laps:
        // a rider held on the last waypoint would lose its progress and face the
        // wrong way for the whole next lap); in the others the rider stays on
        // the last one.
        if (VKT_PlayerPositionManager::currentLevel > 7 ||
            rt.prefs().GetInt(PrefKeys::Leauge) > 3 ||
            rt.prefs().GetInt(PrefKeys::Championship) > 1 || MaxLaps > 1)
            c.CurrentPosition = 0;
    }
    if (c.Player && ShowNextCheckpoint) {
        if (SCPSContainer* container = _WaypointContainer.get();
            container && container->wp.size() >= 2) {
            if (berm::Transform* w = container->wp[container->wp.size() - 2].get())
                if (auto* renderer = w->gameObject().getComponent<berm::Renderer>())
                    renderer->setEnabled(false);
        }
    }
    // LastLapTime acts only as a switch here: the finished time is written to the board's
    // lapcompleted text. LapTime returns to 0 even without a board, so the next lap starts from
    // nothing.
    if (c.Player && LastLapTime && rt.prefs().GetInt(PrefKeys::GameMode) != kTimeAttack) {
        if (VKT_NotificatinManager* board = notificationmanager.get())
            if (berm::Text* text = board->lapcompleted.get())
                text->text = " Last Lap time: " + lapClock(LapTime);
        LapTime = 0;
    }
}

void SCPSManager::HittedFinishLine(berm::Collider& col) {
    const berm::Transform& crossing = col.transform();
    for (Car& c : Cars) {
        berm::Transform* bike = c.CarTransform.get();
        // A crossing on lap 0 is ignored. PassedLapLine changes the record but doesn't reorder
        // Cars, so the loop may go on after it.
        if (bike && crossing.isChildOf(*bike) && c.CurrentLap > 0)
            PassedLapLine(c);
    }
}

// Raises the drag on the first record marked Player and leaves Finished untouched, so the
// standings keep updating while the bike slows down.
void SCPSManager::FinishedRace() {
    for (Car& c : Cars) {
        if (!c.Player)
            continue;
        berm::Transform* bike = c.CarTransform.get();
        berm::Rigidbody* body =
            bike ? bike->gameObject().getComponentInChildren<berm::Rigidbody>(true) : nullptr;
        if (body)
            body->setDrag(1);
        else
            runtime().log().error("SCPSManager: the player's bike has no rigid body to slow");
        return;
    }
}

void SCPSManager::StartCountDown() {
    StartCoroutine(countDownSequence());
}

// Runs for four seconds: "3" at 0, "2" at 1, "1" at 2, then "GO!" at 3 with the text hidden at 4.
// Without CountDownText the riders are still held and released at the same moments.
berm::Sequence SCPSManager::countDownSequence() {
    auto show = [this](const char* text) {
        if (berm::Text* t = CountDownText.get()) {
            t->gameObject().setActive(true);
            t->text = text;
        }
    };
    // Kinematic bodies don't respond to forces, which holds the bikes in place. Every record is
    // visited both times, so the order of Cars doesn't matter for the release.
    auto freeze = [this](bool on) {
        for (Car& c : Cars)
            if (berm::Transform* bike = c.CarTransform.get())
                if (auto* body = bike->gameObject().getComponentInChildren<berm::Rigidbody>(true))
                    body->setIsKinematic(on);
    };
    show("3");
    freeze(true);
    co_await berm::WaitRealSeconds{1};
    show("2");
    co_await berm::WaitRealSeconds{1};
    show("1");
    co_await berm::WaitRealSeconds{1};
    // Opens the passes in Update at the moment the bikes are released, so neither lap time nor
    // progress runs during the count.
    hasStarted = true;
    show("GO!");
    freeze(false);
    co_await berm::WaitRealSeconds{1};
    // Fetched again after the wait, since the text may have gone in the meantime.
    if (berm::Text* t = CountDownText.get())
        t->gameObject().setActive(false);
}

void SCPSManager::stopindicator() {
    setActive(indecatorimg, false);
}

void SCPSManager::Restart() {
    runtime().LoadScene(runtime().activeSceneName());
}

void SCPSManager::listOperations(berm::Operations& ops) {
    ops.add("CalculateCheckpoints", &SCPSManager::CalculateCheckpoints);
    ops.add("CalculatePositions", &SCPSManager::CalculatePositions);
    ops.add("UpdateUI", &SCPSManager::UpdateUI);
    ops.add("CalculateTime", &SCPSManager::CalculateTime);
    ops.add("GetPlayerPosition", &SCPSManager::GetPlayerPosition);
    ops.add("ManageMiniMap", &SCPSManager::ManageMiniMap);
    ops.add("FinishedRace", &SCPSManager::FinishedRace);
    ops.add("StartCountDown", &SCPSManager::StartCountDown);
    ops.add("stopindicator", &SCPSManager::stopindicator);
    ops.add("Restart", &SCPSManager::Restart);
    ops.add("mbn", &SCPSManager::mbn);
}
