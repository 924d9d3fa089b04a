/*
 * Checks how the names of saved preferences are put together: number words for level unlocks,
 * decimal indices for weapons, and a prefix per set for best times. The expected names are written
 * out in full because they identify values already on a player's device; a changed name would
 * leave those values unread. Numbers outside a family's range give an empty key.
 */
#include "race/pref_keys.hpp"

#include <gtest/gtest.h>

#include <tuple>

TEST(PrefKeys, LevelFamiliesUseTheNumberWordOfLevelsTwoToTen) {
    const std::pair<int, const char*> words[] = {{2, "Two"},   {3, "Three"}, {4, "Four"},
                                                 {5, "Five"},  {6, "Six"},   {7, "Seven"},
                                                 {8, "Eight"}, {9, "Nine"},  {10, "Ten"}};
    for (auto [level, word] : words) {
        EXPECT_EQ(PrefKeys::levelUnlock(level), std::string("level") + word);
        EXPECT_EQ(PrefKeys::stuntLevelUnlock(level), std::string("S_level") + word);
        EXPECT_EQ(PrefKeys::markedLevelUnlock(PrefKeys::MissionMarkPrefix, level),
                  std::string("R_level") + word);
        EXPECT_EQ(PrefKeys::markedLevelUnlock(PrefKeys::QuickMarkPrefix, level),
                  std::string("Q_level") + word);
    }
    // Level 1 is always open and nothing exists past 10: no key, so no write.
    for (int level : {-1, 0, 1, 11, 100}) {
        EXPECT_EQ(PrefKeys::levelUnlock(level), "") << level;
        EXPECT_EQ(PrefKeys::stuntLevelUnlock(level), "") << level;
    }
}

TEST(PrefKeys, WeaponKeysAppendTheDecimalIndex) {
    EXPECT_EQ(PrefKeys::weaponOwned(0), "Weapon_0");
    EXPECT_EQ(PrefKeys::weaponOwned(12), "Weapon_12");
    // Owned and shown differ by just the underscore, which keeps the two values of one weapon
    // apart.
    EXPECT_EQ(PrefKeys::weaponShown(3), "Weapon3");
}

// Numbers below 1 give an empty key in the sets tried here, and two-digit numbers are written
// without padding, as in "BestTime_Level10".
TEST(PrefKeys, BestTimesAreOneFamilyPerSetOfLevelsNumberedFromOne) {
    using PrefKeys::BestTimeSet;
    const std::tuple<BestTimeSet, int, const char*> keys[] = {
        {BestTimeSet::RacingLevel, 1, "BestTime_Level1"},
        {BestTimeSet::RacingLevel, 10, "BestTime_Level10"},
        {BestTimeSet::StuntLevel, 3, "BestTime_StuntLevel3"},
        {BestTimeSet::Cup, 2, "BestTime_Cup2"},
        {BestTimeSet::League, 6, "BestTime_League6"},
        {BestTimeSet::Cup, 0, ""},
        {BestTimeSet::League, -4, ""},
    };
    for (const auto& [set, number, key] : keys)
        EXPECT_EQ(PrefKeys::bestTime(set, number), key) << number;
}
