/*
 * Runs the file system that SystemFileSystem() returns against real files, links, pipes and
 * directories made in a temporary directory of each test's own. The first tests ask about single
 * paths: directory or regular file, creation, and whether a name is free. The rest open listings
 * and read them to their end through ListAll, or compare the identities they give with what stat
 * and lstat report. Expected results stand in tables, so a new kind of entry usually means one
 * more row.
 */
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "copyrun/FileSystem.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// --- Directory test, creation and the name-taken test -----------------------

// Fills `dir` with one entry of each kind: "file", "sub", "link-to-sub",
// "link-to-file", "dangling" (a link to the missing "missing") and "fifo".
void MakeOneEntryOfEachKind(const TempDir& dir)
{
    WriteFile(dir / "file", "x");
    fs::create_directory(dir / "sub");
    fs::create_directory_symlink(dir / "sub", dir / "link-to-sub");
    fs::create_symlink(dir / "file", dir / "link-to-file");
    fs::create_symlink(dir / "missing", dir / "dangling");
    // A fatal assertion only leaves this helper, not the test that called it, so callers wrap the
    // call in ASSERT_NO_FATAL_FAILURE to stop as well.
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
}

// Both tests follow links; neither is true for what is missing or special.
TEST(PosixFileSystem, DirectoryAndRegularFileTestsFollowLinks)
{
    FileSystem& files = SystemFileSystem();
    TempDir dir;
    ASSERT_NO_FATAL_FAILURE(MakeOneEntryOfEachKind(dir));

    // A trailing slash asks for a directory: "sub" would pass with one, but "file/" cannot be
    // resolved and so counts as neither. The empty path names nothing, not the current directory.
    const struct {
        std::string path;
        bool directory;
        bool regularFile;
    } cases[] = {
        {dir.path().string(), true, false},
        {dir.slashed(), true, false},
        {(dir / "sub").string(), true, false},
        {(dir / "link-to-sub").string(), true, false},
        {(dir / "file").string(), false, true},
        {(dir / "link-to-file").string(), false, true},
        {(dir / "file").string() + "/", false, false},
        {(dir / "fifo").string(), false, false},
        {(dir / "missing").string(), false, false},
        {(dir / "dangling").string(), false, false},
        {"", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(files.IsDirectory(c.path), c.directory) << '"' << c.path << '"';
        EXPECT_EQ(files.IsRegularFile(c.path), c.regularFile) << '"' << c.path << '"';
    }
}

// The successful creation has to come first, because the first row of failures expects "new" to be
// there already.
TEST(PosixFileSystem, DirectoryCreationMakesOneLevelOnlyAndSaysWhyNot)
{
    FileSystem& files = SystemFileSystem();
    TempDir dir;
    WriteFile(dir / "file", "x");
    EXPECT_EQ(files.MakeDirectory((dir / "new").string()), std::error_code());
    EXPECT_TRUE(fs::is_directory(dir / "new"));

    // The reason depends on where the path breaks: "a/b" lacks its parent, while "file/b" has a
    // parent that is no directory. An existing name gives file_exists whether a directory or a
    // file holds it.
    const struct {
        std::string path;
        std::errc reason;
    } failures[] = {
        {(dir / "new").string(), std::errc::file_exists},
        {(dir / "file").string(), std::errc::file_exists},
        {(dir / "a" / "b").string(), std::errc::no_such_file_or_directory},
        {(dir / "file" / "b").string(), std::errc::not_a_directory},
        {"", std::errc::no_such_file_or_directory},
    };
    for (const auto& [path, reason] : failures)
        EXPECT_EQ(files.MakeDirectory(path), reason) << '"' << path << '"';
    // A creation that made missing parents would leave "a" behind even if it then reported an
    // error.
    EXPECT_FALSE(fs::exists(dir / "a"));
}

// Any entry blocks a name: a directory or a dangling link in the target must
// make the search go on to a numbered name rather than fail the copy.
TEST(PosixFileSystem, NameTakenByEveryKindOfEntry)
{
    FileSystem& files = SystemFileSystem();
    TempDir dir;
    ASSERT_NO_FATAL_FAILURE(MakeOneEntryOfEachKind(dir));
    // Dates far outside what older file systems can store.
    for (const auto& [name, seconds] : {std::pair{"epoch", 0L}, std::pair{"far-future", 5'000'000'000L}}) {
        WriteFile(dir / name, "x");
        // Access and modification time are both set. 5,000,000,000 seconds lies past
        // 2,147,483,647, the last second a signed 32-bit time can hold, so a lookup that fails on
        // such a date must not make the name look free.
        const timespec times[2] = {{seconds, 0}, {seconds, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, (dir / name).c_str(), times, 0), 0);
    }

    for (const char* name : {"file", "sub", "link-to-sub", "link-to-file", "dangling", "fifo", "epoch", "far-future"})
        EXPECT_TRUE(files.NameTaken((dir / name).string())) << name;
    // Free names, one of them a level down, show that the answer is not simply true for whatever
    // is asked.
    EXPECT_FALSE(files.NameTaken((dir / "free").string()));
    EXPECT_FALSE(files.NameTaken((dir / "sub" / "free").string()));
}

// --- Listing ------------------------------------------------------------------

struct Listed {
    bool directory;
    bool hidden;
    bool regularFile = false;  // listed as a regular file itself
    // Lets a test compare a whole map of entries with one EXPECT_EQ.
    bool operator==(const Listed&) const = default;
};

// Reads a listing to its end and returns what it gave by name. The checks are EXPECT ones because
// a fatal assertion cannot be used in a function that returns a value; a listing that does not
// open therefore yields an empty map.
std::map<std::string, Listed> ListAll(const std::string& path)
{
    std::map<std::string, Listed> all;
    std::error_code error;
    std::unique_ptr<DirectoryListing> listing = SystemFileSystem().List(path, error);
    EXPECT_TRUE(listing);
    if (!listing)
        return all;
    ListedEntry entry;
    ListingStep step;
    // The same entry object is filled at each step, so what is needed from it is copied out before
    // the next call.
    while ((step = listing->Next(entry)) == ListingStep::Entry) {
        EXPECT_FALSE(entry.temporary) << entry.name;
        const Listed listed{entry.directory, entry.hidden, entry.kind == ListedKind::RegularFile};
        // emplace does not insert a name that is already there, so a name listed twice fails here
        // instead of vanishing into the map.
        EXPECT_TRUE(all.emplace(entry.name, listed).second) << entry.name;
    }
    // The loop stops at any step but Entry; only End means the listing was read completely.
    EXPECT_EQ(step, ListingStep::End);
    return all;
}

// Two folders of a local file system, each the other's neighbour or below
// it, never show each other's entries: nothing is made in the target to ask,
// so that a kill can leave nothing there.
TEST(PosixFileSystem, LocalFoldersAreToldApartWithoutAProbe)
{
    TempDir root;
    fs::create_directories(root / "src" / "below");
    fs::create_directory(root / "dst");
    for (const char* target : {"dst", "src/below"}) {
        const fs::path dst = root.path() / target;
        // Making or removing an entry updates its directory's modification time. With that time
        // set far back after the setup, even an entry that existed only for a moment would show as
        // a changed time.
        struct timespec old[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, dst.c_str(), old, 0), 0);
        EXPECT_FALSE(SystemFileSystem().TargetShowsInSource(root.slashed() + "src/", dst.string() + "/")) << target;
        struct stat st {};
        ASSERT_EQ(stat(dst.c_str(), &st), 0);
        EXPECT_EQ(st.st_mtim.tv_sec, 1'000'000'000) << target << ": an entry was made and removed there";
    }
}

TEST(DirectoryListing, EmptyDirectoryStillListsDotAndDotDot)
{
    TempDir dir;
    // Both are directories and neither counts as hidden, despite the leading dot.
    const std::map<std::string, Listed> expected{{".", {true, false}}, {"..", {true, false}}};
    EXPECT_EQ(ListAll(dir.slashed()), expected);
}

// A link is a directory when it leads to one, but never a regular file: what
// it leads to is looked at again before it is opened.
TEST(DirectoryListing, MarksDirectoriesRegularFilesAndHiddenNames)
{
    TempDir dir;
    WriteFile(dir / "plain.txt", "x");
    WriteFile(dir / ".hidden", "x");
    // Starts like ".." but is an ordinary hidden file, so a test of the first two characters alone
    // would get it wrong.
    WriteFile(dir / "..two-dots", "x");
    fs::create_directory(dir / "sub");
    fs::create_directory(dir / ".hidden-dir");
    fs::create_directory_symlink(dir / "sub", dir / "link-to-sub");
    fs::create_symlink(dir / "plain.txt", dir / "link-to-file");
    fs::create_symlink(dir / "missing", dir / "dangling");
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);

    // clang-format off
    const std::map<std::string, Listed> expected{
        {".", {true, false}},           {"..", {true, false}},
        {"plain.txt", {false, false, true}},  {".hidden", {false, true, true}},
        {"..two-dots", {false, true, true}},  {"sub", {true, false}},
        {".hidden-dir", {true, true}},  {"link-to-sub", {true, false}},
        {"link-to-file", {false, false}}, {"dangling", {false, false}},
        {"fifo", {false, false}},
    };
    // clang-format on
    EXPECT_EQ(ListAll(dir.slashed()), expected);
}

TEST(DirectoryListing, OpenFailsForMissingPathsAndFiles)
{
    TempDir dir;
    WriteFile(dir / "file", "x");
    FileSystem& files = SystemFileSystem();
    const struct {
        std::string path;
        std::errc reason;
    } cases[] = {
        {(dir / "missing").string(), std::errc::no_such_file_or_directory},
        {(dir / "file").string(), std::errc::not_a_directory},
        {"", std::errc::no_such_file_or_directory},
    };
    for (const auto& c : cases) {
        // Made anew for each case, so a reason left from the one before cannot satisfy the check.
        std::error_code error;
        EXPECT_FALSE(files.List(c.path, error)) << c.path;
        EXPECT_EQ(error, c.reason) << c.path;
    }
}

// An identity is the pair of device and inode number. Asked by path, a link gives the identity of
// the file it leads to; asked of the listing by entry name, it gives the link's own. A missing
// name gives no identity in either case.
TEST(DirectoryListing, IdentitiesMatchTheFileSystem)
{
    TempDir dir;
    WriteFile(dir / "file", "x");
    fs::create_symlink(dir / "file", dir / "link");
    FileSystem& files = SystemFileSystem();
    std::error_code error;
    std::unique_ptr<DirectoryListing> listing = files.List(dir.slashed(), error);
    ASSERT_TRUE(listing);

    struct stat st {};
    ASSERT_EQ(stat(dir.path().c_str(), &st), 0);
    EXPECT_EQ(listing->Identity(), (FileId{st.st_dev, st.st_ino}));
    EXPECT_EQ(files.IdentityOf(dir.slashed()), listing->Identity());
    EXPECT_EQ(files.IdentityOf((dir / "link").string()), listing->EntryIdentity("file")) << "link followed";
    EXPECT_FALSE(files.IdentityOf((dir / "missing").string()));

    ASSERT_EQ(lstat((dir / "link").c_str(), &st), 0);
    EXPECT_EQ(listing->EntryIdentity("link"), (FileId{st.st_dev, st.st_ino})) << "the link itself";
    EXPECT_NE(listing->EntryIdentity("link"), listing->EntryIdentity("file"));
    EXPECT_FALSE(listing->EntryIdentity("missing"));
}

}  // namespace
