// A target that is the source seen again: through a bind mount, an overlay
// whose upper layer is the source, or a link to the source. A whole
// kalvorin-cli run copies each file present at its start once, and never a
// copy again, whatever identities the two paths show. Mounts need root;
// elsewhere those cases skip.

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <sys/mount.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "faults/CliPass.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

struct Alias {
    const char* label;
    // Shows `source` again at `alias` (a path below `base` that does not
    // exist yet); the reason when it cannot here.
    std::function<std::string(const fs::path& base, const fs::path& source, const fs::path& alias)> show;
    bool mounted;
};

void PrintTo(const Alias& a, std::ostream* os)
{
    *os << a.label;
}

std::string MountReason(const char* what)
{
    return std::string(what) + " cannot be mounted here: " + std::strerror(errno);
}

const Alias Aliases[] = {
    {"link",
     [](const fs::path&, const fs::path& source, const fs::path& alias) {
         fs::create_directory_symlink(source, alias);
         return std::string();
     },
     false},
    {"bind_mount",
     [](const fs::path&, const fs::path& source, const fs::path& alias) {
         fs::create_directory(alias);
         return mount(source.c_str(), alias.c_str(), nullptr, MS_BIND, nullptr) == 0 ? std::string()
                                                                                     : MountReason("a bind mount");
     },
     true},
    {"overlay_upper_layer",
     [](const fs::path& base, const fs::path& source, const fs::path& alias) {
         for (const char* dir : {"lower", "work"})
             fs::create_directory(base / dir);
         fs::create_directory(alias);
         const std::string options = "lowerdir=" + (base / "lower").string() + ",upperdir=" + source.string() +
                                     ",workdir=" + (base / "work").string();
         return mount("overlay", alias.c_str(), "overlay", 0, options.c_str()) == 0 ? std::string()
                                                                                    : MountReason("an overlay");
     },
     true},
};

class AliasedTarget : public ::testing::TestWithParam<Alias> {
protected:
    void TearDown() override
    {
        if (GetParam().mounted)
            umount2((base / "alias").c_str(), MNT_DETACH);
    }

    TempDir base;
};

TEST_P(AliasedTarget, EachFileIsCopiedOnce)
{
    if (GetParam().mounted && geteuid() != 0)
        GTEST_SKIP() << "only root may mount";
    const fs::path source = base / "source";
    const fs::path alias = base / "alias";
    fs::create_directory(source);
    constexpr int Files = 300;
    std::set<std::string> expected;
    for (int i = 0; i < Files; ++i) {
        const std::string name = "foto_" + std::to_string(i) + ".jpg";
        WriteFile(source / name, std::to_string(i));
        expected.insert(name);
        expected.insert("1" + name);  // its one copy, the plain name being its own
    }
    if (const std::string reason = GetParam().show(base.path(), source, alias); !reason.empty())
        GTEST_SKIP() << reason;

    const ProcessResult r = RunCopy({source.string(), alias.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    std::set<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(source))
        names.insert(e.path().filename().string());
    EXPECT_EQ(names.size(), expected.size());
    EXPECT_EQ(names, expected);
}

INSTANTIATE_TEST_SUITE_P(Aliases, AliasedTarget, ::testing::ValuesIn(Aliases),
                         [](const ::testing::TestParamInfo<Alias>& info) { return info.param.label; });

}  // namespace
