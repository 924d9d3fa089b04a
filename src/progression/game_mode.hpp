#pragma once
// The mode screen: quick race, championship, international league, stunt
// mode and time attack. A mode button writes the mode flags and opens the
// level screen; the championship and league buttons open once "level"
// reaches their thresholds.
#include "platform/runtime/object.hpp"

class Game_Mode : public berm::Behaviour {
public:
    // ---- editor surface ----
    berm::Ref<berm::GameObject> backLoading;
    berm::Ref<berm::GameObject> championshipLoading; // no operation activates it
    berm::Ref<berm::GameObject> levelSelectionLoading;
    berm::Ref<berm::GameObject> championshipbtn; // first child: its lock badge
    berm::Ref<berm::GameObject> Leaugebtn;       // first child: its lock badge
    int unlockechampnbr = 0;
    int unlockLeaugenbr = 0;
    berm::Ref<berm::GameObject> racePanel;
    berm::Ref<berm::GameObject> stuntPanel;
    berm::Ref<berm::GameObject> currentPanel;

    void Start() override;
    void listOperations(berm::Operations& ops) override;

    void racingMode();
    void championshipmode();
    void Leaugemode();
    void stuntmode();
    void Timeattack();
    void back();
    void racingPanel();
    void Stuntpanel();
    void previousbtn();

private:
    void chooseMode(int champ, int international, int stunt);
    void openButton(const berm::Ref<berm::GameObject>& button, const char* field);
};
