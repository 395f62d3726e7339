#include "copyrun/win32/CopyThroughHiddenName.h"

#include <cstdint>
#include <memory>
#include <windows.h>

#include "copyrun/win32/FileIdentity.h"
#include "platform/PathLevels.h"
#include "platform/win32/FileHandle.h"
#include "platform/win32/LongPath.h"
#include "platform/win32/SystemError.h"

namespace {

// Large enough that a big file costs few calls, small enough that an
// abandoned copy stops soon.
constexpr DWORD PieceSize = 1 << 20;

// Windows' own code, whose message the system has words for; the C runtime
// knows no text for ECANCELED and would say "Unknown error".
std::error_code Abandoned()
{
    return SystemError(ERROR_OPERATION_ABORTED);
}

// The directory part of a long path, its last "\" included.
std::wstring DirectoryPart(const std::wstring& path)
{
    return path.substr(0, LastLevelStart(path, L"\\"));
}

// A new hidden file of a name no one holds in `directory`, open for writing
// and shared with no one while it is written; its name goes to `name`.
FileHandle CreateHiddenFile(const std::wstring& directory, std::wstring& name, std::error_code& error)
{
    static std::atomic<unsigned> counter{0};
    const std::wstring prefix = directory + L"~kalvorin-" + std::to_wstring(GetCurrentProcessId()) + L"-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = prefix + std::to_wstring(counter++) + L".tmp";
        FileHandle file(CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
        if (file.valid())
            return file;
        const DWORD code = GetLastError();
        if (code != ERROR_FILE_EXISTS && code != ERROR_ALREADY_EXISTS) {
            error = SystemError(code);
            return {};
        }
    }
    error = SystemError(ERROR_FILE_EXISTS);
    return {};
}

// Copies the first `length` bytes of `in`, the length it had when opened:
// what another program writes meanwhile is not read. A file cut shorter
// meanwhile is copied to its end.
std::error_code CopyContent(HANDLE in, HANDLE out, std::uint64_t length, const std::atomic<bool>& abandon)
{
    const auto buffer = std::make_unique_for_overwrite<char[]>(PieceSize);
    while (length > 0) {
        if (abandon.load(std::memory_order_relaxed))
            return Abandoned();
        DWORD got = 0;
        const DWORD wanted = length < PieceSize ? static_cast<DWORD>(length) : PieceSize;
        if (!ReadFile(in, buffer.get(), wanted, &got, nullptr))
            return LastSystemError();
        if (got == 0)
            return {};
        length -= got;
        for (DWORD done = 0; done < got;) {
            DWORD wrote = 0;
            if (!WriteFile(out, buffer.get() + done, got - done, &wrote, nullptr))
                return LastSystemError();
            if (wrote == 0)
                return SystemError(ERROR_WRITE_FAULT);
            done += wrote;
        }
    }
    return {};
}

// Gives the written file the source's access and last-write times and
// read-only mark, and takes its hidden mark away, so that it shows as an
// ordinary file once it has its name.
std::error_code TakeSourceTimeAndMarks(HANDLE out, const BY_HANDLE_FILE_INFORMATION& source)
{
    FILE_BASIC_INFO basic{};
    basic.LastAccessTime.LowPart = source.ftLastAccessTime.dwLowDateTime;
    basic.LastAccessTime.HighPart = static_cast<LONG>(source.ftLastAccessTime.dwHighDateTime);
    basic.LastWriteTime.LowPart = source.ftLastWriteTime.dwLowDateTime;
    basic.LastWriteTime.HighPart = static_cast<LONG>(source.ftLastWriteTime.dwHighDateTime);
    basic.FileAttributes = FILE_ATTRIBUTE_ARCHIVE | (source.dwFileAttributes & FILE_ATTRIBUTE_READONLY);
    if (!SetFileInformationByHandle(out, FileBasicInfo, &basic, sizeof basic))
        return LastSystemError();
    return {};
}

// The source at `longPath` (a long path), opened as the copy opens it (see
// OpenCopySource).
FileHandle OpenSourceAt(const std::wstring& longPath, BY_HANDLE_FILE_INFORMATION& info, std::error_code& error)
{
    // Shared as Explorer shares it: a file another program is writing (and
    // lets others read) is copied as it was when opened.
    FileHandle in(CreateFileW(longPath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!in.valid())
        error = LastSystemError();
    else if (GetFileType(in.get()) != FILE_TYPE_DISK)
        error = SystemError(ERROR_BAD_FILE_TYPE);
    else if (!GetFileInformationByHandle(in.get(), &info))
        error = LastSystemError();
    else if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        error = SystemError(ERROR_ACCESS_DENIED);
    else
        return in;
    return FileHandle();
}

// Removes the hidden file `hiddenName`, closed first.
void RemoveHiddenFile(FileHandle& out, const std::wstring& hiddenName)
{
    out.Close();
    SetFileAttributesW(hiddenName.c_str(), FILE_ATTRIBUTE_NORMAL);  // a read-only mark would keep it
    DeleteFileW(hiddenName.c_str());
}

// Writes the content of `in` and its attributes into a new hidden file in
// `directory` (a long path ending in "\"), named in `hiddenName`, and
// closes it; on failure the hidden file is removed. `id`, when given,
// receives the new file's identity.
std::error_code WriteHiddenCopy(HANDLE in, const BY_HANDLE_FILE_INFORMATION& source, const std::wstring& directory,
                                const std::atomic<bool>& abandon, std::wstring& hiddenName, std::optional<FileId>* id)
{
    std::error_code error;
    FileHandle out = CreateHiddenFile(directory, hiddenName, error);
    if (!out.valid())
        return error;
    const std::uint64_t length = (std::uint64_t{source.nFileSizeHigh} << 32) | source.nFileSizeLow;
    error = CopyContent(in, out.get(), length, abandon);
    if (!error)
        error = TakeSourceTimeAndMarks(out.get(), source);
    if (!error && id)
        *id = IdentityOfHandle(out.get());
    if (!error)
        error = out.Close();
    if (!error && abandon.load(std::memory_order_relaxed))
        error = Abandoned();
    if (error)
        RemoveHiddenFile(out, hiddenName);
    return error;
}

// Gives the written hidden file its name `target`. No
// MOVEFILE_REPLACE_EXISTING: a name taken meanwhile, by anything, fails the
// rename instead of being replaced.
std::error_code NameHiddenCopy(const std::wstring& hiddenName, const std::wstring& target)
{
    if (!MoveFileExW(hiddenName.c_str(), target.c_str(), 0))
        return LastSystemError();
    return {};
}

// Writes the content of `in` under a hidden name in the target's directory
// and gives it the target's name; on failure the hidden file is removed.
std::error_code CopyOpenSource(HANDLE in, const BY_HANDLE_FILE_INFORMATION& source, const std::wstring& target,
                               const std::atomic<bool>& abandon, std::optional<FileId>* created)
{
    std::wstring hiddenName;
    std::optional<FileId> id;
    if (const std::error_code error =
            WriteHiddenCopy(in, source, DirectoryPart(target), abandon, hiddenName, created ? &id : nullptr))
        return error;
    if (const std::error_code error = NameHiddenCopy(hiddenName, target)) {
        FileHandle closed;
        RemoveHiddenFile(closed, hiddenName);
        return error;
    }
    if (created)
        *created = id;
    return {};
}

// The copy taken apart: its paths read as it begins, on the thread that
// holds the run's folders; the hidden file written on any thread; named on
// the first thread, in turn. What is not named when the object goes is
// removed.
class HiddenNamePendingCopy final : public PendingCopy {
public:
    HiddenNamePendingCopy(const std::string& sourcePath, const std::string& dstPath, const std::atomic<bool>& abandon)
        : source_(EntryLongPath(sourcePath))
        , directory_(DirectoryPart(EntryLongPath(dstPath + "x")))
        , abandon_(abandon)
    {
    }
    ~HiddenNamePendingCopy() override
    {
        if (!named_ && !hiddenName_.empty()) {
            FileHandle closed;
            RemoveHiddenFile(closed, hiddenName_);
        }
    }

    std::error_code Write() override
    {
        BY_HANDLE_FILE_INFORMATION source;
        std::error_code error;
        const FileHandle in = OpenSourceAt(source_, source, error);
        if (!in.valid())
            return error;
        error = WriteHiddenCopy(in.get(), source, directory_, abandon_, hiddenName_, &id_);
        if (error)
            hiddenName_.clear();
        return error;
    }

    std::error_code Publish(const std::string& targetPath, std::optional<FileId>* created) override
    {
        if (abandon_.load(std::memory_order_relaxed))
            return Abandoned();
        if (const std::error_code error = NameHiddenCopy(hiddenName_, EntryLongPath(targetPath)))
            return error;
        named_ = true;
        if (created)
            *created = id_;
        return {};
    }

private:
    std::wstring source_;
    std::wstring directory_;
    const std::atomic<bool>& abandon_;
    std::wstring hiddenName_;  // empty until written
    std::optional<FileId> id_;
    bool named_ = false;
};

}  // namespace

std::error_code CopyThroughHiddenName(const std::string& sourcePath, const std::string& targetPath,
                                      const std::atomic<bool>& abandon, std::optional<FileId>* created)
{
    if (created)
        created->reset();
    BY_HANDLE_FILE_INFORMATION source;
    std::error_code error;
    const FileHandle in = OpenCopySource(sourcePath, source, error);
    if (!in.valid())
        return error;
    return CopyOpenSource(in.get(), source, EntryLongPath(targetPath), abandon, created);
}

std::unique_ptr<PendingCopy> BeginCopyThroughHiddenName(const std::string& sourcePath, const std::string& dstPath,
                                                        const std::atomic<bool>& abandon)
{
    return std::make_unique<HiddenNamePendingCopy>(sourcePath, dstPath, abandon);
}

FileHandle OpenCopySource(const std::string& sourcePath, BY_HANDLE_FILE_INFORMATION& info, std::error_code& error)
{
    return OpenSourceAt(EntryLongPath(sourcePath), info, error);
}
