// The GPU record: what the program's GL calls have left on the GPU, as plain
// values, and its replay into a new context. Owns the texture names the
// program is given.
#include "gpu_record.h"

#include <map>
#include <utility>

namespace {

struct RecordedTexture {
    unsigned gpuTexture;
    std::vector<std::pair<unsigned, int>> parameters;   // the last value of each, in the order first set
    std::vector<MipLevel> levels;
    int bytesPerPixel;
};

struct Viewport {
    bool set;
    int x, y, width, height;
};

std::map<unsigned, RecordedTexture> textures;           // by the program's name
unsigned boundTexture = 0;
std::vector<std::pair<unsigned, bool>> capabilities;    // likewise the last of each, in the order first set
Viewport viewport = {false, 0, 0, 0, 0};
int unpackAlignment = 4;

template <typename Value>
void setLast(std::vector<std::pair<unsigned, Value>>& list, unsigned name, Value value)
{
    for (auto& entry : list)
        if (entry.first == name) {
            entry.second = value;
            return;
        }
    list.push_back({name, value});
}

RecordedTexture* bound()
{
    auto found = textures.find(boundTexture);
    return found == textures.end() ? nullptr : &found->second;
}

} // namespace

unsigned recordNewTexture(unsigned gpuTexture)
{
    unsigned name = 1;
    while (textures.count(name))
        name++;
    textures[name] = {gpuTexture, {}, {}, 0};
    return name;
}

void recordAdoptTexture(unsigned name, unsigned gpuTexture)
{
    if (name != 0 && !isTextureName(name))
        textures[name] = {gpuTexture, {}, {}, 0};
}

bool isTextureName(unsigned name)
{
    return textures.count(name) != 0;
}

unsigned gpuTextureFor(unsigned name)
{
    auto found = textures.find(name);
    return found == textures.end() ? 0 : found->second.gpuTexture;
}

void recordDeleteTexture(unsigned name)
{
    textures.erase(name);
    if (boundTexture == name)
        boundTexture = 0;
}

void recordBindTexture(unsigned name)
{
    boundTexture = name;
}

unsigned recordedBoundTexture()
{
    return boundTexture;
}

void recordTexParameter(unsigned name, int value)
{
    if (RecordedTexture* texture = bound())
        setLast(texture->parameters, name, value);
}

void recordLevels(std::vector<MipLevel> levels, int bytesPerPixel)
{
    if (RecordedTexture* texture = bound()) {
        texture->levels = std::move(levels);
        texture->bytesPerPixel = bytesPerPixel;
    }
}

void recordEnable(unsigned cap, bool on)
{
    setLast(capabilities, cap, on);
}

void recordViewport(int x, int y, int width, int height)
{
    viewport = {true, x, y, width, height};
}

void recordUnpackAlignment(int alignment)
{
    if (alignment == 1 || alignment == 2 || alignment == 4 || alignment == 8)
        unpackAlignment = alignment;
}

int recordedUnpackAlignment()
{
    return unpackAlignment;
}

void replayRecord(const GpuCalls& calls)
{
    for (auto& [name, texture] : textures) {
        texture.gpuTexture = calls.createTexture();
        calls.bindTexture(texture.gpuTexture);
        if (!texture.levels.empty())
            calls.uploadLevels(texture.levels, texture.bytesPerPixel);
        for (const auto& [parameter, value] : texture.parameters)
            calls.texParameter(parameter, value);
    }
    // Made last, the binding is the program's whatever the textures' order.
    calls.bindTexture(gpuTextureFor(boundTexture));
    for (const auto& [cap, on] : capabilities)
        calls.enable(cap, on);
    // A context that is new has the canvas's size as its viewport, which need
    // not be the program's; one the program never set is left so, as it was.
    if (viewport.set)
        calls.viewport(viewport.x, viewport.y, viewport.width, viewport.height);
    // The uploads above may have set their own alignment.
    calls.unpackAlignment(unpackAlignment);
}

void resetRecord()
{
    textures.clear();
    boundTexture = 0;
    capabilities.clear();
    viewport = {false, 0, 0, 0, 0};
    unpackAlignment = 4;
}
