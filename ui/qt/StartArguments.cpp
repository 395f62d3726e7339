#include "ui/qt/StartArguments.h"

#include <cstdio>

#include <QCommandLineParser>
#include <QLineEdit>

#include "ui/qt/DirectoryBox.h"
#include "ui/qt/Unit1.h"

std::optional<QStringList> ReadStartArguments(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Copies files into a folder under web-safe names."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("SOURCE"), QStringLiteral("The folder to copy from."),
                                 QStringLiteral("[SOURCE"));
    parser.addPositionalArgument(QStringLiteral("TARGET"), QStringLiteral("The folder to copy into."),
                                 QStringLiteral("[TARGET]]"));

    QString error;
    if (!parser.parse(arguments))
        error = parser.errorText();
    else if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(0);
    else if (parser.isSet(QStringLiteral("version")))
        parser.showVersion();
    else if (parser.positionalArguments().size() > 2)
        error = QStringLiteral("at most two folders are taken, SOURCE and TARGET");
    if (error.isEmpty())
        return parser.positionalArguments();

    std::fprintf(stderr, "kalvorin: %s\nTry 'kalvorin --help'.\n", qPrintable(error));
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
