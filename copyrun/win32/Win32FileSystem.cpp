// The file system on Windows: the wide-character API, names UTF-16 there and
// UTF-8 here, long paths through the "\\?\" prefix.

#include "copyrun/FileSystem.h"

#include <windows.h>

#include "copyrun/win32/CopyThroughHiddenName.h"
#include "copyrun/win32/DryRunChecks.h"
#include "copyrun/win32/FileIdentity.h"
#include "copyrun/win32/WindowsNames.h"
#include "platform/win32/FileHandle.h"
#include "platform/win32/LongPath.h"
#include "platform/win32/SystemError.h"
#include "platform/win32/WideText.h"

namespace {

// Owns a handle of FindFirstFileExW.
class FindHandle {
public:
    explicit FindHandle(HANDLE handle)
        : handle_(handle)
    {
    }
    FindHandle(const FindHandle&) = delete;
    FindHandle& operator=(const FindHandle&) = delete;
    ~FindHandle()
    {
        if (handle_ != INVALID_HANDLE_VALUE)
            FindClose(handle_);
    }
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

class Win32Listing : public DirectoryListing {
public:
    // `directory` is the listed directory's long path ending in "\\",
    // `first` the search already begun (INVALID_HANDLE_VALUE for a directory
    // with no entry at all, as a drive's root may be), `entry` its first
    // entry.
    Win32Listing(std::wstring directory, HANDLE first, const WIN32_FIND_DATAW& entry)
        : directory_(std::move(directory))
        , search_(first)
        , data_(entry)
        , pending_(first != INVALID_HANDLE_VALUE)
    {
        FileHandle self(OpenForLooking(directory_.c_str(), true));
        if (self.valid())
            identity_ = IdentityOfHandle(self.get());
    }

    ListingStep Next(ListedEntry& entry) override
    {
        if (!pending_) {
            if (search_.get() == INVALID_HANDLE_VALUE)
                return ListingStep::End;
            if (!FindNextFileW(search_.get(), &data_))
                return GetLastError() == ERROR_NO_MORE_FILES ? ListingStep::End : ListingStep::ReadError;
        }
        pending_ = false;
        const DWORD attributes = data_.dwFileAttributes;
        entry.name = Utf8FromWide(data_.cFileName);
        // A link to a directory carries the directory mark too.
        entry.directory = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        entry.kind = (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE))
                         ? ListedKind::Unknown
                         : ListedKind::RegularFile;
        // Windows' own marks; a leading dot hides nothing there.
        entry.hidden = (attributes & FILE_ATTRIBUTE_HIDDEN) != 0;
        entry.temporary = (attributes & FILE_ATTRIBUTE_TEMPORARY) != 0;
        return ListingStep::Entry;
    }

    std::optional<FileId> Identity() const override { return identity_; }

    std::optional<FileId> EntryIdentity(const std::string& name) const override
    {
        const std::wstring path = directory_ + WideFromUtf8(name);
        FileHandle entry(OpenForLooking(path.c_str(), false));
        if (!entry.valid())
            return std::nullopt;
        return IdentityOfHandle(entry.get());
    }

private:
    std::wstring directory_;
    FindHandle search_;
    WIN32_FIND_DATAW data_;
    bool pending_;  // data_ holds an entry not yet given
    std::optional<FileId> identity_;
};

// The long path of a directory, ending in one "\\", so that a name can
// follow it.
// Where the last level of `path` begins.
std::size_t LastLevelStart(const std::string& path)
{
    const std::size_t separator = path.find_last_of("\\/");
    return separator == std::string::npos ? 0 : separator + 1;
}

std::wstring DirectoryPath(const std::string& path)
{
    std::wstring directory = LongPath(path);
    while (directory.ends_with(L'\\'))
        directory.pop_back();
    return directory + L'\\';
}

// The run's folders, each open without delete sharing: while the handle
// lasts, Windows refuses to rename or remove the folder (or a folder above
// it), so no other folder can take its place.
class Win32HeldFolders final : public HeldFolders {
public:
    Win32HeldFolders(const std::string& srcPath, const std::string& dstPath)
        : source_(Hold(srcPath))
        , target_(Hold(dstPath))
    {
    }

private:
    // Sharing binds only a handle with data access: listing, or else
    // passing through for a folder that may not be listed.
    static FileHandle Hold(const std::string& path)
    {
        const std::wstring folder = LongPath(path);
        for (const DWORD access : {FILE_LIST_DIRECTORY, FILE_TRAVERSE}) {
            FileHandle held(CreateFileW(folder.c_str(), access | FILE_READ_ATTRIBUTES,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS, nullptr));
            if (held.valid())
                return held;
        }
        return FileHandle();
    }

    FileHandle source_;
    FileHandle target_;
};

class Win32FileSystem : public FileSystem {
public:
    char Separator() const override { return '\\'; }

    std::string ResolvedDirectory(const std::string& typed) const override
    {
        // Only a last level that ends in a space or a dot reads otherwise
        // once a name follows it: "C:\dst1 " is C:\dst1, but "C:\dst1 \a.txt"
        // is in "dst1 ". Other text means the same either way, and is kept
        // as typed.
        const std::string_view last = std::string_view(typed).substr(LastLevelStart(typed));
        if (last.empty() || (last.back() != ' ' && last.back() != '.'))
            return typed;
        return FullPath(typed);
    }

    bool IsDirectory(const std::string& path) override
    {
        const std::wstring wide = LongPath(path);
        const DWORD attributes = GetFileAttributesW(wide.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
            return false;
        if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
            return true;
        // A link: what it leads to decides.
        FileHandle target(OpenForLooking(wide.c_str(), true));
        BY_HANDLE_FILE_INFORMATION info;
        return target.valid() && GetFileInformationByHandle(target.get(), &info) &&
               (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    }

    bool IsRegularFile(const std::string& path) override
    {
        FileHandle file(OpenForLooking(EntryLongPath(path).c_str(), true));
        BY_HANDLE_FILE_INFORMATION info;
        return file.valid() && GetFileType(file.get()) == FILE_TYPE_DISK &&
               GetFileInformationByHandle(file.get(), &info) && !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    }

    std::unique_ptr<HeldFolders> HoldFolders(const std::string& srcPath, const std::string& dstPath) override
    {
        return std::make_unique<Win32HeldFolders>(srcPath, dstPath);
    }

    // A folder seen again through another path (a junction, a substituted
    // drive) keeps its volume and file index, which the pass compares.
    bool TargetShowsInSource(const std::string&, const std::string&) override { return false; }

    std::error_code MakeDirectory(const std::string& path) override
    {
        // A device is no directory, though Wine "creates" one under its name.
        const std::wstring wide = LongPath(path);
        if (NamesADevice(wide))
            return SystemError(ERROR_INVALID_NAME);
        if (!CreateDirectoryW(wide.c_str(), nullptr))
            return LastSystemError();
        return {};
    }

    bool NameTaken(const std::string& path) override
    {
        // Decided here, not by how this Windows resolves a device name.
        if (IsDeviceName(std::string_view(path).substr(LastLevelStart(path))))
            return true;
        if (GetFileAttributesW(EntryLongPath(path).c_str()) != INVALID_FILE_ATTRIBUTES)
            return true;
        // Only a plain "not there" makes a name free; an entry that cannot
        // be looked at (held open by the system, say) still holds its name.
        switch (GetLastError()) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
            return false;
        default:
            return true;
        }
    }

    bool ListingShowsIfTaken(const std::string& path) const override
    {
        return !IsDeviceName(std::string_view(path).substr(LastLevelStart(path)));
    }

    void ToCreatedForm(std::string& name) const override { name.resize(WithoutTrailingDotsAndSpaces(name).size()); }

    std::optional<FileId> IdentityOf(const std::string& path) override
    {
        FileHandle file(OpenForLooking(LongPath(path).c_str(), true));
        if (!file.valid())
            return std::nullopt;
        return IdentityOfHandle(file.get());
    }

    std::unique_ptr<DirectoryListing> List(const std::string& path) override
    {
        std::wstring directory = DirectoryPath(path);
        const std::wstring pattern = directory + L'*';
        WIN32_FIND_DATAW first{};
        const HANDLE search = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &first, FindExSearchNameMatch, nullptr,
                                               FIND_FIRST_EX_LARGE_FETCH);
        if (search == INVALID_HANDLE_VALUE && !(GetLastError() == ERROR_FILE_NOT_FOUND && IsDirectory(path)))
            return nullptr;
        return std::make_unique<Win32Listing>(std::move(directory), search, first);
    }

    std::error_code CopyToNewName(const std::string& sourcePath, ListedKind, const std::string& targetPath,
                                  const std::atomic<bool>& abandon, std::optional<FileId>* created) override
    {
        return CopyThroughHiddenName(sourcePath, targetPath, abandon, created);
    }

    std::error_code WhyNoDirectory(const std::string& path) override { return ::WhyNoDirectory(path); }

    std::error_code WhyNoCopy(const std::string& sourcePath, const std::string& targetPath) override
    {
        return ::WhyNoCopy(sourcePath, targetPath);
    }
};

}  // namespace

FileSystem& SystemFileSystem()
{
    // Never destroyed: a pass thread still running as the program ends
    // must not meet a destroyed file system.
    static Win32FileSystem* const files = new Win32FileSystem;
    return *files;
}
