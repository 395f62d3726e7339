/*
 * Runs the system's real FileSystem object against a temporary directory and checks the results
 * through separate routes: std::filesystem, direct Win32 calls and the test support helpers. The
 * fixture turns short UTF-8 names into full paths in two forms, strings for the calls under test
 * and fs::path for the checks. The tests cover listing, identities, name queries, directory
 * making, copying, holding folders and renaming. Many of the calls return a std::error_code, so
 * EXPECT_FALSE on such a call asserts success. Tests that need a file in use open a handle
 * themselves and close it before reading the file back.
 */
#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <windows.h>

#include <gtest/gtest.h>

#include "copyrun/FileSystem.h"
#include "platform/Utf8Path.h"
#include "support/DirectoryContents.h"

namespace fs = std::filesystem;

namespace {

// Replaces the whole attribute set rather than adding to it, so FILE_ATTRIBUTE_NORMAL clears a
// mark set earlier. A failed ASSERT here leaves only this helper; the calling test records the
// failure and goes on.
void SetAttributes(const fs::path& path, DWORD attributes)
{
    ASSERT_TRUE(SetFileAttributesW(path.c_str(), attributes)) << GetLastError();
}

// On failure the result is INVALID_FILE_ATTRIBUTES, which has every bit set, so a test for a
// single bit also holds for a missing file. Check that the file exists before trusting a bit found
// set.
DWORD Attributes(const fs::path& path)
{
    return GetFileAttributesW(path.c_str());
}

FILETIME LastWriteTime(const fs::path& path)
{
    // Zeroed first because EXPECT does not stop the helper: after a failed query the caller gets a
    // zero time, not stray memory.
    WIN32_FILE_ATTRIBUTE_DATA data{};
    EXPECT_TRUE(GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) << path;
    return data.ftLastWriteTime;
}

void SetLastWriteTime(const fs::path& path, FILETIME time)
{
    // FILE_WRITE_ATTRIBUTES is enough for SetFileTime, so the content is never opened for writing.
    const HANDLE file = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // The two null pointers leave the creation and last access times alone. EXPECT rather than
    // ASSERT, so that a failure still reaches CloseHandle.
    EXPECT_TRUE(SetFileTime(file, nullptr, nullptr, &time));
    CloseHandle(file);
}

// GoogleTest builds a new fixture for each test, so dir_ starts fresh every time, while files_
// only refers to the object SystemFileSystem() hands out.
class Win32FileSystemTest : public testing::Test {
protected:
    // In("") gives the directory with a trailing backslash, which the identity test relies on.
    std::string In(const std::string& name) const { return Utf8(dir_.path()) + "\\" + name; }
    fs::path At(const std::string& name) const { return dir_.path() / PathOf(name); }

    // The flag has its final value before the copy starts, so abandon = true means a copy called
    // off from the outset, not one interrupted midway.
    std::error_code Copy(const std::string& source, const std::string& target, std::optional<FileId>& created,
                         bool abandon = false)
    {
        const std::atomic<bool> flag{abandon};
        return files_.CopyToNewName(source, ListedKind::RegularFile, target, flag, &created);
    }

    FileSystem& files_ = SystemFileSystem();
    TempDir dir_;
};

TEST_F(Win32FileSystemTest, ListsEveryEntryWithWindowsOwnMarks)
{
    WriteFile(At("фото съёмки.JPG"), "a");
    WriteFile(At(".profile"), "b");
    WriteFile(At("secret.txt"), "c");
    SetAttributes(At("secret.txt"), FILE_ATTRIBUTE_HIDDEN);
    fs::create_directory(At("Папка"));

    std::error_code error;
    const std::unique_ptr<DirectoryListing> listing = files_.List(Utf8(dir_.path()), error);
    ASSERT_TRUE(listing);
    std::map<std::string, ListedEntry> entries;
    ListedEntry entry;
    ListingStep step;
    // Anything but Entry ends the loop, so the step is kept and checked afterwards: only End means
    // the listing was read to its end.
    while ((step = listing->Next(entry)) == ListingStep::Entry)
        entries[entry.name] = entry;
    EXPECT_EQ(step, ListingStep::End);

    struct Expected {
        const char* name;
        bool directory, hidden, regular;
    };
    const Expected expected[] = {
        {".", true, false, false},
        {"..", true, false, false},
        {"фото съёмки.JPG", false, false, true},  // names come back as UTF-8
        {".profile", false, false, true},         // a leading dot hides nothing on Windows
        {"secret.txt", false, true, true},
        {"Папка", true, false, false},
    };
    // The equal count together with the lookup of each expected name rules out extra entries as
    // well as missing ones.
    ASSERT_EQ(entries.size(), std::size(expected));
    for (const Expected& e : expected) {
        ASSERT_TRUE(entries.contains(e.name)) << e.name;
        const ListedEntry& got = entries[e.name];
        EXPECT_EQ(got.directory, e.directory) << e.name;
        EXPECT_EQ(got.hidden, e.hidden) << e.name;
        EXPECT_EQ(got.kind == ListedKind::RegularFile, e.regular) << e.name;
        EXPECT_FALSE(got.temporary) << e.name;
    }
}

TEST_F(Win32FileSystemTest, ListingGivesTheIdentitiesOfTheDirectoryAndItsEntries)
{
    WriteFile(At("ёж.txt"), "x");
    std::error_code error;
    // The string returned by In("") ends in a backslash, while IdentityOf below gets the path
    // without one; both spellings must lead to the same identity.
    const std::unique_ptr<DirectoryListing> listing = files_.List(In(""), error);  // a trailing "\" too
    ASSERT_TRUE(listing);
    EXPECT_EQ(listing->Identity(), files_.IdentityOf(Utf8(dir_.path())));
    const std::optional<FileId> file = listing->EntryIdentity("ёж.txt");
    // Asserted before the comparison, since two empty optionals would compare equal and prove
    // nothing.
    ASSERT_TRUE(file);
    EXPECT_EQ(file, files_.IdentityOf(In("ёж.txt")));
    EXPECT_NE(file, listing->Identity());
    EXPECT_FALSE(listing->EntryIdentity("missing"));
}

TEST_F(Win32FileSystemTest, ListingAMissingDirectoryFailsWithTheSystemsReason)
{
    std::error_code error;
    EXPECT_FALSE(files_.List(In("missing"), error));
    EXPECT_EQ(error, std::errc::no_such_file_or_directory) << error.message();
    WriteFile(At("file"), "x");
    // Without this the error left from the missing directory would satisfy the last check, even if
    // the second List reported none.
    error.clear();
    EXPECT_FALSE(files_.List(In("file"), error));
    EXPECT_TRUE(error);
}

TEST_F(Win32FileSystemTest, TellsFilesDirectoriesAndTakenNames)
{
    WriteFile(At("Фото.jpg"), "x");
    fs::create_directory(At("dir"));
    struct Case {
        const char* name;
        bool taken, directory, file;
    };
    // Each name is put to all three queries. A name whose parent is missing must simply count as
    // free, like any other missing name.
    const Case cases[] = {
        {"Фото.jpg", true, false, true},
        {"фото.JPG", true, false, true},  // names differ only in case: the same entry on Windows
        {"dir", true, true, false},
        {"dir\\", true, true, false},
        {"missing", false, false, false},
        {"missing\\below", false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(files_.NameTaken(In(c.name)), c.taken) << c.name;
        EXPECT_EQ(files_.IsDirectory(In(c.name)), c.directory) << c.name;
        EXPECT_EQ(files_.IsRegularFile(In(c.name)), c.file) << c.name;
    }
    // "/" separates as "\" does, as Windows reads a path.
    EXPECT_TRUE(files_.IsDirectory(Utf8(dir_.path()) + "/dir/"));
    EXPECT_TRUE(files_.NameTaken(Utf8(dir_.path()) + "/Фото.jpg"));
}

TEST_F(Win32FileSystemTest, MakesOneLevelOfDirectory)
{
    EXPECT_FALSE(files_.MakeDirectory(In("Новая")));
    EXPECT_TRUE(fs::is_directory(At("Новая")));
    EXPECT_EQ(files_.MakeDirectory(In("Новая")), std::errc::file_exists);
    const std::error_code missingParent = files_.MakeDirectory(In("a\\b"));
    EXPECT_EQ(missingParent, std::errc::no_such_file_or_directory) << missingParent.message();
    // The failed call for a\b must not have made the parent "a" on its way.
    EXPECT_FALSE(fs::exists(At("a")));
}

TEST_F(Win32FileSystemTest, CopiesContentAndLastWriteTimeUnderTheNewName)
{
    // Larger than one piece of the copy, and not a multiple of it.
    std::string content(3 * (1 << 20) + 5, '\0');
    // The factor 7 varies the bytes within a block and i / 4096 shifts each 4096-byte block by one
    // against its neighbour: byte 0 is 0, while byte 4096 is 28673, which is 1 in the low eight
    // bits. Data taken from the neighbouring block would therefore show.
    for (std::size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<char>(i * 7 + i / 4096);
    WriteFile(At("Исходный.bin"), content);
    // The low half comes first in FILETIME. A time long past cannot be mistaken for the moment of
    // the copy.
    const FILETIME time{0x5e6a3c00, 0x01c0f1e2};  // in 2001
    SetLastWriteTime(At("Исходный.bin"), time);
    fs::create_directory(At("out"));

    std::optional<FileId> created;
    const std::error_code error = Copy(In("Исходный.bin"), In("out\\ishodnyj.bin"), created);
    ASSERT_FALSE(error) << error.message();
    EXPECT_EQ(ReadFile(At("out") / "ishodnyj.bin"), content);
    const FILETIME copied = LastWriteTime(At("out") / "ishodnyj.bin");
    EXPECT_EQ(copied.dwLowDateTime, time.dwLowDateTime);
    EXPECT_EQ(copied.dwHighDateTime, time.dwHighDateTime);
    EXPECT_FALSE(Attributes(At("out") / "ishodnyj.bin") & FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(EntryNames(At("out")), std::set<std::string>{"ishodnyj.bin"});  // nothing else left behind
    ASSERT_TRUE(created);
    // The identity reported by the copy must be that of the file now found under the target name.
    EXPECT_EQ(created, files_.IdentityOf(In("out\\ishodnyj.bin")));
    EXPECT_EQ(ReadFile(At("Исходный.bin")), content);
}

TEST_F(Win32FileSystemTest, CopyKeepsTheReadOnlyMark)
{
    WriteFile(At("ro.txt"), "read only");
    SetAttributes(At("ro.txt"), FILE_ATTRIBUTE_READONLY);
    fs::create_directory(At("out"));
    std::optional<FileId> created;
    const std::error_code error = Copy(In("ro.txt"), In("out\\ro.txt"), created);
    ASSERT_FALSE(error) << error.message();
    EXPECT_EQ(ReadFile(At("out") / "ro.txt"), "read only");
    EXPECT_TRUE(Attributes(At("out") / "ro.txt") & FILE_ATTRIBUTE_READONLY);
    // Windows refuses an ordinary delete of a read-only file, so the mark is taken off both files
    // to let them be removed.
    SetAttributes(At("ro.txt"), FILE_ATTRIBUTE_NORMAL);
    SetAttributes(At("out") / "ro.txt", FILE_ATTRIBUTE_NORMAL);
}

TEST_F(Win32FileSystemTest, CopyNeverReplacesAnEntry)
{
    WriteFile(At("source.txt"), "new");
    fs::create_directory(At("out"));
    WriteFile(At("out") / "file.txt", "old");
    fs::create_directory(At("out") / "dir.txt");
    WriteFile(At("out") / "Upper.TXT", "old upper");
    // The keys are the names asked for, not those on disk: "upper.txt" meets the existing
    // "Upper.TXT".
    const std::map<std::string, std::string> takenBy = {
        {"file.txt", "a file"},
        {"dir.txt", "a directory"},
        {"upper.txt", "a name that differs in case only"},
    };
    for (const auto& [name, what] : takenBy) {
        // Declared inside the loop, so an identity set in one round cannot carry over into the
        // next.
        std::optional<FileId> created;
        const std::error_code error = Copy(In("source.txt"), In("out\\" + name), created);
        EXPECT_EQ(error, std::errc::file_exists) << what << ": " << error.message();
        EXPECT_FALSE(created) << what;
    }
    EXPECT_EQ(ReadFile(At("out") / "file.txt"), "old");
    EXPECT_EQ(ReadFile(At("out") / "Upper.TXT"), "old upper");
    EXPECT_TRUE(fs::is_directory(At("out") / "dir.txt"));
    EXPECT_EQ(EntryNames(At("out")), (std::set<std::string>{"file.txt", "dir.txt", "Upper.TXT"}));
}

// A document another program holds open for writing, letting others read
// it (as editors, logs and downloads do), is copied as it is, by the run and
// by the dry run's check alike; the writer goes on writing afterwards.
TEST_F(Win32FileSystemTest, CopiesAFileAnotherProgramIsWriting)
{
    fs::create_directory(At("out"));
    // Neither mode shares writing, so opening the log with write access would fail. A reader must
    // in turn share writing itself, because the writer already holds that access.
    for (const DWORD sharing : {DWORD{FILE_SHARE_READ}, DWORD{FILE_SHARE_READ | FILE_SHARE_DELETE}}) {
        SCOPED_TRACE(sharing);
        // CREATE_ALWAYS empties the log left by the first round, so both rounds start from the
        // same content.
        const HANDLE writer = CreateFileW(At("log.txt").c_str(), GENERIC_WRITE, sharing, nullptr, CREATE_ALWAYS,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(writer, INVALID_HANDLE_VALUE) << GetLastError();
        DWORD wrote = 0;
        EXPECT_TRUE(WriteFile(writer, "written so far", 14, &wrote, nullptr));

        // Asked before the copy, while the target name is still free; an empty answer means
        // nothing stands in the way.
        EXPECT_FALSE(files_.WhyNoCopy(In("log.txt"), In("out\\copy.txt")));
        std::optional<FileId> created;
        const std::error_code error = Copy(In("log.txt"), In("out\\copy.txt"), created);
        EXPECT_FALSE(error) << error.message();
        EXPECT_TRUE(WriteFile(writer, ", and more", 10, &wrote, nullptr)) << "the writer is not disturbed";
        CloseHandle(writer);

        EXPECT_EQ(ReadFile(At("out") / "copy.txt"), "written so far");
        EXPECT_EQ(ReadFile(At("log.txt")), "written so far, and more");
        // The second round copies to the same name, and a taken name would be refused.
        fs::remove(At("out") / "copy.txt");
    }
}

TEST_F(Win32FileSystemTest, FailedCopyLeavesNothingAndSaysWhy)
{
    WriteFile(At("source.txt"), "content");
    fs::create_directory(At("out"));

    // The reason in the system's own words: no bare number, no "Unknown error".
    const auto expectWords = [](const std::error_code& error) {
        const std::string message = error.message();
        EXPECT_FALSE(message.empty());
        EXPECT_EQ(message.find_first_of("0123456789"), std::string::npos) << message;
        EXPECT_EQ(message.find("Unknown"), std::string::npos) << message;
    };

    // Shared by all the failing copies below, so the one check at the end shows that none of them
    // reported a created file.
    std::optional<FileId> created;
    std::error_code error = Copy(In("source.txt"), In("out\\a.txt"), created, true);
    EXPECT_EQ(error, std::errc::operation_canceled) << "abandoned: " << error.message();
    expectWords(error);

    error = Copy(In("missing.txt"), In("out\\b.txt"), created);
    EXPECT_EQ(error, std::errc::no_such_file_or_directory) << "missing source: " << error.message();
    expectWords(error);

    error = Copy(In("source.txt"), In("gone\\c.txt"), created);
    EXPECT_EQ(error, std::errc::no_such_file_or_directory) << "missing target directory: " << error.message();

    // Only some error is required here, not a particular one.
    error = Copy(In("out"), In("out\\d.txt"), created);
    EXPECT_TRUE(error) << "a directory as the source";

    {
        // Another program holds the source open and shares it with no one.
        const HANDLE held = CreateFileW(At("source.txt").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        error = Copy(In("source.txt"), In("out\\e.txt"), created);
        // Closed before the expectations, so that the source can be read again at the end.
        CloseHandle(held);
        EXPECT_EQ(error, std::errc::device_or_resource_busy) << "held open: " << error.message();
    }
    EXPECT_FALSE(created);
    EXPECT_EQ(EntryNames(At("out")), std::set<std::string>{});
    EXPECT_EQ(ReadFile(At("source.txt")), "content");
}

TEST_F(Win32FileSystemTest, PathsLongerThanMaxPathWork)
{
    std::string deep = Utf8(dir_.path());
    const std::string level(60, 'd');
    // MAX_PATH is 260, so the loop runs until the path has at least 300 bytes. Each level adds 61:
    // a start of 50 grows through 111, 172, 233 and 294 to 355. MakeDirectory makes one level at a
    // time, hence the call in each round.
    while (deep.size() < MAX_PATH + 40) {
        deep += "\\" + level;
        ASSERT_FALSE(files_.MakeDirectory(deep)) << deep.size();
    }
    ASSERT_TRUE(files_.IsDirectory(deep));
    WriteFile(At("source.txt"), "deep");
    std::optional<FileId> created;
    // The last name has 104 characters, within the 255 allowed for one component, so only the
    // whole path is long.
    const std::string target = deep + "\\" + std::string(100, 'n') + ".txt";
    const std::error_code error = Copy(In("source.txt"), target, created);
    ASSERT_FALSE(error) << error.message();
    EXPECT_TRUE(files_.NameTaken(target));
    EXPECT_EQ(created, files_.IdentityOf(target));

    std::error_code unread;
    const std::unique_ptr<DirectoryListing> listing = files_.List(deep, unread);
    ASSERT_TRUE(listing);
    std::set<std::string> names;
    for (ListedEntry entry; listing->Next(entry) == ListingStep::Entry;)
        names.insert(entry.name);
    EXPECT_EQ(names, (std::set<std::string>{".", "..", std::string(100, 'n') + ".txt"}));
}

// While a run holds its folders, neither can be opened for deletion, as a
// rename or a removal of it (or of a folder above it) must, so no other
// folder can take its place; once the run lets go, both can again. (Wine
// renames a directory without that open, so the open itself is tried.)
bool OpensForDeletion(const fs::path& folder)
{
    // Asks for the right to delete without deleting anything. It shares every access, so that its
    // own sharing mode is no cause for refusal, and a directory can be opened this way only with
    // FILE_FLAG_BACKUP_SEMANTICS.
    const HANDLE handle = CreateFileW(folder.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    // Returns without closing anything, so the caller can still read the reason from GetLastError.
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(handle);
    return true;
}

TEST_F(Win32FileSystemTest, HeldFoldersCannotBeRenamedOrRemoved)
{
    fs::create_directory(At("source"));
    fs::create_directory(At("target"));
    {
        // Lives only to the end of this block; its destruction is what lets both folders go before
        // the second loop.
        const std::unique_ptr<HeldFolders> held = files_.HoldFolders(In("source") + "\\", In("target") + "\\");
        for (const char* name : {"source", "target"}) {
            EXPECT_FALSE(OpensForDeletion(At(name))) << name;
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION)) << name;
        }
    }
    for (const char* name : {"source", "target"})
        EXPECT_TRUE(OpensForDeletion(At(name))) << name << ": " << GetLastError();
}

// A tree's pass holds a subfolder only when it is one, with the system's
// reason otherwise; the folder it holds is listed through its own name.
TEST_F(Win32FileSystemTest, HoldsASubfolderOnlyWhenItIsOne)
{
    fs::create_directory(At("Папка"));
    WriteFile(At("file"), "x");
    std::error_code error;
    const std::unique_ptr<HeldFolders> held = files_.HoldSubfolder(In("Папка") + "\\", true, error);
    EXPECT_TRUE(held) << error.message();
    const struct {
        const char* name;
        std::errc reason;
    } refused[] = {{"file", std::errc::not_a_directory}, {"missing", std::errc::no_such_file_or_directory}};
    for (const auto& c : refused) {
        // Clears the reason left by the previous name, so each refusal has to set its own.
        error.clear();
        EXPECT_FALSE(files_.HoldSubfolder(In(c.name) + "\\", true, error)) << c.name;
        EXPECT_EQ(error, c.reason) << c.name << ": " << error.message();
    }
}

// A rename never replaces an entry: a taken name fails it, and both stay.
TEST_F(Win32FileSystemTest, RenamesNeverReplacing)
{
    WriteFile(At("Один.txt"), "one");
    WriteFile(At("два.txt"), "two");
    EXPECT_EQ(files_.RenameWithoutReplace(In("Один.txt"), In("два.txt")), std::errc::file_exists);
    EXPECT_EQ(ReadFile(At("Один.txt")), "one");
    EXPECT_EQ(ReadFile(At("два.txt")), "two");
    EXPECT_FALSE(files_.RenameWithoutReplace(In("Один.txt"), In("odin.txt")));
    // The content must have moved with the name, and the old name must be gone.
    EXPECT_EQ(ReadFile(At("odin.txt")), "one");
    EXPECT_FALSE(fs::exists(At("Один.txt")));
}

}  // namespace
