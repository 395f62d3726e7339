#pragma once

#include <string>

class FileSystem;
struct CopyRequest;

// What kalvorin-cli says after a refusal's box text, on a line of its own:
// the reason the box does not give (the system's, for a source or target it
// could not use) and, where there is one, the way out, as GNU tools word it:
// "'out': No such directory; --create-target makes it",
// "'src': Permission denied", "-l 'abc': not a number".
class RefusalReasons {
public:
    RefusalReasons(const CopyRequest& request, FileSystem& files)
        : request_(request)
        , files_(files)
    {
    }

    // The line that follows the box `boxText` (without the program's name
    // or a line break); empty when the box needs none or nothing is known.
    std::string After(const std::string& boxText) const;

private:
    std::string TargetReason() const;

    const CopyRequest& request_;
    FileSystem& files_;
};

// What kalvorin-cli writes on standard error for a box: its text, then
// `reason` when there is one, each on a line after the program's name.
std::string BoxLines(const std::string& boxText, const std::string& reason);

// Why the maximum-length text `text` was refused: "-l 'abc': not a number",
// "-l '99999999999999999999': out of range", "-l '3': less than 5"; empty
// for a length that is taken.
std::string MaxLengthReason(const std::string& text);
