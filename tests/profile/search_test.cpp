// Finding the profile: a name with a directory is opened as given, a bare name is
// searched in the current directory and along DPATH, then along PATH.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "model/pad_model.h"
#include "platform/dos.h"
#include "tests/profile/profile_fixture.h"

namespace kf::test {
namespace {

// Runs ReadProfile and DosSearchPath against real files in temporary directories that serve as the
// current directory, DPATH and PATH. Competing copies of a profile set different widths, so the
// value left in winW tells which copy was read, and the trace tells whether a message was given.
// The current directory and the environment belong to the whole process, so the fixture changes
// them before each test body and restores them after it.
const std::string kUnreadable = Msg("Unable to read profile.  Using programmed defaults.");

// Keeps the current directory and DPATH and PATH, and puts them back afterwards.
class SearchTest : public ProfileTest {
protected:
    void SetUp() override {
        ProfileTest::SetUp();
        char buf[4096];
        ASSERT_NE(::getcwd(buf, sizeof buf), nullptr);
        cwd_ = buf;
        for (const char* var : {"DPATH", "PATH"}) {
            // getenv points into the environment itself, so the text is copied before the
            // variables change below. An unset variable is kept as nullopt, distinct from an empty
            // one, so that TearDown removes it again.
            const char* v = std::getenv(var);
            saved_.push_back({var, v ? std::optional<std::string>(v) : std::nullopt});
        }
        ASSERT_EQ(::chdir(here.path().c_str()), 0);
        ::unsetenv("DPATH");
        ::setenv("PATH", "/nonexistent-dir", 1);
    }
    void TearDown() override {
        ASSERT_EQ(::chdir(cwd_.c_str()), 0);
        for (const auto& [var, value] : saved_)
            value ? ::setenv(var.c_str(), value->c_str(), 1) : ::unsetenv(var.c_str());
    }

    // Reads the profile by name; returns the width it set (each fixture file sets its own).
    SHORT WidthAfterReading(const char* name) {
        // Clearing first leaves only this read's messages in the trace. winW is not reset, so a
        // read that finds no file returns the width that was there before.
        sim::ClearTrace();
        ReadProfile(HWND_DESKTOP, name);
        return winW;
    }

    TempDir here, dpath, path;

private:
    std::string cwd_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(SearchTest, BareNameIsFoundInTheCurrentDirectoryFirst) {
    here.Write("pad.pro", "width 1\n");
    dpath.Write("pad.pro", "width 2\n");
    ::setenv("DPATH", dpath.path().c_str(), 1);
    EXPECT_EQ(WidthAfterReading("pad.pro"), 1);
    EXPECT_TRUE(Trace().empty());
}

TEST_F(SearchTest, DpathWinsOverPath) {
    dpath.Write("pad.pro", "width 2\n");
    path.Write("pad.pro", "width 3\n");
    ::setenv("DPATH", dpath.path().c_str(), 1);
    ::setenv("PATH", path.path().c_str(), 1);
    EXPECT_EQ(WidthAfterReading("pad.pro"), 2);
    EXPECT_TRUE(Trace().empty());
}

TEST_F(SearchTest, PathIsSearchedWhenDpathDoesNotLeadToTheFile) {
    path.Write("pad.pro", "width 3\n");
    for (const char* dp : {static_cast<const char*>(nullptr), "/nonexistent-dir", ""}) {
        SCOPED_TRACE(dp ? dp : "DPATH unset");
        dp ? ::setenv("DPATH", dp, 1) : ::unsetenv("DPATH");
        ::setenv("PATH", ("/nonexistent-dir:" + path.path()).c_str(), 1);
        // Without this reset the 3 left by the previous round would let a failed search pass.
        winW = 120;
        EXPECT_EQ(WidthAfterReading("pad.pro"), 3);
        EXPECT_TRUE(Trace().empty());
    }
}

TEST_F(SearchTest, ListsSeparateByColonAndSemicolonAndSkipEmptyEntries) {
    path.Write("pad.pro", "width 3\n");
    // PATH still leads nowhere, so the file can only come from DPATH. The second list has empty
    // entries at the front, in the middle and at the end, and a directory with a trailing slash.
    for (std::string list : {"/nonexistent-dir;" + path.path(),
                             "::/nonexistent-dir;;" + path.path() + "/:", path.path() + ";/nonexistent-dir"}) {
        SCOPED_TRACE(list);
        ::setenv("DPATH", list.c_str(), 1);
        winW = 120;
        EXPECT_EQ(WidthAfterReading("pad.pro"), 3);
    }
}

TEST_F(SearchTest, NameFoundNowhereGivesOneMessage) {
    ::setenv("DPATH", dpath.path().c_str(), 1);
    EXPECT_EQ(ReadProfile(HWND_DESKTOP, "pad.pro"), 0);
    EXPECT_EQ(Trace(), std::vector<std::string>{kUnreadable});
}

TEST_F(SearchTest, NameWithADirectoryIsOpenedAsGivenAndNeverSearched) {
    dpath.Write("pad.pro", "width 2\n");
    path.Write("pad.pro", "width 3\n");
    ::setenv("DPATH", dpath.path().c_str(), 1);
    ::setenv("PATH", path.path().c_str(), 1);
    ASSERT_EQ(::mkdir("sub", 0700), 0);
    here.Write("sub/own.pro", "width 4\n");
    // To the file system the backslash is an ordinary character of the file's name. Reading width
    // 5 shows that it is passed on unchanged, not turned into a slash.
    here.Write("a\\b.pro", "width 5\n");
    EXPECT_EQ(WidthAfterReading("sub/own.pro"), 4);
    EXPECT_EQ(WidthAfterReading("./sub/own.pro"), 4);
    EXPECT_EQ(WidthAfterReading("a\\b.pro"), 5);
    EXPECT_EQ(WidthAfterReading((here.path() + "/sub/own.pro").c_str()), 4);
    // Both searched directories hold a pad.pro, so dropping the directory part and searching for
    // the rest would give width 2 instead of leaving 120.
    for (const char* missing : {"sub/pad.pro", "x\\pad.pro", "/pad.pro"}) {
        SCOPED_TRACE(missing);
        winW = 120;
        EXPECT_EQ(WidthAfterReading(missing), 120);
        EXPECT_EQ(Trace(), std::vector<std::string>{kUnreadable});
    }
}

TEST_F(SearchTest, DirectoryOfTheNameIsNoMatch) {
    // This directory stands in the current directory, which is searched first. A test for mere
    // existence would stop here and never reach the file on PATH.
    ASSERT_EQ(::mkdir("pad.pro", 0700), 0);
    path.Write("pad.pro", "width 3\n");
    ::setenv("PATH", path.path().c_str(), 1);
    EXPECT_EQ(WidthAfterReading("pad.pro"), 3);
}

TEST_F(SearchTest, DosSearchPathPutsTheFullNameIntoTheBufferOnlyWhenItFits) {
    path.Write("p.pro", "");
    std::string full = path.path() + "/p.pro";
    ::setenv("PATH", path.path().c_str(), 1);
    std::vector<char> buf(full.size() + 1, 'x');
    EXPECT_EQ(DosSearchPath(DSP_PATHREF, "PATH", "p.pro", buf.data(), static_cast<USHORT>(buf.size())), NO_ERROR);
    EXPECT_EQ(std::string(buf.data()), full);

    // One byte shorter than above: the name fits but its terminating null does not. The fill of
    // 'x' makes even a partial write visible.
    std::vector<char> small(full.size(), 'x');
    EXPECT_NE(DosSearchPath(DSP_PATHREF, "PATH", "p.pro", small.data(), static_cast<USHORT>(small.size())), NO_ERROR);
    EXPECT_EQ(std::string(small.begin(), small.end()), std::string(full.size(), 'x'));  // untouched

    char name[256];
    EXPECT_EQ(DosSearchPath(0, path.path().c_str(), "p.pro", name, sizeof name), NO_ERROR);  // a literal list
    EXPECT_EQ(DosSearchPath(DSP_PATHREF, "KEYFLICK_UNSET_VARIABLE", "p.pro", name, sizeof name),
              ERROR_ENVVAR_NOT_FOUND);
    EXPECT_EQ(DosSearchPath(DSP_PATHREF, "PATH", "q.pro", name, sizeof name), ERROR_FILE_NOT_FOUND);
}

TEST_F(SearchTest, ImpliedCurrentDirectoryGivesAFullName) {
    here.Write("c.pro", "");
    char name[256];
    // SetUp has unset DPATH, so the file is found through the implied current directory alone, and
    // the missing variable is no error here.
    ASSERT_EQ(DosSearchPath(DSP_IMPLIEDCUR | DSP_PATHREF, "DPATH", "c.pro", name, sizeof name), NO_ERROR);
    EXPECT_EQ(std::string(name), here.path() + "/c.pro");
}

}  // namespace
}  // namespace kf::test
