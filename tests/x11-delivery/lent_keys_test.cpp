// The root window's mark of borrowed keycodes (x11_lent_keys.h) as text: another pad
// reads what this one wrote, and a line that any other client may have written there
// (damaged, cut, of another shape) is never taken for a pad's.
#include <gtest/gtest.h>  // before Xlib, whose macros (None, Bool) it would meet otherwise

#include "platform/x11/x11_lent_keys.h"

#include <X11/XKBlib.h>

namespace kf::x11 {
namespace {

TEST(LentMark, ALineReadsBackAsWritten) {
    Lender pad;
    pad.pid = 4711;
    pad.host = "box.example";
    pad.owner = 0x1a00003;
    pad.token = "5f1c0e2a00000000ffffffff12345678";
    pad.keys = {{248, 0x10000e9, {{0, 0, 0, 0}, 0, 0}},
                {247, 0xdf, {{1, 2, 3, 4}, XkbSetGroupInfo(1, XkbRedirectIntoRange, 1), 2}}};
    const std::string line = FormatLender(pad);
    EXPECT_EQ(line.find('\n'), std::string::npos);
    Lender read;
    ASSERT_TRUE(ParseLender(line, &read)) << line;
    EXPECT_EQ(read.pid, pad.pid);
    EXPECT_EQ(read.host, pad.host);
    EXPECT_EQ(read.owner, pad.owner);
    EXPECT_EQ(read.token, pad.token);
    EXPECT_EQ(read.keys, pad.keys);
}

TEST(LentMark, LinesOfAnyOtherShapeAreNotAPads) {
    const std::string good = "pid=1 host=h owner=0x400001 token=ab keys=248:0x10000e9:0.0.0.0:0:0";
    Lender read;
    ASSERT_TRUE(ParseLender(good, &read));
    const char* const bad[] = {
        "",
        "garbage",
        "pid=1 host=h owner=0x400001 token=ab",                                   // no keys
        "pid=x host=h owner=0x400001 token=ab keys=248:0x10000e9:0.0.0.0:0:0",    // pid
        "pid=-1 host=h owner=0x400001 token=ab keys=248:0x10000e9:0.0.0.0:0:0",   // pid
        "pid=1 host= owner=0x400001 token=ab keys=248:0x10000e9:0.0.0.0:0:0",     // host
        "pid=1 host=h owner=0x0 token=ab keys=248:0x10000e9:0.0.0.0:0:0",         // owner
        "pid=1 host=h owner=400001 token=ab keys=248:0x10000e9:0.0.0.0:0:0",      // owner
        "pid=1 host=h owner=0x400001 token= keys=248:0x10000e9:0.0.0.0:0:0",      // token
        "pid=1 host=h owner=0x400001 token=ab keys=256:0x10000e9:0.0.0.0:0:0",    // keycode
        "pid=1 host=h owner=0x400001 token=ab keys=7:0x10000e9:0.0.0.0:0:0",      // keycode
        "pid=1 host=h owner=0x400001 token=ab keys=248:0x0:0.0.0.0:0:0",          // no keysym
        "pid=1 host=h owner=0x400001 token=ab keys=248:0x10000e9:0.0.0:0:0",      // three types
        "pid=1 host=h owner=0x400001 token=ab keys=248:0x10000e9:0.0.0.256:0:0",  // a type
        "pid=1 host=h owner=0x400001 token=ab keys=248:0x10000e9:0.0.0.0:0",      // cut short
        "pid=1 host=h owner=0x400001 token=ab keys=248:0x10000e9:0.0.0.0:0:0 x",  // a second key
        "pid=1 host=h owner=0x400001 token=ab keys=248:0x10000e9:0.0.0.0:0:0:9",  // a field more
        "pid=99999999999999999999 host=h owner=0x400001 token=ab keys=248:0x10000e9:0.0.0.0:0:0",
        "host=h pid=1 owner=0x400001 token=ab keys=248:0x10000e9:0.0.0.0:0:0",  // order
    };
    for (const char* line : bad) {
        SCOPED_TRACE(line);
        Lender untouched = read;
        EXPECT_FALSE(ParseLender(line, &untouched));
        EXPECT_EQ(untouched.keys, read.keys) << "a line that does not read leaves the result alone";
    }
}

}  // namespace
}  // namespace kf::x11
