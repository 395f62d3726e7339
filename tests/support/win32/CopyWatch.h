#pragma once

// Catching a child's copy in the middle on Windows, where there is no /proc:
// the file it writes in the target shows how far it has come, and the whole
// process is frozen and thawed through ntdll's NtSuspendProcess and
// NtResumeProcess (Wine has them as well).

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <sys/types.h>
#include <windows.h>

// The largest file in `dir`, hidden ones included: while a big file is
// copied, the one being written.
inline std::uintmax_t LargestFileSize(const std::filesystem::path& dir)
{
    std::uintmax_t largest = 0;
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW((dir / L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return 0;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            largest = std::max(largest, (std::uintmax_t{found.nFileSizeHigh} << 32) | found.nFileSizeLow);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return largest;
}

// A child process, frozen for as long as the object lives.
class FrozenProcess {
public:
    explicit FrozenProcess(pid_t pid)
        : process_(OpenProcess(PROCESS_SUSPEND_RESUME, FALSE, static_cast<DWORD>(pid)))
    {
        frozen_ = process_ && Call("NtSuspendProcess");
    }
    ~FrozenProcess()
    {
        if (frozen_)
            Call("NtResumeProcess");
        if (process_)
            CloseHandle(process_);
    }
    FrozenProcess(const FrozenProcess&) = delete;
    FrozenProcess& operator=(const FrozenProcess&) = delete;

    bool frozen() const { return frozen_; }

private:
    bool Call(const char* function) const
    {
        using Function = LONG(WINAPI*)(HANDLE);
        const auto call = reinterpret_cast<Function>(
            reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), function)));
        return call && call(process_) >= 0;
    }

    HANDLE process_;
    bool frozen_ = false;
};

// True once the process has ended.
inline bool Ended(pid_t pid)
{
    const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
    if (!process)
        return true;
    const bool ended = WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
    CloseHandle(process);
    return ended;
}
