#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "copyrun/FileId.h"
#include "copyrun/ListedKind.h"
#include "copyrun/PendingCopy.h"

// One entry of a directory listing.
struct ListedEntry {
    std::string name;                       // the bare name, as the file system gave it
    bool directory = false;                 // a directory, or a link to one
    ListedKind kind = ListedKind::Unknown;  // RegularFile for a regular file itself, no link
    bool hidden = false;     // the system's own mark (on POSIX: the name begins with ".", not "." or "..")
    bool temporary = false;  // the system's own mark (none on POSIX: never set there)
    bool link = false;       // a symbolic link itself (on Windows: a link or a junction)
};

enum class ListingStep { Entry, End, ReadError };

// The entries of one open directory, "." and ".." included, in the file
// system's order; nothing is collected or sorted. Closed when destroyed.
class DirectoryListing {
public:
    virtual ~DirectoryListing() = default;

    // Fills `entry` with the next entry; End after the last one, ReadError
    // when reading fails for another reason.
    virtual ListingStep Next(ListedEntry& entry) = 0;

    // The identity of the listed directory itself.
    virtual std::optional<FileId> Identity() const = 0;
    // The identity of the entry `name` of this directory, links not followed.
    virtual std::optional<FileId> EntryIdentity(const std::string& name) const = 0;
};

// A run's source and target folders, held from the run's start to its end
// (see FileSystem::HoldFolders); let go when destroyed.
class HeldFolders {
public:
    virtual ~HeldFolders() = default;
};

// Everything a run asks of the operating system. Paths are UTF-8 bytes, as
// ResolvedDirectory gave them or as the file system gave them; nothing more is
// resolved or trimmed. The
// paths given to IsRegularFile, NameTaken and CopyToNewName end in an
// entry's own name (as listed, or as the run made it), which reaches the
// system exactly so, where Windows would read a typed path's last level
// otherwise ("report." as "report", "CON.txt" as a device).
// One implementation per platform; the dry run and tests wrap it (see
// ForwardingFileSystem.h). The core asks only the one its caller gives it.
class FileSystem {
public:
    virtual ~FileSystem() = default;

    // The directory separator: '/' or '\\'.
    virtual char Separator() const = 0;

    // The directory that `typed`, a directory as the user typed it, names by
    // the system's own path rules, in a form that names it still with an
    // entry's name after it, so that the run's checks, the creation of its
    // target, its header and its pass all mean one and the same: on Windows,
    // where a last level that ends in spaces or dots is read without them,
    // such a text is the full path Windows resolves it to ("C:\dst1 " and
    // "C:\dst1.." are C:\dst1); elsewhere, and any other text, as typed.
    virtual std::string ResolvedDirectory(const std::string& typed) const { return typed; }

    // True only for an existing directory; links are followed.
    virtual bool IsDirectory(const std::string& path) = 0;

    // True only for an existing regular file; links are followed.
    virtual bool IsRegularFile(const std::string& path) = 0;

    // Opens the run's folders `srcPath` and `dstPath` (each ending in the
    // separator, as the run shows them) once, as the run starts, and holds
    // them until the object goes, so that a rename or a link put in place of
    // either (or of a folder above it) during the run moves no copy and no
    // source: on POSIX, every entry the pass's thread reaches through a path
    // in a held folder is reached through the descriptor opened then (a link
    // typed as the folder's last level is followed then, and never again);
    // on Windows, the folders are held open without delete sharing, so that
    // they cannot be renamed or replaced while the run lasts. A folder that
    // cannot be opened is not held, and its paths fail as they would.
    virtual std::unique_ptr<HeldFolders> HoldFolders(const std::string& srcPath, const std::string& dstPath) = 0;

    // Holds one subfolder of a held folder for a pass over a whole tree, as
    // HoldFolders holds the run's folders: `path` (ending in the separator)
    // is opened through its parent's held folder, a link never followed,
    // and, when `read`, for reading, so that a folder that cannot be listed
    // is told now. Null, with the system's reason in `error`, when it cannot
    // be opened. Where a pass over a tree is not supported: null and
    // "not supported".
    virtual std::unique_ptr<HeldFolders> HoldSubfolder(const std::string& /*path*/, bool /*read*/,
                                                       std::error_code& error)
    {
        error = std::make_error_code(std::errc::not_supported);
        return nullptr;
    }

    // The longest path of a folder (separator at its end included) that a
    // pass over a tree enters: one that leaves room for an entry's longest
    // name within the system's path limit, so that every path the run
    // names, logs and checks in a dry run reaches the system whole.
    virtual std::size_t LongestFolderPath() const { return 0; }

    // Whether an entry made in the folder `dstPath` shows in the folder
    // `srcPath` too, though the two differ in identity: the target is the
    // source seen again through another mount (an overlay, a FUSE
    // passthrough). Told by a hidden entry made in the target and removed at
    // once; false when none can be made, or where neither folder's file
    // system can show another's entries. The held folders are asked, when
    // held.
    virtual bool TargetShowsInSource(const std::string& srcPath, const std::string& dstPath) = 0;

    // Creates the last level of `path` only; the system's reason when that
    // fails (a missing parent, an existing entry, no permission).
    virtual std::error_code MakeDirectory(const std::string& path) = 0;

    // Creates the folder `targetPath` as the copy of the source folder
    // `sourcePath` (neither ends in the separator): MakeDirectory's, for the
    // wrappers that say or record what the run made.
    virtual std::error_code MakeFolderCopy(const std::string& /*sourcePath*/, const std::string& targetPath)
    {
        return MakeDirectory(targetPath);
    }

    // True when any entry has that name: file, directory, link (a dangling
    // one too), FIFO, anything. Links are not followed. On Windows a name the
    // system keeps for a device ("con.txt") counts as taken too.
    virtual bool NameTaken(const std::string& path) = 0;

    // False when the last level of `path` may be taken although no listing
    // of its directory shows it, so that only NameTaken can tell: on
    // Windows, a device's name ("con.txt"). True elsewhere.
    virtual bool ListingShowsIfTaken(const std::string&) const { return true; }

    // Gives `name`, a name the run means to create in a directory, the form
    // the system's own path rules give a new entry of that name, so that the
    // name asked about, created, logged and shown is one and the same:
    // Windows drops trailing dots ("tochka." is made as "tochka"). Elsewhere
    // nothing changes.
    virtual void ToCreatedForm(std::string&) const {}

    // True where one folder never holds two names that differ only in the
    // case of letters, so that a rename to such a name is the entry's own
    // and the system makes it (Windows). False elsewhere: there such a name
    // is another entry, or a link to this one, and a rename that refuses to
    // replace finds it taken.
    virtual bool CaseOnlyRenames() const { return false; }

    // The identity of what `path` names, links followed; empty when it
    // cannot be looked up.
    virtual std::optional<FileId> IdentityOf(const std::string& path) = 0;

    // Opens the directory `path` for listing; null, with the system's reason
    // in `error`, when it cannot be opened.
    virtual std::unique_ptr<DirectoryListing> List(const std::string& path, std::error_code& error) = 0;

    // Copies the regular file `sourcePath` to the new name `targetPath`,
    // never replacing an entry and never showing part of a file under the
    // name. `sourceKind` is what the listing said the source is. `abandon`
    // is tested while copying: once true, the copy stops and fails, leaving
    // nothing under `targetPath`. Empty on success, and then `created`, when
    // given, holds the new file's identity (only a caller that needs it asks,
    // as finding it costs a call per file); otherwise the system's reason.
    virtual std::error_code CopyToNewName(const std::string& sourcePath, ListedKind sourceKind,
                                          const std::string& targetPath, const std::atomic<bool>& abandon,
                                          std::optional<FileId>* created) = 0;

    // Begins the copy of the regular file `sourcePath` into the folder
    // `dstPath` (ending in the separator) for a pass that keeps several
    // files in flight: called on the pass's thread, which later names the
    // copy (see PendingCopy); its Write may run on another thread. The copy
    // keeps every promise of CopyToNewName. Here, for a file system that
    // cannot take a copy apart (the wrappers that record or pretend each
    // copy), Write does nothing and Publish makes the whole copy through
    // CopyToNewName, on the pass's thread.
    virtual std::unique_ptr<PendingCopy> BeginCopy(const std::string& sourcePath, ListedKind sourceKind,
                                                   const std::string& dstPath, const std::atomic<bool>& abandon);

    // How many files in flight suit copies into the folder `dstPath`: one,
    // unless the folder is on a file system where each call waits for
    // another machine or process to answer.
    virtual std::size_t FilesInFlightSuiting(const std::string& /*dstPath*/) { return 1; }

    // Renames the entry `fromPath` to `toPath`, in one folder, never
    // replacing an entry: a rename that refuses to replace, or where the file
    // system has none, a link to the new name and the old one's removal (a
    // folder, which takes no link, is then refused as "not supported"). Empty
    // on success; otherwise the system's reason ("file exists" when the new
    // name is taken). Where renaming is not supported here: "not supported".
    virtual std::error_code RenameWithoutReplace(const std::string& /*fromPath*/, const std::string& /*toPath*/)
    {
        return std::make_error_code(std::errc::not_supported);
    }

    // What MakeDirectory and CopyToNewName would answer, found out without
    // writing anything, so that a run that only pretends refuses and fails
    // where the real one would.

    // Why creating the directory `path` (its last level) would fail; empty
    // when it would succeed as far as can be told.
    virtual std::error_code WhyNoDirectory(const std::string& path) = 0;

    // Why copying the file `sourcePath` to the free name `targetPath` would
    // certainly fail, with the real copy's reason where it can be told: a
    // source that is not a regular file or cannot be read, a name too long,
    // a target directory that takes no new entry. Empty when nothing shows
    // that it would. A target directory that does not exist yet (one the
    // run pretended to make) is asked about only for the name's length.
    virtual std::error_code WhyNoCopy(const std::string& sourcePath, const std::string& targetPath) = 0;
};

// The file system of the platform the program was built for: what a
// program's window or command line hands to the core.
FileSystem& SystemFileSystem();
