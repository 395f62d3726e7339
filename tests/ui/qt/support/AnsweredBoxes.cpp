/*
 * Swaps a recording lambda into the global ApplicationMessageBox for the object's lifetime; each
 * call stores its box before an answer is picked, and the destructor puts the earlier operation
 * back.
 */
#include "support/AnsweredBoxes.h"

#include "copyrun/RunHost.h"
#include "support/LogLines.h"
#include "ui/qt/Unit1.h"

AnsweredBoxes::AnsweredBoxes()
    : replaced_(ApplicationMessageBox)
{
    ApplicationMessageBox = [this](const std::string& text, const std::string& caption, int flags) {
        // With no Form1 there is no log to read, so logBefore stays empty.
        boxes_.push_back({BoxText(QString::fromStdString(text), QString::fromStdString(caption), flags),
                          Form1 ? LogLines(*Form1) : QStringList()});
        if (answers_.empty())
            return Id::Ok;
        const int answer = answers_.front();
        answers_.pop_front();
        return answer;
    };
}

AnsweredBoxes::~AnsweredBoxes()
{
    ApplicationMessageBox = replaced_;
}

QStringList AnsweredBoxes::shown() const
{
    QStringList shown;
    for (const Box& box : boxes_)
        shown << box.shown;
    return shown;
}

QString BoxText(const QString& text, const QString& caption, int flags)
{
    // Flags are padded to two hex digits: 16 gives 0x10, 0 gives 0x00.
    return QStringLiteral("%1 | %2 | 0x%3").arg(text, caption).arg(flags, 2, 16, QLatin1Char('0'));
}
