#include "png_writer.h"

#include <png.h>

#include <new>
#include <stdexcept>

namespace {

// libpng hands the file over in pieces; they go to the end of the vector.
void appendBytes(png_structp png, png_bytep data, size_t size)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    bool full = false;
    try {
        out->insert(out->end(), data, data + size);
    } catch (const std::bad_alloc&) {
        full = true;
    }
    if (full)
        png_error(png, "out of memory");   // leaves by longjmp, so not from the handler
}

void flushNothing(png_structp) {}

// libpng leaves this function by longjmp when it fails, so nothing in it
// may need a destructor. False then (libpng has printed why).
bool writeRows(png_structp png, png_infop info, png_bytepp rows, int width, int height,
               std::vector<uint8_t>* out)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, out, appendBytes, flushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

} // namespace

std::vector<uint8_t> encodePngRgba(const std::vector<uint8_t>& rgba, int width, int height)
{
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4)
        throw std::invalid_argument("encodePngRgba: the pixels do not match the size");
    const size_t stride = static_cast<size_t>(width) * 4;
    std::vector<png_bytep> rows(height);
    for (int y = 0; y < height; y++)
        rows[y] = const_cast<png_bytep>(&rgba[y * stride]);   // libpng only reads them

    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    const bool written = info && writeRows(png, info, rows.data(), width, height, &out);
    png_destroy_write_struct(&png, &info);
    if (!written)
        throw std::runtime_error("encodePngRgba: libpng could not write the picture");
    return out;
}
