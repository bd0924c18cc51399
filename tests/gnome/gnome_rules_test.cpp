// gnome_rules_test.cpp - the choice of the GNOME path and the restore token's file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/gnome/gnome_path.h"
#include "platform/gnome/gnome_token_file.h"

namespace kf::gnome {
namespace {

// The three environment values and the built flag are plain arguments, so the cases need not touch
// the real environment; a null stands for an unset variable.
TEST(GnomePath, Choice) {
    struct Case {
        const char* path;     // KEYFLICK_PATH
        const char* desktop;  // XDG_CURRENT_DESKTOP
        const char* wayland;  // WAYLAND_DISPLAY
        bool built;
        PathKind kind;
        // Whether some message is expected; its wording is not compared.
        bool message;
        // Expected only when "gnome" is asked for by name and is not built. The same lack without
        // the request gives a message but no failure.
        bool fail;
    };
    // The desktop value is a colon-separated list matched by whole entries: "ubuntu:GNOME" counts
    // and "GNOMEISH" does not. An empty path or Wayland display acts like an unset one. An
    // explicit "gnome" wins even under sway with no Wayland display.
    const Case cases[] = {
        // path     desktop              wayland      built  kind                 message fail
        {nullptr, "GNOME", "wayland-0", true, PathKind::Gnome, false, false},
        {nullptr, "ubuntu:GNOME", "wayland-0", true, PathKind::Gnome, false, false},
        {nullptr, "GNOME-Classic:GNOME", "wayland-0", true, PathKind::Gnome, false, false},
        {"", "GNOME", "wayland-0", true, PathKind::Gnome, false, false},
        {nullptr, "GNOME", nullptr, true, PathKind::NotGnome, false, false},  // GNOME on Xorg
        {nullptr, "GNOME", "", true, PathKind::NotGnome, false, false},
        {nullptr, "KDE", "wayland-0", true, PathKind::NotGnome, false, false},
        {nullptr, "GNOMEISH", "wayland-0", true, PathKind::NotGnome, false, false},
        {nullptr, nullptr, "wayland-0", true, PathKind::NotGnome, false, false},
        {nullptr, "GNOME", "wayland-0", false, PathKind::NotGnome, true, false},  // said, then X11
        {"gnome", "sway", nullptr, true, PathKind::Gnome, false, false},
        {"gnome", "GNOME", "wayland-0", false, PathKind::NotGnome, true, true},
        {"x11", "GNOME", "wayland-0", true, PathKind::X11, false, false},
        {"kwin", "GNOME", "wayland-0", true, PathKind::NotGnome, false, false},  // the Wayland display's
    };
    for (const Case& c : cases) {
        // A null cannot be made into a std::string, so it is shown as "(unset)", which also tells
        // it apart from an empty value in the trace.
        SCOPED_TRACE(std::string(c.path ? c.path : "(unset)") + " / " + (c.desktop ? c.desktop : "(unset)") + " / " +
                     (c.wayland ? c.wayland : "(unset)") + (c.built ? " built" : " not built"));
        const PathChoice got = ChooseGnomePath(c.path, c.desktop, c.wayland, c.built);
        EXPECT_EQ(got.kind, c.kind);
        EXPECT_EQ(!got.message.empty(), c.message) << got.message;
        EXPECT_EQ(got.fail, c.fail);
    }
}

// The first directory counts only when it is absolute; otherwise .local/state under the second is
// used. With neither, the result is an empty path.
TEST(GnomeToken, StateDirectory) {
    EXPECT_EQ(StateDirectory("/s", "/h"), "/s/keyflick");
    EXPECT_EQ(StateDirectory(nullptr, "/h"), "/h/.local/state/keyflick");
    EXPECT_EQ(StateDirectory("relative", "/h"), "/h/.local/state/keyflick");  // not absolute: ignored
    EXPECT_EQ(StateDirectory("", "/h"), "/h/.local/state/keyflick");
    EXPECT_EQ(StateDirectory(nullptr, nullptr), "");
}

// Gives each test its own directory. The keyflick directory inside it is not made here, so a test
// starts with no token file until it calls Put or WriteToken.
class TokenFile : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char templ[] = "/tmp/kf-token-test.XXXXXX";
        ASSERT_NE(mkdtemp(templ), nullptr);
        dir_ = templ;
        path_ = dir_ + "/keyflick/remote-desktop-token";
    }
    void TearDown() override { std::system(("rm -rf " + dir_).c_str()); }
    void Put(const std::string& text) {
        // The result is ignored because a later Put in the same test finds the directory already
        // there.
        mkdir((dir_ + "/keyflick").c_str(), 0700);
        // Opening truncates, so nothing of a longer earlier text remains. The temporary stream
        // closes at the end of the statement, which puts the bytes in the file before ReadToken
        // opens it.
        std::ofstream(path_, std::ios::binary) << text;
    }
    std::string dir_, path_;
};

TEST_F(TokenFile, Read) {
    const std::string uuid = "2627bfab-0c3e-4c4f-9a0b-1d2e3f405162";
    struct Case {
        const char* name;
        // A std::string and not a char pointer, since the binary case begins with a zero byte and
        // needs its length of 3 kept.
        std::string text;
        TokenState state;
    };
    // One trailing newline is accepted; a second line or a leading blank is not. The cases with a
    // "g" and with a moved dash keep the full 36 characters, so a check of length alone would let
    // them through.
    const Case cases[] = {
        {"a UUID and its newline", uuid + "\n", TokenState::Ok},
        {"a UUID alone", uuid, TokenState::Ok},
        {"empty", "", TokenState::Corrupt},
        {"two lines", uuid + "\n" + uuid + "\n", TokenState::Corrupt},
        {"a UUID with a blank", " " + uuid, TokenState::Corrupt},
        {"not hexadecimal", "2627bfab-0c3e-4c4f-9a0b-1d2e3f40516g", TokenState::Corrupt},
        {"dashes misplaced", "2627bfab0-c3e-4c4f-9a0b-1d2e3f405162", TokenState::Corrupt},
        {"binary", std::string("\0\xff\x01", 3), TokenState::Corrupt},
        {"long", std::string(100000, 'a'), TokenState::Corrupt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Put(c.text);
        const TokenRead got = ReadToken(path_);
        EXPECT_EQ(got.state, c.state);
        // The token comes back without its newline, and it must be empty in every state but Ok.
        EXPECT_EQ(got.token, c.state == TokenState::Ok ? uuid : "");
    }
}

TEST_F(TokenFile, MissingAndUnreadable) {
    // Here not even the parent directory exists, and that still counts as Missing, not Unreadable.
    EXPECT_EQ(ReadToken(path_).state, TokenState::Missing);
    mkdir((dir_ + "/keyflick").c_str(), 0700);
    // A directory cannot be read as a file even by root, whereas permission bits would not stop a
    // test run as root.
    mkdir(path_.c_str(), 0700);  // a directory where the file should be
    const TokenRead got = ReadToken(path_);
    EXPECT_EQ(got.state, TokenState::Unreadable);
    EXPECT_FALSE(got.detail.empty());
}

TEST_F(TokenFile, WriteReplacesAtomicallyAndPrivately) {
    // The old file gets its mode from the umask, so the check for 0600 below also shows that the
    // mode is not simply taken over from it.
    Put("not a token");
    const std::string uuid = "00000000-1111-2222-3333-444444444444";
    std::string error;
    ASSERT_TRUE(WriteToken(path_, uuid, &error)) << error;
    const TokenRead got = ReadToken(path_);
    EXPECT_EQ(got.state, TokenState::Ok);
    EXPECT_EQ(got.token, uuid);
    struct stat st = {};
    ASSERT_EQ(stat(path_.c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // no temporary file is left beside it
    EXPECT_NE(access((path_ + ".new" + std::to_string(getpid())).c_str(), F_OK), 0);
}

TEST_F(TokenFile, WriteMakesTheDirectories) {
    // None of a, b and keyflick exists yet, so three levels have to be made; the mode is checked
    // on the last one.
    const std::string deep = dir_ + "/a/b/keyflick/remote-desktop-token";
    std::string error;
    ASSERT_TRUE(WriteToken(deep, "00000000-1111-2222-3333-444444444444", &error)) << error;
    struct stat st = {};
    ASSERT_EQ(stat((dir_ + "/a/b/keyflick").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(TokenFile, WriteFailsWithAReason) {
    // A directory cannot be made below a regular file, so the write fails whatever the user's
    // rights.
    std::ofstream(dir_ + "/plain") << "x";  // a file where a directory should be
    std::string error;
    EXPECT_FALSE(
        WriteToken(dir_ + "/plain/keyflick/remote-desktop-token", "00000000-1111-2222-3333-444444444444", &error));
    // The reason has to name the path that was in the way or lies below it.
    EXPECT_NE(error.find("plain"), std::string::npos) << error;
}

}  // namespace
}  // namespace kf::gnome
