/*
 * Guards the quality level against indices outside qualityNames and records custom events,
 * answering an empty name with InvalidData.
 */
#include "platform/runtime/app.hpp"

namespace berm {

void AppServices::SetQualityLevel(int level) {
    if (level < 0 || level >= static_cast<int>(qualityNames.size()))
        return;
    qualityLevel = level;
}

std::string AppServices::CustomEvent(const std::string& name) {
    std::string result = name.empty() ? "InvalidData" : "Ok";
    customEvents.push_back({name, result});
    return result;
}

} // namespace berm
