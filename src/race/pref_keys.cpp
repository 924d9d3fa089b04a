/*
 * Builds the preference keys that carry a number, as a stem followed by an English number word or
 * by decimal digits. The level functions go through withWord and levelWord, so a level without a
 * word gives an empty string instead of a bare stem; the weapon functions take any index
 * unchecked.
 */
#include "race/pref_keys.hpp"

#include <array>

namespace PrefKeys {

std::string_view levelWord(int levelNumber) {
    static constexpr std::array<std::string_view, 9> words = {
        "Two", "Three", "Four", "Five", "Six", "Seven", "Eight", "Nine", "Ten"};
    if (levelNumber < 2 || levelNumber > 10)
        return {};
    // The table starts at level 2, so level 5 reads index 3, "Five".
    return words[static_cast<size_t>(levelNumber - 2)];
}

namespace {
std::string withWord(std::string_view stem, int levelNumber) {
    std::string_view word = levelWord(levelNumber);
    if (word.empty())
        return {};
    std::string key(stem);
    key += word;
    return key;
}
} // namespace

std::string levelUnlock(int levelNumber) {
    return withWord(Level, levelNumber);
}

std::string stuntLevelUnlock(int levelNumber) {
    return withWord(StuntLevel, levelNumber);
}

std::string markedLevelUnlock(std::string_view prefix, int levelNumber) {
    // The prefix goes in front of the shared stem: "R_" and 4 give "R_levelFour".
    std::string stem(prefix);
    stem += Level;
    return withWord(stem, levelNumber);
}

std::string weaponOwned(int index) {
    return "Weapon_" + std::to_string(index);
}

std::string weaponShown(int index) {
    return "Weapon" + std::to_string(index);
}

std::string bestTime(BestTimeSet set, int number) {
    if (number < 1)
        return {};
    const char* stem = "BestTime_Level";
    switch (set) {
    case BestTimeSet::RacingLevel:
        stem = "BestTime_Level";
        break;
    case BestTimeSet::StuntLevel:
        stem = "BestTime_StuntLevel";
        break;
    case BestTimeSet::Cup:
        stem = "BestTime_Cup";
        break;
    case BestTimeSet::League:
        stem = "BestTime_League";
        break;
    }
    return stem + std::to_string(number);
}

} // namespace PrefKeys
