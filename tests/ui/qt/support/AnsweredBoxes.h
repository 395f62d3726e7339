#pragma once

#include <deque>
#include <vector>

#include <QString>
#include <QStringList>

#include "ui/ApplicationMessageBox.h"

// Stands in for the application's message box while it lives: records every
// box, with the log as it stood when the box came up, and answers from a
// queue (Id::Ok once the queue is empty). No box ever waits for a person.
class AnsweredBoxes {
public:
    struct Box {
        QString shown;          // "text | caption | 0x10"
        QStringList logBefore;  // the log's lines as the box came up
    };

    AnsweredBoxes();
    ~AnsweredBoxes();
    AnsweredBoxes(const AnsweredBoxes&) = delete;
    AnsweredBoxes& operator=(const AnsweredBoxes&) = delete;

    void QueueAnswer(int id) { answers_.push_back(id); }

    const std::vector<Box>& boxes() const { return boxes_; }
    // Every box as "text | caption | 0x10".
    QStringList shown() const;

private:
    MessageBoxOperation replaced_;
    std::deque<int> answers_;
    std::vector<Box> boxes_;
};

// How a box shows in AnsweredBoxes::shown().
QString BoxText(const QString& text, const QString& caption, int flags);
