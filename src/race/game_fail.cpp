#include "race/game_fail.hpp"

#include "ads/ad_manager.hpp"
#include "platform/kits/bike_physics.hpp"
#include "platform/runtime/runtime.hpp"
#include "progression/data_store.hpp"
#include "race/bmx_reset.hpp"
#include "race/vkt_game_manager.hpp"
#include "screens/setting_controller.hpp"

void GAME_Fail::listOperations(berm::Operations& ops) {
    ops.add("LevelFailed", &GAME_Fail::LevelFailed);
}

void GAME_Fail::OnTriggerEnter(berm::Collider& other) {
    if (!other.compareTag("Player"))
        return;
    // A bike that rolls on into a fall zone after the level has ended is left
    // alone: no reset spent, and a completed level is not failed.
    if (BMX_Reset* reset = BMX_Reset::instance.get(); reset && reset->levelOver())
        return;
    auto& log = runtime().log();
    Data_Store* wallet = Data_Store::Instance.get();
    if (!wallet) {
        log.error("GAME_Fail: no Data_Store in the scene to count the resets");
        return;
    }
    // Read once: the reset below spends one, and the fall that spends the last
    // reset still puts the bike back. A count below zero means none is left too.
    const bool noResetLeft = wallet->TotalLives <= 0;

    if (noResetLeft) {
        log.info("Lives is Zero now");
        if (auto* button = ResetButton.get())
            button->setActive(false);
    } else {
        BMX_Reset* reset = BMX_Reset::instance.get();
        if (!reset) {
            log.error("GAME_Fail: no bike with a BMX_Reset to put back");
            return;
        }
        if (!reset->ClosestPoint && !reset->takeStartPoint())
            return;
        reset->Reset_Function();
        if (auto* manager = VKT_GameManager::instance.get())
            manager->UpdateliveCount();
        else
            log.error("GAME_Fail: no VKT_GameManager to show the resets left");
        return;
    }

    log.info("get BMX_Unlock");
    if (auto* sound = SettingController::live(runtime())) {
        sound->MusicOff();
        sound->FailMusicPlay();
    }
    if (auto* ads = Morvane::AdManager::Instance(runtime()))
        ads->RequestInterstitial();
    // Falling again while the level is failing does not fail it twice.
    if (!IsInvoking("LevelFailed"))
        Invoke("LevelFailed", kFailDelay);
    if (BMX_Reset* reset = BMX_Reset::instance.get()) {
        if (auto* bike = reset->_bicyclecode.get())
            bike->crashed = true;
    }
}

void GAME_Fail::LevelFailed() {
    if (auto* manager = VKT_GameManager::instance.get())
        manager->levelFailed();
    else
        runtime().log().error("GAME_Fail: no VKT_GameManager to fail the level");
}
