#pragma once

#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <unistd.h>

// A pseudo terminal: the child reads and writes its terminal side, the test
// types and reads on the other.
class PseudoTerminal {
public:
    PseudoTerminal()
    {
        master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0)
            return;
        terminal_ = open(ptsname(master_), O_RDWR | O_NOCTTY | O_CLOEXEC);
        fcntl(master_, F_SETFL, O_NONBLOCK);
    }
    ~PseudoTerminal()
    {
        close(terminal_);
        close(master_);
    }

    bool ok() const { return master_ >= 0 && terminal_ >= 0; }
    int terminal() const { return terminal_; }

    // Types `text` as a person at the terminal would.
    bool Type(std::string_view text) { return write(master_, text.data(), text.size()) == ssize_t(text.size()); }

    // Everything written to the terminal so far.
    std::string Take()
    {
        char buffer[4096];
        for (ssize_t n; (n = read(master_, buffer, sizeof buffer)) > 0;)
            taken_.append(buffer, static_cast<std::size_t>(n));
        return taken_;
    }

private:
    int master_ = -1;
    int terminal_ = -1;
    std::string taken_;
};
