#pragma once
// The level data asset of the race scenes: one time limit and one objective
// text per level index. Designers fill it; scenes share one through a handle.
#include <memory>
#include <string>
#include <vector>

struct GAMENOTE {
    // Declared for the editor; nothing sets or reads it.
    static inline std::weak_ptr<GAMENOTE> instance;

    // Time limit in seconds per level index.
    std::vector<int> levelTimes;
    // Objective text per level index.
    std::vector<std::string> levelObjectives;
};

using GAMENOTEHandle = std::shared_ptr<GAMENOTE>;

inline GAMENOTEHandle makeGAMENOTE(std::vector<int> levelTimes,
                                   std::vector<std::string> levelObjectives = {}) {
    return std::make_shared<GAMENOTE>(GAMENOTE{std::move(levelTimes), std::move(levelObjectives)});
}
