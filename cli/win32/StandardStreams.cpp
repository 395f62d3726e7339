#include "cli/StandardStreams.h"

#include <climits>
#include <mutex>
#include <string>
#include <windows.h>

#include "platform/win32/SystemError.h"
#include "platform/win32/WideText.h"

// A console shows Unicode text, written as UTF-16; a pipe or a file gets the
// UTF-8 bytes unchanged.

namespace {

struct StreamState {
    StreamState(StandardStream which, DWORD id)
        : which(which)
        , id(id)
    {
    }

    StandardStream which;
    DWORD id;  // STD_INPUT_HANDLE ...
    HANDLE handle = INVALID_HANDLE_VALUE;
    bool console = false;
    std::mutex mutex;  // a console write holds it with `pending`
    // Output: the start of a UTF-8 sequence that the next write finishes.
    // Input: typed text not yet given.
    std::string pending;

    void Fail(DWORD error) { FailStream(which, SystemError(error)); }
};

StreamState streams[3] = {{StandardStream::Input, STD_INPUT_HANDLE},
                          {StandardStream::Output, STD_OUTPUT_HANDLE},
                          {StandardStream::Error, STD_ERROR_HANDLE}};
StreamState& input = streams[0];

// The bytes at the end of `text` that begin a UTF-8 sequence the text does
// not finish.
std::size_t UnfinishedTail(std::string_view text)
{
    for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
        const unsigned char c = static_cast<unsigned char>(text[text.size() - back]);
        if ((c & 0xc0) == 0x80)
            continue;  // a continuation byte: look further back
        const std::size_t length = c >= 0xf0 ? 4 : c >= 0xe0 ? 3 : c >= 0xc0 ? 2 : 1;
        return length > back ? back : 0;
    }
    return 0;
}

bool WriteBytes(HANDLE handle, const void* data, std::size_t size, DWORD& error)
{
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        DWORD wrote = 0;
        const DWORD piece = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
        if (!WriteFile(handle, bytes, piece, &wrote, nullptr)) {
            error = GetLastError();
            return false;
        }
        bytes += wrote;
        size -= wrote;
    }
    return true;
}

bool WriteConsoleText(StreamState& stream, std::string_view text, DWORD& error)
{
    std::lock_guard lock(stream.mutex);
    std::string whole = std::move(stream.pending);
    whole.append(text);
    const std::size_t tail = UnfinishedTail(whole);
    stream.pending.assign(whole, whole.size() - tail, tail);
    whole.resize(whole.size() - tail);
    const std::wstring wide = WideFromUtf8(whole);
    for (std::size_t done = 0; done < wide.size();) {
        DWORD wrote = 0;
        const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(wide.size() - done, 1 << 14));
        if (!WriteConsoleW(stream.handle, wide.data() + done, piece, &wrote, nullptr)) {
            error = GetLastError();
            return false;
        }
        done += wrote;
    }
    return true;
}

bool Write(StreamState& stream, std::string_view text)
{
    if (StreamFailed(stream.which))
        return false;
    DWORD error = ERROR_SUCCESS;
    if (stream.handle == INVALID_HANDLE_VALUE || stream.handle == nullptr)
        error = ERROR_INVALID_HANDLE;
    else if (stream.console ? WriteConsoleText(stream, text, error)
                            : WriteBytes(stream.handle, text.data(), text.size(), error))
        return true;
    stream.Fail(error);
    return false;
}

// Reads a console's typing as UTF-16 and gives it as UTF-8; what does not
// fit in `size` waits in `pending` for the next read.
std::ptrdiff_t ReadConsoleText(char* buffer, std::size_t size)
{
    if (input.pending.empty()) {
        wchar_t wide[4096];
        DWORD got = 0;
        if (!ReadConsoleW(input.handle, wide, static_cast<DWORD>(std::size(wide)), &got, nullptr)) {
            input.Fail(GetLastError());
            return -1;
        }
        // Ctrl-Z at the start of a line ends the input, as Windows' own
        // programs read it.
        std::wstring_view typed(wide, got);
        if (typed.starts_with(L'\x1a'))
            return 0;
        input.pending = Utf8FromWide(typed);
        std::erase(input.pending, '\r');
    }
    const std::size_t n = std::min(size, input.pending.size());
    input.pending.copy(buffer, n);
    input.pending.erase(0, n);
    return static_cast<std::ptrdiff_t>(n);
}

}  // namespace

void GuardStandardStreams()
{
    // A handle that is missing stays missing: Windows gives no new file its
    // place, so a stream that is used without one counts as failed.
    for (StreamState& stream : streams) {
        stream.handle = GetStdHandle(stream.id);
        DWORD mode;
        stream.console =
            stream.handle != INVALID_HANDLE_VALUE && stream.handle != nullptr && GetConsoleMode(stream.handle, &mode);
    }
}

bool WriteOut(std::string_view text)
{
    return Write(streams[1], text);
}

bool WriteErr(std::string_view text)
{
    return Write(streams[2], text);
}

std::ptrdiff_t ReadInput(char* buffer, std::size_t size)
{
    if (input.handle == INVALID_HANDLE_VALUE || input.handle == nullptr) {
        input.Fail(ERROR_INVALID_HANDLE);
        return -1;
    }
    if (input.console)
        return ReadConsoleText(buffer, size);
    DWORD got = 0;
    const DWORD wanted = size > INT_MAX ? INT_MAX : static_cast<DWORD>(size);
    if (ReadFile(input.handle, buffer, wanted, &got, nullptr))
        return static_cast<std::ptrdiff_t>(got);
    const DWORD error = GetLastError();
    if (error == ERROR_BROKEN_PIPE)
        return 0;  // the writing end was closed: the input's end
    input.Fail(error);
    return -1;
}

bool InputHasCodePage()
{
    return !input.console;  // a console's typing is read as Unicode
}

void AppendFromInputCodePage(std::string_view bytes, std::string& utf8)
{
    const UINT consoleCodePage = GetConsoleCP();
    const UINT codePage = consoleCodePage != 0 ? consoleCodePage : GetOEMCP();
    const int size = static_cast<int>(std::min<std::size_t>(bytes.size(), INT_MAX));
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    wide.resize(static_cast<std::size_t>(MultiByteToWideChar(codePage, 0, bytes.data(), size, wide.data(), size)));
    utf8 += Utf8FromWide(wide);
}
