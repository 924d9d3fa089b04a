/*
 * Turns the JSON text of a track into checked data plus a built centre line, or into one error
 * naming the file, the field and the reason. Control runs from loadTrackFile through parseTrack to
 * readTrack, which reads the road, builds its line, and then checks furniture and start grids
 * against the line's length. The readers go through Fields, which checks types and ranges and
 * remembers the keys asked for. The first fault throws and ends the read, so nothing half-read
 * comes out. Smaller functions map kinds back to their names and locate the tracks folder.
 */
#include "content/tracks/track_data.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "content/tracks/track_geometry.hpp"

namespace content {

namespace {

using nlohmann::json;

constexpr int kMinPoints = 4;
// Compared with the summed straight distances between the points, not with the length of the built
// curve.
constexpr float kMaxLength = 20000;     // metres round
constexpr float kMaxGrade = 0.35f;      // steepest road a loaded bike climbs from a start
constexpr float kDeckClearance = 4.0f;  // rider and bike under a bridge, with room to spare
constexpr float kGridLapLineMargin = 3; // the back row clears the lap-line triggers

// A fault while reading: unwinds to the top of parseTrack, never further.
struct Fault {
    // Path such as "furniture[2].width". Empty when the fault concerns the whole document, and
    // TrackError::message() then leaves it out.
    std::string field;
    std::string reason;
};

// Being noreturn, it lets callers use a value straight after a failed check without an else
// branch, and lets choose() end without a return value.
[[noreturn]] void fail(std::string field, std::string reason) {
    throw Fault{std::move(field), std::move(reason)};
}

// The root object has an empty path, so its keys come out bare: "width", not ".width".
std::string join(const std::string& path, const std::string& key) {
    return path.empty() ? key : path + "." + key;
}
std::string item(const std::string& path, std::size_t i) {
    return fmt::format("{}[{}]", path, i);
}
// The g format drops trailing zeros, so messages say "4" or "3.5" rather than "4.000000".
std::string number(float v) {
    return fmt::format("{:g}", v);
}

// Field checks of one JSON object: every key read is remembered, so that keys
// no one reads (a misspelt name) are reported.
class Fields {
public:
    // Keeps a reference to the object, which therefore has to outlive this reader. Anything but an
    // object is refused here, before a key is looked up.
    Fields(const json& object, std::string path) : object_(object), path_(std::move(path)) {
        if (!object_.is_object())
            fail(path_, fmt::format("must be an object, not {}", typeName(object_)));
    }

    static std::string typeName(const json& j) {
        if (j.is_number())
            return "a number";
        if (j.is_string())
            return "a string";
        if (j.is_boolean())
            return "true or false";
        if (j.is_array())
            return "an array";
        if (j.is_object())
            return "an object";
        return "null";
    }

    // Tests for a key without marking it as read; a key tested here and never fetched would still
    // be refused by noOthers().
    bool has(const char* key) const { return object_.contains(key); }
    // Marks the key as known even when it is absent. A key given as null counts as present, so it
    // fails the type check that follows instead of quietly taking the default.
    const json* get(const char* key) {
        seen_.insert(key);
        auto it = object_.find(key);
        return it == object_.end() ? nullptr : &*it;
    }
    const json& require(const char* key) {
        const json* j = get(key);
        if (!j)
            fail(path(key), "is missing");
        return *j;
    }
    std::string path(const char* key) const { return join(path_, key); }

    // Without a fallback the key is required. The fallback is returned as it is, with no range
    // check, so a default worked out from other fields must be sensible by itself.
    float num(const char* key, std::optional<float> fallback, float lo, float hi,
              bool loExclusive = false) {
        const json* j = get(key);
        if (!j) {
            if (!fallback)
                fail(path(key), "is missing");
            return *fallback;
        }
        return checkNumber(*j, path(key), lo, hi, loExclusive);
    }

    // Static, so that array elements, which have a position but no key, get the same checks as
    // named fields. The bounds are tested after narrowing to float, so the value returned is
    // exactly the one compared.
    static float checkNumber(const json& j, const std::string& where, float lo, float hi,
                             bool loExclusive = false) {
        if (!j.is_number())
            fail(where, fmt::format("must be a number, not {}", typeName(j)));
        const double v = j.get<double>();
        if (!std::isfinite(v))
            fail(where, "must be a finite number");
        const auto f = static_cast<float>(v);
        if (loExclusive && !(f > lo))
            fail(where, lo == 0 ? std::string("must be positive")
                                : fmt::format("must be more than {}", number(lo)));
        if (f < lo)
            fail(where, fmt::format("must be at least {}", number(lo)));
        if (f > hi)
            fail(where, fmt::format("must be at most {}", number(hi)));
        return f;
    }

    // Goes by how the number is written: 5 passes, while 5.0 is refused as a fraction.
    int integer(const char* key, int fallback, int lo, int hi) {
        const json* j = get(key);
        if (!j)
            return fallback;
        if (!j->is_number_integer())
            fail(path(key), fmt::format("must be a whole number, not {}",
                                        j->is_number() ? std::string("a fraction") : typeName(*j)));
        // Read in a wider type so that 3000000000 is still itself when compared with hi, rather
        // than wrapping to something that might pass.
        const auto v = j->get<long long>();
        if (v < lo)
            fail(path(key), fmt::format("must be at least {}", lo));
        if (v > hi)
            fail(path(key), fmt::format("must be at most {}", hi));
        return static_cast<int>(v);
    }

    // An empty string is accepted here; callers that need a real name, such as the track's name
    // and a grid's id, test for it themselves.
    std::string text(const char* key, std::optional<std::string> fallback) {
        const json* j = get(key);
        if (!j) {
            if (!fallback)
                fail(path(key), "is missing");
            return *fallback;
        }
        if (!j->is_string())
            fail(path(key), fmt::format("must be a string, not {}", typeName(*j)));
        return j->get<std::string>();
    }

    bool flag(const char* key, bool fallback) {
        const json* j = get(key);
        if (!j)
            return fallback;
        if (!j->is_boolean())
            fail(path(key), fmt::format("must be true or false, not {}", typeName(*j)));
        return j->get<bool>();
    }

    const json& array(const char* key, bool required) {
        // Static because a reference is returned: an absent optional array must still refer to
        // something that outlives the call.
        static const json empty = json::array();
        const json* j = required ? &require(key) : get(key);
        if (!j)
            return empty;
        if (!j->is_array())
            fail(path(key), fmt::format("must be an array, not {}", typeName(*j)));
        return *j;
    }

    // Reports the first key nothing read.
    void noOthers() const {
        // Call this after the last read of the object, since a key fetched later would be refused
        // here. The JSON library keeps keys sorted by default, so the one reported is the first
        // unread key in alphabetical order, not in file order.
        for (auto it = object_.begin(); it != object_.end(); ++it)
            if (!seen_.count(it.key()))
                fail(join(path_, it.key()), "is not a field of this object");
    }

private:
    const json& object_;
    std::string path_;
    std::set<std::string, std::less<>> seen_;
};

// Exact, case-sensitive lookup of a name in one of the tables below; the table's size is deduced,
// so adding a row needs no other change here.
template <class E, std::size_t N>
E choose(const std::string& value, const std::pair<const char*, E> (&names)[N],
         const std::string& where, const char* what) {
    // Gathers the names passed over, so that when nothing matched it holds the whole table for the
    // message.
    std::string known;
    for (const auto& [name, e] : names) {
        if (value == name)
            return e;
        known += known.empty() ? "" : ", ";
        known += name;
    }
    fail(where, fmt::format("unknown {} \"{}\" (one of {})", what, value, known));
}

// Used in both directions: choose() reads a name into a kind and furnitureKindName() turns it
// back. A kind without a row here can't be written in a file and is named "?".
const std::pair<const char*, FurnitureKind> kKinds[] = {
    {"checkpoint", FurnitureKind::Checkpoint},
    {"finish", FurnitureKind::Finish},
    {"timeGate", FurnitureKind::TimeGate},
    {"ramp", FurnitureKind::Ramp},
    {"stunt", FurnitureKind::Stunt},
    {"hop", FurnitureKind::Hop},
    {"boost", FurnitureKind::Boost},
    {"safePoint", FurnitureKind::SafePoint},
    {"fallZone", FurnitureKind::FallZone},
    {"coins", FurnitureKind::Coins},
    {"prop", FurnitureKind::Prop},
    {"stuntFinish", FurnitureKind::StuntFinish},
};
const std::pair<const char*, StuntKind> kStunts[] = {
    {"frontflip", StuntKind::FrontFlip},
    {"backflip", StuntKind::BackFlip},
    {"manual", StuntKind::Manual},
    {"randomBackflip", StuntKind::RandomBackFlip},
};
const std::pair<const char*, PropKind> kProps[] = {
    {"cone", PropKind::Cone}, {"barrel", PropKind::Barrel}, {"tyres", PropKind::Tyres},
    {"flag", PropKind::Flag}, {"banner", PropKind::Banner}, {"sign", PropKind::Sign},
    {"tree", PropKind::Tree}, {"rotor", PropKind::Rotor},   {"bobber", PropKind::Bobber},
};
const std::pair<const char*, Surface> kSurfaces[] = {
    {"asphalt", Surface::Asphalt},
    {"dirt", Surface::Dirt},
    {"concrete", Surface::Concrete},
    {"wood", Surface::Wood},
};

// Accepts two forms: the short [x, y, z], and an object that may also carry bank, width and gap
// and may leave out y, which is then 0.
ControlPoint readPoint(const json& j, const std::string& where) {
    const float across = kTrackLimits.maxHorizontal, up = kTrackLimits.maxHeight;
    ControlPoint p;
    if (j.is_array()) {
        if (j.size() != 3)
            fail(where, fmt::format("must be [x, y, z], not {} numbers", j.size()));
        p.position = {Fields::checkNumber(j[0], item(where, 0), -across, across),
                      Fields::checkNumber(j[1], item(where, 1), -up, up),
                      Fields::checkNumber(j[2], item(where, 2), -across, across)};
        return p;
    }
    Fields f(j, where);
    p.position = {f.num("x", std::nullopt, -across, across), f.num("y", 0.0f, -up, up),
                  f.num("z", std::nullopt, -across, across)};
    // An optional value with no default number: get() tells whether it was given, and if not the
    // point's field keeps its initial state.
    if (f.get("bank"))
        p.bank = f.num("bank", std::nullopt, -45, 45);
    // The lower bound is exclusive: a point width of exactly 2 is refused.
    if (f.get("width"))
        p.width = f.num("width", std::nullopt, 2, 40, true);
    p.gap = f.flag("gap", false);
    f.noOthers();
    return p;
}

// Repeated names are kept as written; TrackData::groups() is where duplicates collapse.
std::vector<std::string> readGroups(Fields& f) {
    std::vector<std::string> groups;
    const json& a = f.array("groups", false);
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!a[i].is_string() || a[i].get<std::string>().empty())
            fail(item(f.path("groups"), i), "must be a group name");
        groups.push_back(a[i].get<std::string>());
    }
    return groups;
}

// Needs t.width already read and the length of the finished centre line, which is why readTrack
// calls it after building the line.
Furniture readFurniture(const json& j, const std::string& where, const TrackData& t, float length) {
    Fields f(j, where);
    Furniture p;
    p.kind = choose(f.text("kind", std::nullopt), kKinds, f.path("kind"), "furniture kind");
    p.groups = readGroups(f);
    // Half the track's general width. A width set on a single control point plays no part in the
    // checks below.
    const float half = t.width / 2;
    const bool onRoad = p.kind != FurnitureKind::Prop;
    // A fall zone with "under" has no place along the road. Its s and offset are then never read,
    // so giving them makes noOthers() refuse the piece.
    const bool needsS = !(p.kind == FurnitureKind::FallZone && f.has("under"));
    if (needsS) {
        const float s = f.num("s", std::nullopt, 0, 1e6f);
        // The track is a closed loop, so s equal to the length would be the lap line again, which
        // is already s = 0. The 1e6 bound above merely caps the number; this is the real limit.
        if (s >= length)
            fail(f.path("s"), fmt::format("is past the end of the track ({} m long)",
                                          number(std::round(length))));
        p.s = s;
        // Road pieces keep their centre on the road; props may stand up to 60 m to either side.
        p.offset = f.num("offset", 0.0f, onRoad ? -half : -60, onRoad ? half : 60);
    }
    switch (p.kind) {
    case FurnitureKind::Checkpoint:
    case FurnitureKind::Finish:
    case FurnitureKind::TimeGate:
    case FurnitureKind::SafePoint:
    case FurnitureKind::StuntFinish:
        break;
    case FurnitureKind::Ramp:
        p.length = f.num("length", 4.0f, 0.5f, 30);
        // The default shrinks with a narrow road: on a 2 m track it is 2 m, where a fixed 3 m
        // would fail the overhang check below.
        p.width = f.num("width", std::min(3.0f, t.width), 0.5f, 40);
        p.height = f.num("height", 1.0f, 0.05f, 6);
        p.top = f.num("top", 0.0f, 0, 30);
        p.down = f.num("down", 0.0f, 0, 30);
        break;
    case FurnitureKind::Stunt:
        p.stunt = choose(f.text("stunt", std::nullopt), kStunts, f.path("stunt"), "stunt");
        p.width = f.num("width", t.width, 0.5f, 40);
        p.length = f.num("length", 2.0f, 0.2f, 20);
        break;
    case FurnitureKind::Hop:
        p.width = f.num("width", 2.0f, 0.3f, 40);
        p.height = f.num("height", 0.25f, 0.05f, 1);
        p.length = f.num("length", 0.4f, 0.1f, 3);
        break;
    case FurnitureKind::Boost:
        p.length = f.num("length", 6.0f, 0.5f, 50);
        p.width = f.num("width", std::min(2.5f, t.width), 0.3f, 40);
        break;
    case FurnitureKind::FallZone:
        p.under = f.flag("under", false);
        // "under": false would be ambiguous, because its mere presence has already skipped reading
        // s above.
        if (f.has("under") && !p.under)
            fail(f.path("under"), "must be true when given (or leave it out and give s)");
        p.depth = f.num("depth", p.under ? 8.0f : 6.0f, 1, 200);
        if (!p.under) {
            p.length = f.num("length", 10.0f, 1, 500);
            p.width = f.num("width", t.width + 10, 1, 500);
        }
        break;
    case FurnitureKind::Coins:
        p.count = f.integer("count", 5, 1, kTrackLimits.maxCoinsPerChain);
        p.spacing = f.num("spacing", 3.0f, 0.5f, 50);
        p.height = f.num("height", 0.9f, 0.2f, 5);
        break;
    case FurnitureKind::Prop:
        p.prop = choose(f.text("prop", std::nullopt), kProps, f.path("prop"), "prop");
        // Flags and banners can be ridden through unless the file says otherwise; other props are
        // solid by default.
        p.solid = f.flag("solid", p.prop != PropKind::Flag && p.prop != PropKind::Banner);
        break;
    }
    // On an 8 m road a 3 m ramp at offset 3 reaches 3 + 1.5 = 4.5 m from the centre, 0.5 m too
    // far. Fall zones are exempt as their default is wider than the road, and stunts because a
    // full-width one would fail at almost any offset. The extra 0.01 absorbs float rounding.
    if (onRoad && needsS && p.width > 0 && p.kind != FurnitureKind::FallZone &&
        p.kind != FurnitureKind::Stunt && std::abs(p.offset) + p.width / 2 > half + 0.01f)
        fail(where, fmt::format("reaches {} m off the side of the road",
                                number(std::abs(p.offset) + p.width / 2 - half)));
    f.noOthers();
    return p;
}

// The grid's s is its front row; the other rows stand behind it, towards the lap line.
StartGrid readStart(const json& j, const std::string& where, const TrackData& t, float length) {
    Fields f(j, where);
    StartGrid g;
    g.id = f.text("id", std::nullopt);
    if (g.id.empty())
        fail(f.path("id"), "must not be empty");
    g.s = f.num("s", std::nullopt, 0, 1e6f);
    if (g.s >= length)
        fail(f.path("s"),
             fmt::format("is past the end of the track ({} m long)", number(std::round(length))));
    g.offset = f.num("offset", 0.0f, -t.width / 2, t.width / 2);
    g.slots = f.integer("slots", 6, 1, 12);
    g.columns = f.integer("columns", 2, 1, 4);
    g.rowSpacing = f.num("rowSpacing", 3.5f, 2, 12);
    // Division rounded up: 5 slots in 2 columns give (5 + 1) / 2 = 3 rows, the last one partly
    // filled.
    const int rows = (g.slots + g.columns - 1) / g.columns;
    // With the defaults, 6 slots in 2 columns make 3 rows, so the back row is 2 * 3.5 = 7 m behind
    // s, and s must be at least 10.
    const float back = g.s - g.rowSpacing * static_cast<float>(rows - 1);
    if (back < kGridLapLineMargin)
        fail(f.path("s"), fmt::format("puts the grid's back row {} m from the lap line (at "
                                      "least {} m after it, so the first lap is whole)",
                                      number(back), number(kGridLapLineMargin)));
    f.noOthers();
    return g;
}

// The order matters: the width and spacings come before the line, and the line before anything
// placed by s. The line is handed out through the reference parameter because TrackData does not
// carry it.
TrackData readTrack(const json& root, const std::string& file, std::shared_ptr<CentreLine>& line) {
    Fields f(root, "");
    TrackData t;
    t.file = file;
    t.name = f.text("name", std::nullopt);
    if (t.name.empty())
        fail("name", "must not be empty");
    t.character = f.text("character", std::string());
    t.surface = choose(f.text("surface", std::string("asphalt")), kSurfaces, "surface", "surface");
    // Read with a bound of 0 first, so that zero or less is called not positive, while 1.5 gets
    // the more helpful message below.
    t.width = f.num("width", std::nullopt, 0, 40, true);
    if (t.width < 2)
        fail("width", "must be at least 2 (two bikes side by side)");
    t.banking = f.num("banking", 0.0f, 0, 35);
    t.thickness = f.num("thickness", 0.6f, 0.1f, 5);
    t.barrier = f.num("barrier", 0.0f, 0, 3);
    if (f.get("ground"))
        t.ground = f.num("ground", std::nullopt, -kTrackLimits.maxHeight, kTrackLimits.maxHeight);
    t.sampleSpacing = f.num("sampleSpacing", 1.0f, 0.25f, 2);
    t.waypointSpacing = f.num("waypointSpacing", 25.0f, 5, 200);
    t.waypointRadius = f.num("waypointRadius", 0.0f, 0, 100);
    t.riderSpacing = f.num("riderSpacing", 6.0f, 2, 30);

    const json& points = f.array("points", true);
    if (points.size() < kMinPoints)
        fail("points", fmt::format("has {} points; a closed centre line needs at least {}",
                                   points.size(), kMinPoints));
    if (points.size() > kTrackLimits.maxPoints)
        fail("points",
             fmt::format("has {} points; at most {}", points.size(), kTrackLimits.maxPoints));
    for (std::size_t i = 0; i < points.size(); ++i)
        t.points.push_back(readPoint(points[i], item("points", i)));
    // Includes the pair from last to first. The loop closes by itself, so a file that repeats its
    // first point at the end is refused, with points[0] named as the duplicate.
    for (std::size_t i = 0; i < t.points.size(); ++i) {
        const std::size_t next = (i + 1) % t.points.size();
        if (glm::length(t.points[next].position - t.points[i].position) < 0.5f)
            fail(item("points", next), fmt::format("is at the same place as points[{}]", i));
    }

    // A cheap estimate along straight lines, made before CentreLine::build so that an enormous
    // track is refused without being sampled.
    float round = 0;
    for (std::size_t i = 0; i < t.points.size(); ++i)
        round += glm::length(t.points[(i + 1) % t.points.size()].position - t.points[i].position);
    if (round > kMaxLength)
        fail("points",
             fmt::format("make a track {:.0f} m round; at most {:.0f} m", round, kMaxLength));
    auto built = CentreLine::build(t.points, t.width, t.banking, t.sampleSpacing);
    if (!built)
        fail("points", "do not make a line");
    line = std::make_shared<CentreLine>(std::move(*built));
    const float length = line->length();
    float where = 0;
    // The call also stores in where the distance along the road that the message reports.
    const float grade = line->maxGrade(&where);
    if (grade > kMaxGrade)
        fail("points", fmt::format("make the road climb {:.0f}% at s={:.0f} m (at most {:.0f}%)",
                                   grade * 100, where, kMaxGrade * 100));
    // The road may cross over itself, but only as a bridge; a crossing with exactly kDeckClearance
    // of room passes.
    for (const CentreLine::Crossing& c : line->crossings(t.thickness))
        if (c.clearance < kDeckClearance)
            fail("points", fmt::format("make the road run into itself at s={:.0f} m and s={:.0f} m "
                                       "with {:.1f} m of room (a bridge needs at least {:.0f} m)",
                                       c.lowerS, c.upperS, c.clearance, kDeckClearance));
    // Zero, whether given or defaulted, asks for a derived radius. An 8 m road with waypoints 25 m
    // apart gives min(4 + 3, 10) = 7 m.
    if (t.waypointRadius == 0)
        t.waypointRadius = std::min(t.width / 2 + 3, t.waypointSpacing * 0.4f);
    // The derived radius is checked as well: on an 8 m road with 5 m spacing it is min(7, 2) = 2,
    // below the 4.5 needed, so the file must space its waypoints further apart.
    if (t.waypointRadius < t.width / 2 + 0.5f)
        fail("waypointRadius", fmt::format("must be at least {} so a rider on either edge "
                                           "reaches the waypoints",
                                           number(t.width / 2 + 0.5f)));
    // Keeps the reach of one waypoint from touching that of the next along the road.
    if (t.waypointRadius >= t.waypointSpacing / 2)
        fail("waypointRadius", fmt::format("must be less than half of waypointSpacing ({})",
                                           number(t.waypointSpacing)));

    const json& furniture = f.array("furniture", false);
    if (furniture.size() > kTrackLimits.maxFurniture)
        fail("furniture",
             fmt::format("has {} pieces; at most {}", furniture.size(), kTrackLimits.maxFurniture));
    std::size_t coins = 0;
    // The coin total is tested after each piece, so the error names the chain that tips it over
    // the limit.
    for (std::size_t i = 0; i < furniture.size(); ++i) {
        t.furniture.push_back(readFurniture(furniture[i], item("furniture", i), t, length));
        if (t.furniture.back().kind == FurnitureKind::Coins)
            coins += static_cast<std::size_t>(t.furniture.back().count);
        // Every coin is a trigger of its own in the race: a few thousand keep
        // the contact test of each physics step short.
        if (coins > kTrackLimits.maxCoins)
            fail(item("furniture", i) + ".count",
                 fmt::format("brings the track to {} coins; at most {} in all", coins,
                             kTrackLimits.maxCoins));
    }

    const json& starts = f.array("starts", true);
    if (starts.empty())
        fail("starts", "needs at least one start grid");
    if (starts.size() > kTrackLimits.maxStarts)
        fail("starts",
             fmt::format("has {} start grids; at most {}", starts.size(), kTrackLimits.maxStarts));
    for (std::size_t i = 0; i < starts.size(); ++i) {
        StartGrid g = readStart(starts[i], item("starts", i), t, length);
        // Looked up before the grid is added, otherwise it would find itself and count as a
        // duplicate.
        if (t.start(g.id))
            fail(item("starts", i) + ".id", fmt::format("\"{}\" is used twice", g.id));
        t.starts.push_back(std::move(g));
    }
    // Comes last, once the optional top-level fields have been asked for, so that what remains
    // unread really is unknown.
    f.noOthers();
    return t;
}

} // namespace

std::string TrackError::message() const {
    if (field.empty())
        return fmt::format("{}: {}", file, reason);
    return fmt::format("{}: {}: {}", file, field, reason);
}

const char* furnitureKindName(FurnitureKind kind) {
    for (const auto& [name, k] : kKinds)
        if (k == kind)
            return name;
    return "?";
}

const char* propKindName(PropKind kind) {
    for (const auto& [name, k] : kProps)
        if (k == kind)
            return name;
    return "?";
}

const char* surfaceName(Surface surface) {
    for (const auto& [name, k] : kSurfaces)
        if (k == surface)
            return name;
    return "?";
}

// Returns null for an unknown id. The pointer leads into the starts vector, so adding a grid may
// invalidate it.
const StartGrid* TrackData::start(std::string_view id) const {
    for (const StartGrid& g : starts)
        if (g.id == id)
            return &g;
    return nullptr;
}

// Going through a set leaves each name once, in alphabetical order: pieces in {b, a} and {a} give
// a, b.
std::vector<std::string> TrackData::groups() const {
    std::set<std::string> all;
    for (const Furniture& f : furniture)
        all.insert(f.groups.begin(), f.groups.end());
    return {all.begin(), all.end()};
}

// A track without a centre line has length 0, so callers need not test for the line first.
float Track::length() const {
    return line ? line->length() : 0;
}

// Reports bad input through the result's error rather than by throwing. The track is set as the
// very last step, so after a failure it stays unset.
TrackLoad parseTrack(std::string_view text, const std::string& fileName) {
    TrackLoad out;
    out.error.file = fileName;
    json root;
    try {
        root = json::parse(text);
    } catch (const json::exception& e) {
        std::string what = e.what();
        // "[json.exception.parse_error.101] parse error at line 2, ..." -> from "parse error".
        if (auto at = what.find("] "); at != std::string::npos)
            what = what.substr(at + 2);
        out.error.reason = "is not valid JSON: " + what;
        return out;
    }
    // Kept apart from the parse above so that broken JSON and a broken track get different
    // wording. Fault does not derive from std::exception and needs its own handler.
    try {
        std::shared_ptr<CentreLine> line;
        TrackData data = readTrack(root, fileName, line);
        out.track = Track{std::move(data), std::move(line)};
    } catch (const Fault& fault) {
        out.error.field = fault.field;
        out.error.reason = fault.reason;
    } catch (const std::exception& e) {
        out.error.reason = std::string("could not be read: ") + e.what();
    }
    return out;
}

// Errors carry the bare file name, not the full path. A file that can't be read yields the same
// kind of result as one that is malformed, so callers have a single failure path.
TrackLoad loadTrackFile(const std::filesystem::path& path) {
    const std::string name = path.filename().string();
    TrackLoad out;
    std::string text;
    if (std::optional<std::string> problem =
            readContentFile(path, kTrackLimits.maxFileBytes, text)) {
        out.error = {name, "", *problem};
        return out;
    }
    return parseTrack(text, name);
}

// Tries the environment variable, then content/tracks under the working directory, then the folder
// of this source file as recorded when it was compiled. An empty variable counts as unset.
std::filesystem::path tracksDirectory() {
    namespace fs = std::filesystem;
    std::error_code ec;
    // A content folder that was asked for is used even without its tracks:
    // contentDirectoryProblem() says so, and nothing falls back to the
    // built-in tracks behind the player's back.
    if (const char* dir = std::getenv("BERM_CONTENT_DIR"); dir && *dir)
        return fs::path(dir) / "tracks";
    // The error_code overload makes a missing or unreadable folder simply false instead of
    // throwing.
    if (fs::path p = fs::path("content") / "tracks"; fs::is_directory(p, ec))
        return p;
    return fs::path(__FILE__).parent_path();
}

// Gives no problem when the variable is unset or empty, matching the test in tracksDirectory();
// the two must agree on what counts as asked for.
std::optional<std::string> contentDirectoryProblem() {
    const char* dir = std::getenv("BERM_CONTENT_DIR");
    if (!dir || !*dir)
        return std::nullopt;
    std::error_code ec;
    // The outer folder is tested first, so a mistyped path is reported as such and not as a
    // missing tracks folder.
    if (!std::filesystem::is_directory(dir, ec))
        return fmt::format("BERM_CONTENT_DIR {} is not a folder", dir);
    if (!std::filesystem::is_directory(std::filesystem::path(dir) / "tracks", ec))
        return fmt::format("BERM_CONTENT_DIR {} has no tracks folder", dir);
    return std::nullopt;
}

} // namespace content
