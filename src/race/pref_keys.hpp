#pragma once
// Every key of the preference store, spelled exactly as the saves hold them
// (odd spellings included: saves written by earlier builds rely on them).
// Keys formed at run time are built by the functions at the end.
#include <string>
#include <string_view>

namespace PrefKeys {

// Mode selection.
inline constexpr std::string_view GameMode = "GameMode";
inline constexpr std::string_view StuntMode = "StuntMode";
inline constexpr std::string_view Champ = "champ";
inline constexpr std::string_view International = "international";
inline constexpr std::string_view TimeMode = "TimeMode";

// Level progress.
inline constexpr std::string_view Level = "level";
inline constexpr std::string_view StuntLevel = "S_level";
inline constexpr std::string_view QuickLevel = "Q_level";
inline constexpr std::string_view CurrentUnlock = "currentunlock";

// Career progress.
inline constexpr std::string_view Stage = "stage";
inline constexpr std::string_view Championship = "championship";
inline constexpr std::string_view Leauge = "Leauge";
inline constexpr std::string_view Opponent = "Opponent";
inline constexpr std::string_view Opponent2 = "Opponent2";
inline constexpr std::string_view Opponent3 = "Opponent3";

// Coins and consumables.
inline constexpr std::string_view TotalScore = "TotalScore";
inline constexpr std::string_view PlayerCash = "PLAYER_CASH";
inline constexpr std::string_view HighScore = "HighScore";
inline constexpr std::string_view TotalLives = "TotalLives";
inline constexpr std::string_view TotalSpinTurns = "TotalSpinTurns";
inline constexpr std::string_view HealthBoxes = "HealthBoxes";
inline constexpr std::string_view PurchaseGrenade = "PurchaseGrenade";
inline constexpr std::string_view TotalGernades = "TotalGernades";
inline constexpr std::string_view PlayerLevel1Once = "PlayerLevel1Once";

// Garage and store.
inline constexpr std::string_view WeponIndex = "WeponIndex";
inline constexpr std::string_view SlectedWeaponIndex = "SlectedWeaponIndex";
inline constexpr std::string_view UnlockedWeaponIndex = "UnlockedWeaponIndex";
inline constexpr std::string_view Coins = "Coins";
inline constexpr std::string_view Health = "Health";
inline constexpr std::string_view Gernades = "Gernades";

// Settings and first-run flags.
inline constexpr std::string_view Sound = "Sound";
inline constexpr std::string_view Music = "Music";
inline constexpr std::string_view Quality = "Quality";
inline constexpr std::string_view PlayerNameTyped = "Player_Name";
inline constexpr std::string_view PlayerName = "playerName";
inline constexpr std::string_view RepeatOnce = "RepeatOnce";
inline constexpr std::string_view FirstTime = "firstTime";
inline constexpr std::string_view Rate = "rate";
inline constexpr std::string_view RemoveAds = "REMOVE_ADS";
inline constexpr std::string_view NoAds = "noads";

// Mission-style family.
inline constexpr std::string_view LevelNumber = "LevelNumber";
inline constexpr std::string_view Difficulty = "Difficulty";
inline constexpr std::string_view EasyLevelUnlock = "EasyLevelUnlock";
inline constexpr std::string_view MediamLevelUnlock = "MediamLevelUnlock";
inline constexpr std::string_view HardLevelUnlock = "HardLevelUnlock";
inline constexpr std::string_view DontRepeate = "DontRepeate";
inline constexpr std::string_view ShowLevels = "ShowLevels";
inline constexpr std::string_view Challangernbr = "challangernbr";
inline constexpr std::string_view First = "1st";
inline constexpr std::string_view Second = "2nd";
inline constexpr std::string_view Third = "3rd";
inline constexpr std::string_view Fourth = "4th";

// The English number word of a level from 2 to 10 ("Two" … "Ten"); empty for
// any other level, which has no unlock key.
std::string_view levelWord(int levelNumber);

// "level" + word: racing level 2 … 10 unlocked; empty outside that range.
std::string levelUnlock(int levelNumber);
// "S_level" + word: stunt level 2 … 10 unlocked; empty outside that range.
std::string stuntLevelUnlock(int levelNumber);
// A prefixed unlock mark of the mission family: "R_level" + word, "Q_level" + word.
std::string markedLevelUnlock(std::string_view prefix, int levelNumber);
inline constexpr std::string_view MissionMarkPrefix = "R_";
inline constexpr std::string_view QuickMarkPrefix = "Q_";

// "Weapon_" + index: the store entry is owned.
std::string weaponOwned(int index);
// "Weapon" + index: written 0 when a locked entry is shown.
std::string weaponShown(int index);

// The main menu's daily gift (ints): the day of the seven-day cycle claimed
// last (1 … 7, 0 before the first claim) and the calendar date of that claim,
// in days since 1970-01-01 on the device's local calendar (0: never).
inline constexpr std::string_view DailyRewardDay = "DailyRewardDay";
inline constexpr std::string_view DailyRewardDate = "DailyRewardDate";

// The player's best finish time of one level, in seconds (float; absent or 0:
// no finish yet), written by the results screen. One family per set of levels,
// numbered from 1: "BestTime_Level3", "BestTime_StuntLevel3", "BestTime_Cup2",
// "BestTime_League4".
enum class BestTimeSet { RacingLevel, StuntLevel, Cup, League };
// Empty for a number below 1.
std::string bestTime(BestTimeSet set, int number);

} // namespace PrefKeys
