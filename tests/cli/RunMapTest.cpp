// The map's form: every name reads back exactly, and a map is taken only
// whole up to its last complete row.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/RunMap.h"

namespace {

MapRow FileRow(std::string source, std::string target)
{
    MapRow row;
    row.source = std::move(source);
    row.target = std::move(target);
    row.volume = 2049;
    row.file = 18446744073709551615u;
    row.size = 12;
    row.seconds = -3;
    row.nanoseconds = 7;
    return row;
}

// Names Linux allows and a line-based form could break: every escape, the
// escape character itself, bytes that are not UTF-8 (alone, cut short,
// overlong), text that looks like an escape, and UTF-8 kept as it is.
TEST(RunMap, EveryNameRoundTrips)
{
    const std::vector<std::string> names = {
        "/src/Фото.JPG",
        "/a\tb",
        "/a\nb",
        "/a\r\nb",
        "/back\\slash",
        "/\\x41 not an escape",
        "/x\xFFy",
        "/cut \xD0",
        "/overlong \xC0\xAF",
        "/del\x7F",
        "/bell\x07",
        "/\xF0\x9F\x98\x80 emoji",
        std::string("/nul\0x", 6),
    };
    std::string text(MapHeader);
    std::vector<MapRow> rows;
    for (const std::string& name : names) {
        rows.push_back(FileRow(name, name + "-copy"));
        MapRow folder;
        folder.kind = MapKind::Folder;
        folder.source = name;
        folder.target = name;
        rows.push_back(folder);
    }
    MapRow time;
    time.kind = MapKind::FolderTime;
    time.source = "-";
    time.target = "/dst";
    time.seconds = 1734500000;
    time.nanoseconds = 123456789;
    rows.push_back(time);
    for (const MapRow& row : rows) {
        const std::string line = MapLine(row);
        EXPECT_EQ(line.find('\n'), line.size() - 1) << line;
        EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 6) << line;
        text += line;
    }
    std::string error;
    const auto read = ReadMap(text, error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(*read, rows);
    // UTF-8 stays readable in the map.
    EXPECT_NE(text.find("Фото"), std::string::npos);
}

TEST(RunMap, TakenOnlyWholeUpToItsLastCompleteRow)
{
    const std::string first = MapLine(FileRow("/s/a", "/t/a"));
    const std::string second = MapLine(FileRow("/s/b", "/t/b"));
    const std::string whole = std::string(MapHeader) + first + second;
    std::string error;

    // A row cut anywhere (a run killed while writing it) is left out.
    for (std::size_t cut = 0; cut < second.size(); ++cut) {
        const auto read = ReadMap(std::string(MapHeader) + first + second.substr(0, cut), error);
        ASSERT_TRUE(read) << cut << ": " << error;
        EXPECT_EQ(read->size(), 1u) << cut;
    }
    ASSERT_TRUE(ReadMap(std::string(MapHeader), error));

    struct Broken {
        const char* label;
        std::string text;
    };
    const std::vector<Broken> broken = {
        {"no header", first + second},
        {"header cut", std::string(MapHeader.substr(0, 10))},
        {"a line that is no row", std::string(MapHeader) + "garbage\n" + second},
        {"an unknown kind", std::string(MapHeader) + "link\t/s\t/t\t1\t2\t-\t-\n"},
        {"a field too many", std::string(MapHeader) + first.substr(0, first.size() - 1) + "\tx\n"},
        {"a bad escape", std::string(MapHeader) + "folder\t/s\\q\t/t\t1\t2\t-\t-\n"},
        {"a short hex escape", std::string(MapHeader) + "folder\t/s\\x4\t/t\t1\t2\t-\t-\n"},
        {"a folder with a size", std::string(MapHeader) + "folder\t/s\t/t\t1\t2\t3\t1.000000000\n"},
        {"a time without nanoseconds", std::string(MapHeader) + "file\t/s\t/t\t1\t2\t3\t1\n"},
        {"an empty target", std::string(MapHeader) + "folder\t/s\t\t1\t2\t-\t-\n"},
    };
    for (const Broken& b : broken) {
        error.clear();
        EXPECT_FALSE(ReadMap(b.text, error)) << b.label;
        EXPECT_FALSE(error.empty()) << b.label;
    }
}

}  // namespace
