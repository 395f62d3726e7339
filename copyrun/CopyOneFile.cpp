#include "copyrun/CopyOneFile.h"

#include "conversion/LogSink.h"
#include "copyrun/NameSearch.h"
#include "copyrun/PassControl.h"
#include "copyrun/RunTexts.h"
#include "copyrun/TargetName.h"

FileResult DoOneFile(const std::string& entryName, ListedKind entryKind, const CopyContext& context)
{
    const RunPaths& paths = context.paths;
    LogSink& log = context.log;
    FileSystem& files = context.files;
    NameSearch& search = context.names;
    const std::size_t maxLength = context.maxFNameLen > 0 ? static_cast<std::size_t>(context.maxFNameLen) : 0;
    ConvertedName name;
    if (!ConvertEntryName(entryName, NameParts::BaseAndExtension, maxLength, files, context.naming, log, name)) {
        log.AddToLog(ConversionFailedLine);
        return {FileOutcome::NotNamed, std::make_error_code(std::errc::invalid_argument), std::nullopt, {}};
    }
    const std::string sourcePath = paths.SrcPath + entryName;

    std::string targetPath;
    FileResult result;
    // A name that another program takes between the search and the copy is
    // no reason to give up the file: the copy never replaces it, and the
    // search goes on to the next free number, as for a name taken before,
    // with as many tries as the search has candidates.
    for (std::int32_t tries = 0;; ++tries) {
        if (tries == CandidateCount || !search.FindFree(paths.DstPath, name.base, name.extension, maxLength, files,
                                                        targetPath, context.naming.squeeze)) {
            AddBlockToLog(log, NoFreeNameBlock(entryName));
            return {FileOutcome::NotNamed, std::make_error_code(std::errc::file_exists), std::nullopt, {}};
        }
        result.reason = files.CopyToNewName(sourcePath, entryKind, targetPath, CopiesAbandoned(),
                                            context.identify ? &result.created : nullptr);
        if (result.reason != std::errc::file_exists)
            break;
        search.TakenMeanwhile();
    }
    if (!result.reason) {
        search.Taken();
        result.outcome = FileOutcome::Copied;
        if (context.identify)
            result.createdName.assign(targetPath, paths.DstPath.size());
    } else {
        result.outcome = FileOutcome::CopyFailed;
        result.created.reset();
        AddBlockToLog(log, FailedCopyBlock(sourcePath, targetPath));
    }
    return result;
}
