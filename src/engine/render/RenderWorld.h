#pragma once
// Per-scene registry of what the render system looks at: enabled renderers, cameras, lights and
// post-processing volumes. Behaviours join in OnEnable and leave in OnDisable.
#include <algorithm>
#include <vector>

#include "engine/core/Scene.h"

namespace bf {

class Renderer;
class Camera;
class Light;
class PostProcessVolume;

class RenderWorld : public SceneService {
public:
    // The scene's render world, made on first use.
    static RenderWorld& Of(Scene& scene);

    void Add(Renderer& r);
    void Remove(Renderer& r);
    const std::vector<Renderer*>& Renderers() const { return renderers; }
    // Drops every entry (the scene is going away; kept objects enrol in the next one).
    void ForgetAll();

    template <class T>
    static void AddTo(std::vector<T*>& list, T& item) {
        if (std::find(list.begin(), list.end(), &item) == list.end()) list.push_back(&item);
    }
    template <class T>
    static void RemoveFrom(std::vector<T*>& list, T& item) {
        auto it = std::find(list.begin(), list.end(), &item);
        if (it != list.end()) list.erase(it);
    }

    // In enabling order; few enough that a plain list is right.
    std::vector<Camera*> cameras;
    std::vector<Light*> lights;
    std::vector<PostProcessVolume*> volumes;

private:
    std::vector<Renderer*> renderers;
};

}  // namespace bf
