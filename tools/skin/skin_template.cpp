// The template: the skin picture with each body part's window outlined in a
// colour of its own and named in that colour, in a tiny font of our own.
// The windows are where the figure's texture coordinates land (figure/).
#include "skin_template.h"

#include <cstddef>

#include "skin_layout.h"
#include "skin_palette.h"

namespace {

// Saturated colours none of the skin's regions uses, so every outline shows.
constexpr SkinColour magenta{255, 0, 255}, cyan{0, 255, 255}, yellow{255, 255, 0},
    green{0, 200, 0}, red{255, 0, 0}, blue{0, 0, 255}, white{255, 255, 255},
    orange{255, 128, 0}, violet{140, 0, 255}, black{0, 0, 0};

// s and t in 256ths: a texel column or row.
constexpr int texels(double st) { return static_cast<int>(st * skinSize); }

struct Label {
    const char* text;   // lines split at '/'
    int col, topRow;    // where its first line's top left pixel sits
    SkinColour colour;
};

struct Part {
    BodyWindow window;
    Label label;
};

// The two hips windows share the hips' label: the second has none.
const Part parts[] = {
    {{"face", texels(0.02), texels(0), texels(0.21), texels(0.42)}, {"FACE", 14, 104, magenta}},
    {{"back of the head", texels(0.255), texels(0), texels(0.305), texels(0.42)}, {"BACK OF/THE HEAD", 50, 136, cyan}},
    {{"hands", texels(0.45), texels(0), texels(0.65), texels(0.41)}, {"HANDS", 120, 120, yellow}},
    {{"neck", texels(0.54), texels(0), texels(0.56), texels(0.42)}, {"NECK", 124, 136, red}},
    {{"chest", texels(0.72), texels(0), texels(0.79), texels(0.35)}, {"CHEST", 172, 104, green}},
    {{"hips", texels(0.92), texels(0), skinSize - 1, texels(0.09)}, {"HIPS", 220, 164, blue}},
    {{"hips", texels(0.92), texels(0.15), skinSize - 1, texels(0.25)}, {nullptr, 0, 0, blue}},
    {{"back", texels(0.92), texels(0.22), skinSize - 1, texels(0.25)}, {"BACK", 220, 150, white}},
    {{"arms", texels(0.92), texels(0.2), skinSize - 1, texels(0.3)}, {"ARMS", 220, 136, orange}},
    // The feet take the one point (0.95, 0.4), magnified: the four texels round it.
    {{"feet", texels(0.95) - 1, texels(0.4) - 1, texels(0.95), texels(0.4)}, {"FEET", 220, 122, violet}},
    {{"legs", texels(0.1095), texels(0.56), texels(0.1165) + 1, texels(0.6)}, {"LEGS", 6, 176, black}},
};

// 3 x 5 capitals, top row first; only the letters the labels use.
struct Glyph {
    char letter;
    const char* rows[5];
};
const Glyph glyphs[] = {
    {'A', {"###", "#.#", "###", "#.#", "#.#"}}, {'B', {"##.", "#.#", "##.", "#.#", "##."}},
    {'C', {"###", "#..", "#..", "#..", "###"}}, {'D', {"##.", "#.#", "#.#", "#.#", "##."}},
    {'E', {"###", "#..", "##.", "#..", "###"}}, {'F', {"###", "#..", "##.", "#..", "#.."}},
    {'G', {"###", "#..", "#.#", "#.#", "###"}}, {'H', {"#.#", "#.#", "###", "#.#", "#.#"}},
    {'I', {"###", ".#.", ".#.", ".#.", "###"}}, {'K', {"#.#", "#.#", "##.", "#.#", "#.#"}},
    {'L', {"#..", "#..", "#..", "#..", "###"}}, {'M', {"#.#", "###", "###", "#.#", "#.#"}},
    {'N', {"##.", "#.#", "#.#", "#.#", "#.#"}}, {'O', {"###", "#.#", "#.#", "#.#", "###"}},
    {'P', {"###", "#.#", "###", "#..", "#.."}}, {'R', {"##.", "#.#", "##.", "#.#", "#.#"}},
    {'S', {"###", "#..", "###", "..#", "###"}}, {'T', {"###", ".#.", ".#.", ".#.", ".#."}},
};
const int fontScale = 2;                   // each font pixel is 2 x 2 texels
const int advance = 4 * fontScale;         // a glyph and a column of space
const int lineHeight = 6 * fontScale;

const Glyph* glyphFor(char letter)
{
    for (const Glyph& glyph : glyphs)
        if (glyph.letter == letter)
            return &glyph;
    return nullptr;   // a space
}

void put(std::vector<uint8_t>& rgb, int col, int row, SkinColour colour)
{
    if (col < 0 || col >= skinSize || row < 0 || row >= skinSize)
        return;
    const size_t at = (static_cast<size_t>(row) * skinSize + static_cast<size_t>(col)) * 3;
    rgb[at] = colour.red;
    rgb[at + 1] = colour.green;
    rgb[at + 2] = colour.blue;
}

void outline(std::vector<uint8_t>& rgb, const BodyWindow& w, SkinColour colour)
{
    for (int col = w.colLow; col <= w.colHigh; col++) {
        put(rgb, col, w.rowLow, colour);
        put(rgb, col, w.rowHigh, colour);
    }
    for (int row = w.rowLow; row <= w.rowHigh; row++) {
        put(rgb, w.colLow, row, colour);
        put(rgb, w.colHigh, row, colour);
    }
}

void write(std::vector<uint8_t>& rgb, const Label& label)
{
    int col = label.col, top = label.topRow;
    for (const char* c = label.text; *c != '\0'; c++) {
        if (*c == '/') {
            col = label.col;
            top -= lineHeight;
            continue;
        }
        if (const Glyph* glyph = glyphFor(*c))
            for (int y = 0; y < 5; y++)
                for (int x = 0; x < 3; x++)
                    if (glyph->rows[y][x] == '#')
                        for (int dy = 0; dy < fontScale; dy++)
                            for (int dx = 0; dx < fontScale; dx++)
                                put(rgb, col + x * fontScale + dx, top - y * fontScale - dy, label.colour);
        col += advance;
    }
}

std::vector<BodyWindow> windowsOfParts()
{
    std::vector<BodyWindow> windows;
    for (const Part& part : parts)
        windows.push_back(part.window);
    return windows;
}

} // namespace

const std::vector<BodyWindow> bodyWindows = windowsOfParts();

std::vector<uint8_t> paintTemplate()
{
    std::vector<uint8_t> rgb = paintSkin();
    for (const Part& part : parts)
        if (part.label.text != nullptr)
            write(rgb, part.label);
    // Outlines last, so no label covers one.
    for (const Part& part : parts)
        outline(rgb, part.window, part.label.colour);
    return rgb;
}
