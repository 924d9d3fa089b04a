/*
 * Reads the level table from JSON and accepts it only if every entry is well formed and fits its
 * track file. The readers work from the lists down to single fields, passing along a path such as
 * racing[2] so that an error can name its place. The first problem throws a Fault, which
 * loadLevelTable() turns into the error of its result. Track files are opened only after all four
 * lists have been read.
 */
#include "content/tracks/track_levels.hpp"

#include <algorithm>
#include <map>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace content {

namespace {

using nlohmann::json;

// Does not derive from std::exception, so it needs its own catch clause; the one for
// std::exception would miss it.
struct Fault {
    std::string field;
    std::string reason;
};

[[noreturn]] void fail(std::string field, std::string reason) {
    throw Fault{std::move(field), std::move(reason)};
}

// The returned reference points into the parsed document, which must outlive it.
const json& member(const json& o, const char* key, const std::string& path) {
    auto it = o.find(key);
    if (it == o.end())
        fail(path + "." + key, "is missing");
    return *it;
}

std::string text(const json& o, const char* key, const std::string& path,
                 std::optional<std::string> fallback = std::nullopt) {
    // The fallback covers only an absent key. A key that is present but empty is refused even when
    // there is a fallback, so a level may leave out its name but not give "".
    if (!o.contains(key)) {
        if (!fallback)
            fail(path + "." + key, "is missing");
        return *fallback;
    }
    const json& j = o.at(key);
    if (!j.is_string() || j.get<std::string>().empty())
        fail(path + "." + key, "must be a non-empty string");
    return j.get<std::string>();
}

double numberOr(const json& o, const char* key, const std::string& path, double fallback, double lo,
                double hi, bool whole = false) {
    if (!o.contains(key))
        return fallback;
    const json& j = o.at(key);
    // With whole set, 3.0 is refused as well as 3.5, because the JSON library stores both as
    // floating point.
    if (!j.is_number() || (whole && !j.is_number_integer()))
        fail(path + "." + key, whole ? "must be a whole number" : "must be a number");
    const double v = j.get<double>();
    // Both limits are allowed values. The fallback is returned earlier and is not checked against
    // them.
    if (v < lo || v > hi)
        fail(path + "." + key, fmt::format("must be between {} and {}", lo, hi));
    return v;
}

constexpr std::size_t kMaxTableBytes = 256 * 1024;

// A new level field must be added here as well as in readEntry(), or every table that uses it is
// refused.
const std::vector<std::string> kKeys{"name",      "track",     "start", "groups",    "laps",
                                     "timeLimit", "opponents", "fee",   "rivalPower"};

LevelEntry readEntry(const json& j, const std::string& path) {
    if (!j.is_object())
        fail(path, "must be an object");
    // Catches misspelt optional fields: "lap" would otherwise be ignored and the level would
    // quietly keep 1 lap.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (std::find(kKeys.begin(), kKeys.end(), it.key()) == kKeys.end())
            fail(path + "." + it.key(), "is not a field of a level");
    LevelEntry e;
    e.name = text(j, "name", path, std::string());
    e.track = text(j, "track", path);
    // The stem of a file in the tracks folder: no path of any kind.
    const bool plain =
        e.track.size() <= 64 && std::all_of(e.track.begin(), e.track.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                   c == '_' || c == '-';
        });
    if (!plain)
        fail(path + ".track", fmt::format("\"{}\" is not the name of a file in the tracks folder "
                                          "(up to 64 letters, digits, _ and -, without .json)",
                                          e.track));
    e.start = text(j, "start", path);
    if (j.contains("groups")) {
        const json& g = j.at("groups");
        if (!g.is_array())
            fail(path + ".groups", "must be an array");
        // Only the type is checked here. Whether the group exists is known once the track is
        // loaded, in checkTracks().
        for (std::size_t i = 0; i < g.size(); ++i) {
            if (!g[i].is_string())
                fail(fmt::format("{}.groups[{}]", path, i), "must be a group name");
            e.groups.push_back(g[i].get<std::string>());
        }
    }
    // Laps and opponents must be whole numbers within small limits, so the casts to int lose
    // nothing. The other fields may have fractions.
    e.laps = static_cast<int>(numberOr(j, "laps", path, 1, 1, 10, true));
    e.timeLimit = static_cast<float>(numberOr(j, "timeLimit", path, 0, 0, 3600));
    e.opponents = static_cast<int>(numberOr(j, "opponents", path, 3, 0, 11, true));
    e.fee = static_cast<float>(numberOr(j, "fee", path, 0, 0, 1e7));
    e.rivalPower = static_cast<float>(numberOr(j, "rivalPower", path, 1, 0.3, 2));
    return e;
}

std::vector<LevelEntry> readList(const json& root, const char* key, std::size_t count) {
    const json& a = member(root, key, "");
    const std::string path = key;
    if (!a.is_array())
        fail(path, "must be an array");
    // Entries are found by their position in the list, so the count must match exactly.
    if (a.size() != count)
        fail(path, fmt::format("has {} entries; the game has {}", a.size(), count));
    std::vector<LevelEntry> out;
    for (std::size_t i = 0; i < a.size(); ++i)
        out.push_back(readEntry(a[i], fmt::format("{}[{}]", key, i)));
    return out;
}

// Every entry's track loads and has its start grid and groups.
void checkTracks(const LevelTable& t, const std::filesystem::path& dir) {
    // Keeps each loaded track by name, so a file shared by several levels or lists is read only
    // once.
    std::map<std::string, TrackLoad> loaded;
    auto check = [&](const std::vector<LevelEntry>& list, const char* key) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            const LevelEntry& e = list[i];
            const std::string path = fmt::format("{}[{}]", key, i);
            auto it = loaded.find(e.track);
            if (it == loaded.end())
                it = loaded.emplace(e.track, loadTrackFile(trackFileOf(e, dir))).first;
            const TrackLoad& load = it->second;
            // Must come before the start and group checks, which use the loaded track.
            if (!load.ok())
                fail(path + ".track", "names a track that does not load: " + load.error.message());
            if (!load.track->data.start(e.start))
                fail(path + ".start",
                     fmt::format("\"{}\" is not a start grid of {}", e.start, e.track));
            const auto groups = load.track->data.groups();
            // An entry without groups passes, since there is nothing to look up.
            for (std::size_t g = 0; g < e.groups.size(); ++g)
                if (std::find(groups.begin(), groups.end(), e.groups[g]) == groups.end())
                    fail(
                        fmt::format("{}.groups[{}]", path, g),
                        fmt::format("\"{}\" is not a furniture group of {}", e.groups[g], e.track));
        }
    };
    check(t.racing, "racing");
    check(t.stunt, "stunt");
    check(t.championship, "championship");
    check(t.league, "league");
}

} // namespace

std::filesystem::path trackFileOf(const LevelEntry& entry, const std::filesystem::path& tracksDir) {
    // Adds the extension that the entry's track name must leave out: "flat_oval" becomes
    // flat_oval.json in the given folder.
    return tracksDir / (entry.track + ".json");
}

LevelTableLoad loadLevelTable(const std::filesystem::path& file,
                              const std::filesystem::path& tracksDir) {
    LevelTableLoad out;
    // Set before anything can fail, so every error names the file. It stays set on success too, so
    // callers should test ok() and not the error.
    out.error.file = file.filename().string();
    std::string textIn;
    if (std::optional<std::string> problem = readContentFile(file, kMaxTableBytes, textIn)) {
        out.error.reason = *problem;
        return out;
    }
    json root;
    // Parsed in its own try block so that a syntax error is reported as invalid JSON and not as a
    // fault in a field.
    try {
        root = json::parse(textIn);
    } catch (const json::exception& e) {
        out.error.reason = std::string("is not valid JSON: ") + e.what();
        return out;
    }
    try {
        if (!root.is_object())
            fail("", "must be an object");
        // Filled as a local and moved into the result only after the last check, so a failed load
        // never hands out a partly read table.
        LevelTable t;
        t.racing = readList(root, "racing", kRacingLevelCount);
        t.stunt = readList(root, "stunt", kStuntLevelCount);
        t.championship = readList(root, "championship", kCupCount);
        t.league = readList(root, "league", kLeagueCount);
        checkTracks(t, tracksDir);
        out.table = std::move(t);
    } catch (const Fault& f) {
        out.error.field = f.field;
        out.error.reason = f.reason;
    } catch (const std::exception& e) {
        // Catches what the checks did not foresee, such as an exception from a library; there is
        // no field to name then.
        out.error.reason = std::string("could not be read: ") + e.what();
    }
    return out;
}

LevelTableLoad loadBuiltInLevels() {
    // Checked first so that a problem with the content folder is reported as such, in the same
    // form as any other load error.
    if (std::optional<std::string> problem = contentDirectoryProblem()) {
        LevelTableLoad out;
        out.error.file = "levels.json";
        out.error.reason = "cannot be read: " + *problem;
        return out;
    }
    const auto dir = tracksDirectory();
    return loadLevelTable(dir / "levels.json", dir);
}

} // namespace content
