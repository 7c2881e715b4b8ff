// Runs the fuzz target once over every file named on the command line, or
// found (recursively) in the directories named, so the seed corpus is an
// ordinary test under any compiler. Fails when nothing was found to run.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fs = std::filesystem;

static int replayed = 0;
static bool allRead = true;

static void replayFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        fprintf(stderr, "replay: cannot read %s\n", path.c_str());
        allRead = false;
        return;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    printf("%s\n", path.c_str());   // named before it runs: an abort then points at it
    fflush(stdout);
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    replayed++;
}

int main(int argc, char** argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: %s file-or-directory...\n", argv[0]);
        return 2;
    }
    for (int i = 1; i < argc; i++) {
        std::error_code error;
        if (fs::is_directory(argv[i], error)) {
            std::vector<fs::path> files;
            for (const auto& entry : fs::recursive_directory_iterator(argv[i], error))
                if (entry.is_regular_file())
                    files.push_back(entry.path());
            if (error) {
                fprintf(stderr, "replay: cannot list %s: %s\n", argv[i], error.message().c_str());
                allRead = false;
            }
            std::sort(files.begin(), files.end());   // a stable order makes a failure repeatable
            for (const fs::path& file : files)
                replayFile(file);
        } else {
            replayFile(argv[i]);
        }
    }
    printf("replayed %d inputs\n", replayed);
    return allRead && replayed > 0 ? 0 : 1;
}
