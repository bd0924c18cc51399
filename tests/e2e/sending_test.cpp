// sending_test.cpp - pressing the pad's buttons end to end: key buttons, string
// buttons with their pauses and follow-ups, the length limit and its message, the
// focus hand-off, and what every range of commands does.
#include "tests/e2e/pad_case.h"

namespace kf::e2e {
namespace {

class Sending : public ::testing::TestWithParam<PadCase> {};

TEST_P(Sending, PrintsExactly) { ExpectPad(GetParam()); }

// Everything up to the choice of editor as the target.
const std::string kChosenEditor = kSelecting + "\npointer selection\n" + Chosen("editor");

// The pair of one character of a string, sent to editor.
std::string Char(const char* mp1d, const char* mp2d, const char* mp1u, const char* mp2u) {
    return Pair("editor", mp1d, mp2d, mp1u, mp2u);
}
const std::string kLowerA = Char("0x1E011005", "0x00000061", "0x1E011144", "0x00001E61");
const std::string kUpperA = Char("0x1E01000D", "0x00000041", "0x1E010044", "0x00001E41");
const std::string kLowerB = Char("0x30011005", "0x00000062", "0x30011144", "0x00003062");
const std::string kBlank = Char("0x3901000D", "0x00000020", "0x39010044", "0x00003920");
const std::string kBackslash = Char("0x2B01000D", "0x0000005C", "0x2B010044", "0x00002B5C");
// The character 0 with scan code 0, which an entry that no string filled holds.
const std::string kNul = Char("0x00011005", "0x00000000", "0x00011144", "0x00000000");
const std::string kZeroPair = Char("0x00000000", "0x00000000", "0x00000000", "0x00000000");
const std::string kEnter = Char("0x1C011006", "0x001E1C0D", "0x1C011146", "0x001E1C0D");
const std::string kEsc = Char("0x01011006", "0x000F011B", "0x01011146", "0x000F011B");
const std::string kPF1 = Char("0x3B011006", "0x00203B00", "0x3B011146", "0x00203B00");

const PadCase kSendingCases[] = {
    {"key button", "noprompt \n", kChooseEditor + "press 1\n", Lines({kChosenEditor, kPF1, "focus editor", kShutdown})},
    {"built-in cursor and escape keys", "noprompt \n", kChooseEditor + "press 20\npress 13\n",
     Lines({kChosenEditor, Char("0x50011006", "0x001850E0", "0x50011146", "0x001850E0"), "focus editor", kEsc,
            "focus editor", kShutdown})},
    {"key line of the profile", "noprompt \nkey Home 2 0x47011006 0x001447E0 0x47011146 -1\n",
     kChooseEditor + "press 2\n",
     Lines({kChosenEditor, Char("0x47011006", "0x001447E0", "0x47011146", "0xFFFFFFFF"), "focus editor", kShutdown})},
    // A pause follows every character, the last one included; then the follow-up.
    {"string with its follow-up", "noprompt \nstring aA 3 15 aA\n", kChooseEditor + "press 3\n",
     Lines({kChosenEditor, kLowerA, "sleep 5", kUpperA, "sleep 5", kEnter, "focus editor", kShutdown})},
    {"pause 0 sleeps never", "noprompt \npause 0\nstring aA 3 15 aA\n", kChooseEditor + "press 3\n",
     Lines({kChosenEditor, kLowerA, kUpperA, kEnter, "focus editor", kShutdown})},
    {"pause above 500 is 500", "noprompt \npause 600\nstring ab 3 13 ab\n", kChooseEditor + "press 3\n",
     Lines({kChosenEditor, kLowerA, "sleep 500", kLowerB, "sleep 500", kEsc, "focus editor", kShutdown})},
    {"blank and backslash are shifted, follow-up 0 posts zeros", "noprompt \nstring odd 1 0 a \\\n",
     kChooseEditor + "press 1\n",
     Lines({kChosenEditor, kLowerA, "sleep 5", kBlank, "sleep 5", kBackslash, "sleep 5", kZeroPair, "focus editor",
            kShutdown})},
    // The follow-up's record is posted as it stands: a string button's raw values.
    {"follow-up naming another string button", "noprompt \nstring one 1 2 a\nstring two 2 15 b\n",
     kChooseEditor + "press 1\n",
     Lines({kChosenEditor, kLowerA, "sleep 5", Char("0x000000FF", "0x00000002", "0x00000001", "0x0000000F"),
            "focus editor", kShutdown})},
    {"follow-up above the button count", "noprompt \nkey far 50 0x1E011005 0x61 0x1E011144 0x1E61\nstring s 1 50 b\n",
     kChooseEditor + "press 1\n", Lines({kChosenEditor, kLowerB, "sleep 5", kLowerA, "focus editor", kShutdown})},
    {"follow-up naming no record posts nothing", "noprompt \nstring s 1 200 b\nstring t 2 -1 b\n",
     kChooseEditor + "press 1\npress 2\n",
     Lines({kChosenEditor, kLowerB, "sleep 5", "focus editor", kLowerB, "sleep 5", "focus editor", kShutdown})},
    {"string mark stored by a key line over an empty entry", "noprompt \nkey k 4 0xFF 4 3 0\n",
     kChooseEditor + "press 4\n",
     Lines({kChosenEditor, kNul, "sleep 5", kNul, "sleep 5", kNul, "sleep 5", kZeroPair, "focus editor", kShutdown})},
    {"count 0 or below sends only the follow-up", "noprompt \nkey k 4 255 4 0 13\nkey m 5 255 5 -1 13\n",
     kChooseEditor + "press 4\npress 5\n",
     Lines({kChosenEditor, kEsc, "focus editor", kEsc, "focus editor", kShutdown})},
    {"no target chosen: posts to none", "noprompt \n", "click1\npress 1\n",
     Lines({kSelecting, Chosen("none"), Pair("none", "0x3B011006", "0x00203B00", "0x3B011146", "0x00203B00"),
            "focus none", kShutdown})},
    {"nofocus: presses leave the focus alone", "noprompt \nnofocus \nstring aA 3 15 aA\n",
     kChooseEditor + "press 1\npress 3\n",
     Lines({kSelecting, "pointer selection", kChosenNoFocus, kPF1, kLowerA, "sleep 5", kUpperA, "sleep 5", kEnter,
            kShutdown})},
};

INSTANTIATE_TEST_SUITE_P(Pad, Sending, ::testing::ValuesIn(kSendingCases), CaseName());

// A string of n characters 0 sent with pause 0 (an entry that no string filled).
std::string Nuls(int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += kNul + "\n";
    return out;
}
constexpr const char kTooLong[] = R"(msgbox client "Run-time Error: STRING length too long.")";

// A count of 80 or more sends exactly the 80 characters of the entry, then the message
// owned by the client; once it is dismissed the follow-up and the focus hand-off come.
const PadCase kLimitCases[] = {
    {"count 79", "noprompt \npause 0\nkey k 4 0xFF 4 79 13\n", kChooseEditor + "press 4\n",
     Lines({kChosenEditor}) + Nuls(79) + Lines({kEsc, "focus editor", kShutdown})},
    {"count 80", "noprompt \npause 0\nkey k 4 0xFF 4 80 13\n", kChooseEditor + "press 4\nok\n",
     Lines({kChosenEditor}) + Nuls(80) + Lines({kTooLong, kEsc, "focus editor", kShutdown})},
    {"count 1000", "noprompt \npause 0\nkey k 4 0xFF 4 1000 13\n", kChooseEditor + "press 4\nok\n",
     Lines({kChosenEditor}) + Nuls(80) + Lines({kTooLong, kEsc, "focus editor", kShutdown})},
    // The box's modal loop runs a press in full; the interrupted press then posts only
    // its follow-up, taken from its own record.
    {"a press while the message is up", "noprompt \npause 0\nkey k 4 0xFF 4 81 13\n",
     kChooseEditor + "press 4\npress 1\nok\n",
     Lines({kChosenEditor}) + Nuls(80) + Lines({kTooLong, kPF1, "focus editor", kEsc, "focus editor", kShutdown})},
    // No pause after the character that brings the message.
    {"count 80 with pauses", "noprompt \npause 1\nkey k 4 0xFF 4 80 13\n", kChooseEditor + "press 4\nok\n",
     [] {
         std::string out = Lines({kChosenEditor});
         for (int i = 0; i < 79; ++i) out += Lines({kNul, "sleep 1"});
         return out + Lines({kNul, kTooLong, kEsc, "focus editor", kShutdown});
     }()},
};

INSTANTIATE_TEST_SUITE_P(Limit, Sending, ::testing::ValuesIn(kLimitCases), CaseName());

// Every command runs the focus hand-off; only 101 to 227 send, only 300 and 301 do
// anything else.
const PadCase kCommandCases[] = {
    {"command 0", "noprompt \n", kChooseEditor + "command 0\n", Lines({kChosenEditor, "focus editor", kShutdown})},
    {"command 100", "noprompt \n", kChooseEditor + "command 100\n", Lines({kChosenEditor, "focus editor", kShutdown})},
    {"command 101", "noprompt \n", kChooseEditor + "command 101\n",
     Lines({kChosenEditor, kPF1, "focus editor", kShutdown})},
    // Button 50 has no push button but a full, blank record.
    {"command 150", "noprompt \n", kChooseEditor + "command 150\n",
     Lines({kChosenEditor, kZeroPair, "focus editor", kShutdown})},
    {"command 227", "noprompt \n", kChooseEditor + "command 227\n",
     Lines({kChosenEditor, kZeroPair, "focus editor", kShutdown})},
    {"command 228", "noprompt \n", kChooseEditor + "command 228\n", Lines({kChosenEditor, "focus editor", kShutdown})},
    {"command 299", "noprompt \n", kChooseEditor + "command 299\n", Lines({kChosenEditor, "focus editor", kShutdown})},
    {"command 302", "noprompt \n", kChooseEditor + "command 302\n", Lines({kChosenEditor, "focus editor", kShutdown})},
    {"command 65535", "noprompt \n", kChooseEditor + "command 65535\n",
     Lines({kChosenEditor, "focus editor", kShutdown})},
    {"command 301", "noprompt \n", kChooseEditor + "command 301\n",
     Lines({kChosenEditor, kSelecting, "focus editor", kShutdown})},
    // The About box belongs to the desktop; the focus goes back once it is dismissed.
    {"About from the system menu", "noprompt \n", kChooseEditor + "menu 300\nok\n",
     Lines({kChosenEditor, kAboutBox, "focus editor", kShutdown})},
    {"commands with nofocus", "noprompt \nnofocus \n", kChooseEditor + "command 0\ncommand 228\ncommand 101\n",
     Lines({kSelecting, "pointer selection", kChosenNoFocus, kPF1, kShutdown})},
};

INSTANTIATE_TEST_SUITE_P(Commands, Sending, ::testing::ValuesIn(kCommandCases), CaseName());

}  // namespace
}  // namespace kf::e2e
