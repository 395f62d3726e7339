#include <chrono>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>

#include "copyrun/FileSizeLimit.h"
#include "copyrun/RunStart.h"
#include "ui/KalvorinApplication.h"
#include "ui/StartArguments.h"
#include "ui/Unit1.h"

namespace {

// How long a pass still running at exit may take to end (it abandons the
// copy in hand) before the process ends without it.
constexpr std::chrono::seconds PassEndLimit{3};

// A command line that cannot be used, as kalvorin-cli tells it.
constexpr int UsageStatus = 64;

}  // namespace

int main(int argc, char* argv[])
{
    LetFileSizeLimitFailWrites();
    KalvorinApplication application(argc, argv);
    const std::optional<QStringList> folders = ReadStartArguments(QApplication::arguments());
    if (!folders)
        return UsageStatus;
    std::unique_ptr<TForm1> window;
    try {
        window = std::make_unique<TForm1>();
        FillDirectoryBoxes(*window, *folders);
        window->show();
        KalvorinApplication::exec();
    } catch (const std::exception& error) {
        ShowException(error);
    }

    // Closing asks nothing: a pass still running must no longer reach the
    // window, and ends with the process.
    if (window)
        window->DetachRunHost();
    if (!EndPassForExit(PassEndLimit))
        std::quick_exit(0);
    return 0;
}
