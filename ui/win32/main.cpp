/*
 * Runs the program from start to exit. The start arguments are read before the window is made, so
 * a start they rule out ends with their status; otherwise the window gets the options and folders
 * before it is shown and messages are delivered.
 */
#include <exception>
#include <memory>
#include <optional>

#include "copyrun/FileSizeLimit.h"
#include "copyrun/ParseJobs.h"
#include "ui/ProgramEnd.h"
#include "ui/ProgramErrorBox.h"
#include "ui/win32/MessageLoop.h"
#include "ui/win32/StartArguments.h"
#include "ui/win32/Unit1.h"
#include "ui/win32/WindowsApi.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCommand)
{
    LetFileSizeLimitFailWrites();
    const INITCOMMONCONTROLSEX commonControls{sizeof commonControls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&commonControls);
    // The shell's completion of folder paths in the boxes runs on COM.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    int startStatus = 0;
    NamingOptions naming;
    std::size_t jobs = JobsSuitingTheTarget;
    const std::optional<std::vector<std::string>> folders = ReadStartArguments(startStatus, naming, jobs);
    if (!folders)
        return startStatus;

    // Declared outside the try block so that the window outlives a caught exception; it is still
    // null below if its constructor threw.
    std::unique_ptr<TForm1> window;
    try {
        window = std::make_unique<TForm1>();
        window->UseNaming(naming);
        window->RunOptions.jobs = jobs;
        FillDirectoryBoxes(*window, *folders);
        ShowWindow(window->Handle, showCommand);
        MSG message;
        // GetMessageW gives 0 for WM_QUIT and -1 on failure, so both end the loop.
        while (GetMessageW(&message, nullptr, 0, 0) > 0)
            DeliverMessage(window.get(), message);
    } catch (const std::exception& error) {
        ShowProgramError(error);
    }

    EndRunningPassForExit(window.get());
    // S_FALSE, for COM already initialized on this thread, counts as success and needs its
    // CoUninitialize too; a failed call must have none.
    if (SUCCEEDED(com))
        CoUninitialize();
    return 0;
}
