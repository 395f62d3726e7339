/*
 * Turns a program's captured output into text that tests can compare, line by line or with one
 * path put for another.
 */
#include "support/ChildProcess.h"

std::vector<std::string> OutputLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t lf; (lf = text.find('\n', start)) != std::string::npos; start = lf + 1)
        lines.push_back(text.substr(start, lf - start));
    // Only an unfinished last line is left here: "a\n\nb" gives "a", "", "b".
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

std::string WithPathSwapped(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}
