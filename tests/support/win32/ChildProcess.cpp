#include "support/ChildProcess.h"

#include <algorithm>
#include <thread>
#include <windows.h>

#include <gtest/gtest.h>

#include "platform/win32/WideText.h"
#include "support/win32/TestConsole.h"

namespace {

// One argument as the C runtime of the child splits its command line:
// quoted when it holds a space, a tab or a quote (or is empty), quotes and
// the backslashes before them escaped.
std::wstring Quoted(const std::wstring& arg)
{
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos)
        return arg;
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, L'\\');
    return quoted + L'"';
}

class Handle {
public:
    Handle() = default;
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { Close(); }
    HANDLE* put() { return &handle_; }
    HANDLE get() const { return handle_; }
    void Close()
    {
        if (handle_)
            CloseHandle(handle_);
        handle_ = nullptr;
    }

private:
    HANDLE handle_ = nullptr;
};

// A pipe one end of which the child inherits: the read end when
// `childReads`, else the write end. `size` bytes fit in it unread.
void MakePipe(Handle& read, Handle& write, bool childReads, std::size_t size = 0)
{
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    ASSERT_TRUE(CreatePipe(read.put(), write.put(), &inherit, static_cast<DWORD>(size)));
    SetHandleInformation(childReads ? write.get() : read.get(), HANDLE_FLAG_INHERIT, 0);
}

// Reads what the child writes until the pipe ends or, once the child has
// ended, nothing more waits in it. Its end is not waited for: a process the
// child did not wait for may hold the write end (Wine starts its
// explorer.exe /desktop with the first window, and it inherits the child's
// handles), and the end would never come.
void ReadAll(HANDLE from, HANDLE child, std::string& into)
{
    char buffer[1 << 16];
    for (bool ended = false;;) {
        DWORD waiting = 0;
        if (!PeekNamedPipe(from, nullptr, 0, nullptr, &waiting, nullptr))
            return;  // the pipe's end
        if (waiting == 0) {
            if (ended)
                return;
            // Whatever the child wrote is in the pipe once it has ended: one
            // more look takes it.
            ended = WaitForSingleObject(child, 10) == WAIT_OBJECT_0;
            continue;
        }
        DWORD got = 0;
        if (!ReadFile(from, buffer, std::min<DWORD>(waiting, sizeof buffer), &got, nullptr) || got == 0)
            return;
        into.append(buffer, got);
    }
}

}  // namespace

ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const ProcessOptions& options)
{
    ProcessResult result;
    // Nothing can run in the child before its program on Windows.
    EXPECT_FALSE(options.inChild) << "inChild is for POSIX children only";

    std::wstring commandLine = Quoted(WideFromUtf8(program));
    for (const std::string& arg : args)
        commandLine += L" " + Quoted(WideFromUtf8(arg));

    Handle inRead, inWrite, outRead, outWrite, errRead, errWrite;
    // The input fits in its pipe whole, so feeding it never waits for a
    // reader that may be gone.
    MakePipe(inRead, inWrite, true, options.input.size() + 1);
    MakePipe(outRead, outWrite, false);
    MakePipe(errRead, errWrite, false);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = inRead.get();
    startup.hStdOutput = outWrite.get();
    startup.hStdError = errWrite.get();
    // Without a console of the test's own, the child gets one with no
    // window, which no one else is on.
    DWORD flags = CREATE_NO_WINDOW;
    if (const TestConsole* console = TestConsole::Current()) {
        flags = 0;
        if (console->showsChildStreams()) {
            startup.hStdInput = console->keyboard();
            startup.hStdOutput = console->screen();
            startup.hStdError = console->screen();
        }
    }
    PROCESS_INFORMATION child{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, flags, nullptr, nullptr, &startup,
                        &child)) {
        ADD_FAILURE() << "cannot start " << program << ": error " << GetLastError();
        return result;
    }
    CloseHandle(child.hThread);
    inRead.Close();
    outWrite.Close();
    errWrite.Close();

    std::thread feeder([&] {
        DWORD wrote = 0;
        for (std::size_t done = 0; done < options.input.size(); done += wrote)
            if (!WriteFile(inWrite.get(), options.input.data() + done, static_cast<DWORD>(options.input.size() - done),
                           &wrote, nullptr))
                break;
        inWrite.Close();
    });
    std::thread outReader([&] { ReadAll(outRead.get(), child.hProcess, result.out); });
    std::thread errReader([&] { ReadAll(errRead.get(), child.hProcess, result.err); });
    std::thread watcher;
    if (options.whileRunning)
        watcher = std::thread([&] { options.whileRunning(static_cast<pid_t>(child.dwProcessId)); });

    if (WaitForSingleObject(child.hProcess, static_cast<DWORD>(options.watchdog.count())) == WAIT_TIMEOUT) {
        result.timedOut = true;
        TerminateProcess(child.hProcess, 1);
        WaitForSingleObject(child.hProcess, INFINITE);
    }
    feeder.join();
    outReader.join();
    errReader.join();
    if (watcher.joinable())
        watcher.join();
    DWORD status = 1;
    GetExitCodeProcess(child.hProcess, &status);
    CloseHandle(child.hProcess);
    result.status = static_cast<int>(status);
    return result;
}
