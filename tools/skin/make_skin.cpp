// make-skin: paints the figure's skin picture and writes it as a 24-bit
// bitmap to the path given, e.g. make-skin bin/CornerPlon.bmp; with
// --template, the same picture with each body part's window outlined and
// named (make-skin --template bin/CornerPlon-template.bmp). Deterministic:
// the same bytes on every run.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "bmp_writer.h"
#include "skin_layout.h"
#include "skin_template.h"

int main(int argc, char** argv)
{
    const bool asTemplate = argc == 3 && std::strcmp(argv[1], "--template") == 0;
    if (argc != 2 && !asTemplate) {
        std::fprintf(stderr, "usage: make-skin [--template] OUTPUT.bmp\n");
        return 2;
    }
    const char* path = argv[argc - 1];
    const std::vector<uint8_t> bytes = encodeBmp24(asTemplate ? paintTemplate() : paintSkin(), skinSize, skinSize);

    std::FILE* file = std::fopen(path, "wb");
    if (!file) {
        std::fprintf(stderr, "make-skin: cannot create %s: %s\n", path, std::strerror(errno));
        return 1;
    }
    const size_t written = std::fwrite(bytes.data(), 1, bytes.size(), file);
    const bool closed = std::fclose(file) == 0;
    if (written != bytes.size() || !closed) {
        std::fprintf(stderr, "make-skin: cannot write %s: %s\n", path, std::strerror(errno));
        std::remove(path);
        return 1;
    }
    return 0;
}
