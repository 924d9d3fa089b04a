#pragma once
// The live standings of a race: every rider's next waypoint, distance and lap
// make one progress number; the riders are sorted by it every frame (leader
// last) and the results go to the place, list, lap, lap-time, distance,
// label, wrong-way and minimap displays. The scene object is "SCPS Manager".
#include <string>
#include <vector>

#include "platform/runtime/audio.hpp"
#include "platform/runtime/object.hpp"
#include "platform/runtime/ui.hpp"
#include "race/car.hpp"
#include "race/scps_container.hpp"

class VKT_NotificatinManager;
class VKT_TimeManager;
class VKT_TruckSwitchManager;
namespace berm {
class Collider;
}

class SCPSManager : public berm::Behaviour {
public:
    static constexpr const char* kObjectName = "SCPS Manager";

    CarList Cars;
    berm::Ref<SCPSContainer> _WaypointContainer;

private:
    std::vector<float> A;

public:
    CarList SavedList;
    berm::Ref<berm::Text> PlayerPosition;
    berm::Ref<berm::Text> NumberOfPlayers;
    berm::Template EnemyPositionText;
    berm::Ref<berm::Canvas> WorldCanvas;

private:
    int playerPlaceInArray = 0;

public:
    berm::Ref<berm::Text> PlayerPositionList;
    berm::Ref<berm::Text> CountDownText;
    bool CountDown = false;

private:
    float LapTime = 0;

public:
    berm::Ref<berm::Text> DistanceText;
    berm::Ref<berm::Text> LastLapTime;
    berm::Ref<berm::Text> CurrentLapTime;
    int MaxLaps = 0;
    berm::Ref<berm::Text> LapTracker;
    bool Finished = false;
    bool hasStarted = false;
    FinishedPanel finishedPanel;
    MiniMaps map;
    bool UsesFinishLapCollider = false;
    berm::Template ArrowGb;

private:
    berm::Ref<berm::Transform> Arrow;

public:
    berm::Vec3 ArrowCameraOffset{0};
    bool ShowNextCheckpoint = false;
    float positions = 0;
    berm::Ref<VKT_NotificatinManager> notificationmanager;
    berm::Ref<VKT_TimeManager> _timemanager;
    berm::Ref<berm::GameObject> indecatorimg;
    berm::Ref<berm::Text> indicatortext;
    std::vector<berm::AudioClipHandle> positionUP;
    int playerposition = 0;
    int playerindex = 0;
    int opponent1pos = 0, opponent2pos = 0, opponent3pos = 0, opponent4pos = 0, opponent5pos = 0;
    berm::Ref<VKT_TruckSwitchManager> AllBikes;

    void Start() override;
    void Update() override;
    void listOperations(berm::Operations& ops) override;

    // The every-frame passes, in the order Update runs them.
    void CalculateCheckpoints();
    void CalculatePositions();
    void UpdateUI();
    void CalculateTime();
    void GetPlayerPosition();
    void ManageMiniMap();

    // Counts a lap for `c` (or ends the player's race on its last lap).
    void PassedLapLine(Car& c);
    // Counts a lap for the rider whose bike owns `col`, from a FinishLine.
    void HittedFinishLine(berm::Collider& col);
    // Slows the player's bike once its race is over.
    void FinishedRace();
    // Ascending selection sort of the keys, applying every swap to `B` too;
    // `car` only gives the count.
    void SelectionSort(const CarList& car, CarList& B);
    void StartCountDown();
    void stopindicator();
    void Restart();
    void mbn() {}

    // The index of the player's record in the sorted array, as the label pass saw it.
    int placeInArrayOfPlayer() const { return playerPlaceInArray; }
    float lapTime() const { return LapTime; }
    const std::vector<float>& sortKeys() const { return A; }
    berm::Transform* arrow() const { return Arrow.get(); }

private:
    berm::Sequence countDownSequence();
    // The rider count the passes may use: the records and the keys agree on it.
    std::size_t riderCount() const;
    // Riders whose lap was counted at the last waypoint while they stay on it:
    // they are counted again only once they have left its radius.
    bool onLapLine(const Car& c) const;
    void updateLapLine(const Car& c, bool counted, int waypointCount, float radius);
    std::string listText_;
    bool waypointFaultLogged_ = false;
    std::vector<berm::Ref<berm::Transform>> onLapLine_;
};

template <> struct berm::RefTypeName<SCPSManager> {
    static const char* name() { return "SCPSManager"; }
};
