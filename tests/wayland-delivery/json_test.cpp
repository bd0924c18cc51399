// The JSON reader of the compositor's replies, and the view at a point in sway's tree.
#include "platform/wayland/wayland_json.h"
#include "platform/wayland/wayland_sway_ipc.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include <string>

namespace kf::wayland {
namespace {

TEST(Json, ReadsWhatARepliesHolds) {
    Json v;
    ASSERT_TRUE(Json::Parse(R"( {"a": [1, -2.5e1, true, false, null], "s": "x\"\\\/\n\u00e9\ud83d\ude00",
                                 "o": {"id": 94, "name": ""}} )",
                            &v));
    EXPECT_EQ(v.kind(), Json::Kind::Object);
    ASSERT_EQ(v["a"].Elements().size(), 5u);
    EXPECT_EQ(v["a"].Elements()[0].Int(), 1);
    EXPECT_EQ(v["a"].Elements()[1].Number(), -25.0);
    EXPECT_TRUE(v["a"].Elements()[2].Bool());
    EXPECT_FALSE(v["a"].Elements()[3].Bool());
    EXPECT_EQ(v["a"].Elements()[4].kind(), Json::Kind::Null);
    EXPECT_EQ(v["s"].String(), "x\"\\/\n\xC3\xA9\xF0\x9F\x98\x80");
    EXPECT_EQ(v["o"]["id"].Int(), 94);
    EXPECT_EQ(v["missing"]["deeper"].kind(), Json::Kind::Null);
    EXPECT_EQ(v["a"]["not an object"].kind(), Json::Kind::Null);
    // Integers beyond what a double holds exactly are held at its limit, so that sums of
    // them (a rectangle's corner) cannot overflow.
    ASSERT_TRUE(Json::Parse("[1e300, -1e300, 2.9]", &v));
    EXPECT_EQ(v.Elements()[0].Int(), int64_t{1} << 53);
    EXPECT_EQ(v.Elements()[1].Int(), -(int64_t{1} << 53));
    EXPECT_EQ(v.Elements()[2].Int(), 2);
}

TEST(Json, RejectsWhatIsNotJson) {
    const char* const bad[] = {
        "",    "{", "[1,]", "{\"a\" 1}", "{\"a\": 1,}", "\"open", "\"\\x\"",           "\"\\u12\"",
        "tru", "-", "1.",   "1e",        "01x",         "[1] 2",  "{\"a\": \"\x01\"}", "\"\\ud800\\u0041\"",
    };
    for (const char* text : bad) {
        Json v;
        EXPECT_FALSE(Json::Parse(text, &v)) << text;
        EXPECT_EQ(v.kind(), Json::Kind::Null) << text;
    }
    // Nesting without end fails instead of exhausting the stack.
    Json v;
    EXPECT_FALSE(Json::Parse(std::string(100000, '['), &v));
    EXPECT_TRUE(Json::Parse(std::string(Json::kMaxDepth, '[') + std::string(Json::kMaxDepth, ']'), &v));
}

// A tree as sway gives it: the scratchpad output first, a workspace with two tiled views
// and a floating one, and another workspace (not shown) on the same output.
const char kTree[] = R"({"id": 1, "type": "root", "focus": [3], "nodes": [
  {"id": 2147483647, "type": "output", "name": "__i3", "focus": [], "rect": {"x": 0, "y": 0, "width": 1280, "height": 800},
   "nodes": []},
  {"id": 3, "type": "output", "name": "HEADLESS-1", "focus": [4, 9], "rect": {"x": 100, "y": 50, "width": 1280, "height": 800},
   "nodes": [
    {"id": 4, "type": "workspace", "name": "1", "focus": [6, 5], "rect": {"x": 100, "y": 50, "width": 1280, "height": 800},
     "nodes": [
      {"id": 5, "type": "con", "pid": 10, "app_id": "foot", "name": "left", "visible": true,
       "rect": {"x": 100, "y": 50, "width": 640, "height": 800}, "nodes": [], "floating_nodes": []},
      {"id": 6, "type": "con", "layout": "tabbed", "rect": {"x": 740, "y": 50, "width": 640, "height": 800},
       "nodes": [
        {"id": 7, "type": "con", "pid": 11, "app_id": "a", "name": "tab shown", "visible": true,
         "rect": {"x": 740, "y": 80, "width": 640, "height": 770}, "nodes": []},
        {"id": 8, "type": "con", "pid": 12, "app_id": "b", "name": "tab hidden", "visible": false,
         "rect": {"x": 740, "y": 80, "width": 640, "height": 770}, "nodes": []}]}],
     "floating_nodes": [
      {"id": 20, "type": "floating_con", "pid": 13, "app_id": null, "window_properties": {"class": "XTerm"},
       "name": "float low", "visible": true, "rect": {"x": 200, "y": 150, "width": 300, "height": 300}, "nodes": []},
      {"id": 21, "type": "floating_con", "pid": 14, "app_id": "top", "name": "float top", "visible": true,
       "rect": {"x": 300, "y": 250, "width": 100, "height": 100}, "nodes": []}]},
    {"id": 9, "type": "workspace", "name": "2", "focus": [], "rect": {"x": 100, "y": 50, "width": 1280, "height": 800},
     "nodes": [{"id": 30, "type": "con", "pid": 15, "name": "elsewhere", "visible": false,
                "rect": {"x": 100, "y": 50, "width": 1280, "height": 800}, "nodes": []}]}]}]})";

TEST(SwayViewAt, FloatingFirstVisibleOnlyOnTheShownWorkspace) {
    Json tree;
    ASSERT_TRUE(Json::Parse(kTree, &tree));
    struct Case {
        int x, y;        // from the output's corner (the output is at 100, 50 of the layout)
        int64_t con_id;  // 0: none
        const char* app_id;
    } cases[] = {
        {0, 0, 5, "foot"},                            // the left view's corner
        {639, 799, 5, "foot"},   {640, 400, 7, "a"},  // the tab shown, not the hidden one at the same place
        {640, 10, 0, ""},                             // the tab bar of the tabbed container: no view
        {150, 150, 20, "XTerm"},                      // a floating view over the tiled one, its X11 class for app_id
        {250, 250, 21, "top"},                        // the floating view on top
        {1280, 10, 0, ""},       {-1, 10, 0, ""},    {10, 800, 0, ""},
    };
    for (const Case& c : cases) {
        const SwayView view = SwayViewAt(tree, 100 + c.x, 50 + c.y);
        EXPECT_EQ(view.con_id, c.con_id) << c.x << "," << c.y;
        EXPECT_EQ(view.app_id, c.app_id) << c.x << "," << c.y;
    }
    EXPECT_EQ(SwayViewAt(tree, 350, 300).title, "float top");
}

// The point is the layout's: the view of whichever output holds it, not of the
// focused one, in the workspace each output shows.
TEST(SwayViewAt, TheOutputThatHoldsThePointWhicheverHasTheFocus) {
    Json tree;
    ASSERT_TRUE(Json::Parse(R"({"focus": [3], "nodes": [
        {"id": 2, "type": "output", "focus": [4], "rect": {"x": 0, "y": 0, "width": 1280, "height": 720},
         "nodes": [{"id": 4, "type": "workspace", "nodes": [{"id": 5, "type": "con", "pid": 1, "app_id": "first",
                    "visible": true, "rect": {"x": 100, "y": 100, "width": 400, "height": 300}}]}]},
        {"id": 3, "type": "output", "focus": [6], "rect": {"x": 1280, "y": 0, "width": 640, "height": 400},
         "nodes": [{"id": 6, "type": "workspace", "nodes": [{"id": 7, "type": "con", "pid": 2, "app_id": "second",
                    "visible": true, "rect": {"x": 1380, "y": 100, "width": 400, "height": 300}}]}]}]})",
                            &tree));
    struct Case {
        int x, y;
        int64_t con_id;
    } cases[] = {
        {150, 150, 5},   // on the first output, though the second has the focus
        {1430, 150, 7},  // the same place of the second output
        {1779, 399, 7}, {1279, 150, 0}, {1280, 0, 0}, {1300, 500, 0},  // below the smaller second output: on none
        {-1, 150, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(SwayViewAt(tree, c.x, c.y).con_id, c.con_id) << c.x << "," << c.y;
}

TEST(SwayViewAt, AFullscreenViewCoversTheOutput) {
    Json tree;
    ASSERT_TRUE(Json::Parse(R"({"focus": [3], "nodes": [{"id": 3, "type": "output", "focus": [4],
        "rect": {"x": 0, "y": 0, "width": 100, "height": 100}, "nodes": [{"id": 4, "type": "workspace",
        "nodes": [{"id": 5, "type": "con", "pid": 1, "visible": true, "rect": {"x": 0, "y": 0, "width": 50, "height": 100}},
                  {"id": 6, "type": "con", "pid": 2, "visible": true, "fullscreen_mode": 1,
                   "rect": {"x": 0, "y": 0, "width": 100, "height": 100}}]}]}]})",
                            &tree));
    EXPECT_EQ(SwayViewAt(tree, 10, 10).con_id, 6);
    // Trees that lack parts give no view, whatever they lack.
    for (const char* text : {"{}", "[]", R"({"focus": [3]})", R"({"focus": [3], "nodes": [{"id": 3}]})",
                             R"({"focus": [3], "nodes": [{"id": 3, "type": "output", "focus": [9]}]})",
                             // a view without an id of its own
                             R"({"focus": [3], "nodes": [{"id": 3, "type": "output", "focus": [4],
                                 "rect": {"x": 0, "y": 0, "width": 100, "height": 100}, "nodes": [{"id": 4,
                                 "type": "workspace", "nodes": [{"type": "con", "pid": 1, "visible": true, "name": "t",
                                 "rect": {"x": 0, "y": 0, "width": 100, "height": 100}}]}]}]})"}) {
        ASSERT_TRUE(Json::Parse(text, &tree));
        EXPECT_EQ(SwayViewAt(tree, 10, 10).con_id, 0) << text;
        EXPECT_EQ(SwayViewAt(tree, 10, 10).title, "") << text;
    }
}

// The scratchpad is the workspace __i3_scratch of the output __i3; a view that it shows
// lies on a workspace of a real output, floating.
TEST(SwayHidden, OnlyAViewInTheScratchpadIsHidden) {
    Json tree;
    ASSERT_TRUE(Json::Parse(R"({"id": 1, "type": "root", "nodes": [
        {"id": 2, "type": "output", "name": "__i3", "nodes": [
          {"id": 3, "type": "workspace", "name": "__i3_scratch", "nodes": [],
           "floating_nodes": [{"id": 10, "type": "floating_con", "pid": 1, "name": "put away", "nodes": []}]}]},
        {"id": 4, "type": "output", "name": "HEADLESS-1", "nodes": [
          {"id": 5, "type": "workspace", "name": "1", "nodes": [
            {"id": 11, "type": "con", "pid": 2, "name": "tiled", "nodes": []}],
           "floating_nodes": [{"id": 12, "type": "floating_con", "pid": 3, "name": "shown again", "nodes": []}]},
          {"id": 6, "type": "workspace", "name": "2", "nodes": [
            {"id": 13, "type": "con", "pid": 4, "name": "elsewhere", "nodes": []}]}]}]})",
                            &tree));
    struct Case {
        int64_t con_id;
        bool hidden;
    } cases[] = {{10, true}, {11, false}, {12, false}, {13, false}, {99, false}, {0, false}, {3, true}};
    for (const Case& c : cases) EXPECT_EQ(SwayHidden(tree, c.con_id), c.hidden) << c.con_id;
    ASSERT_TRUE(Json::Parse("{}", &tree));
    EXPECT_FALSE(SwayHidden(tree, 10));
}

// The view that has the focus, floating or tiled; a focused workspace is no view.
TEST(SwayFocused, TheFocusedViewOrNone) {
    Json tree;
    ASSERT_TRUE(Json::Parse(kTree, &tree));
    EXPECT_EQ(SwayFocused(tree), 0) << "no node of the tree has the focus";
    for (const auto& [text, id] : std::vector<std::pair<const char*, int64_t>>{
             {R"({"id": 1, "nodes": [{"id": 4, "type": "workspace", "nodes": [
                  {"id": 11, "type": "con", "pid": 2, "focused": false, "nodes": []}],
                  "floating_nodes": [{"id": 12, "type": "floating_con", "pid": 3, "focused": true}]}]})",
              12},
             {R"({"id": 1, "nodes": [{"id": 4, "type": "workspace", "nodes": [
                  {"id": 11, "type": "con", "pid": 2, "focused": true, "nodes": []}]}]})",
              11},
             {R"({"id": 1, "nodes": [{"id": 4, "type": "workspace", "focused": true, "nodes": []}]})", 0},
             {"[]", 0}}) {
        ASSERT_TRUE(Json::Parse(text, &tree)) << text;
        EXPECT_EQ(SwayFocused(tree), id) << text;
    }
}

}  // namespace
}  // namespace kf::wayland
