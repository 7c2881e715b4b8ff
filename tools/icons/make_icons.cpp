// make-icons: paints the app's icons and writes them into the folder given:
//   favicon.ico            16, 32 and 48 px, for the browser's tab
//   icon-192.png, icon-512.png   rounded tiles for home screens and app lists
//   icon-maskable-512.png  to the edges, the picture inside the safe zone
// e.g. make-icons build-web/site. Deterministic: the same bytes on every run
// (PNG through libpng; the .ico directory around them is ours).
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "icon_painter.h"
#include "ico_writer.h"
#include "png_writer.h"

namespace {

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::fprintf(stderr, "make-icons: cannot create %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    const size_t written = std::fwrite(bytes.data(), 1, bytes.size(), file);
    const bool closed = std::fclose(file) == 0;
    if (written != bytes.size() || !closed) {
        std::fprintf(stderr, "make-icons: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
        std::remove(path.c_str());
        return false;
    }
    return true;
}

std::vector<uint8_t> png(int size, IconShape shape)
{
    return encodePngRgba(paintIcon(size, shape), size, size);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-icons OUTPUT_FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    try {
        std::vector<IcoImage> favicon;
        for (int size : {16, 32, 48})
            favicon.push_back({size, png(size, IconShape::Rounded)});
        const bool ok = writeFile(folder + "/favicon.ico", encodeIco(favicon))
                     && writeFile(folder + "/icon-192.png", png(192, IconShape::Rounded))
                     && writeFile(folder + "/icon-512.png", png(512, IconShape::Rounded))
                     && writeFile(folder + "/icon-maskable-512.png", png(512, IconShape::FullBleed));
        return ok ? 0 : 1;
    } catch (const std::exception& e) {   // libpng failed, or memory ran out
        std::fprintf(stderr, "make-icons: %s\n", e.what());
        return 1;
    }
}
