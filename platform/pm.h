// pm.h - the window-system operations, types and constants that the pad calls.
//
// These are Keyflick's own declarations of the Presentation Manager interface the
// pad was written against.  The values the pad depends on are fixed here; values
// that the pad never relies on (most message numbers, system-menu item ids) are
// our own choice.  The implementation lives in platform/core over a display
// (platform/sim or platform/x11); the pad code includes only this header and dos.h.
//
// Deliberate difference from the 16-bit original: MPARAM and MRESULT are as wide
// as a pointer, because the menu messages carry the address of a MENUITEM record
// and a C++ pointer does not fit 32 bits here.  Character messages use only the
// low 32 bits of each parameter.
#pragma once

#include <cstdint>

// ---- basic types -------------------------------------------------------------

typedef uint8_t UCHAR;
typedef int16_t SHORT;
typedef uint16_t USHORT;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef uint16_t BOOL;
typedef const char* PCSZ;

typedef uint32_t LHANDLE;  // every handle is an opaque 32-bit value, 0 is none
typedef LHANDLE HAB;
typedef LHANDLE HMQ;
typedef LHANDLE HWND;
typedef LHANDLE HPS;
typedef LHANDLE HPOINTER;
typedef LHANDLE HMODULE;

typedef uintptr_t MPARAM;
typedef uintptr_t MRESULT;

typedef MRESULT (*PFNWP)(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);

struct POINTL {
    LONG x;
    LONG y;
};

struct RECTL {
    LONG xLeft;
    LONG yBottom;
    LONG xRight;
    LONG yTop;
};

struct QMSG {
    HWND hwnd;
    USHORT msg;
    MPARAM mp1;
    MPARAM mp2;
    ULONG time;
    POINTL ptl;
};

struct MENUITEM {
    SHORT iPosition;
    USHORT afStyle;
    USHORT afAttribute;
    USHORT id;
    HWND hwndSubMenu;
    ULONG hItem;
};

// ---- parameter packing ------------------------------------------------------

constexpr MPARAM MPFROMLONG(ULONG l) { return static_cast<MPARAM>(l); }
constexpr MPARAM MPFROMSHORT(USHORT s) { return static_cast<MPARAM>(s); }
constexpr MPARAM MPFROM2SHORT(USHORT lo, USHORT hi) {
    return static_cast<MPARAM>(static_cast<ULONG>(lo) | (static_cast<ULONG>(hi) << 16));
}
inline MPARAM MPFROMP(const void* p) { return reinterpret_cast<MPARAM>(p); }
constexpr ULONG LONGFROMMP(MPARAM mp) { return static_cast<ULONG>(mp); }
constexpr USHORT SHORT1FROMMP(MPARAM mp) { return static_cast<USHORT>(mp & 0xFFFFu); }
constexpr USHORT SHORT2FROMMP(MPARAM mp) { return static_cast<USHORT>((mp >> 16) & 0xFFFFu); }
inline void* PVOIDFROMMP(MPARAM mp) { return reinterpret_cast<void*>(mp); }
constexpr MRESULT MRFROMLONG(ULONG l) { return static_cast<MRESULT>(l); }
constexpr ULONG LONGFROMMR(MRESULT mr) { return static_cast<ULONG>(mr); }
constexpr USHORT SHORT1FROMMR(MRESULT mr) { return static_cast<USHORT>(mr & 0xFFFFu); }

// ---- handles and booleans ----------------------------------------------------

constexpr LHANDLE NULLHANDLE = 0;
constexpr HWND HWND_DESKTOP = 1;
constexpr HWND HWND_OBJECT = 2;
constexpr HWND HWND_TOP = 3;
constexpr HWND HWND_BOTTOM = 4;
constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;

// ---- window messages ---------------------------------------------------------

constexpr USHORT WM_NULL = 0x0000;
constexpr USHORT WM_CREATE = 0x0001;
constexpr USHORT WM_DESTROY = 0x0002;
constexpr USHORT WM_SHOW = 0x0005;
constexpr USHORT WM_MOVE = 0x0006;
constexpr USHORT WM_SIZE = 0x0007;
constexpr USHORT WM_ACTIVATE = 0x000D;
constexpr USHORT WM_SETFOCUS = 0x000F;
constexpr USHORT WM_COMMAND = 0x0020;
constexpr USHORT WM_SYSCOMMAND = 0x0021;
constexpr USHORT WM_PAINT = 0x0023;
constexpr USHORT WM_CLOSE = 0x0029;
constexpr USHORT WM_QUIT = 0x002A;
constexpr USHORT WM_MOUSEMOVE = 0x0070;
constexpr USHORT WM_BUTTON1DOWN = 0x0071;
constexpr USHORT WM_BUTTON1UP = 0x0072;
constexpr USHORT WM_BUTTON1DBLCLK = 0x0073;
constexpr USHORT WM_BUTTON2DOWN = 0x0074;
constexpr USHORT WM_BUTTON2UP = 0x0075;
constexpr USHORT WM_BUTTON2DBLCLK = 0x0076;
constexpr USHORT WM_BUTTON3DOWN = 0x0077;
constexpr USHORT WM_BUTTON3UP = 0x0078;
constexpr USHORT WM_BUTTON3DBLCLK = 0x0079;
constexpr USHORT WM_CHAR = 0x007A;

// ---- WM_CHAR flags (low 16 bits of mp1) -------------------------------------

constexpr USHORT KC_CHAR = 0x0001;
constexpr USHORT KC_VIRTUALKEY = 0x0002;
constexpr USHORT KC_SCANCODE = 0x0004;
constexpr USHORT KC_SHIFT = 0x0008;
constexpr USHORT KC_CTRL = 0x0010;
constexpr USHORT KC_ALT = 0x0020;
constexpr USHORT KC_KEYUP = 0x0040;
constexpr USHORT KC_PREVDOWN = 0x0080;
constexpr USHORT KC_LONEKEY = 0x0100;
constexpr USHORT KC_DEADKEY = 0x0200;
constexpr USHORT KC_COMPOSITE = 0x0400;
constexpr USHORT KC_INVALIDCOMP = 0x0800;
constexpr USHORT KC_TOGGLE = 0x1000;

// ---- virtual keys (high 16 bits of mp2 of WM_CHAR) ---------------------------

constexpr USHORT VK_BUTTON1 = 0x01;
constexpr USHORT VK_BUTTON2 = 0x02;
constexpr USHORT VK_BUTTON3 = 0x03;
constexpr USHORT VK_BREAK = 0x04;
constexpr USHORT VK_BACKSPACE = 0x05;
constexpr USHORT VK_TAB = 0x06;
constexpr USHORT VK_BACKTAB = 0x07;
constexpr USHORT VK_NEWLINE = 0x08;
constexpr USHORT VK_SHIFT = 0x09;
constexpr USHORT VK_CTRL = 0x0A;
constexpr USHORT VK_ALT = 0x0B;
constexpr USHORT VK_ALTGRAF = 0x0C;
constexpr USHORT VK_PAUSE = 0x0D;
constexpr USHORT VK_CAPSLOCK = 0x0E;
constexpr USHORT VK_ESC = 0x0F;
constexpr USHORT VK_SPACE = 0x10;
constexpr USHORT VK_PAGEUP = 0x11;
constexpr USHORT VK_PAGEDOWN = 0x12;
constexpr USHORT VK_END = 0x13;
constexpr USHORT VK_HOME = 0x14;
constexpr USHORT VK_LEFT = 0x15;
constexpr USHORT VK_UP = 0x16;
constexpr USHORT VK_RIGHT = 0x17;
constexpr USHORT VK_DOWN = 0x18;
constexpr USHORT VK_PRINTSCRN = 0x19;
constexpr USHORT VK_INSERT = 0x1A;
constexpr USHORT VK_DELETE = 0x1B;
constexpr USHORT VK_SCRLLOCK = 0x1C;
constexpr USHORT VK_NUMLOCK = 0x1D;
constexpr USHORT VK_ENTER = 0x1E;
constexpr USHORT VK_SYSRQ = 0x1F;
constexpr USHORT VK_F1 = 0x20;
constexpr USHORT VK_F2 = 0x21;
constexpr USHORT VK_F3 = 0x22;
constexpr USHORT VK_F4 = 0x23;
constexpr USHORT VK_F5 = 0x24;
constexpr USHORT VK_F6 = 0x25;
constexpr USHORT VK_F7 = 0x26;
constexpr USHORT VK_F8 = 0x27;
constexpr USHORT VK_F9 = 0x28;
constexpr USHORT VK_F10 = 0x29;
constexpr USHORT VK_F11 = 0x2A;
constexpr USHORT VK_F12 = 0x2B;

// ---- window classes, styles, creation flags ----------------------------------

// A system class is named by a small number in place of a class-name pointer.
#define WC_BUTTON (reinterpret_cast<PCSZ>(static_cast<uintptr_t>(0xFFFF0003u)))

constexpr ULONG CS_SIZEREDRAW = 0x0004;

constexpr ULONG WS_VISIBLE = 0x80000000u;
constexpr ULONG WS_DISABLED = 0x40000000u;
constexpr ULONG WS_TABSTOP = 0x00020000u;
constexpr ULONG BS_PUSHBUTTON = 0x00000000u;

constexpr ULONG FCF_TITLEBAR = 0x0001;
constexpr ULONG FCF_SYSMENU = 0x0002;
constexpr ULONG FCF_MENU = 0x0004;
constexpr ULONG FCF_SIZEBORDER = 0x0008;
constexpr ULONG FCF_MINBUTTON = 0x0010;
constexpr ULONG FCF_MAXBUTTON = 0x0020;
constexpr ULONG FCF_SHELLPOSITION = 0x0400;
constexpr ULONG FCF_TASKLIST = 0x0800;
constexpr ULONG FCF_ICON = 0x4000;

// frame control ids
constexpr USHORT FID_SYSMENU = 0x8002;
constexpr USHORT FID_TITLEBAR = 0x8003;
constexpr USHORT FID_MINMAX = 0x8004;
constexpr USHORT FID_CLIENT = 0x8008;

// ---- window position ----------------------------------------------------------

constexpr USHORT SWP_SIZE = 0x0001;
constexpr USHORT SWP_MOVE = 0x0002;
constexpr USHORT SWP_ZORDER = 0x0004;
constexpr USHORT SWP_SHOW = 0x0008;
constexpr USHORT SWP_HIDE = 0x0010;
constexpr USHORT SWP_MINIMIZE = 0x0400;
constexpr USHORT SWP_RESTORE = 0x1000;

// ---- menus ---------------------------------------------------------------------

constexpr USHORT MM_INSERTITEM = 0x0180;
constexpr USHORT MM_DELETEITEM = 0x0181;
constexpr USHORT MM_QUERYITEM = 0x0182;
constexpr USHORT MM_QUERYITEMCOUNT = 0x0184;
constexpr USHORT MM_ITEMIDFROMPOSITION = 0x0190;

constexpr USHORT MIS_TEXT = 0x0001;
constexpr USHORT MIS_SEPARATOR = 0x0004;
constexpr USHORT MIS_SUBMENU = 0x0010;
constexpr USHORT MIS_SYSCOMMAND = 0x0040;

constexpr SHORT MIT_END = -1;
constexpr SHORT MIT_ERROR = -1;

// system commands (WM_SYSCOMMAND) and the ids of the system menu's own items
constexpr USHORT SC_SIZE = 0x8000;
constexpr USHORT SC_MOVE = 0x8001;
constexpr USHORT SC_MINIMIZE = 0x8002;
constexpr USHORT SC_MAXIMIZE = 0x8003;
constexpr USHORT SC_CLOSE = 0x8004;
constexpr USHORT SC_RESTORE = 0x8008;
constexpr USHORT SC_SYSMENU = 0x800A;  // the top-level item that carries the pull-down

// ---- presentation parameters, colours, pointers, resources ------------------

constexpr ULONG PP_FONTNAMESIZE = 15;
constexpr LONG CLR_WHITE = -2;
constexpr LONG CLR_BLACK = -1;
constexpr SHORT SPTR_ARROW = 1;
constexpr USHORT RT_POINTER = 1;

// ---- message boxes ---------------------------------------------------------------

constexpr USHORT MB_OK = 0x0000;
constexpr USHORT MB_ICONEXCLAMATION = 0x0020;
constexpr USHORT MBID_OK = 1;
constexpr USHORT MBID_ERROR = 0xFFFF;

// ---- operations ------------------------------------------------------------------

HAB WinInitialize(USHORT fsOptions);
BOOL WinTerminate(HAB hab);
HMQ WinCreateMsgQueue(HAB hab, SHORT cmsg);
BOOL WinDestroyMsgQueue(HMQ hmq);

BOOL WinRegisterClass(HAB hab, PCSZ pszClassName, PFNWP pfnWndProc, ULONG flStyle, USHORT cbWindowData);
HWND WinCreateStdWindow(HWND hwndParent, ULONG flStyle, ULONG* pflCreateFlags, PCSZ pszClientClass, PCSZ pszTitle,
                        ULONG flStyleClient, HMODULE hmod, USHORT idResources, HWND* phwndClient);
HWND WinCreateWindow(HWND hwndParent, PCSZ pszClass, PCSZ pszName, ULONG flStyle, SHORT x, SHORT y, SHORT cx, SHORT cy,
                     HWND hwndOwner, HWND hwndInsertBehind, USHORT id, void* pCtlData, void* pPresParams);
BOOL WinDestroyWindow(HWND hwnd);

BOOL WinSetWindowPos(HWND hwnd, HWND hwndInsertBehind, SHORT x, SHORT y, SHORT cx, SHORT cy, USHORT fs);
BOOL WinQueryWindowRect(HWND hwnd, RECTL* prcl);
BOOL WinSetWindowText(HWND hwnd, PCSZ pszText);
SHORT WinQueryWindowText(HWND hwnd, SHORT cchBufferMax, char* pchBuffer);
HWND WinWindowFromID(HWND hwndParent, USHORT id);
BOOL WinSetPresParam(HWND hwnd, ULONG idAttrType, ULONG cbAttrValue, const void* pAttrValue);

MRESULT WinSendMsg(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);
BOOL WinPostMsg(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);
BOOL WinGetMsg(HAB hab, QMSG* pqmsg, HWND hwndFilter, USHORT msgFilterFirst, USHORT msgFilterLast);
MRESULT WinDispatchMsg(HAB hab, QMSG* pqmsg);
MRESULT WinDefWindowProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);

HPS WinBeginPaint(HWND hwnd, HPS hps, RECTL* prclPaint);
BOOL WinFillRect(HPS hps, const RECTL* prcl, LONG lColor);
BOOL WinEndPaint(HPS hps);

BOOL WinSetFocus(HWND hwndDesktop, HWND hwndNewFocus);
BOOL WinSetCapture(HWND hwndDesktop, HWND hwnd);
HWND WinQueryCapture(HWND hwndDesktop);
HPOINTER WinLoadPointer(HWND hwndDesktop, HMODULE hmod, USHORT idres);
HPOINTER WinQuerySysPointer(HWND hwndDesktop, SHORT iptr, BOOL fLoad);
BOOL WinSetPointer(HWND hwndDesktop, HPOINTER hptrNew);
BOOL WinQueryPointerPos(HWND hwndDesktop, POINTL* pptl);
HWND WinWindowFromPoint(HWND hwnd, const POINTL* pptl, BOOL fChildren, BOOL fLock);

USHORT WinMessageBox(HWND hwndParent, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption, USHORT idWindow, USHORT flStyle);
