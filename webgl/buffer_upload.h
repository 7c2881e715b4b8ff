// What was last uploaded to a GPU buffer, kept on the CPU so that data that
// has not changed since (the frame's texture coordinates, colours and
// indices, the same from frame to frame) are not sent again. Sending them is
// what a frame's work mostly was in browsers that copy every upload across
// to another process.
#pragma once

#include <cstddef>
#include <vector>

struct UploadedCopy {
    std::vector<unsigned char> bytes;
    bool held = false;           // false: the buffer holds nothing known
};

// True when the buffer must be given `data`: nothing was uploaded yet, or it
// differs from the last upload in size or in any byte. The copy then takes
// them, as the caller uploads them.
bool needsUpload(UploadedCopy& copy, const void* data, std::size_t size);

// The buffer is new (made again after a lost context): the next data go up.
void forgetUpload(UploadedCopy& copy);
