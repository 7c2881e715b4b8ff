// The CPU-side copy of a buffer's last upload (see buffer_upload.h).
#include "buffer_upload.h"

#include <cstring>

bool needsUpload(UploadedCopy& copy, const void* data, std::size_t size)
{
    // Equal sizes are checked first so memcmp stays inside the copy; size 0 skips it, as either
    // pointer may then be null.
    if (copy.held && copy.bytes.size() == size && (size == 0 || std::memcmp(copy.bytes.data(), data, size) == 0))
        return false;
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    copy.bytes.assign(bytes, bytes + size);
    copy.held = true;
    return true;
}

void forgetUpload(UploadedCopy& copy)
{
    // Without this, a next upload of size 0 would match the cleared copy.
    copy.held = false;
    copy.bytes.clear();
}
