#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The map of a run: one row for every entry the run made, in the order it
// made them, written as it goes. Tab-separated text, a header line first:
//
//   kalvorin-map 1
//   kind <TAB> source <TAB> target <TAB> volume <TAB> file <TAB> size <TAB> mtime
//   file <TAB> /src/Фото.JPG <TAB> /dst/foto.jpg <TAB> 2049 <TAB> 131 <TAB> 5 <TAB> 1700000000.123456789
//   folder <TAB> /src/Альбом <TAB> /dst/albom <TAB> 2049 <TAB> 140 <TAB> - <TAB> -
//
// Paths are the run's own bytes. A tab, a line break, a carriage return, a
// backslash, any other control character and every byte that is no part of
// valid UTF-8 are written as escapes ("\t", "\n", "\r", "\\", "\xHH"), so
// that each row is one line and every name, whatever its bytes, reads back
// exactly. volume and file are the entry's identity; size and mtime (seconds
// and nanoseconds) a file's state as the run left it: undo takes an entry
// back only while all of them still hold.
//
// A rename in place writes the kinds renamed-file and renamed-folder: the
// source is the entry's old path, the target its new one. Before the first
// entry a run makes in a folder it did not make itself, a row of the kind
// folder-time keeps that folder's last-write time as it was (its target;
// its source "-"; no size), so undo can put it back. The target that
// --create-target makes is a folder row whose source is "-".
enum class MapKind { File, Folder, RenamedFile, RenamedFolder, FolderTime };

// Whether rows of `kind` name a folder.
constexpr bool IsFolderKind(MapKind kind)
{
    return kind == MapKind::Folder || kind == MapKind::RenamedFolder || kind == MapKind::FolderTime;
}

struct MapRow {
    MapKind kind = MapKind::File;
    std::string source;
    std::string target;
    std::uint64_t volume = 0;
    std::uint64_t file = 0;
    std::optional<std::uint64_t> size;  // files only
    std::optional<std::int64_t> seconds;
    std::uint32_t nanoseconds = 0;

    bool operator==(const MapRow&) const = default;
};

// The two lines every map begins with.
extern const std::string_view MapHeader;

// `text` as a map's field: every byte that could break the row escaped.
std::string EscapedField(std::string_view text);

// One row, its line break included.
std::string MapLine(const MapRow& row);

// Reads a whole map. A map is taken only whole up to its last complete row
// (a row ends in its line break: a run killed while writing one leaves it
// unfinished, and it is left out); any other line that is not a row, or a
// header that is not the map's, refuses the map, with `error` saying where.
std::optional<std::vector<MapRow>> ReadMap(std::string_view text, std::string& error);
