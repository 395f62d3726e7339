/*
 * Starts the program: reads the command line in three steps, opens the window, runs the event loop
 * and ends a running pass before leaving. Each step gets what the one before left of the
 * arguments, and a refusal returns before any window is made.
 */
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "copyrun/ExitStatus.h"
#include "copyrun/FileSizeLimit.h"
#include "ui/ProgramEnd.h"
#include "ui/ProgramErrorBox.h"
#include "ui/StartJobs.h"
#include "ui/StartNaming.h"
#include "ui/WindowTexts.h"
#include "ui/qt/KalvorinApplication.h"
#include "ui/qt/StartArguments.h"
#include "ui/qt/Unit1.h"

int main(int argc, char* argv[])
{
    LetFileSizeLimitFailWrites();
    KalvorinApplication application(argc, argv);
    std::vector<std::string> arguments;
    // Read from Qt after the application is made, so that its own options are already gone.
    for (const QString& argument : QApplication::arguments())
        arguments.push_back(argument.toStdString());
    std::string argumentError;
    const std::optional<NamingOptions> naming = TakeNamingArguments(arguments, argumentError);
    const std::optional<std::size_t> jobs = naming ? TakeJobsArgument(arguments, argumentError) : std::nullopt;
    if (!naming || !jobs) {
        std::fprintf(stderr, "kalvorin: %s\n%s\n", argumentError.c_str(), StartRefusalHint.c_str());
        return ExitStatus::Usage;
    }
    QStringList rest;
    for (const std::string& argument : arguments)
        rest.push_back(QString::fromStdString(argument));
    const std::optional<QStringList> folders = ReadStartArguments(rest);
    if (!folders)
        return ExitStatus::Usage;
    // Declared outside the try block, so the window still exists after an exception, and after the
    // application, so it is destroyed first, as Qt requires of widgets.
    std::unique_ptr<TForm1> window;
    try {
        window = std::make_unique<TForm1>();
        window->UseNaming(*naming);
        window->RunOptions.jobs = *jobs;
        FillDirectoryBoxes(*window, *folders);
        window->show();
        KalvorinApplication::exec();
    } catch (const std::exception& error) {
        ShowProgramError(error);
    }

    // The pointer is null if the window's constructor threw.
    EndRunningPassForExit(window.get());
    return 0;
}
