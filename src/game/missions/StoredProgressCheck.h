#pragma once
// Looks over every stored value the game reads before anything reads it: a value of the wrong
// type, a damaged row or a number out of its range (negative experience, progress past 100%, an
// equipped item the inventory does not have, ...) is mended, so the player starts from sound
// values instead of odd ones, and the log says once what was mended (keys only, never values).
#include <string>
#include <vector>

namespace bf {

struct StoredProgressCheck {
    // The keys that were mended, in store order.
    std::vector<std::string> mended;

    // Runs over the open settings store and saves what it mended.
    static StoredProgressCheck Run();
};

}  // namespace bf
