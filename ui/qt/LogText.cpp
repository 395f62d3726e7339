/*
 * Keeps a long text as a row of pieces and converts between line numbers, byte places and UTF-16
 * counts. A lookup finds the piece by binary search in the shared tables, then the line in the
 * piece's own table. The stored bytes hold no line breaks, so a line's place is its offset plus
 * the breaks before it. A write must leave lines_ and bytes_ with one entry more than pieces_ and
 * units_ with just as many, and must reset the changed piece's count to -1, or later lookups use
 * stale numbers.
 */
#include "ui/qt/LogText.h"

#include <algorithm>
#include <iterator>

namespace {

// About this many bytes a piece: an edit moves at most so many, and the
// room left at the end of a full piece is small beside the text.
constexpr std::size_t PieceBytes = 64 * 1024;

qsizetype Size(std::string_view text)
{
    return static_cast<qsizetype>(text.size());
}

}  // namespace

// The bytes are not checked for valid UTF-8. The two bytes D1 8F count as 1 unit, the four bytes
// F0 9F 98 80 as 1 + 1 = 2.
qsizetype Utf16Units(std::string_view utf8)
{
    qsizetype units = 0;
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        // Every byte but a continuation starts a unit; a four-byte
        // sequence is a surrogate pair.
        units += (byte & 0xC0) != 0x80;
        units += byte >= 0xF0;
    }
    return units;
}

// Stops only between whole sequences: one unit asked of a four-byte character takes units to -1
// and returns 4, past the whole pair. A count beyond the text gives its full length.
qsizetype Utf8BytesOfUnits(std::string_view utf8, qsizetype units)
{
    qsizetype bytes = 0;
    while (bytes < Size(utf8) && units > 0) {
        const auto byte = static_cast<unsigned char>(utf8[static_cast<std::size_t>(bytes)]);
        units -= byte >= 0xF0 ? 2 : 1;
        ++bytes;
        while (bytes < Size(utf8) && (static_cast<unsigned char>(utf8[static_cast<std::size_t>(bytes)]) & 0xC0) == 0x80)
            ++bytes;
    }
    return bytes;
}

LogText::LogText()
{
    clear();
}

// Puts a fresh piece in place instead of emptying the old one, which a copy of the text may still
// share. One line starting at 0 is already there, so lineCount() is 1.
void LogText::clear()
{
    pieces_.assign(1, std::make_shared<Piece>(Piece{{}, {0}}));
    pieces_.shrink_to_fit();
    lines_ = {0, 1};
    bytes_ = {0, 0};
    units_ = {-1};
}

// The reference is to the piece itself, not to its slot in pieces_, so it outlives changes to the
// table as long as the piece stays in it.
LogText::Piece& LogText::own(std::size_t piece)
{
    std::shared_ptr<Piece>& shared = pieces_[piece];
    if (shared.use_count() > 1) {
        auto copy = std::make_shared<Piece>(*shared);
        // The last piece goes on growing in place, as a new one does.
        if (piece + 1 == pieces_.size())
            copy->bytes.reserve(std::max(PieceBytes, copy->bytes.size()));
        shared = std::move(copy);
    }
    return *shared;
}

qsizetype LogText::pieceOf(qsizetype line) const
{
    return std::distance(lines_.begin(), std::upper_bound(lines_.begin(), lines_.end() - 1, line)) - 1;
}

// The index must be below lineCount(). The view points into the piece's bytes, so use it before
// the text changes again.
std::string_view LogText::line(qsizetype index) const
{
    const Piece& piece = *pieces_[static_cast<std::size_t>(pieceOf(index))];
    const auto local = static_cast<std::size_t>(index - lines_[static_cast<std::size_t>(pieceOf(index))]);
    const std::size_t start = piece.starts[local];
    const std::size_t end = local + 1 < piece.starts.size() ? piece.starts[local + 1] : piece.bytes.size();
    return std::string_view(piece.bytes).substr(start, end - start);
}

qsizetype LogText::lineStart(qsizetype index) const
{
    const qsizetype p = pieceOf(index);
    const qsizetype local = index - lines_[static_cast<std::size_t>(p)];
    // In "abc\nde" the second line has offset 3 and one break before it, so its place is 0 + 3 + 1
    // = 4.
    return bytes_[static_cast<std::size_t>(p)] +
           pieces_[static_cast<std::size_t>(p)]->starts[static_cast<std::size_t>(local)] + local;
}

qsizetype LogText::lineAt(qsizetype place) const
{
    place = std::clamp<qsizetype>(place, 0, size());
    // The last piece that starts at or before the place.
    const auto p = static_cast<std::size_t>(
        std::distance(bytes_.begin(), std::upper_bound(bytes_.begin() + 1, bytes_.end() - 1, place)) - 1);
    const Piece& piece = *pieces_[p];
    // A line's place is its start within the piece plus the breaks before it.
    qsizetype low = 0;
    qsizetype high = static_cast<qsizetype>(piece.starts.size()) - 1;
    const qsizetype local = place - bytes_[p];
    while (low < high) {
        const qsizetype middle = (low + high + 1) / 2;
        if (piece.starts[static_cast<std::size_t>(middle)] + middle <= local)
            low = middle;
        else
            high = middle - 1;
    }
    return lines_[p] + low;
}

// The text must hold no "\n": it is stored as one line and not split as in replace().
void LogText::appendLine(std::string_view text)
{
    // The line break before the line.
    ++bytes_.back();
    Piece* last = pieces_.back().get();
    // An empty piece takes a line of any length, so a line over the limit makes no needless piece.
    // The break is counted before this, so the new piece's first place, copied from bytes_.back(),
    // already lies after it.
    if (!last->bytes.empty() && last->bytes.size() + text.size() > PieceBytes) {
        pieces_.push_back(std::make_shared<Piece>());
        lines_.push_back(lines_.back());
        bytes_.push_back(bytes_.back());
        units_.push_back(-1);
        last = pieces_.back().get();
        // The piece is written up to its size once, never moved.
        last->bytes.reserve(std::max(PieceBytes, text.size()));
    } else {
        last = &own(pieces_.size() - 1);
    }
    last->starts.push_back(static_cast<std::uint32_t>(last->bytes.size()));
    last->bytes.append(text);
    bytes_.back() += Size(text);
    ++lines_.back();
    units_.back() = -1;
}

void LogText::replace(qsizetype from, qsizetype to, std::string_view text)
{
    const qsizetype firstLine = lineAt(from);
    const qsizetype lastLine = lineAt(to);
    auto p = static_cast<std::size_t>(pieceOf(firstLine));
    const auto q = static_cast<std::size_t>(pieceOf(lastLine));
    // An edit across pieces makes them one.
    if (q > p) {
        // Later pieces are only read here, so they need no own(). Their offsets move up by the
        // bytes merged so far. The result may exceed PieceBytes; nothing splits it again.
        Piece& merged = own(p);
        for (std::size_t other = p + 1; other <= q; ++other) {
            const auto offset = static_cast<std::uint32_t>(merged.bytes.size());
            merged.bytes += pieces_[other]->bytes;
            for (const std::uint32_t start : pieces_[other]->starts)
                merged.starts.push_back(offset + start);
        }
        pieces_.erase(pieces_.begin() + static_cast<std::ptrdiff_t>(p) + 1,
                      pieces_.begin() + static_cast<std::ptrdiff_t>(q) + 1);
        lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(p) + 1,
                     lines_.begin() + static_cast<std::ptrdiff_t>(q) + 1);
        bytes_.erase(bytes_.begin() + static_cast<std::ptrdiff_t>(p) + 1,
                     bytes_.begin() + static_cast<std::ptrdiff_t>(q) + 1);
        units_.erase(units_.begin() + static_cast<std::ptrdiff_t>(p) + 1,
                     units_.begin() + static_cast<std::ptrdiff_t>(q) + 1);
    }
    // The entries of lines_ and bytes_ for p are still right here, since an edit changes nothing
    // before its own piece. Those after p stay stale until renumberFrom().
    Piece& piece = own(p);
    const auto firstLocal = static_cast<std::size_t>(firstLine - lines_[p]);
    const auto lastLocal = static_cast<std::size_t>(lastLine - lines_[p]);
    // Byte offsets within the piece's own bytes.
    const auto fromByte = static_cast<std::size_t>(from - bytes_[p] - static_cast<qsizetype>(firstLocal));
    const auto toByte = static_cast<std::size_t>(to - bytes_[p] - static_cast<qsizetype>(lastLocal));

    std::vector<std::uint32_t> newStarts;
    std::size_t written = 0;
    for (std::size_t at = text.find('\n'); at != std::string_view::npos; at = text.find('\n', at + 1)) {
        // A new line starts where its break stood, less the breaks already taken out. With
        // fromByte 10 and "ab\ncd\ne", the breaks at 2 and 5 give the starts 12 and 14.
        newStarts.push_back(static_cast<std::uint32_t>(fromByte + at - written));
        ++written;
    }
    std::string inserted;
    inserted.reserve(text.size() - written);
    for (const char c : text)
        if (c != '\n')
            inserted += c;
    piece.bytes.replace(fromByte, toByte - fromByte, inserted);
    // Signed, as the edit may shorten the piece.
    const auto shift = static_cast<std::int64_t>(inserted.size()) - static_cast<std::int64_t>(toByte - fromByte);
    std::vector<std::uint32_t> starts(piece.starts.begin(),
                                      piece.starts.begin() + static_cast<std::ptrdiff_t>(firstLocal) + 1);
    // Starts after the first line up to the last one touched are left out, because their breaks
    // were replaced. Replacing places 2 to 5 of "abc\nde\nf" by "X\nY" turns the starts {0, 3, 5}
    // into {0}, {3} and {5}: "abX", "Ye", "f".
    starts.insert(starts.end(), newStarts.begin(), newStarts.end());
    for (std::size_t local = lastLocal + 1; local < piece.starts.size(); ++local)
        starts.push_back(static_cast<std::uint32_t>(piece.starts[local] + shift));
    piece.starts = std::move(starts);
    units_[p] = -1;
    renumberFrom(static_cast<qsizetype>(p));
}

// The entries for the given piece itself must be right already, and the tables must have their
// final length. The piece must exist, or the last step takes off a break that was never added.
void LogText::renumberFrom(qsizetype piece)
{
    for (auto p = static_cast<std::size_t>(piece); p < pieces_.size(); ++p) {
        const auto count = static_cast<qsizetype>(pieces_[p]->starts.size());
        lines_[p + 1] = lines_[p] + count;
        // The bytes, the breaks within the piece and the one after it.
        bytes_[p + 1] = bytes_[p] + Size(pieces_[p]->bytes) + count;
    }
    // The last piece ends the text: no break after it.
    --bytes_.back();
}

std::string LogText::slice(qsizetype from, qsizetype to) const
{
    std::string text;
    text.reserve(static_cast<std::size_t>(to - from));
    for (qsizetype index = lineAt(from); index < lineCount(); ++index) {
        const qsizetype start = lineStart(index);
        if (start > to)
            break;
        // The break before a line is at start - 1, so it belongs to the slice only if the line
        // starts after from. In "abc\nde" the slice from 3 to 4 is just "\n".
        if (start > from)
            text += '\n';
        const std::string_view bytes = line(index);
        const qsizetype begin = std::max<qsizetype>(from - start, 0);
        const qsizetype end = std::min<qsizetype>(to - start, Size(bytes));
        if (end > begin)
            text.append(bytes.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin)));
    }
    return text;
}

// Counts a break after the last line too, which the text's last piece does not have. Both callers
// ask only about pieces that have another after them.
qsizetype LogText::pieceUnits(qsizetype piece) const
{
    qsizetype& units = units_[static_cast<std::size_t>(piece)];
    if (units < 0) {
        const Piece& counted = *pieces_[static_cast<std::size_t>(piece)];
        units = Utf16Units(counted.bytes) + static_cast<qsizetype>(counted.starts.size());
    }
    return units;
}

qsizetype LogText::unitsBefore(qsizetype place) const
{
    const qsizetype index = lineAt(place);
    const qsizetype p = pieceOf(index);
    qsizetype units = 0;
    for (qsizetype before = 0; before < p; ++before)
        units += pieceUnits(before);
    // Only the lines of the place's own piece are counted anew; the pieces before it come from the
    // kept counts.
    for (qsizetype other = lines_[static_cast<std::size_t>(p)]; other < index; ++other)
        units += Utf16Units(line(other)) + 1;
    return units + Utf16Units(line(index).substr(0, static_cast<std::size_t>(place - lineStart(index))));
}

qsizetype LogText::placeAfterUnits(qsizetype units) const
{
    qsizetype p = 0;
    const auto pieces = static_cast<qsizetype>(pieces_.size());
    // A count equal to the piece's units has passed its final break, so it means the start of the
    // next piece.
    while (p + 1 < pieces && pieceUnits(p) <= units) {
        units -= pieceUnits(p);
        ++p;
    }
    for (qsizetype index = lines_[static_cast<std::size_t>(p)]; index < lineCount(); ++index) {
        const qsizetype lineUnits = Utf16Units(line(index));
        // A count equal to the line's units stays at its end, before the break: in "abc\nde" 3
        // units give place 3 and 4 give place 4. The last line takes any larger count and returns
        // its end.
        if (units <= lineUnits || index + 1 == lineCount())
            return lineStart(index) + Utf8BytesOfUnits(line(index), units);
        units -= lineUnits + 1;
    }
    return size();
}
