// The one unit that holds stb_image_write's code. In the sanitizer build it
// is built without UBSan's check of left shifts of negative numbers, which
// the JPEG writer's bit packing does (tests/picture/CMakeLists.txt): it only
// makes the tests' input, and the decoder under test keeps every check.
#include "picture_writer.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>   // a system header, as the decoder's

namespace {

void append(void* context, void* data, int size)
{
    std::vector<unsigned char>* bytes = (std::vector<unsigned char>*)context;
    bytes->insert(bytes->end(), (unsigned char*)data, (unsigned char*)data + size);
}

}  // namespace

std::vector<unsigned char> pngBytes(int width, int height, int channels, const unsigned char* pixels)
{
    std::vector<unsigned char> bytes;
    if (!stbi_write_png_to_func(append, &bytes, width, height, channels, pixels, width * channels))
        bytes.clear();
    return bytes;
}

std::vector<unsigned char> jpegBytes(int width, int height, const unsigned char* rgb, int quality)
{
    std::vector<unsigned char> bytes;
    if (!stbi_write_jpg_to_func(append, &bytes, width, height, 3, rgb, quality))
        bytes.clear();
    return bytes;
}
