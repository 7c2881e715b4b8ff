// The command line: --help, --version, --frame-rate and --picture, GLUT's own
// options let through, and anything else refused with status 64. It runs before glutInit,
// so asking for help needs no display and a mistyped option ends the program
// before any window opens. It only reads argv: glutInit still finds and takes
// its options (GLUT leaves --frame-rate and its value alone).
#include "command_line.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "version.h"

int frameRate = 60;
const char* pictureFile = "CornerPlon.bmp";
bool pictureGiven = false;
void (*commandLineFailureBox)(const char* text) = nullptr;

namespace {

// The name users type: the launcher on the PATH. The program itself lives in
// libexec, so argv[0] would name a path nobody calls.
const char* const programName = "dancing-plon";
const int usageStatus = 64;   // EX_USAGE in sysexits.h: the command line was not understood
const int maxFrameRate = 1000;

// GLUT's own options as freeglut's glutInit reads them; one that takes a value
// takes the next argument whatever it looks like.
struct GlutOption {
    const char* name;
    const char* value;     // what follows it, or nullptr if nothing does
    const char* meaning;   // for --help
};
const GlutOption glutOptions[] = {
    {"-display", "DISPLAY", "the X display to open the window on"},
    {"-geometry", "WxH+X+Y", "has no effect: the program sets its own size and position"},
    {"-direct", nullptr, "insist on a direct GL context"},
    {"-indirect", nullptr, "insist on an indirect GL context"},
    {"-iconic", nullptr, "ask for the window to start iconified"},
    {"-gldebug", nullptr, "print a warning for each GL error GLUT finds"},
    {"-sync", nullptr, "synchronous X calls, for debugging"},
};

const char* const helpBeforeGlutOptions =
    "Usage: dancing-plon [--frame-rate N] [--picture FILE] [GLUT option]...\n"
    "       dancing-plon --help | --version\n"
    "\n"
    "Draws a textured, articulated figure on a red, green and blue checkerboard\n"
    "floor in one 620 x 320 OpenGL window; the keys make it walk and wave.\n"
    "\n"
    "Options:\n"
    "  -h, --help          show this help and exit\n"
    "      --version       show the version and exit\n"
    "      --frame-rate N  draw at most N frames a second, 1 to 1000, or 0 for\n"
    "                      as many as the machine can; 60 unless given. The\n"
    "                      figure moves one step a frame: this is its speed\n"
    "      --picture FILE  dress the figure in the picture FILE instead of\n"
    "                      CornerPlon.bmp: a BMP, PNG or JPEG (or a GIF's first\n"
    "                      frame), turned upright as a photo's EXIF orientation\n"
    "                      says, scaled down to 2048 pixels on its longest side;\n"
    "                      CornerPlon-template.bmp, beside it, shows where each\n"
    "                      part of the body takes its colours\n"
    "\n"
    "GLUT's own options, passed on to GLUT:\n";

const char* const helpAfterGlutOptions =
    "\n"
    "Keys (case matters):\n"
    "  w                   walk; press again and the legs settle to rest\n"
    "  L, R                raise and lower the left / right arm; either stops\n"
    "                      a moving arm\n"
    "  p                   wireframe / filled\n"
    "  arrow keys          tilt (up, down) and turn (left, right) the view\n"
    "                      by 10 degrees\n"
    "  Escape              quit\n"
    "\n"
    "Every colour of the figure comes from the picture CornerPlon.bmp, read from\n"
    "the working directory, or from the one --picture names. The dancing-plon\n"
    "command on the PATH starts the program in its data directory,\n"
    "PREFIX/share/dancing-plon, where it lies with CornerPlon-template.bmp.\n"
    "\n"
    "Exit status:\n"
    "  0   --help or --version\n"
    "  1   Escape was pressed\n"
    "  2   the picture could not be loaded (the reason is on standard error)\n"
    "  64  the command line was not understood\n";

const int helpColumn = 22;   // where the meanings start, as in the other blocks

void printHelp()
{
    std::fputs(helpBeforeGlutOptions, stdout);
    for (const GlutOption& option : glutOptions) {
        char usage[helpColumn];
        std::snprintf(usage, sizeof usage, "%s%s%s", option.name, option.value ? " " : "",
                      option.value ? option.value : "");
        std::printf("  %-*s%s\n", helpColumn - 2, usage, option.meaning);
    }
    std::fputs(helpAfterGlutOptions, stdout);
}

const GlutOption* findGlutOption(const char* argument)
{
    for (const GlutOption& option : glutOptions)
        if (std::strcmp(argument, option.name) == 0)
            return &option;
    return nullptr;
}

// Ends the program after telling what was wrong and where help is: on
// standard error, and in a box too where the system shows one.
[[noreturn]] void refuseWith(const std::string& mistake)
{
    std::string text = mistake + "\nTry '" + programName + " --help' for more information.";
    std::fprintf(stderr, "%s\n", text.c_str());
    if (commandLineFailureBox != nullptr) {
        std::fflush(stderr);
        commandLineFailureBox(text.c_str());
    }
    std::exit(usageStatus);
}

[[noreturn]] void refuse(const char* what, const char* argument)
{
    refuseWith(std::string(programName) + ": " + what + " '" + argument + "'");
}

// A whole number from 0 to maxFrameRate, digits only.
void readFrameRate(const char* option, const char* value)
{
    char* end = nullptr;
    long rate = std::strtol(value, &end, 10);
    if (value[0] < '0' || value[0] > '9' || *end != '\0' || rate > maxFrameRate)
        refuseWith(std::string(programName) + ": " + option + " takes frames a second from 1 to " +
                   std::to_string(maxFrameRate) + ", or 0 for no limit, not '" + value + "'");
    frameRate = (int)rate;
}

} // namespace

// Read in order, so the first of --help, --version or a mistake decides.
void readCommandLine(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        if (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0) {
            printHelp();
            std::exit(0);
        }
        if (std::strcmp(argument, "--version") == 0) {
            std::printf("%s %s\n", programName, programVersion);
            std::exit(0);
        }
        if (std::strcmp(argument, "--frame-rate") == 0) {
            if (++i == argc)
                refuse("missing value after", argument);
            readFrameRate(argument, argv[i]);
            continue;
        }
        if (std::strncmp(argument, "--frame-rate=", 13) == 0) {
            readFrameRate("--frame-rate", argument + 13);
            continue;
        }
        if (std::strcmp(argument, "--picture") == 0) {
            if (++i == argc || argv[i][0] == '\0')
                refuse("missing file after", argument);
            pictureFile = argv[i];
            pictureGiven = true;
            continue;
        }
        if (std::strncmp(argument, "--picture=", 10) == 0) {
            if (argument[10] == '\0')
                refuse("missing file after", "--picture");
            pictureFile = argument + 10;
            pictureGiven = true;
            continue;
        }
        if (const GlutOption* option = findGlutOption(argument)) {
            if (option->value && ++i == argc)
                refuse("missing value after", argument);
            continue;
        }
        refuse(argument[0] == '-' ? "unknown option" : "unexpected argument", argument);
    }
}
