// scaleDown: the stored picture's rows read once, top to bottom; each row
// shared out across the scaled columns, and the shared rows summed into the
// one or two scaled rows each overlaps. Lengths along an axis are counted in
// units of 1 / (stored * scaled) of the picture, so every overlap is a whole
// number and the sums are exact.
#include "box_scaler.h"

#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

// Where stored pixel s of an axis goes: into scaled pixel first with weight
// firstWeight and, when it straddles the boundary, into first + 1 with
// nextWeight. A stored pixel is `scaled` units long, a scaled one `stored`
// units, so the weights into one scaled pixel add up to `stored`.
struct Share {
    int first;
    uint32_t firstWeight;
    uint32_t nextWeight;
};

std::vector<Share> sharesAlong(int stored, int scaled)
{
    std::vector<Share> shares((size_t)stored);
    for (int s = 0; s < stored; s++) {
        uint64_t start = (uint64_t)s * scaled, end = start + scaled;
        int first = (int)(start / stored);
        uint64_t boundary = (uint64_t)(first + 1) * stored;   // where scaled pixel first ends
        if (end <= boundary)
            shares[(size_t)s] = {first, (uint32_t)scaled, 0};
        else
            shares[(size_t)s] = {first, (uint32_t)(boundary - start), (uint32_t)(end - boundary)};
    }
    return shares;
}

// One stored row across the scaled columns: sums of level * weight.
void shareRow(const unsigned char* row, const std::vector<Share>& columns, uint32_t* sums, size_t sumCount)
{
    for (size_t i = 0; i < sumCount; i++)
        sums[i] = 0;
    for (const Share& share : columns) {
        uint32_t* to = sums + (size_t)share.first * 3;
        for (int c = 0; c < 3; c++)
            to[c] += row[c] * share.firstWeight;
        if (share.nextWeight != 0)
            for (int c = 0; c < 3; c++)
                to[3 + c] += row[c] * share.nextWeight;
        row += 3;
    }
}

}  // namespace

PictureSize scaledSize(PictureSize stored)
{
    int longest = stored.width >= stored.height ? stored.width : stored.height;
    if (longest <= textureMaxSide)
        return stored;
    int other = stored.width >= stored.height ? stored.height : stored.width;
    int scaledOther = (int)(((uint64_t)other * textureMaxSide * 2 + (uint64_t)longest) / (2 * (uint64_t)longest));
    if (scaledOther < 1)
        scaledOther = 1;
    return stored.width >= stored.height ? PictureSize{textureMaxSide, scaledOther}
                                         : PictureSize{scaledOther, textureMaxSide};
}

bool scaleDown(const PictureRows& from, PictureSize to, PictureRows* scaled)
{
    size_t outRowValues = (size_t)to.width * 3;
    unsigned char* data = (unsigned char*)malloc(outRowValues * (size_t)to.height);
    if (data == nullptr)
        return false;
    try {
        std::vector<Share> columns = sharesAlong(from.width, to.width);
        std::vector<Share> rows = sharesAlong(from.height, to.height);
        std::vector<uint32_t> rowSums(outRowValues);
        // Scaled rows being summed: a stored row reaches at most two, and
        // scaled row j is done before j + 2 begins, so two take turns.
        std::vector<uint64_t> sums[2] = {std::vector<uint64_t>(outRowValues), std::vector<uint64_t>(outRowValues)};
        uint64_t area = (uint64_t)from.width * (uint64_t)from.height;   // the weights of one scaled pixel, in all
        for (int y = 0; y < from.height; y++) {
            shareRow(from.data + (size_t)y * from.width * 3, columns, rowSums.data(), outRowValues);
            const Share& share = rows[(size_t)y];
            std::vector<uint64_t>& first = sums[share.first % 2];
            for (size_t i = 0; i < outRowValues; i++)
                first[i] += (uint64_t)rowSums[i] * share.firstWeight;
            if (share.nextWeight != 0) {
                std::vector<uint64_t>& next = sums[(share.first + 1) % 2];
                for (size_t i = 0; i < outRowValues; i++)
                    next[i] += (uint64_t)rowSums[i] * share.nextWeight;
            }
            // Scaled row first is done once this stored row reaches its end.
            bool firstDone = (uint64_t)(y + 1) * to.height >= (uint64_t)(share.first + 1) * from.height;
            if (!firstDone)
                continue;
            unsigned char* out = data + (size_t)share.first * outRowValues;
            for (size_t i = 0; i < outRowValues; i++) {
                out[i] = (unsigned char)((2 * first[i] + area) / (2 * area));   // rounded to nearest
                first[i] = 0;
            }
        }
    } catch (const std::bad_alloc&) {
        free(data);
        return false;
    }
    scaled->width = to.width;
    scaled->height = to.height;
    scaled->data = data;
    return true;
}
