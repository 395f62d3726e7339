/*
 * Runs a shell script in a child process and polls until the mount point stands on another file
 * system than its parent folder. The constructor does all the waiting, so `mounted_` and `why_`
 * are settled when it returns. The object keeps the write end of the script's input pipe, and the
 * destructor closes it before waiting for the script.
 */
#include "support/posix/LoopbackShare.h"

#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "support/posix/OnItsOwnFileSystem.h"

namespace fs = std::filesystem;

namespace {

// The last line of a file that is not empty.
std::string LastLineOf(const fs::path& file)
{
    std::ifstream in(file);
    std::string line, last;
    while (std::getline(in, line))
        if (!line.empty())
            last = line;
    return last;
}

}  // namespace

LoopbackShare::LoopbackShare(const fs::path& workDir)
    : folder_(workDir / "share-folder")
    , mountPoint_(workDir / "share")
{
    fs::create_directory(folder_);
    fs::create_directory(mountPoint_);
    const fs::path log = workDir / "share.log";
    int input[2];
    // Without O_CLOEXEC the script would inherit a write end of its own input and never see it
    // end. The copies dup2 makes on descriptors 0 to 2 do not carry the flag.
    if (pipe2(input, O_CLOEXEC) != 0) {
        why_ = "no pipe";
        return;
    }
    script_ = fork();
    if (script_ == 0) {
        const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(input[0], STDIN_FILENO);
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
        execl("/bin/sh", "sh", KALVORIN_LOOPBACK_SHARE, folder_.c_str(), mountPoint_.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(input[0]);
    hold_ = input[1];
    // Keys, sshd and the mount take a second or two; a loaded machine more.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (script_ > 0 && !mounted_) {
        int status = 0;
        if (waitpid(script_, &status, WNOHANG) == script_) {
            // The child has been collected here, so the destructor must not wait for this pid
            // again.
            script_ = -1;
            why_ = LastLineOf(log);
            if (why_.empty())
                why_ = "loopback-share.sh ended with " + std::to_string(WEXITSTATUS(status));
            break;
        }
        mounted_ = OnItsOwnFileSystem(mountPoint_);
        // Giving up leaves `script_` and `hold_` set, so the destructor still ends the script and
        // collects it.
        if (!mounted_ && std::chrono::steady_clock::now() >= deadline) {
            why_ = "the share was not mounted within a minute";
            break;
        }
        if (!mounted_)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

LoopbackShare::~LoopbackShare()
{
    // The script takes everything down once its standard input ends.
    if (hold_ >= 0)
        close(hold_);
    if (script_ > 0)
        waitpid(script_, nullptr, 0);
}
