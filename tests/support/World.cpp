#include "World.h"

namespace bf::test {

World::World() : World(Options{}) {}

World::World(Options o) : options(std::move(o)) {
    engine = std::make_unique<Engine>();
    engine->NewEmptyScene(options.sceneName);
}

World::~World() { engine.reset(); }

void World::Step(int frames) {
    for (int i = 0; i < frames; ++i) engine->Frame(options.frameTime);
}

void World::StepSeconds(double seconds) {
    const double end = Time::unscaledTime + seconds - 1e-9;
    while (Time::unscaledTime < end) engine->Frame(options.frameTime);
}

}  // namespace bf::test
