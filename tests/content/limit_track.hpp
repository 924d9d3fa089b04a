#pragma once
// A track file at every limit of the loader at once (kTrackLimits): the most
// points, furniture pieces, coins and start grids, the longest lap at the
// finest sampling, out at the edge of the world. The track tests load it; the
// benchmarks time loading and building it.
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "content/tracks/track_data.hpp"

namespace content_testing {

inline nlohmann::json limitTrack() {
    using nlohmann::json;
    const content::TrackLimits& l = content::kTrackLimits;
    json t;
    t["name"] = "At The Limits";
    t["width"] = 10;
    t["sampleSpacing"] = 0.25;
    t["ground"] = -l.maxHeight;
    // A circle whose lap is just under the longest allowed, centred so that
    // its far side reaches the edge of the world.
    const double lap = 19900, radius = lap / (2 * M_PI);
    const double centre = l.maxHorizontal - radius - 1;
    json points = json::array();
    for (std::size_t i = 0; i < l.maxPoints; ++i) {
        const double a = 2 * M_PI * static_cast<double>(i) / static_cast<double>(l.maxPoints);
        points.push_back({centre + radius * std::cos(a), l.maxHeight - 1, radius * std::sin(a)});
    }
    t["points"] = points;
    json furniture = json::array();
    const std::size_t chains = l.maxCoins / static_cast<std::size_t>(l.maxCoinsPerChain);
    for (std::size_t i = 0; i < l.maxFurniture; ++i) {
        const double s =
            100 + 19000.0 * static_cast<double>(i) / static_cast<double>(l.maxFurniture);
        if (i < chains)
            furniture.push_back(
                {{"kind", "coins"}, {"s", s}, {"count", l.maxCoinsPerChain}, {"spacing", 0.5}});
        else if (i % 2 == 0)
            furniture.push_back({{"kind", "checkpoint"}, {"s", s}});
        else
            furniture.push_back({{"kind", "prop"}, {"prop", "cone"}, {"s", s}, {"offset", 20}});
    }
    t["furniture"] = furniture;
    json starts = json::array();
    for (std::size_t i = 0; i < l.maxStarts; ++i)
        starts.push_back(
            {{"id", "grid" + std::to_string(i)}, {"s", 30 + 50.0 * static_cast<double>(i)}});
    t["starts"] = starts;
    return t;
}

} // namespace content_testing
