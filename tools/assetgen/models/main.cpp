// Writes the characters (skinned, with clips and a clip sidecar), the scenery meshes, the armour
// pieces, the bows and the arrows, and the zombies' gear.
// Usage: bf_modelgen <sources folder> <output folder>
#include "common/Error.h"
#include "common/Json.h"
#include "models/Armor.h"
#include "models/ClipLibrary.h"
#include "models/Gear.h"
#include "models/GltfOut.h"
#include "models/Look.h"
#include "models/Scenery.h"
#include "models/Skeleton.h"
#include "models/Weapons.h"

#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;
using namespace bf::assetgen;

namespace {

// Runs every generator in turn and writes its files under `out`. The skeleton and all clips are
// loaded before the looks, because each look is built on that skeleton and samples clips by
// reference. An exception from any step ends the run, leaving the files written so far but no new
// stamp.
void Generate(const fs::path& sources, const fs::path& out) {
    // A stamp left by an earlier run must not vouch for this one.
    std::error_code ignored;
    fs::remove(out / "models.stamp", ignored);
    Skeleton skeleton = LoadSkeleton(JsonNode::Load(sources / "skeleton.json"));

    ClipLibrary library;
    for (const auto& entry : fs::directory_iterator(sources / "clips")) {
        // The whole folder is loaded first, so the order in which the directory lists its files
        // does not decide whether a look finds its clip.
        if (entry.path().extension() == ".json") library.Load(JsonNode::Load(entry.path()), entry.path().stem().string());
    }

    JsonNode body = JsonNode::Load(sources / "body.json");
    // This also creates `out` itself, which the character files below are written straight into,
    // so it must come before the loop over looks.
    fs::create_directories(out / "scenery");
    for (const auto& entry : fs::directory_iterator(sources / "looks")) {
        if (entry.path().extension() != ".json") continue;
        JsonNode source = JsonNode::Load(entry.path());
        Look look = BuildLook(source, body, skeleton);
        std::vector<SampledClip> clips;
        for (const auto& [name, reference] : look.clips) {
            // Checked before sampling, and reported on the look's own entry so that the message
            // points at the bad reference.
            if (!library.Has(reference)) source["clips"][name.c_str()].Fail("no clip \"" + reference + "\"");
            // The clip is found by its reference but sampled under the name the look gives it, so
            // looks can use different clips for the same name.
            clips.push_back(library.Sample(reference, name, skeleton));
        }
        // A source called guard.json gives guard.gltf and guard.clips.json, and the sidecar is
        // told the name of its model file.
        std::string stem = entry.path().stem().string();
        WriteCharacter(out / (stem + ".gltf"), look, skeleton, clips);
        WriteClipSidecar(out / (stem + ".clips.json"), stem + ".gltf", clips);
    }

    JsonNode scenery = JsonNode::Load(sources / "scenery.json");
    scenery.CheckKeys({"items"});
    JsonNode items = scenery["items"];
    items.ExpectObject();
    for (const auto& item : items.Value().items()) {
        SceneryItem built = BuildScenery(items[item.key().c_str()]);
        // The item's key names the file, while the node name inside it comes from the built item;
        // the two may differ.
        WriteStatic(out / "scenery" / (item.key() + ".gltf"), built.node, built.mesh);
    }

    JsonNode armor = JsonNode::Load(sources / "armor.json");
    armor.CheckKeys({"items"});
    JsonNode pieces = armor["items"];
    pieces.ExpectObject();
    fs::create_directories(out / "armor");
    for (const auto& piece : pieces.Value().items()) {
        ArmorPiece built = BuildArmor(pieces[piece.key().c_str()]);
        WriteStatic(out / "armor" / (piece.key() + ".gltf"), built.node, built.mesh);
    }

    JsonNode weapons = JsonNode::Load(sources / "weapons.json");
    weapons.CheckKeys({"items"});
    JsonNode weaponItems = weapons["items"];
    weaponItems.ExpectObject();
    fs::create_directories(out / "weapons");
    for (const auto& item : weaponItems.Value().items()) {
        // Weapons come back as the same SceneryItem type as scenery, so they are written in the
        // same way.
        SceneryItem built = BuildWeapon(weaponItems[item.key().c_str()]);
        WriteStatic(out / "weapons" / (item.key() + ".gltf"), built.node, built.mesh);
    }

    JsonNode gear = JsonNode::Load(sources / "gear.json");
    gear.CheckKeys({"items"});
    JsonNode gearItems = gear["items"];
    gearItems.ExpectObject();
    fs::create_directories(out / "gear");
    for (const auto& item : gearItems.Value().items()) {
        GearItem built = BuildGear(gearItems[item.key().c_str()]);
        WriteStatic(out / "gear" / (item.key() + ".gltf"), built.node, built.mesh);
    }
}

}  // namespace

// Exit codes: 0 on success, 1 when generating fails, 2 for a wrong number of arguments.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <sources folder> <output folder>\n", argv[0]);
        return 2;
    }
    try {
        Generate(argv[1], argv[2]);
        // Must stay after Generate: the stamp is written only once every file has been, so an
        // exception leaves it out.
        WriteTextFile(fs::path(argv[2]) / "models.stamp", "generated\n");
    } catch (const GenError& e) {
        std::fprintf(stderr, "models: %s\n", e.what());
        return 1;
    } catch (const std::exception& e) {
        // Catches what the standard library throws, such as the filesystem error for a missing
        // source folder.
        std::fprintf(stderr, "models: %s\n", e.what());
        return 1;
    }
    return 0;
}
