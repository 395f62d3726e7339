/*
 * Lists a directory through a system search that yields its first entry as it opens. Open passes
 * that entry to the constructor, and Next gives it out before asking the system for another, so
 * entries come in the search's own order. The directory's long path stays beside the search: it
 * serves to read the directory's own identity once, at construction, and later to open single
 * entries by name.
 */
#include "copyrun/win32/DirectoryListing.h"

#include "copyrun/win32/FileIdentity.h"
#include "platform/win32/FileHandle.h"
#include "platform/win32/LongPath.h"
#include "platform/win32/SystemError.h"
#include "platform/win32/WideText.h"

namespace {

// The long path of a directory, ending in one "\\", so that a name can
// follow it.
std::wstring DirectoryPath(const std::string& path)
{
    std::wstring directory = LongPath(path);
    while (directory.ends_with(L'\\'))
        directory.pop_back();
    return directory + L'\\';
}

}  // namespace

FindHandle::~FindHandle()
{
    if (handle_ != INVALID_HANDLE_VALUE)
        FindClose(handle_);
}

std::unique_ptr<Win32DirectoryListing> Win32DirectoryListing::Open(const std::string& path, FileSystem& files,
                                                                   std::error_code& error)
{
    std::wstring directory = DirectoryPath(path);
    const std::wstring pattern = directory + L'*';
    WIN32_FIND_DATAW first{};
    const HANDLE search = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &first, FindExSearchNameMatch, nullptr,
                                           FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE) {
        // Read before IsDirectory runs, since its own system calls may overwrite the last error.
        const DWORD failed = GetLastError();
        // A directory without entries goes on with an invalid search handle, which makes the first
        // Next return End.
        if (!(failed == ERROR_FILE_NOT_FOUND && files.IsDirectory(path))) {
            error = SystemError(failed);
            return nullptr;
        }
    }
    return std::unique_ptr<Win32DirectoryListing>(new Win32DirectoryListing(std::move(directory), search, first));
}

Win32DirectoryListing::Win32DirectoryListing(std::wstring directory, HANDLE first, const WIN32_FIND_DATAW& entry)
    : directory_(std::move(directory))
    , search_(first)
    , data_(entry)
    , pending_(first != INVALID_HANDLE_VALUE)
{
    // When this open fails, the identity stays empty and the listing still works.
    FileHandle self(OpenForLooking(directory_.c_str(), true));
    if (self.valid())
        identity_ = IdentityOfHandle(self.get());
}

ListingStep Win32DirectoryListing::Next(ListedEntry& entry)
{
    if (!pending_) {
        if (search_.get() == INVALID_HANDLE_VALUE)
            return ListingStep::End;
        if (!FindNextFileW(search_.get(), &data_))
            return GetLastError() == ERROR_NO_MORE_FILES ? ListingStep::End : ListingStep::ReadError;
    }
    // From here on data_ counts as given, so the next call fetches over it.
    pending_ = false;
    const DWORD attributes = data_.dwFileAttributes;
    entry.name = Utf8FromWide(data_.cFileName);
    // A link to a directory carries the directory mark too.
    entry.directory = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    entry.kind = (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE))
                     ? ListedKind::Unknown
                     : ListedKind::RegularFile;
    // A link or a junction: a reparse point that stands for another name
    // (the search gives its tag in dwReserved0).
    entry.link = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) && IsReparseTagNameSurrogate(data_.dwReserved0);
    // Windows' own marks; a leading dot hides nothing there.
    entry.hidden = (attributes & FILE_ATTRIBUTE_HIDDEN) != 0;
    entry.temporary = (attributes & FILE_ATTRIBUTE_TEMPORARY) != 0;
    return ListingStep::Entry;
}

std::optional<FileId> Win32DirectoryListing::EntryIdentity(const std::string& name) const
{
    const std::wstring path = directory_ + WideFromUtf8(name);
    // A link is opened itself, so the identity is its own and not its target's.
    FileHandle entry(OpenForLooking(path.c_str(), false));
    if (!entry.valid())
        return std::nullopt;
    return IdentityOfHandle(entry.get());
}
