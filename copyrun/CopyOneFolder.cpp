#include "copyrun/CopyOneFolder.h"

#include "conversion/LogSink.h"
#include "conversion/NamingOptions.h"
#include "copyrun/NameSearch.h"
#include "copyrun/RunTexts.h"
#include "copyrun/TargetName.h"

FolderResult DoOneFolder(const std::string& entryName, const CopyContext& context)
{
    LogSink& log = context.log;
    FileSystem& files = context.files;
    NameSearch& search = context.names;
    const std::size_t maxLength = context.maxFNameLen > 0 ? static_cast<std::size_t>(context.maxFNameLen) : 0;
    ConvertedName name;
    if (!ConvertEntryName(entryName, NameParts::WholeName, maxLength, files, context.naming, log, name)) {
        log.AddToLog(ConversionFailedLine);
        return {false, std::make_error_code(std::errc::invalid_argument), {}};
    }
    const std::string sourcePath = context.paths.SrcPath + entryName;
    FolderResult result;
    // As for a file: a name another program takes meanwhile sends the folder
    // on to the next free number.
    for (std::int32_t tries = 0;; ++tries) {
        if (tries == CandidateCount || !search.FindFree(context.paths.DstPath, name.base, name.extension, maxLength,
                                                        files, result.targetPath, context.naming.squeeze)) {
            AddBlockToLog(log, NoFreeNameBlock(entryName));
            return {false, std::make_error_code(std::errc::file_exists), {}};
        }
        if (result.targetPath.size() + 1 > files.LongestFolderPath()) {
            result.reason = std::make_error_code(std::errc::filename_too_long);
            break;
        }
        result.reason = files.MakeFolderCopy(sourcePath, result.targetPath);
        if (result.reason != std::errc::file_exists)
            break;
        search.TakenMeanwhile();
    }
    if (result.reason) {
        AddBlockToLog(log, FolderNotMadeBlock(sourcePath, result.targetPath));
        result.targetPath.clear();
        return result;
    }
    search.Taken();
    result.made = true;
    return result;
}
