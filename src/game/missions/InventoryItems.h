#pragma once
// The inventory's items as its template lists them, by asset name ("wood_arrow"), in their fixed
// order, for readers of the stored progress that run without a live inventory.
#include <string>
#include <vector>

namespace bf {

std::vector<std::string> InventoryItemNames();

}  // namespace bf
