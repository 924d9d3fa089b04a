// One writer per save: a second store on a held save reads it and plays on
// that copy, saying so once; the lock goes with its holder, however it ends.
#include "platform/runtime/save_lock.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/runtime/log.hpp"
#include "platform/runtime/prefs.hpp"

namespace fs = std::filesystem;
using berm::PreferenceStore;
using berm::SaveAccess;
using berm::SaveLock;

namespace {

class LockDir : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "berm-lock-XXXXXX").string();
        // mkdtemp replaces the six X characters inside the buffer it is given, so the pattern has
        // to be a writable string and not a literal.
        dir_ = mkdtemp(pattern.data());
        save_ = (dir_ / "save.db").string();
    }
    void TearDown() override {
        // The error_code overload keeps a failed clean-up from throwing out of the teardown.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    fs::path dir_;
    std::string save_;
};

} // namespace

TEST_F(LockDir, ASecondStoreOnAHeldSaveReadsItAndWritesNothing) {
    auto holder = PreferenceStore::open(save_);
    ASSERT_EQ(holder->access(), SaveAccess::Writable);
    holder->SetInt("PLAYER_CASH", 250);
    holder->SetString("Player_Name", "Kai");

    berm::Log log;
    auto sink = std::make_shared<berm::CaptureSink>();
    log.addSink(sink);
    auto second = PreferenceStore::open(save_, &log);
    EXPECT_EQ(second->access(), SaveAccess::InUse);
    // Both stores live in this process, so the recorded holder is our own pid. The lock has to
    // refuse a second store even within one process.
    EXPECT_EQ(second->holder(), static_cast<long>(getpid()));
    EXPECT_EQ(second->GetInt("PLAYER_CASH"), 250) << "the copy holds the save's progress";
    EXPECT_EQ(second->GetString("Player_Name"), "Kai");
    second->SetInt("PLAYER_CASH", 9999);
    second->SetInt("level", 4);
    EXPECT_FALSE(second->lastWriteSaved());
    EXPECT_FALSE(second->saved("PLAYER_CASH"));
    EXPECT_TRUE(second->saved("Player_Name")) << "never written by this store";
    EXPECT_EQ(second->GetInt("PLAYER_CASH"), 9999) << "the run keeps its own progress";
    ASSERT_EQ(sink->lines.size(), 1u) << "said once, at the open, not at every write";
    EXPECT_NE(sink->lines[0].text.find("in use by another Berm process"), std::string::npos);
    EXPECT_NE(sink->lines[0].text.find(save_), std::string::npos) << "names the save";
    EXPECT_EQ(second->problems().size(), 1u);
    // The refused store goes first, and its end must not release the lock it never had. The
    // holder's next write checks that.
    second.reset();

    holder->SetInt("PLAYER_CASH", 500); // the holder's writes still land
    EXPECT_TRUE(holder->lastWriteSaved());
    holder.reset();
    auto next = PreferenceStore::open(save_);
    EXPECT_EQ(next->access(), SaveAccess::Writable) << "a closed holder frees the save";
    EXPECT_EQ(next->GetInt("PLAYER_CASH"), 500);
    // Only the refused store wrote "level", so finding it here would mean that its private copy
    // had leaked into the save.
    EXPECT_FALSE(next->HasKey("level"));
}

TEST_F(LockDir, AKilledHolderLeavesTheSaveFreeForTheNextRun) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        auto store = PreferenceStore::open(save_);
        store->SetInt("level", 6);
        const char held = store->access() == SaveAccess::Writable ? 'y' : 'n';
        // The byte goes out after the store is open and level 6 is written, so a parent that has
        // read it knows that both are done.
        if (write(ready[1], &held, 1) != 1)
            std::_Exit(3);
        pause(); // holds the save until killed
        std::_Exit(0);
    }
    // With the parent's copy of the write end closed, a child that dies early makes the read
    // return 0 instead of blocking forever.
    close(ready[1]);
    char held = 0;
    ASSERT_EQ(read(ready[0], &held, 1), 1);
    close(ready[0]);
    ASSERT_EQ(held, 'y');
    {
        // The block ends this failed attempt before the child is killed, so it plays no part in
        // the takeover below.
        SaveLock busy(save_);
        EXPECT_EQ(busy.state(), SaveLock::State::InUse);
        EXPECT_EQ(busy.holder(), static_cast<long>(child)) << "the lock file names its holder";
    }
    // SIGKILL cannot be caught, so no destructor in the child gets to release the lock or tidy up
    // its file.
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    // Waiting until the child is reaped means its descriptors are closed before the save is opened
    // again. Without the wait, the open below could race with the dying process.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));

    EXPECT_TRUE(fs::exists(SaveLock::lockPath(save_))) << "the dead holder's file is still there";
    auto store = PreferenceStore::open(save_);
    EXPECT_EQ(store->access(), SaveAccess::Writable) << "and its lock is taken over at once";
    EXPECT_EQ(store->GetInt("level"), 6);
    store->SetInt("level", 7);
    EXPECT_TRUE(store->lastWriteSaved());
}

TEST_F(LockDir, ALockFileThatCannotBeMadeIsAFailureNotAHold) {
    // A regular file stands where the path needs a directory, so nothing can be created beneath
    // it. This must read as Failed, since InUse would claim a holder that does not exist.
    std::ofstream(dir_ / "blocker") << "";
    SaveLock lock((dir_ / "blocker" / "save.db").string());
    EXPECT_EQ(lock.state(), SaveLock::State::Failed);
    EXPECT_FALSE(lock.error().empty());
}
