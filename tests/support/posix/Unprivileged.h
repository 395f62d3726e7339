#pragma once

#include <filesystem>
#include <functional>
#include <grp.h>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "support/TempDir.h"

// The user and group that own nothing, for runs that must be refused what
// root may do anyway.
inline constexpr uid_t NobodyId = 65534;

// Makes the calling process NobodyId, user and group, when it runs as
// root; false when that fails.
inline bool DropToNobody()
{
    return geteuid() != 0 || (setgroups(0, nullptr) == 0 && setgid(NobodyId) == 0 && setuid(NobodyId) == 0);
}

// A copy of the program `program` that NobodyId can run wherever the build
// lies: a clone in root's home (mode 700) keeps its own programs out of
// everyone else's reach, so the copy is made in a temporary directory that
// everyone may enter.
class ProgramForNobody {
public:
    explicit ProgramForNobody(const std::filesystem::path& program)
        : path_(dir_.path() / program.filename())
    {
        std::filesystem::permissions(dir_.path(), std::filesystem::perms::owner_all |
                                                      std::filesystem::perms::group_exec |
                                                      std::filesystem::perms::others_exec);
        std::filesystem::copy_file(program, path_);
        std::filesystem::permissions(path_, std::filesystem::perms(0755));
    }
    const std::filesystem::path& path() const { return path_; }

private:
    TempDir dir_;
    std::filesystem::path path_;
};

// Runs `work` in a forked child and gives back the text it returned; empty
// when the child failed. When the tests run as root, the child first drops
// to NobodyId, so that file permissions bind it as they bind every user.
// Directories that the child must reach have to be open to everyone; the
// child runs this program's own code, so no file of the build is reached.
inline std::optional<std::string> RunUnprivileged(const std::function<std::string()>& work)
{
    int channel[2];
    if (pipe(channel) != 0)
        return std::nullopt;
    const pid_t child = fork();
    if (child < 0) {
        close(channel[0]);
        close(channel[1]);
        return std::nullopt;
    }
    if (child == 0) {
        close(channel[0]);
        if (!DropToNobody())
            _exit(2);
        const std::string result = work();
        for (std::size_t done = 0; done < result.size();) {
            const ssize_t n = write(channel[1], result.data() + done, result.size() - done);
            if (n <= 0)
                _exit(3);
            done += static_cast<std::size_t>(n);
        }
        _exit(0);
    }
    close(channel[1]);
    std::string result;
    char buffer[4096];
    for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0)
            break;
        result.append(buffer, static_cast<std::size_t>(n));
    }
    close(channel[0]);
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return result;
}
