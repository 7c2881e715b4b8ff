// Windows: a GUI program (no console window of its own). Its failures are
// shown in a message box captioned "Error" as well as written to standard
// error; --help and --version reach the console it was started from, if any.
#include "desktop.h"

#include <windows.h>

#include <cstdio>

#include "bmp_reader.h"
#include "command_line.h"

namespace {

void showFailureInMessageBox(const char* text)
{
    MessageBoxA(nullptr, text, "Error", MB_OK | MB_ICONERROR);
}

bool hasHandle(DWORD which)
{
    HANDLE handle = GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

}  // namespace

void prepareDesktopStart()
{
    // Handles the parent passed on (a redirect, a pipe) are kept; otherwise
    // the parent's console, if it has one.
    if (!hasHandle(STD_OUTPUT_HANDLE) && !hasHandle(STD_ERROR_HANDLE) && AttachConsole(ATTACH_PARENT_PROCESS)) {
        std::freopen("CONOUT$", "w", stdout);
        std::freopen("CONOUT$", "w", stderr);
    }
    commandLineFailureBox = showFailureInMessageBox;
    bmpFailureBox = showFailureInMessageBox;
}

void prepareDesktopWindow() {}
