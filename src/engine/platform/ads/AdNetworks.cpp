/*
 * Owns the current unit and placement networks, one of each for the whole process. The getters
 * fill an empty slot with a house network, while the Use calls and Reset destroy what a slot held,
 * so references obtained earlier must not be kept across them.
 */
#include "engine/platform/ads/AdNetworks.h"

#include "engine/core/Time.h"
#include "engine/data/ProjectSettings.h"
#include "engine/platform/ads/HousePlacementAds.h"
#include "engine/platform/ads/HouseUnitAds.h"

namespace bf {
namespace {

std::unique_ptr<UnitAdNetwork> unit;
std::unique_ptr<PlacementAdNetwork> placement;

}  // namespace

UnitAdNetwork& AdNetworks::Unit() {
    if (!unit) {
        // Only a JSON boolean true turns test mode on; the number 1 or the string "true" leaves it
        // off.
        const nlohmann::json& test = ProjectSettings::Value("/services/ads/testMode");
        unit = std::make_unique<HouseUnitAds>(HouseAdSettings::FromProject(), test.is_boolean() && test.get<bool>());
    }
    return *unit;
}

PlacementAdNetwork& AdNetworks::Placement() {
    if (!placement) placement = std::make_unique<HousePlacementAds>();
    return *placement;
}

void AdNetworks::UseUnit(std::unique_ptr<UnitAdNetwork> network) { unit = std::move(network); }
void AdNetworks::UsePlacement(std::unique_ptr<PlacementAdNetwork> network) { placement = std::move(network); }

void AdNetworks::Reset() {
    unit.reset();
    placement.reset();
}

void AdNetworks::Tick(float dt) {
    // Ticking skips an empty slot and does not create a network.
    if (unit) unit->Tick(dt);
    if (placement) placement->Tick(dt);
}

// The networks' cards belong to the engine's scenes: they go with it.
AdSystem::~AdSystem() { AdNetworks::Reset(); }

void AdSystem::SampleInput() { AdNetworks::Tick(Time::unscaledDeltaTime); }

}  // namespace bf
