// profile_line.cpp - formatting the messages about a profile line.
#include "profile/profile_line.h"

#include <cstdarg>
#include <cstdio>

#include "model/show_msg.h"

namespace kf {

void ShowLineMsg(const ProfileLine& pl, const char* format, ...) {
    char msg[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(msg, sizeof msg, format, args);  // cuts, never overruns
    va_end(args);
    ShowMsg(pl.owner, msg);
}

}  // namespace kf
