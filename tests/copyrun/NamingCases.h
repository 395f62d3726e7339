#pragma once

// The name one file gets, as tables of cases: its entry, the maximum length,
// the names taken in the target before, and the name it must get.

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "conversion/NamingOptions.h"
#include "copyrun/CopyOneFile.h"
#include "copyrun/NameSearch.h"
#include "support/DirectoryContents.h"
#include "support/RecordingHost.h"
#include "support/TempDir.h"

// One file copied as a pass's first file would be: a name search of its own,
// the default naming, and no identity asked for.
inline FileResult CopyAlone(const std::string& entryName, const RunPaths& paths, std::int32_t maxFNameLen, LogSink& log,
                            FileSystem& files)
{
    NameSearch names;
    const NamingOptions naming;
    return DoOneFile(entryName, ListedKind::Unknown, {paths, maxFNameLen, log, files, names, false, naming});
}

enum class Kind { File, Directory, DanglingLink };

struct Taken {
    std::string name;
    Kind kind = Kind::File;
};

struct NamingCase {
    const char* label;
    std::string entry;
    std::int32_t maxFNameLen;
    std::vector<Taken> taken;
    std::string expected;
};

// Copies each case's file into a target holding its taken names, and
// expects it under its expected name, whole, with nothing logged.
inline void ExpectNamedByTheRules(const std::vector<NamingCase>& cases)
{
    namespace fs = std::filesystem;
    for (const NamingCase& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir caseSrc;
        TempDir caseDst;
        const RunPaths casePaths{caseSrc.slashed(), caseDst.slashed()};
        const std::string content = "content of " + c.entry;
        WriteFile(caseSrc / c.entry, content);
        std::set<std::string> expectedNames{c.expected};
        for (const Taken& t : c.taken) {
            if (t.kind == Kind::File)
                WriteFile(caseDst / t.name, "taken");
            else if (t.kind == Kind::Directory)
                fs::create_directory(caseDst / t.name);
            else
                fs::create_symlink(caseDst / "nowhere", caseDst / t.name);
            expectedNames.insert(t.name);
        }
        RecordingHost caseLog;

        EXPECT_EQ(CopyAlone(c.entry, casePaths, c.maxFNameLen, caseLog, SystemFileSystem()).outcome,
                  FileOutcome::Copied);

        EXPECT_EQ(caseLog.lines(), std::vector<std::string>{}) << "a copy logs nothing";
        EXPECT_EQ(EntryNames(caseDst.path()), expectedNames);
        if (fs::is_regular_file(caseDst / c.expected)) {
            EXPECT_EQ(ReadFile(caseDst / c.expected), content);
        }
    }
}
