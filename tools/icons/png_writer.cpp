#include "png_writer.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <stdexcept>

namespace {

std::array<uint32_t, 256> makeCrcTable()
{
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; n++) {
        uint32_t c = n;
        for (int k = 0; k < 8; k++)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

// Bits go out least significant first, as deflate packs them.
class BitWriter {
public:
    explicit BitWriter(std::vector<uint8_t>& out) : out_(out) {}
    void bits(uint32_t value, int count)
    {
        for (int i = 0; i < count; i++) {
            if (used_ == 0)
                out_.push_back(0);
            out_.back() |= static_cast<uint8_t>(((value >> i) & 1u) << used_);
            used_ = (used_ + 1) % 8;
        }
    }
    // Huffman codes are defined most significant bit first.
    void code(uint32_t value, int length)
    {
        uint32_t reversed = 0;
        for (int i = 0; i < length; i++)
            reversed |= ((value >> i) & 1u) << (length - 1 - i);
        bits(reversed, length);
    }

private:
    std::vector<uint8_t>& out_;
    int used_ = 0;   // bits used in the last byte; 0: start a new one
};

// The fixed literal/length code (RFC 1951, 3.2.6).
void literalOrLength(BitWriter& w, int symbol)
{
    if (symbol < 144)
        w.code(0x30 + symbol, 8);
    else if (symbol < 256)
        w.code(0x190 + symbol - 144, 9);
    else if (symbol < 280)
        w.code(symbol - 256, 7);
    else
        w.code(0xC0 + symbol - 280, 8);
}

const int lengthBase[29] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31,
                            35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
const int lengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2,
                             3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
const int distanceBase[30] = {1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33, 49, 65, 97, 129, 193,
                              257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145,
                              8193, 12289, 16385, 24577};
const int distanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6,
                               7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

void match(BitWriter& w, int length, int distance)
{
    int l = 28;
    while (lengthBase[l] > length)
        l--;
    literalOrLength(w, 257 + l);
    w.bits(length - lengthBase[l], lengthExtra[l]);
    int d = 29;
    while (distanceBase[d] > distance)
        d--;
    w.code(d, 5);
    w.bits(distance - distanceBase[d], distanceExtra[d]);
}

const int windowSize = 32768;
const int minMatch = 3, maxMatch = 258;
const int maxChain = 128;   // candidates tried per position
const int hashBits = 15;

uint32_t hash3(const uint8_t* p)
{
    return ((p[0] << 10) ^ (p[1] << 5) ^ p[2]) & ((1u << hashBits) - 1);
}

void writeBigEndian32(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v >> 24));
    out.push_back(static_cast<uint8_t>(v >> 16));
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

void chunk(std::vector<uint8_t>& png, const char type[4], const std::vector<uint8_t>& data)
{
    writeBigEndian32(png, static_cast<uint32_t>(data.size()));
    const size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    writeBigEndian32(png, crc32Of(png.data() + start, png.size() - start));
}

int paeth(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc)
        return a;
    return pb <= pc ? b : c;
}

} // namespace

uint32_t crc32Of(const uint8_t* data, size_t size, uint32_t crc)
{
    static const std::array<uint32_t, 256> table = makeCrcTable();
    crc = ~crc;
    for (size_t i = 0; i < size; i++)
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

uint32_t adler32Of(const uint8_t* data, size_t size)
{
    uint32_t a = 1, b = 0;
    for (size_t i = 0; i < size; i++) {
        a = (a + data[i]) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

std::vector<uint8_t> zlibCompress(const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> out = {0x78, 0x9C};   // deflate, 32 KiB window; (0x789C % 31) == 0
    BitWriter w(out);
    w.bits(1, 1);   // the last block, and the only one
    w.bits(1, 2);   // fixed Huffman codes

    // Greedy LZ77 over hash chains of three-byte prefixes.
    const int n = static_cast<int>(data.size());
    std::vector<int> head(1u << hashBits, -1), previous(n > 0 ? n : 1, -1);
    auto insert = [&](int at) {
        if (at + minMatch > n)
            return;
        const uint32_t h = hash3(&data[at]);
        previous[at] = head[h];
        head[h] = at;
    };
    int i = 0;
    while (i < n) {
        int bestLength = 0, bestDistance = 0;
        if (i + minMatch <= n) {
            const int limit = std::min(maxMatch, n - i);
            int candidate = head[hash3(&data[i])];
            for (int tries = 0; candidate >= 0 && i - candidate <= windowSize && tries < maxChain; tries++) {
                int length = 0;
                while (length < limit && data[candidate + length] == data[i + length])
                    length++;
                if (length > bestLength) {
                    bestLength = length;
                    bestDistance = i - candidate;
                    if (length == limit)
                        break;
                }
                candidate = previous[candidate];
            }
        }
        if (bestLength >= minMatch) {
            match(w, bestLength, bestDistance);
            for (int k = 0; k < bestLength; k++)
                insert(i + k);
            i += bestLength;
        } else {
            literalOrLength(w, data[i]);
            insert(i);
            i++;
        }
    }
    literalOrLength(w, 256);   // end of block; the rest of the byte stays zero
    writeBigEndian32(out, adler32Of(data.data(), data.size()));
    return out;
}

std::vector<uint8_t> encodePngRgba(const std::vector<uint8_t>& rgba, int width, int height)
{
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4)
        throw std::invalid_argument("encodePngRgba: the pixels do not match the size");
    const size_t stride = static_cast<size_t>(width) * 4;

    // Each row with the filter whose output has the smallest sum of
    // magnitudes (as signed bytes), which usually deflates best.
    std::vector<uint8_t> filtered;
    filtered.reserve((stride + 1) * height);
    std::vector<uint8_t> candidate(stride), best(stride);
    const std::vector<uint8_t> zeroRow(stride, 0);
    for (int y = 0; y < height; y++) {
        const uint8_t* row = &rgba[y * stride];
        const uint8_t* up = y > 0 ? &rgba[(y - 1) * stride] : zeroRow.data();
        long bestScore = -1;
        int bestFilter = 0;
        for (int filter = 0; filter < 5; filter++) {
            long score = 0;
            for (size_t x = 0; x < stride; x++) {
                const int a = x >= 4 ? row[x - 4] : 0, b = up[x], c = x >= 4 ? up[x - 4] : 0;
                int predicted = 0;
                switch (filter) {
                case 1: predicted = a; break;
                case 2: predicted = b; break;
                case 3: predicted = (a + b) / 2; break;
                case 4: predicted = paeth(a, b, c); break;
                default: break;
                }
                candidate[x] = static_cast<uint8_t>(row[x] - predicted);
                score += candidate[x] < 128 ? candidate[x] : 256 - candidate[x];
            }
            if (bestScore < 0 || score < bestScore) {
                bestScore = score;
                bestFilter = filter;
                best.swap(candidate);
            }
        }
        filtered.push_back(static_cast<uint8_t>(bestFilter));
        filtered.insert(filtered.end(), best.begin(), best.end());
    }

    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    writeBigEndian32(header, static_cast<uint32_t>(width));
    writeBigEndian32(header, static_cast<uint32_t>(height));
    header.insert(header.end(), {8, 6, 0, 0, 0});   // 8 bits, RGBA, deflate, adaptive filters, no interlace
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", zlibCompress(filtered));
    chunk(png, "IEND", {});
    return png;
}
