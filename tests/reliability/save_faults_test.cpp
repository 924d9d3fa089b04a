// The save under faults the game does not control: a full disk, a save it may
// not write, a save overwritten by something else while the game runs. The
// game keeps running on what it has in memory, says what happened, and never
// leaves a good save worse than it found it.
//
// Each faulty session runs in a child process (its limits and identity stay
// there) and reports back through a pipe; the test then looks at the file.
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/runtime/log.hpp"
#include "platform/runtime/prefs.hpp"
#include "tests/reliability/save_scratch.hpp"

namespace {

using berm::PreferenceStore;
using reliability::integrityCheck;
using reliability::readBytes;
using reliability::ScratchDir;

struct Captured {
    berm::Log log;
    std::shared_ptr<berm::CaptureSink> sink = std::make_shared<berm::CaptureSink>();
    Captured() { log.addSink(sink); }
    int errors() const {
        int n = 0;
        for (const auto& l : sink->lines)
            n += l.level == berm::LogLevel::Error;
        return n;
    }
};

// A career in progress, saved and closed.
void makeGoodSave(const std::string& path) {
    auto store = PreferenceStore::open(path);
    store->SetFloat("TotalScore", 1250.0f);
    store->SetInt("LevelNumber", 6);
    store->SetString("Player_Name", "Kai");
    for (int level = 2; level <= 6; ++level)
        store->SetInt("level" + std::to_string(level), 1);
}

void expectGoodSave(const PreferenceStore& store) {
    EXPECT_EQ(store.GetFloat("TotalScore"), 1250.0f);
    EXPECT_EQ(store.GetInt("LevelNumber"), 6);
    EXPECT_EQ(store.GetString("Player_Name"), "Kai");
    for (int level = 2; level <= 6; ++level)
        EXPECT_EQ(store.GetInt("level" + std::to_string(level)), 1) << level;
}

// What a child session tells the test: one line per fact, "name=value".
class Report {
public:
    explicit Report(int fd) : fd_(fd) {}
    void say(const std::string& name, long value) {
        const std::string line = name + "=" + std::to_string(value) + "\n";
        if (write(fd_, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
            std::_Exit(4);
    }

private:
    int fd_;
};

// Runs `session` in a child and returns its report, name -> value; the child's
// exit must be normal with status 0.
std::map<std::string, long> inChild(const std::function<void(Report&)>& session) {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        Report report(fds[1]);
        session(report);
        std::_Exit(0);
    }
    close(fds[1]);
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    std::map<std::string, long> out;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end - start);
        const size_t eq = line.find('=');
        if (eq != std::string::npos)
            out[line.substr(0, eq)] = std::stol(line.substr(eq + 1));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return out;
}

void limitFileSize(rlim_t bytes) {
    signal(SIGXFSZ, SIG_IGN); // a write past the limit fails instead of killing the game
    rlimit limit{bytes, bytes};
    setrlimit(RLIMIT_FSIZE, &limit);
}

} // namespace

// The disk fills part-way through a session: what was saved before stays
// saved, the writes that could not be saved are refused (and kept for the
// run), and the file stays a sound save of the last state that reached it.
TEST(SaveFaults, ADiskThatFillsMidSessionLeavesASoundSaveOfEveryAcceptedWrite) {
    ScratchDir dir;
    const std::string path = dir.file("save.db");
    makeGoodSave(path);
    auto report = inChild([&](Report& out) {
        Captured captured;
        auto store = PreferenceStore::open(path, &captured.log);
        out.say("opened", store->persistent());
        limitFileSize(48 * 1024);
        const std::string blob(6000, 'r');
        int saved = 0, failed = 0;
        for (int i = 0; i < 40; ++i) {
            store->SetString("replay" + std::to_string(i), blob + std::to_string(i));
            const bool ok = store->lastWriteSaved();
            store->SetInt("LevelNumber", 100 + i);
            saved += ok;
            failed += !ok;
            out.say("replay" + std::to_string(i), ok);
            if (store->GetInt("LevelNumber") != 100 + i)
                out.say("lost in memory", i);
        }
        out.say("saved", saved);
        out.say("failed", failed);
        out.say("errors", captured.errors());
    });
    ASSERT_EQ(report["opened"], 1);
    ASSERT_GT(report["saved"], 0) << "the disk filled before anything was written";
    ASSERT_GT(report["failed"], 0) << "the disk never filled";
    EXPECT_GE(report["errors"], 1) << "a full disk went unreported";
    EXPECT_EQ(report.count("lost in memory"), 0u);

    EXPECT_EQ(integrityCheck(path), "ok");
    auto store = PreferenceStore::open(path);
    EXPECT_TRUE(dir.setAside().empty());
    EXPECT_GE(store->GetInt("LevelNumber"), 100);
    store->SetInt("LevelNumber", 6);
    expectGoodSave(*store);
    const std::string blob(6000, 'r');
    for (int i = 0; i < 40; ++i) {
        const std::string key = "replay" + std::to_string(i);
        // Saved writes are there; refused ones are absent, never half there.
        if (report[key] == 1)
            EXPECT_TRUE(store->GetString(key) == blob + std::to_string(i)) << key;
        else
            EXPECT_FALSE(store->HasKey(key)) << key;
    }
}

// No room at all: the session cannot write a byte, the game still runs, and
// the good save on disk is exactly what it was.
TEST(SaveFaults, ASessionOnAFullDiskLeavesTheGoodSaveUntouched) {
    ScratchDir dir;
    const std::string path = dir.file("save.db");
    makeGoodSave(path);
    const std::string before = readBytes(path);
    auto report = inChild([&](Report& out) {
        limitFileSize(0);
        Captured captured;
        auto store = PreferenceStore::open(path, &captured.log);
        store->SetInt("LevelNumber", 7);
        store->SetFloat("TotalScore", 2000.0f);
        out.say("kept",
                store->GetInt("LevelNumber") == 7 && store->GetFloat("TotalScore") == 2000.0f);
        out.say("saved", store->lastWriteSaved());
        out.say("errors", captured.errors());
    });
    EXPECT_EQ(report["kept"], 1) << "the run lost its own progress";
    EXPECT_EQ(report["saved"], 0);
    EXPECT_GE(report["errors"], 1) << "the failure went unreported";
    EXPECT_TRUE(readBytes(path) == before)
        << "the good save was changed by a session that could not write";
    EXPECT_EQ(integrityCheck(path), "ok");
    auto store = PreferenceStore::open(path);
    EXPECT_TRUE(dir.setAside().empty());
    expectGoodSave(*store);
}

// A save the game may read but not write (its permissions, as a user who does
// not own it): the game plays with its progress, says once that it will not be
// saved, and leaves it byte for byte. Root passes every permission check, so
// the session drops to an unprivileged user first; without root the file
// itself is made read-only.
TEST(SaveFaults, AReadOnlySaveIsPlayedWithSaidOnceAndLeftByteForByte) {
    struct Case {
        const char* name;
        mode_t folder; // as root; without root the folder stays the user's
    };
    const Case cases[] = {
        {"in a folder the player may not write", 0755},
        {"in a folder the player may write", 0777},
    };
    const bool root = geteuid() == 0;
    uid_t nobody = 0;
    gid_t nogroup = 0;
    if (root) {
        const passwd* pw = getpwnam("nobody");
        if (!pw)
            GTEST_SKIP() << "running as root and there is no unprivileged user to test as";
        nobody = pw->pw_uid;
        nogroup = pw->pw_gid;
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        const std::string path = dir.file("save.db");
        makeGoodSave(path);
        const std::string before = readBytes(path);
        if (root) {
            // The save readable by all and writable by its owner only.
            chmod(dir.path().c_str(), c.folder);
            chmod(path.c_str(), 0644);
        } else {
            chmod(path.c_str(), 0444);
            if (c.folder == 0755)
                chmod(dir.path().c_str(), 0555);
        }
        auto report = inChild([&](Report& out) {
            if (root && (setgid(nogroup) != 0 || setuid(nobody) != 0))
                std::_Exit(5);
            Captured captured;
            auto store = PreferenceStore::open(path, &captured.log);
            out.say("errors at open", captured.errors());
            out.say("names the file", captured.sink->contains(path));
            out.say("read only", store->access() == berm::SaveAccess::ReadOnly);
            out.say("progress read",
                    store->GetFloat("TotalScore") == 1250.0f && store->GetInt("LevelNumber") == 6 &&
                        store->GetString("Player_Name") == "Kai" && store->GetInt("level6") == 1);
            store->SetInt("LevelNumber", 7);
            store->SetInt("level7", 1);
            out.say("kept", store->GetInt("LevelNumber") == 7 && store->GetInt("level7") == 1);
            out.say("saved", store->lastWriteSaved());
            out.say("errors", captured.errors());
        });
        chmod(dir.path().c_str(), 0700);
        chmod(path.c_str(), 0644);
        EXPECT_EQ(report["errors at open"], 1) << "a read-only save is said once when it is opened";
        EXPECT_EQ(report["names the file"], 1);
        EXPECT_EQ(report["read only"], 1);
        EXPECT_EQ(report["progress read"], 1) << "the game started from zero";
        EXPECT_EQ(report["kept"], 1);
        EXPECT_EQ(report["saved"], 0);
        EXPECT_EQ(report["errors"], 1) << "said again at a write";
        EXPECT_TRUE(readBytes(path) == before) << "the read-only save was changed";
        EXPECT_TRUE(dir.setAside().empty()) << "a readable save was taken for damaged";
        auto store = PreferenceStore::open(path);
        expectGoodSave(*store);
    }
}

// Something else overwrites the save with garbage while the game runs. The
// game goes on, says so once, and the progress it makes after that is not
// thrown away with the garbage: the next start finds it.
TEST(SaveFaults, ASaveOverwrittenByGarbageMidSessionKeepsTheSessionsProgress) {
    struct Case {
        const char* name;
        size_t garbageBytes;
    };
    const Case cases[] = {{"a short file", 100}, {"a long file", 64 * 1024}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        const std::string path = dir.file("save.db");
        makeGoodSave(path);
        const std::string garbage(c.garbageBytes, 'G');
        Captured captured;
        {
            auto store = PreferenceStore::open(path, &captured.log);
            // Enough play for the journal to have been folded into the file.
            for (int i = 0; i < 1500; ++i)
                store->SetInt("RaceCount", i);
            ASSERT_EQ(captured.errors(), 0);
            reliability::writeBytes(path, garbage);
            for (int i = 0; i < 5; ++i) {
                store->SetInt("LevelNumber", 7 + i);
                store->SetString("Player_Name", "Kai " + std::to_string(i));
            }
            EXPECT_EQ(store->GetInt("LevelNumber"), 11) << "the run lost its own progress";
            EXPECT_EQ(captured.errors(), 1) << "the overwritten save is said once";
        }
        auto store = PreferenceStore::open(path);
        EXPECT_EQ(integrityCheck(path), "ok");
        EXPECT_EQ(store->GetInt("LevelNumber"), 11) << "progress made after the overwrite was lost";
        EXPECT_EQ(store->GetString("Player_Name"), "Kai 4");
        EXPECT_EQ(store->GetFloat("TotalScore"), 1250.0f);
    }
}
