#pragma once
// The main menu: play, settings, store, daily reward, more games, rate-us,
// privacy and the exit panel (also opened by the device's back key on the
// main panel). Remove-ads is bought through the scene's TestStore.
#include <string>
#include <vector>

#include "platform/kits/tween.hpp"
#include "platform/runtime/object.hpp"
#include "platform/runtime/ref.hpp"

class MainManueController : public berm::Behaviour {
public:
    // ---- editor surface ----
    berm::Ref<berm::GameObject> NextPanel;
    berm::Ref<berm::GameObject> CurrentPanel;
    berm::Ref<berm::GameObject> SettingPanel;
    berm::Ref<berm::GameObject> MoreGamePanel;
    std::string MoreGamesURL;
    std::string RateUSURL;
    std::string PrivacyPolicyURL;
    berm::Ref<berm::GameObject> StorePanel;
    berm::Ref<berm::GameObject> Exitpanel;
    berm::Ref<berm::GameObject> dailyreward;
    std::vector<berm::Ref<berm::TweenAnimation>> DailyrewardAnims;

    void Start() override;
    void Update() override;
    void listOperations(berm::Operations& ops) override;

    void PlayButtonClick();
    void freemodeClick();
    void QuickRacemode();
    void MoreGamesBtnClick();
    void RateUsBtnClick();
    void PrivacyBtnClick();
    void SettingBtnClick();
    void StoreBtnClick();
    void Dailyrewardclick();
    void QuitBtnClick();
    void YesExit();
    void NoExit();
    void RemoveAds();

private:
    // Hides CurrentPanel and shows NextPanel; false (logged) when either is missing.
    bool showNextPanel(const char* operation);
    void show(const berm::Ref<berm::GameObject>& panel, const char* field);
    void openExitPanel();
};
