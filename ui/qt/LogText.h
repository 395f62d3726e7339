#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <QtGlobal>

// The log's text in UTF-8, as compact as the text itself: its lines, without
// their breaks, in pieces of about 64 KiB, each with a table of where its
// lines start. A place in the text is a byte offset that counts each line
// break as one byte. Appending copies bytes into the last piece and never
// moves the text already there; an edit rewrites one piece only. A copy of
// the text shares its pieces and costs only their table: a piece is copied
// when one of the texts that share it writes to it.
class LogText {
public:
    LogText();

    // Never fewer than one line: an empty text is one empty line.
    qsizetype lineCount() const { return lines_.back(); }
    // Bytes of the whole text, one for each line break.
    qsizetype size() const { return bytes_.back(); }
    bool isEmpty() const { return size() == 0; }

    std::string_view line(qsizetype index) const;
    qsizetype lineStart(qsizetype index) const;
    qsizetype lineEnd(qsizetype index) const { return lineStart(index) + static_cast<qsizetype>(line(index).size()); }
    // The line that holds the place; a line break belongs to the line it ends.
    qsizetype lineAt(qsizetype place) const;

    // A new last line, after one line break.
    void appendLine(std::string_view line);
    // The bytes between two places (from <= to) give way to the text,
    // whose lines are split at "\n".
    void replace(qsizetype from, qsizetype to, std::string_view text);
    void clear();

    // The text between two places, "\n" between lines.
    std::string slice(qsizetype from, qsizetype to) const;
    // The UTF-16 units of the text up to a place, and the place after a
    // number of them: what a screen reader counts in.
    qsizetype unitsBefore(qsizetype place) const;
    qsizetype placeAfterUnits(qsizetype units) const;

private:
    struct Piece {
        std::string bytes;
        std::vector<std::uint32_t> starts;
    };

    // The piece to write to, first copied if another text shares it.
    Piece& own(std::size_t piece);
    qsizetype pieceOf(qsizetype line) const;
    qsizetype pieceUnits(qsizetype piece) const;
    // The places and line numbers where the pieces start, from one piece on.
    void renumberFrom(qsizetype piece);

    std::vector<std::shared_ptr<Piece>> pieces_;
    // Per piece and one past the last: its first line, its first place.
    std::vector<qsizetype> lines_;
    std::vector<qsizetype> bytes_;
    // Per piece: its UTF-16 units with its line breaks, or -1 not yet counted.
    mutable std::vector<qsizetype> units_;
};

// UTF-16 units in UTF-8 bytes, and the bytes that make so many units.
qsizetype Utf16Units(std::string_view utf8);
qsizetype Utf8BytesOfUnits(std::string_view utf8, qsizetype units);
