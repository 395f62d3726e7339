/*
 * Gives one source file its converted name in the target folder and has the copy made under it.
 * DoOneFile and NameWrittenFile share one path: convert the name, let the pass's name search hand
 * free target paths to a maker, then turn the error code into a FileResult and, on failure, log
 * lines. They differ only in the maker: one copies from the source path, the other publishes
 * content written beforehand.
 */
#include "copyrun/CopyOneFile.h"

#include <functional>

#include "conversion/LogSink.h"
#include "copyrun/NameSearch.h"
#include "copyrun/PassControl.h"
#include "copyrun/RunTexts.h"
#include "copyrun/TargetName.h"

namespace {

// Makes the copy of `sourcePath` under `targetPath`; `created` as
// CopyToNewName takes it.
using MakeCopy = std::function<std::error_code(const std::string& targetPath, std::optional<FileId>* created)>;

// DoOneFile, the copy made by `make`.
FileResult NameAndMake(const std::string& entryName, const CopyContext& context, const MakeCopy& make)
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
    result.reason = search.MakeUnderFreeName(
        paths.DstPath, name.base, name.extension, maxLength, context.naming.squeeze, files, targetPath,
        [&](const std::string& target) { return make(target, context.identify ? &result.created : nullptr); });
    if (result.reason == std::errc::file_exists) {
        AddBlockToLog(log, NoFreeNameBlock(entryName));
        return {FileOutcome::NotNamed, result.reason, std::nullopt, {}};
    }
    if (!result.reason) {
        result.outcome = FileOutcome::Copied;
        // The target path begins with DstPath, so skipping that many characters leaves the bare
        // name: "/out/" and "/out/foto.jpg" give "foto.jpg".
        if (context.identify)
            result.createdName.assign(targetPath, paths.DstPath.size());
    } else {
        result.outcome = FileOutcome::CopyFailed;
        // Drops an identity the maker may have stored before it failed, since `created` belongs to
        // a finished copy only.
        result.created.reset();
        AddBlockToLog(log, FailedCopyBlock(sourcePath, targetPath));
    }
    return result;
}

}  // namespace

FileResult DoOneFile(const std::string& entryName, ListedKind entryKind, const CopyContext& context)
{
    const std::string sourcePath = context.paths.SrcPath + entryName;
    return NameAndMake(entryName, context, [&](const std::string& target, std::optional<FileId>* created) {
        return context.files.CopyToNewName(sourcePath, entryKind, target, CopiesAbandoned(), created);
    });
}

FileResult NameWrittenFile(const std::string& entryName, PendingCopy& copy, std::error_code written,
                           const CopyContext& context)
{
    return NameAndMake(entryName, context, [&](const std::string& target, std::optional<FileId>* created) {
        // Content whose write failed is not published; its error goes back as the maker's own, so
        // it is logged like a failed copy.
        return written ? written : copy.Publish(target, created);
    });
}
