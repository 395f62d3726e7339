#include "copyrun/RunStart.h"

#include <system_error>
#include <thread>

#include "copyrun/DirectoryPass.h"
#include "copyrun/PassControl.h"
#include "copyrun/RunHost.h"
#include "copyrun/RunState.h"

namespace {

constexpr const char* ErrorCaption = "Ошибка!";

}  // namespace

std::string WithTrailingBackslash(std::string path, char separator)
{
    if (!path.empty() && path.back() != separator)
        path += separator;
    return path;
}

bool LaunchDetached(std::function<void()> pass)
{
    try {
        std::thread(std::move(pass)).detach();
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

bool StartBtnClick(const RunInputs& inputs, RunPaths& paths, const std::shared_ptr<RunHost>& host,
                   const RunStartOptions& options)
{
    // A pass that was launched and has not ended yet owns the run state.
    if (PassClaimed())
        return false;

    const std::optional<std::int32_t> maxLength = ParseMaxLength(inputs.maxLengthText);
    if (!maxLength) {
        host->MessageBox("Макс. число символов не задано!", ErrorCaption, Mb::IconError);
        return false;
    }
    MaxFNameLen = *maxLength;
    if (MaxFNameLen < 5) {
        host->MessageBox("Макс. число символов слишком мало!", ErrorCaption, Mb::IconError);
        return false;
    }

    host->AddToLog("<begin>Подготовка...</begin>");
    if (!options.files->IsDirectory(inputs.srcDir)) {
        host->MessageBox("Каталог-источник не существует!", ErrorCaption, Mb::IconError);
        host->AddToLog("<error>Операция не выполнена: источник не существует.</error>");
        return false;
    }
    if (!options.files->IsDirectory(inputs.dstDir)) {
        if (host->MessageBox("Каталог-цель не существует! Создать такой?", inputs.dstDir,
                             Mb::IconInformation | Mb::YesNo) != Id::Yes) {
            host->AddToLog("<error>Операция не выполнена: цель не существует.</error>");
            return false;
        }
        if (!options.target->MakeDirectory(inputs.dstDir)) {
            host->MessageBox("Не удалось создать целевой каталог!", ErrorCaption, Mb::IconError);
            host->AddToLog("<error>Операция не выполнена: цель не существует.");
            host->AddToLog("Не удалось создать целевой каталог.</error>");
            return false;
        }
    }

    const char separator = options.files->Separator();
    paths.SrcPath = WithTrailingBackslash(inputs.srcDir, separator);
    paths.DstPath = WithTrailingBackslash(inputs.dstDir, separator);
    host->AddToLog("<work>");
    host->AddToLog("---Операция стартовала---");
    host->AddToLog("Каталог-источник: " + paths.SrcPath);
    host->AddToLog("Каталог-приемник: " + paths.DstPath);
    host->AddToLog("</work>");

    if (!ClaimPass())
        return false;
    TargetWriter* target = options.target;
    FileSystem* files = options.files;
    const auto pass = [host, paths, target, files, ended = options.passEnded] {
        const PassOutcome outcome = CopyThreadFunc(*host, paths, *target, *files);
        if (ended)
            ended(outcome);
    };
    if (!options.launch(pass)) {
        ReleasePass();
        host->AddToLog("<error>Операция не выполнена: не удалось запустить обработку.</error>");
        return false;
    }
    return true;
}

bool EndPassForExit(std::chrono::milliseconds limit)
{
    WorkRunning = false;
    AbandonCopies();
    return WaitForPassesToEnd(limit);
}
