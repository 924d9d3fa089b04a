// The save survives the game being killed at any moment: a child process plays
// a scripted career through the preference store and reports each write as it
// returns; the test kills it with SIGKILL once a chosen write is reported (the
// kill lands wherever the child has got to since), then checks that the save
// opens as it is, passes SQLite's integrity check and holds every reported
// write. The career then resumes from what was saved, twenty kills in all.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/runtime/prefs.hpp"
#include "platform/runtime/random.hpp"
#include "race/pref_keys.hpp"
#include "tests/reliability/save_scratch.hpp"

namespace {

using berm::PreferenceStore;
using berm::PrefValue;

// The career's keys and their types; write i goes to key i % size with a value
// that encodes i, so a value read back tells which write it came from.
struct CareerKey {
    std::string key;
    enum Kind { Int, Float, String } kind;
};

const std::vector<CareerKey>& careerKeys() {
    static const std::vector<CareerKey> keys = [] {
        std::vector<CareerKey> k = {
            {std::string(PrefKeys::TotalScore), CareerKey::Float},
            {std::string(PrefKeys::LevelNumber), CareerKey::Int},
            {"Player_Name", CareerKey::String},
            {std::string(PrefKeys::Difficulty), CareerKey::Int},
        };
        for (int level = 2; level <= 10; ++level)
            k.push_back({PrefKeys::levelUnlock(level), CareerKey::Int});
        for (int weapon = 0; weapon < 4; ++weapon)
            k.push_back({PrefKeys::weaponOwned(weapon), CareerKey::Int});
        return k;
    }();
    return keys;
}

// A long name now and then, so some writes span several pages.
std::string nameOf(uint32_t i) {
    return "Rider " + std::to_string(i) + std::string(i % 7 == 0 ? 3000 : 0, '*');
}

void applyWrite(PreferenceStore& store, uint32_t i) {
    const CareerKey& k = careerKeys()[i % careerKeys().size()];
    switch (k.kind) {
    case CareerKey::Int:
        store.SetInt(k.key, static_cast<int>(i));
        break;
    case CareerKey::Float:
        store.SetFloat(k.key, static_cast<float>(i));
        break;
    case CareerKey::String:
        store.SetString(k.key, nameOf(i));
        break;
    }
}

// Which write a saved value came from; -1 when it is no write of the script.
int64_t writeOf(const CareerKey& k, const PrefValue& v) {
    if (k.kind == CareerKey::Int && std::holds_alternative<int>(v))
        return std::get<int>(v);
    if (k.kind == CareerKey::Float && std::holds_alternative<float>(v))
        return static_cast<int64_t>(std::get<float>(v));
    if (k.kind == CareerKey::String && std::holds_alternative<std::string>(v)) {
        const std::string& s = std::get<std::string>(v);
        const uint32_t i = static_cast<uint32_t>(std::stoul(s.substr(6)));
        return s == nameOf(i) ? i : -1;
    }
    return -1;
}

// More than any session reaches before its kill.
constexpr uint32_t kWritesPerSession = 1000000;

// The child: writes `first` onwards, reporting each write once it returned
// saved, until it is killed.
[[noreturn]] void playCareer(const std::string& path, uint32_t first, int report) {
    auto store = PreferenceStore::open(path);
    for (uint32_t i = first; i < first + kWritesPerSession; ++i) {
        applyWrite(*store, i);
        if (!store->lastWriteSaved())
            std::_Exit(2);
        if (write(report, &i, sizeof i) != sizeof i)
            std::_Exit(3);
    }
    std::_Exit(0);
}

} // namespace

TEST(SaveCrashSafety, EveryReportedWriteSurvivesASigkillAtAnyPoint) {
    reliability::ScratchDir dir;
    const std::string path = dir.file("save.db");
    berm::Random random(20240613);
    uint32_t next = 0;                        // the first write of the next session
    int64_t lastReported = -1;                // over all sessions
    std::map<size_t, int64_t> lastReportedOf; // key index -> last reported write to it

    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // The kill comes after this many writes of the session are reported.
        const uint32_t killAfter = static_cast<uint32_t>(random.range(1, 400));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            playCareer(path, next, fds[1]);
        }
        close(fds[1]);
        uint32_t reportedThisSession = 0;
        bool killed = false;
        uint32_t i = 0;
        while (read(fds[0], &i, sizeof i) == sizeof i) {
            ASSERT_EQ(i, next + reportedThisSession) << "writes are reported in order";
            ++reportedThisSession;
            lastReported = i;
            lastReportedOf[i % careerKeys().size()] = i;
            if (!killed && reportedThisSession == killAfter) {
                ASSERT_EQ(kill(child, SIGKILL), 0);
                killed = true; // keep reading: what was reported before the kill counts
            }
        }
        close(fds[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the child was killed, not finished (status " << status << ")";

        ASSERT_EQ(reliability::integrityCheck(path), "ok");
        auto store = PreferenceStore::open(path);
        ASSERT_TRUE(store->persistent());
        ASSERT_TRUE(dir.setAside().empty()) << "the save was taken for damaged";
        int64_t newest = -1;
        for (size_t k = 0; k < careerKeys().size(); ++k) {
            const CareerKey& key = careerKeys()[k];
            auto it = lastReportedOf.find(k);
            if (it == lastReportedOf.end())
                continue;
            auto saved = store->entries().find(key.key);
            ASSERT_NE(saved, store->entries().end()) << key.key << " was lost";
            const int64_t from = writeOf(key, saved->second);
            // The reported write, or one after it that reached the disk before the kill.
            EXPECT_GE(from, it->second) << key.key << " went back to an older value";
            EXPECT_EQ(from % static_cast<int64_t>(careerKeys().size()), static_cast<int64_t>(k))
                << key.key << " holds a value never written to it";
            newest = std::max(newest, from);
        }
        EXPECT_EQ(store->entries().size(),
                  std::min<size_t>(careerKeys().size(), static_cast<size_t>(newest + 1)));
        // Resume after the newest write on disk: reported or not, it was saved.
        next = static_cast<uint32_t>(std::max(newest, lastReported)) + 1;
        for (size_t k = 0; k < careerKeys().size(); ++k)
            if (auto saved = store->entries().find(careerKeys()[k].key);
                saved != store->entries().end())
                lastReportedOf[k] = writeOf(careerKeys()[k], saved->second);
    }
    EXPECT_GT(next, 1000u) << "the career went on for hundreds of writes";
}
