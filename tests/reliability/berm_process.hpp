#pragma once
// Runs the berm executable (BERM_EXE) as a player would, without a shell: to
// its end (exit status, standard output and error), or in the background with
// its standard output read line by line, so a test can wait for what it says.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace reliability {

struct Finished {
    int code = -1; // the exit status; -1 when it did not exit normally
    std::string out, err;
};

class BermProcess {
public:
    // Starts `berm ARGS`; its standard error goes to `errFile`.
    BermProcess(const std::vector<std::string>& args, const std::string& errFile) {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            dup2(fds[1], STDOUT_FILENO);
            close(fds[1]);
            const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (err >= 0)
                dup2(err, STDERR_FILENO);
            std::vector<std::string> words = {BERM_EXE};
            words.insert(words.end(), args.begin(), args.end());
            std::vector<char*> argv;
            for (std::string& w : words)
                argv.push_back(w.data());
            argv.push_back(nullptr);
            execv(BERM_EXE, argv.data());
            std::_Exit(127);
        }
        close(fds[1]);
        out_.reset(fdopen(fds[0], "r"));
        errFile_ = errFile;
    }
    ~BermProcess() {
        if (pid_ > 0 && !reaped_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    BermProcess(const BermProcess&) = delete;
    BermProcess& operator=(const BermProcess&) = delete;

    pid_t pid() const { return pid_; }

    // Reads standard output until a line starting with `prefix`; false at its end.
    bool waitForLine(const std::string& prefix) {
        std::string line;
        char buffer[512];
        while (out_ && fgets(buffer, sizeof buffer, out_.get())) {
            line += buffer;
            if (line.back() != '\n')
                continue; // the rest of a long line follows
            out += line;
            if (line.rfind(prefix, 0) == 0)
                return true;
            line.clear();
        }
        return false;
    }

    // Stops it where it is (SIGSTOP); true once the system reports it stopped.
    bool pause() {
        int status = 0;
        return kill(pid_, SIGSTOP) == 0 && waitpid(pid_, &status, WUNTRACED) == pid_ &&
               WIFSTOPPED(status);
    }

    // Kills it with SIGKILL; true when it died of it.
    bool killHard() {
        int status = 0;
        kill(pid_, SIGKILL);
        reaped_ = waitpid(pid_, &status, 0) == pid_;
        return reaped_ && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

    // Waits for the end: the exit status, the rest of standard output, standard error.
    Finished finish() {
        Finished f;
        char buffer[4096];
        while (out_) {
            const size_t n = fread(buffer, 1, sizeof buffer, out_.get());
            if (n == 0)
                break;
            out.append(buffer, n);
        }
        int status = 0;
        reaped_ = waitpid(pid_, &status, 0) == pid_;
        f.code = reaped_ && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        f.out = out;
        std::ifstream in(errFile_, std::ios::binary);
        f.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return f;
    }

    std::string out; // standard output read so far

private:
    pid_t pid_ = -1;
    std::unique_ptr<FILE, int (*)(FILE*)> out_{nullptr, &fclose};
    std::string errFile_;
    bool reaped_ = false;
};

// Runs `berm ARGS` to its end.
inline Finished runBerm(const std::vector<std::string>& args, const std::string& errFile) {
    BermProcess p(args, errFile);
    return p.finish();
}

// How often `text` occurs in `in`.
inline int occurrences(const std::string& in, const std::string& text) {
    int n = 0;
    for (size_t at = in.find(text); at != std::string::npos; at = in.find(text, at + 1))
        ++n;
    return n;
}

} // namespace reliability
