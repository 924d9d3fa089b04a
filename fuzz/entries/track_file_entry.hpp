/*
 * Feeds fuzzer bytes to the track parser as text and checks whichever result comes back. A refusal
 * must start its message with the given file name, and an accepted track has its length, sections,
 * centre line, control points, furniture and start grids tested. A failed check aborts the
 * process, so later checks can build on earlier ones.
 */
#pragma once
// A track file from arbitrary text: it loads, with a sampled centre line that
// can be walked anywhere, or it is refused with a message naming the file; it
// never throws or crashes.
#include <cmath>
#include <string>
#include <string_view>

#include "content/tracks/track_data.hpp"
#include "content/tracks/track_geometry.hpp"
#include "fuzz/entries/check.hpp"

namespace berm_fuzz {

inline bool finite(const berm::Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

inline void trackFileInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    content::TrackLoad load;
    // Bad text has to come back as an error value, so an exception counts as a failure.
    try {
        load = content::parseTrack(text, "fuzz.json");
    } catch (const std::exception& e) {
        fail(std::string("parseTrack threw: ") + e.what());
    }
    if (!load.ok()) {
        check(load.error.message().rfind("fuzz.json: ", 0) == 0,
              "a refusal names the file: " + load.error.message());
        return;
    }
    const content::Track& track = *load.track;
    // Tested before the checks below follow this pointer.
    check(track.line != nullptr, "a loaded track has its centre line");
    const float length = track.length();
    check(std::isfinite(length) && length > 0, "a loaded track has a length");
    check(!track.line->sections().empty(), "a loaded track has sections");
    // For a length of 100 these are 0, 37, 100, -150 and 725: both ends, a point between, and
    // distances well outside the track.
    for (float s : {0.0f, length * 0.37f, length, -length * 1.5f, length * 7.25f}) {
        const content::TrackFrame frame = track.line->at(s);
        check(finite(frame.position), "the centre line is finite everywhere");
    }
    for (std::size_t i = 0; i < track.data.points.size(); ++i)
        check(std::isfinite(track.line->pointS(i)), "every control point is on the line");
    for (const auto& f : track.data.furniture)
        check(std::isfinite(f.s) && std::isfinite(f.offset), "furniture is placed somewhere");
    for (const auto& grid : track.data.starts)
        check(track.data.start(grid.id) != nullptr, "every start grid is found by its id");
}

} // namespace berm_fuzz
