// Draws the game's UI sprites from the shape lists in the sprite sources folder:
//   bf_spritegen <sources folder> <output folder>
// Every *.json in the sources folder is read; each sprite becomes <name>.png, and index.json
// lists them with their sizes and nine-slice borders.
#include "common/Error.h"
#include "common/Json.h"
#include "common/PngFile.h"
#include "sprites/Raster.h"
#include "sprites/SpriteRecipe.h"

#include <cstdio>
#include <filesystem>
#include <future>

namespace fs = std::filesystem;
using namespace bf::assetgen;

namespace {

int Run(const fs::path& sources, const fs::path& output) {
    const std::vector<fs::path> files = JsonFilesIn(sources);

    std::vector<SpriteRecipe> sprites;
    for (const auto& file : files) ReadSpriteSources(JsonNode::Load(file), sprites);

    std::vector<std::future<std::vector<uint8_t>>> jobs;
    for (const auto& sprite : sprites)
        jobs.push_back(std::async(std::launch::async, [&sprite] { return Rasterize(sprite); }));

    fs::create_directories(output);
    nlohmann::json index = {{"sprites", nlohmann::json::array()}};
    for (size_t i = 0; i < sprites.size(); ++i) {
        const SpriteRecipe& sprite = sprites[i];
        WritePng(output / (sprite.name + ".png"), sprite.width, sprite.height, jobs[i].get());
        nlohmann::json entry = {{"name", sprite.name}, {"file", sprite.name + ".png"}, {"size", {sprite.width, sprite.height}}};
        if (sprite.border)
            entry["border"] = {{"left", sprite.border->left},
                               {"right", sprite.border->right},
                               {"top", sprite.border->top},
                               {"bottom", sprite.border->bottom}};
        index["sprites"].push_back(entry);
    }
    WriteTextFile(output / "index.json", index.dump(2) + "\n");
    std::printf("bf_spritegen: %zu sprites written to %s\n", sprites.size(), output.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: bf_spritegen <sources folder> <output folder>\n");
        return 2;
    }
    try {
        return Run(argv[1], argv[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bf_spritegen: error: %s\n", e.what());
        return 1;
    }
}
