/*
 * Turns the process's command line into start options and up to two folders, and puts such folders
 * into the window's boxes. The naming and jobs parsers work in turn on one list that still begins
 * with the program's name. A usage box takes the place of a result when help is asked for or the
 * arguments cannot be used.
 */
#include "ui/win32/StartArguments.h"

#include <iterator>
#include <memory>
#include <string_view>

#include "copyrun/ExitStatus.h"
#include "copyrun/RunHost.h"
#include "platform/win32/WideText.h"
#include "ui/ApplicationMessageBox.h"
#include "ui/StartJobs.h"
#include "ui/StartNaming.h"
#include "ui/WindowTexts.h"
#include "ui/win32/DirectoryBox.h"
#include "ui/win32/Unit1.h"

std::optional<std::vector<std::string>> ReadStartArguments(int& status, NamingOptions& naming, std::size_t& jobs)
{
    int count = 0;
    // The arguments come as one block, which a single LocalFree releases.
    const std::unique_ptr<LPWSTR, decltype(&LocalFree)> arguments(CommandLineToArgvW(GetCommandLineW(), &count),
                                                                  LocalFree);
    // Help counts only as the sole argument; the count of 2 includes the program's name.
    if (arguments && count == 2 &&
        (std::wstring_view(arguments.get()[1]) == L"--help" || std::wstring_view(arguments.get()[1]) == L"-h")) {
        ApplicationMessageBox(StartUsageBox, StartUsageCaption, Mb::Ok | Mb::IconInformation);
        status = ExitStatus::Done;
        return std::nullopt;
    }
    std::vector<std::string> folders;
    for (int i = 0; arguments && i < count; ++i)
        folders.push_back(Utf8FromWide(arguments.get()[i]));
    std::string error;
    const std::optional<NamingOptions> given = TakeNamingArguments(folders, error);
    const std::optional<std::size_t> inFlight = given ? TakeJobsArgument(folders, error) : std::nullopt;
    // Three entries are the program's name and two folders; with too many, both parsers have
    // succeeded and the box shows the usage alone.
    if (!arguments || !given || !inFlight || folders.size() > 3) {
        const std::string why = given && inFlight ? std::string() : error + "\n\n";
        ApplicationMessageBox(why + StartUsageBox, StartUsageCaption, Mb::Ok | Mb::IconError);
        status = ExitStatus::Usage;
        return std::nullopt;
    }
    naming = *given;
    jobs = *inFlight;
    folders.erase(folders.begin());  // the program's name
    return folders;
}

void FillDirectoryBoxes(TForm1& window, const std::vector<std::string>& folders)
{
    const HWND boxes[] = {window.SrcDir, window.DstDir};
    for (std::size_t i = 0; i < folders.size() && i < std::size(boxes); ++i)
        SetWindowTextW(boxes[i], FolderOf(WideFromUtf8(folders[i])).c_str());
}
