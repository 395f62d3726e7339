/*
 * Makes the target folder for one source folder's entry, without copying what the folder holds.
 * The pass's name search hands target paths to a lambda that makes the folder, and the error code
 * it ends with decides between a made folder, no free name and a logged failure.
 */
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
    const std::size_t maxLength = context.MaxLength();
    ConvertedName name;
    if (!ConvertEntryName(entryName, NameParts::WholeName, maxLength, files, context.naming, log, name)) {
        log.AddToLog(ConversionFailedLine);
        return {false, std::make_error_code(std::errc::invalid_argument), {}};
    }
    const std::string sourcePath = context.paths.SrcPath + entryName;
    FolderResult result;
    // As for a file: a name another program takes meanwhile sends the folder
    // on to the next free number.
    result.reason =
        search.MakeUnderFreeName(context.paths.DstPath, name.base, name.extension, maxLength, context.naming.squeeze,
                                 files, result.targetPath, [&](const std::string& target) {
                                     // The extra character leaves room for a separator after the
                                     // path: with a limit of 100, a target of 99 passes and one of
                                     // 100 is refused. Checking first means no folder is made that
                                     // the pass could not enter.
                                     if (target.size() + 1 > files.LongestFolderPath())
                                         return std::make_error_code(std::errc::filename_too_long);
                                     return files.MakeFolderCopy(sourcePath, target);
                                 });
    if (result.reason == std::errc::file_exists) {
        AddBlockToLog(log, NoFreeNameBlock(entryName));
        return {false, result.reason, {}};
    }
    if (result.reason) {
        AddBlockToLog(log, FolderNotMadeBlock(sourcePath, result.targetPath));
        // Cleared only after the log block has used it, because a result that is not made carries
        // no path.
        result.targetPath.clear();
        return result;
    }
    result.made = true;
    return result;
}
