#include <exception>
#include <memory>
#include <optional>

#include "copyrun/ExitStatus.h"
#include "copyrun/FileSizeLimit.h"
#include "ui/ProgramEnd.h"
#include "ui/ProgramErrorBox.h"
#include "ui/qt/KalvorinApplication.h"
#include "ui/qt/StartArguments.h"
#include "ui/qt/Unit1.h"

int main(int argc, char* argv[])
{
    LetFileSizeLimitFailWrites();
    KalvorinApplication application(argc, argv);
    const std::optional<QStringList> folders = ReadStartArguments(QApplication::arguments());
    if (!folders)
        return ExitStatus::Usage;
    std::unique_ptr<TForm1> window;
    try {
        window = std::make_unique<TForm1>();
        FillDirectoryBoxes(*window, *folders);
        window->show();
        KalvorinApplication::exec();
    } catch (const std::exception& error) {
        ShowProgramError(error);
    }

    EndRunningPassForExit(window.get());
    return 0;
}
