#pragma once

// The directory pass's tests share this: a pass over a source into a target,
// driven through the recording window.

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "copyrun/DirectoryPass.h"
#include "copyrun/RunState.h"
#include "support/DirectoryContents.h"
#include "support/JobsUnderTest.h"
#include "support/PassLines.h"
#include "support/RecordingHost.h"
#include "support/TempDir.h"

// The lines of a pass without their order, for sources whose entries come
// in the file system's order.
inline std::multiset<std::string> Unordered(const std::vector<std::string>& lines)
{
    return {lines.begin(), lines.end()};
}

// A pass over `src` into `dst`, driven through the recording window, with
// the files in flight the tests run with; every pass must leave its source
// exactly as it was.
class DirectoryPassTest : public ::testing::Test {
protected:
    void SetUp() override { MaxFNameLen = 50; }

    PassOutcome RunPass(FileSystem& files = SystemFileSystem())
    {
        const auto before = SnapshotTree(src.path());
        const PassOutcome outcome = CopyThreadFunc(host, paths, files, {}, false, JobsUnderTest());
        EXPECT_EQ(SnapshotTree(src.path()), before) << "the source changed";
        return outcome;
    }

    // The pass switches the buttons first and last, and ends with its
    // closing line; gives the lines in between.
    std::vector<std::string> LinesOfAClosedPass() const
    {
        const std::vector<std::string> events = host.events();
        EXPECT_GE(events.size(), 5u);
        if (events.size() < 5)
            return {};
        EXPECT_EQ(events[0], "start off");
        EXPECT_EQ(events[1], "stop on");
        EXPECT_EQ(std::vector<std::string>(events.end() - 3, events.end()),
                  (std::vector<std::string>{"start on", "stop off", LogEvent(ClosingLine)}));
        std::vector<std::string> lines;
        for (auto it = events.begin() + 2; it != events.end() - 3; ++it) {
            EXPECT_EQ(it->rfind("log ", 0), 0u) << *it;
            lines.push_back(it->substr(4));
        }
        return lines;
    }

    TempDir src;
    TempDir dst;
    RunPaths paths{src.slashed(), dst.slashed()};
    RecordingHost host;
};
