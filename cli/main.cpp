// kalvorin-cli: the name conversion and the copy run without a window, for
// scripts, servers and scheduled jobs. Runs the same core as the window.

#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "cli/CommandLine.h"
#include "cli/CommandLineArguments.h"
#include "cli/ConvertCommand.h"
#include "cli/CopyCommand.h"
#include "cli/RenameCommand.h"
#include "cli/StandardStreams.h"
#include "cli/UndoCommand.h"
#include "copyrun/ExitStatus.h"
#include "copyrun/FileSizeLimit.h"

namespace {

// std::visit builds the lambda once for each kind of request, and `if constexpr` drops the
// branches that do not fit, so `r.message` need exist only in UsageError. The last branch takes
// whatever is left: a new kind of request needs its own branch, or it is passed to RunCopy.
int Dispatch(const Request& request)
{
    return std::visit(
        [](const auto& r) -> int {
            using R = std::decay_t<decltype(r)>;
            if constexpr (std::is_same_v<R, ShowHelp>) {
                // The result can be ignored: a failed write is remembered, and FinishStreams then
                // turns Done into NotAllDone.
                WriteOut(UsageText);
                return ExitStatus::Done;
            } else if constexpr (std::is_same_v<R, ShowVersion>) {
                WriteOut("kalvorin-cli " KALVORIN_VERSION "\n");
                return ExitStatus::Done;
            } else if constexpr (std::is_same_v<R, ShowSchemes>) {
                WriteOut(SchemeList());
                return ExitStatus::Done;
            } else if constexpr (std::is_same_v<R, UsageError>) {
                WriteErr("kalvorin-cli: " + r.message + "\nTry 'kalvorin-cli --help'.\n");
                return ExitStatus::Usage;
            } else if constexpr (std::is_same_v<R, ConvertRequest>) {
                return RunConvert(r);
            } else if constexpr (std::is_same_v<R, RenameRequest>) {
                return RunRename(r);
            } else if constexpr (std::is_same_v<R, UndoRequest>) {
                return RunUndo(r);
            } else {
                return RunCopy(r);
            }
        },
        request);
}

}  // namespace

int main(int argc, char** argv)
{
    // Must precede Dispatch, whose commands open files and write to these streams.
    GuardStandardStreams();
    LetFileSizeLimitFailWrites();
    // The command has returned before FinishStreams looks at the streams, so its last write counts
    // too. A status other than Done is kept.
    return FinishStreams(Dispatch(ParseCommandLine(CommandLineArguments(argc, argv))));
}
