#include "ui/qt/StartArguments.h"

#include <cstdio>

#include <QCommandLineParser>
#include <QLineEdit>

#include "copyrun/RunHost.h"
#include "ui/ApplicationMessageBox.h"
#include "ui/WindowTexts.h"
#include "ui/qt/DirectoryBox.h"
#include "ui/qt/Unit1.h"

std::optional<QStringList> ReadStartArguments(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromStdString(StartHelpDescription));
    parser.addHelpOption();
    parser.addVersionOption();
    // The naming options are taken out before (TakeNamingArguments), as on
    // Windows, and so is --jobs (TakeJobsArgument); they are here for --help
    // to tell them.
    parser.addOption({QStringLiteral("scheme"), QString::fromStdString(StartSchemeHelp), QStringLiteral("NAME")});
    parser.addOption({QStringLiteral("separator"), QString::fromStdString(StartSeparatorHelp), QStringLiteral("C")});
    parser.addOption({QStringLiteral("squeeze"), QString::fromStdString(StartSqueezeHelp)});
    parser.addOption({QStringLiteral("jobs"), QString::fromStdString(StartJobsHelp), QStringLiteral("N")});
    parser.addPositionalArgument(QStringLiteral("SOURCE"), QString::fromStdString(StartSourceHelp),
                                 QStringLiteral("[SOURCE"));
    parser.addPositionalArgument(QStringLiteral("TARGET"), QString::fromStdString(StartTargetHelp),
                                 QStringLiteral("[TARGET]]"));

    QString error;
    bool tooManyFolders = false;
    if (!parser.parse(arguments))
        error = parser.errorText();
    else if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(0);
    else if (parser.isSet(QStringLiteral("version")))
        parser.showVersion();
    else if ((tooManyFolders = parser.positionalArguments().size() > 2))
        error = QString::fromStdString(StartTooManyFolders);
    if (error.isEmpty())
        return parser.positionalArguments();

    std::fprintf(stderr, "kalvorin: %s\n%s\n", qPrintable(error), StartRefusalHint.c_str());
    // "Open with" on three folders is started by a file manager, where no
    // one reads standard error: a box tells it, as on Windows.
    if (tooManyFolders)
        ApplicationMessageBox(StartUsageBox, StartUsageCaption, Mb::Ok | Mb::IconError);
    return std::nullopt;
}

void FillDirectoryBoxes(TForm1& window, const QStringList& folders)
{
    QLineEdit* const boxes[] = {window.SrcDir, window.DstDir};
    for (qsizetype i = 0; i < folders.size() && i < qsizetype(std::size(boxes)); ++i) {
        // What names no local folder (a web address, say) stays as given, to
        // be refused when the run starts.
        const QString folder = FolderOf(folders[i]);
        boxes[i]->setText(folder.isEmpty() ? folders[i] : folder);
    }
}
