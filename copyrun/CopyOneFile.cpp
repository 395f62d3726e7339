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
    const std::size_t maxLength = context.MaxLength();
    ConvertedName name;
    if (!ConvertEntryName(entryName, NameParts::BaseAndExtension, maxLength, files, context.naming, log, name)) {
        log.AddToLog(ConversionFailedLine);
        return {FileOutcome::NotNamed, std::make_error_code(std::errc::invalid_argument), std::nullopt, {}};
    }
    const std::string sourcePath = paths.SrcPath + entryName;

    std::string targetPath;
    FileResult result;
    // The copy never replaces a name taken meanwhile (see MakeUnderFreeName).
    result.reason =
        search.MakeUnderFreeName(paths.DstPath, name.base, name.extension, maxLength, context.naming.squeeze, files,
                                 targetPath, [&](const std::string& target) {
                                     return files.CopyToNewName(sourcePath, entryKind, target, CopiesAbandoned(),
                                                                context.identify ? &result.created : nullptr);
                                 });
    if (result.reason == std::errc::file_exists) {
        AddBlockToLog(log, NoFreeNameBlock(entryName));
        return {FileOutcome::NotNamed, result.reason, std::nullopt, {}};
    }
    if (!result.reason) {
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
