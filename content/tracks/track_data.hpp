#pragma once
// A track as read from its JSON file (the format is in content/tracks/track_format.md):
// the closed centre line, the road's cross-section, the furniture and the start
// grids. Loading never throws: a malformed file comes back as a TrackError that
// names the file, the field (a JSON path) and the reason.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/content_file.hpp"
#include "platform/runtime/math.hpp"

namespace content {

struct TrackError {
    std::string file;
    std::string field; // JSON path, e.g. "furniture[3].s"; empty for the whole file
    std::string reason;
    // "<file>: <field>: <reason>"
    std::string message() const;
};

struct ControlPoint {
    berm::Vec3 position{0};     // metres; y is the elevation
    std::optional<float> bank;  // degrees, positive lowers the right edge
    std::optional<float> width; // metres, overrides the track's width here
    bool gap = false;           // no road from this point to the next (a jump)
};

enum class FurnitureKind {
    Checkpoint,
    Finish,
    TimeGate,
    Ramp,
    Stunt,
    Hop,
    Boost,
    SafePoint,
    FallZone,
    Coins,
    Prop,
    StuntFinish,
};

// The name of a kind as written in the files ("checkpoint", "timeGate", ...).
const char* furnitureKindName(FurnitureKind kind);

enum class StuntKind { FrontFlip, BackFlip, Manual, RandomBackFlip };
enum class PropKind { Cone, Barrel, Tyres, Flag, Banner, Sign, Tree, Rotor, Bobber };
const char* propKindName(PropKind kind);

// One piece of furniture. Placement is along the centre line: `s` metres from
// the lap line in the direction of travel, `offset` metres to the right of it.
struct Furniture {
    FurnitureKind kind = FurnitureKind::Checkpoint;
    float s = 0;
    float offset = 0;
    std::vector<std::string> groups; // empty: in every level on this track
    // Sizes; which apply depends on the kind (defaults filled in by the loader).
    float length = 0;
    float width = 0;
    float height = 0;
    float top = 0;  // ramps: flat top length
    float down = 0; // ramps: landing slope length
    float depth = 0;
    int count = 0;
    float spacing = 0;
    bool under = false; // fall zones: one box under the whole track
    bool solid = true;  // props
    StuntKind stunt = StuntKind::FrontFlip;
    PropKind prop = PropKind::Cone;
};

struct StartGrid {
    std::string id;
    float s = 0;      // the pole slot
    float offset = 0; // of the grid's centre
    int slots = 6;    // slot 0 is the player's
    int columns = 2;
    float rowSpacing = 3.5f;
};

enum class Surface { Asphalt, Dirt, Concrete, Wood };
const char* surfaceName(Surface surface);

struct TrackData {
    std::string file; // the file name it came from, for messages
    std::string name;
    std::string character;
    Surface surface = Surface::Asphalt;
    float width = 8;
    float banking = 0;           // degrees in the tightest bends, leaning into the turn
    float thickness = 0.6f;      // of the road slab
    float barrier = 0;           // kerb wall height on both edges, 0 for none
    std::optional<float> ground; // height of a flat ground under everything
    float sampleSpacing = 1;     // metres between cross-sections of the mesh
    float waypointSpacing = 25;  // metres between waypoints of the standings loop
    float waypointRadius = 0;    // 0: chosen from the width
    float riderSpacing = 6;      // metres between the computer riders' waypoints
    std::vector<ControlPoint> points;
    std::vector<Furniture> furniture;
    std::vector<StartGrid> starts;

    const StartGrid* start(std::string_view id) const;
    // Every group name any furniture belongs to.
    std::vector<std::string> groups() const;
};

class CentreLine;

// A track file read and checked, with its centre line sampled.
struct Track {
    TrackData data;
    std::shared_ptr<const CentreLine> line;
    float length() const;
};

struct TrackLoad {
    std::optional<Track> track;
    TrackError error;
    bool ok() const { return track.has_value(); }
};

// Generous bounds on what one track file may hold: far beyond any track of
// the game, and small enough that a track at every bound still loads in a
// fraction of a second and races at full speed.
struct TrackLimits {
    std::size_t maxFileBytes = 1 << 20;
    std::size_t maxPoints = 2000;
    std::size_t maxFurniture = 500; // pieces of furniture
    int maxCoinsPerChain = 50;      // coins of one "coins" piece
    std::size_t maxCoins = 2000;    // coins of all the chains together
    std::size_t maxStarts = 16;     // start grids
    float maxHorizontal = 5000;     // |x| and |z| of every point, metres
    float maxHeight = 1000;         // |y| of every point and of the ground, metres
};
inline constexpr TrackLimits kTrackLimits{};

// Parses and checks the text of a track file; `fileName` goes into the messages.
TrackLoad parseTrack(std::string_view text, const std::string& fileName);
// Reads and checks a track file: a regular file of at most
// kTrackLimits.maxFileBytes (a folder, a FIFO or a device is refused without
// waiting on it).
TrackLoad loadTrackFile(const std::filesystem::path& path);

using berm::readContentFile;

// The folder holding the built-in track files: $BERM_CONTENT_DIR/tracks when
// that is set (see contentDirectoryProblem), else content/tracks under the
// working folder, else the source tree's.
std::filesystem::path tracksDirectory();
// What is wrong with $BERM_CONTENT_DIR when it is set: not a folder, or no
// tracks folder in it. Empty when it is not set or is usable.
std::optional<std::string> contentDirectoryProblem();

} // namespace content
