#include "engine/platform/DataFolder.h"

namespace bf {

// Files written on the desktop are already where they last.
void DataFolder::Persist() {}

}  // namespace bf
