/*
 * Turns map rows into text lines and back. MapLine escapes the two paths, so that tabs and line
 * breaks in names can't be taken for the row's own, and writes "-" for a missing size or time.
 * ReadMap checks the header, cuts the rest at line breaks and has ParsedRow split and check each
 * line. The two directions must change together: what EscapedField writes, Unescaped has to read.
 */
#include "cli/RunMap.h"

#include <algorithm>
#include <charconv>
#include <iterator>

#include "conversion/Utf8Decoding.h"

// ReadMap compares this byte for byte, so any change to it makes maps already written unreadable.
const std::string_view MapHeader = "kalvorin-map 1\nkind\tsource\ttarget\tvolume\tfile\tsize\tmtime\n";

namespace {

constexpr char HexDigits[] = "0123456789abcdef";

// The kinds as rows write them, in MapKind's order.
constexpr std::string_view KindNames[] = {"file", "folder", "renamed-file", "renamed-folder", "folder-time"};

void AppendHexEscape(std::string& out, unsigned char byte)
{
    out += "\\x";
    out += HexDigits[byte >> 4];
    out += HexDigits[byte & 0xF];
}

// Undoes EscapedField. A lone backslash at the end or an unknown escape refuses the field.
bool Unescaped(std::string_view field, std::string& out)
{
    out.clear();
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '\\') {
            out += field[i];
            continue;
        }
        if (++i == field.size())
            return false;
        switch (field[i]) {
        case 't':
            out += '\t';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case '\\':
            out += '\\';
            break;
        case 'x': {
            unsigned value = 0;
            const char* digits = field.data() + i + 1;
            // Both characters must be hex digits: for "\x4g" the parse stops after the 4, and the
            // field is refused.
            if (field.size() - i - 1 < 2 || std::from_chars(digits, digits + 2, value, 16).ptr != digits + 2)
                return false;
            out += static_cast<char>(value);
            // Skips the first digit and lands on the second, which the loop's own step then
            // passes.
            i += 2;
            break;
        }
        default:
            return false;
        }
    }
    return true;
}

template <typename Number>
bool ParsedNumber(std::string_view text, Number& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must fill the whole text: "12a" is refused, and so is a value too large for the
    // type.
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

// mtime as written: seconds, a dot and nine digits of nanoseconds.
bool ParsedTime(std::string_view text, MapRow& row)
{
    const std::size_t dot = text.find('.');
    std::int64_t seconds = 0;
    std::uint32_t nanoseconds = 0;
    // Exactly nine digits, so "1.5" is refused rather than read as 5 nanoseconds, and the value
    // stays below a full second.
    if (dot == std::string_view::npos || text.size() - dot - 1 != 9 || !ParsedNumber(text.substr(0, dot), seconds) ||
        !ParsedNumber(text.substr(dot + 1), nanoseconds))
        return false;
    row.seconds = seconds;
    row.nanoseconds = nanoseconds;
    return true;
}

bool ParsedRow(std::string_view line, MapRow& row)
{
    std::string_view fields[7];
    std::size_t count = 0;
    for (std::size_t start = 0;; ++count) {
        const std::size_t tab = line.find('\t', start);
        // Checked before the store, so an eighth field refuses the line instead of running past
        // the array.
        if (count == 7)
            return false;
        fields[count] = line.substr(start, tab - start);
        if (tab == std::string_view::npos) {
            ++count;
            break;
        }
        start = tab + 1;
    }
    if (count != 7)
        return false;
    const auto kind = std::find(std::begin(KindNames), std::end(KindNames), fields[0]);
    if (kind == std::end(KindNames))
        return false;
    row.kind = static_cast<MapKind>(kind - std::begin(KindNames));
    if (!Unescaped(fields[1], row.source) || !Unescaped(fields[2], row.target) || row.target.empty() ||
        !ParsedNumber(fields[3], row.volume) || !ParsedNumber(fields[4], row.file))
        return false;
    // Tested before IsFolderKind, which is true for this kind too and would demand "-" in place of
    // the time.
    if (row.kind == MapKind::FolderTime)
        return fields[5] == "-" && ParsedTime(fields[6], row);
    if (IsFolderKind(row.kind))
        return fields[5] == "-" && fields[6] == "-";
    std::uint64_t size = 0;
    if (!ParsedNumber(fields[5], size) || !ParsedTime(fields[6], row))
        return false;
    row.size = size;
    return true;
}

}  // namespace

std::string EscapedField(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    // Unsigned, because plain char may be signed and bytes from 0x80 up would then compare as
    // negative.
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char b = bytes[i];
        if (b >= 0x80) {
            char32_t cp = 0;
            if (const std::size_t length = DecodeMultiByte(bytes + i, text.size() - i, cp)) {
                out.append(text.substr(i, length));
                i += length;
            } else {
                // Only one byte is escaped before decoding is tried again, so a valid character
                // right after a stray byte stays readable: the bytes C3 28 become "\xc3(".
                AppendHexEscape(out, b);
                ++i;
            }
            continue;
        }
        if (b == '\t')
            out += "\\t";
        else if (b == '\n')
            out += "\\n";
        else if (b == '\r')
            out += "\\r";
        else if (b == '\\')
            out += "\\\\";
        else if (b < 0x20 || b == 0x7F)
            AppendHexEscape(out, b);
        else
            out += static_cast<char>(b);
        ++i;
    }
    return out;
}

std::string MapLine(const MapRow& row)
{
    std::string line(KindNames[static_cast<int>(row.kind)]);
    line += '\t';
    line += EscapedField(row.source) + '\t' + EscapedField(row.target) + '\t';
    line += std::to_string(row.volume) + '\t' + std::to_string(row.file) + '\t';
    line += row.size ? std::to_string(*row.size) : "-";
    line += '\t';
    if (!row.seconds) {
        line += "-\n";
        return line;
    }
    std::string nanoseconds = std::to_string(row.nanoseconds);
    // Pads to the nine digits ParsedTime demands: 42 becomes "000000042". The min keeps the
    // subtraction from wrapping below zero.
    nanoseconds.insert(0, 9 - std::min<std::size_t>(9, nanoseconds.size()), '0');
    line += std::to_string(*row.seconds) + '.' + nanoseconds + '\n';
    return line;
}

std::optional<std::vector<MapRow>> ReadMap(std::string_view text, std::string& error)
{
    if (!text.starts_with(MapHeader)) {
        error = "not a map of kalvorin-cli (its first two lines differ)";
        return std::nullopt;
    }
    std::vector<MapRow> rows;
    std::size_t lineNumber = 3;
    for (std::size_t start = MapHeader.size();; ++lineNumber) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            break;  // none, or an unfinished last row: left out
        // A new row for each line, since a folder's row leaves size and seconds unset and would
        // otherwise keep those of the row before.
        MapRow row;
        if (!ParsedRow(text.substr(start, end - start), row)) {
            error = "line " + std::to_string(lineNumber) + " is not a row of a map";
            return std::nullopt;
        }
        rows.push_back(std::move(row));
        start = end + 1;
    }
    return rows;
}
