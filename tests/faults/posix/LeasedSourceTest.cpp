// A source under another program's write lease (as a file server holds one
// on a file it shares): opening it tells the holder, who gives the lease
// back. kalvorin-cli copies it as cp does, and its dry run says the same.

#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "faults/CliPass.h"
#include "support/TempDir.h"

namespace {

// A child that holds a write lease on `file` until an open breaks it, then
// gives it back (or after a minute, when none came). Ready once constructed.
class LeaseHolder {
public:
    explicit LeaseHolder(const std::string& file)
    {
        int ready[2];
        if (pipe(ready) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            sigset_t breaks;
            sigemptyset(&breaks);
            sigaddset(&breaks, SIGIO);
            sigprocmask(SIG_BLOCK, &breaks, nullptr);
            const int fd = open(file.c_str(), O_RDWR | O_CLOEXEC);
            const char taken = fd >= 0 && fcntl(fd, F_SETLEASE, F_WRLCK) == 0 ? 'y' : 'n';
            if (write(ready[1], &taken, 1) != 1 || taken != 'y')
                _exit(1);
            const timespec minute{60, 0};
            const int got = sigtimedwait(&breaks, nullptr, &minute);
            fcntl(fd, F_SETLEASE, F_UNLCK);
            _exit(got == SIGIO ? 0 : 2);
        }
        close(ready[1]);
        char taken = 'n';
        held_ = pid_ > 0 && read(ready[0], &taken, 1) == 1 && taken == 'y';
        close(ready[0]);
    }
    ~LeaseHolder()
    {
        if (pid_ <= 0)
            return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    LeaseHolder(const LeaseHolder&) = delete;
    LeaseHolder& operator=(const LeaseHolder&) = delete;

    bool held() const { return held_; }

    // True when the lease was broken by an open and given back.
    bool GaveBack()
    {
        int status = 0;
        const bool ended = pid_ > 0 && waitpid(pid_, &status, 0) == pid_;
        pid_ = -1;
        return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    pid_t pid_ = -1;
    bool held_ = false;
};

TEST(LeasedSource, IsCopiedByTheRealRunAsTheDryRunSays)
{
    for (const bool dryRun : {true, false}) {
        TempDir src, dst;
        WriteFile(src / "shared.doc", "held by a file server");
        LeaseHolder holder((src / "shared.doc").string());
        if (!holder.held())
            GTEST_SKIP() << "no write lease could be taken here (leases disabled?)";

        std::vector<std::string> args{src.path(), dst.path()};
        if (dryRun)
            args.insert(args.begin(), "-n");
        const ProcessResult r = RunCopy(args);

        EXPECT_EQ(r.status, 0) << (dryRun ? "dry run: " : "real run: ") << r.out << r.err;
        EXPECT_EQ(r.err, "") << (dryRun ? "dry run" : "real run");
        if (!dryRun) {
            EXPECT_TRUE(holder.GaveBack()) << "the lease was not broken";
            EXPECT_EQ(ReadFile(dst / "shared.doc"), "held by a file server");
        }
    }
}

}  // namespace
