// What the promise that no name ever shows part of a file costs by itself,
// apart from everything else a copy does: the files of SOURCE copied into a
// new TARGET with nothing but the calls each way needs, in alternating
// rounds, once created under their names (as cp creates them) and once
// written unnamed and then linked under their names (as a Kalvorin copy on
// Linux publishes them). Prints each way's median and their ratio.
//   publish_cost_bench SOURCE TARGET [ROUNDS]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix/FileDescriptor.h"

namespace {

namespace fs = std::filesystem;

enum class Way { UnderTheName, UnnamedThenLinked };

// Copies one file's content to a new file of `directory` named `name`, the
// way given; false when a call fails.
bool CopyOne(const fs::path& source, int directory, const std::string& name, Way way)
{
    const FileDescriptor in(open(source.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat st {};
    if (!in.valid() || fstat(in.get(), &st) != 0)
        return false;
    FileDescriptor out(way == Way::UnderTheName
                           ? openat(directory, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644)
                           : openat(directory, ".", O_WRONLY | O_TMPFILE | O_CLOEXEC, 0644));
    if (!out.valid() || copy_file_range(in.get(), nullptr, out.get(), nullptr, st.st_size, 0) != st.st_size)
        return false;
    if (way == Way::UnnamedThenLinked && linkat(out.get(), "", directory, name.c_str(), AT_EMPTY_PATH) != 0)
        return false;
    return !out.Close();
}

// Seconds to copy every file of `sources` into a new `target`, which is
// removed and written out first so that each round starts alike.
double TimedCopy(const std::vector<fs::path>& sources, const fs::path& target, Way way)
{
    fs::remove_all(target);
    sync();
    const auto start = std::chrono::steady_clock::now();
    fs::create_directory(target);
    const FileDescriptor directory(open(target.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    for (const fs::path& source : sources)
        if (!CopyOne(source, directory.get(), source.filename().string(), way)) {
            std::perror(source.c_str());
            std::exit(1);
        }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return took.count();
}

double Median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: publish_cost_bench SOURCE TARGET [ROUNDS]\n");
        return 64;
    }
    std::vector<fs::path> sources;
    for (const fs::directory_entry& entry : fs::directory_iterator(argv[1]))
        if (entry.is_regular_file())
            sources.push_back(entry.path());
    const fs::path target = argv[2];
    const int rounds = argc == 4 ? std::max(1, std::atoi(argv[3])) : 7;

    std::vector<double> underTheName, unnamedThenLinked;
    for (int round = 0; round < rounds; ++round) {
        underTheName.push_back(TimedCopy(sources, target, Way::UnderTheName));
        unnamedThenLinked.push_back(TimedCopy(sources, target, Way::UnnamedThenLinked));
    }
    fs::remove_all(target);

    const double named = Median(underTheName), linked = Median(unnamedThenLinked);
    std::printf("created under the name  %.3f s\n", named);
    std::printf("unnamed, then linked    %.3f s   (linked / named = %.2f)\n", linked, linked / named);
    return 0;
}
