#pragma once
// The curtain of a scene: full-screen pieces that cover the view and slide away one after
// another, each by its own height towards its own bottom edge, to reveal it. The scene starts
// covered and opens; the game closes it before changing scenes and views, passing what follows
// as a callback. The colour last set carries over to the next scene's curtain.
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace bf {

template <class T>
class TypeBuilder;
class AudioSource;
class CanvasScaler;
class Image;
class Sound;

class Curtain : public Behaviour {
public:
    static constexpr float DefaultTime = 1.0f;  // seconds

    Ref<SceneObject> curtainCastBlock;  // optional: blocks the UI while closed or closing
    std::vector<Ref<Image>> curtainPieces;  // in the order in which they move
    Ref<CanvasScaler> canvasScaler;
    std::vector<Vector3> closePositions;
    std::vector<Vector3> openPositions;
    Ref<AudioSource> source;
    Sound* whooshSound = nullptr;  // played as each piece starts to move

    static inline Ref<Curtain> Instance;
    static inline std::optional<Color> color;  // outlives the scene

    // The state last asked for, not whether the pieces have arrived.
    bool Opened() const { return opened; }
    // Asked to open and every piece has arrived: nothing of the curtain covers the view.
    bool FullyOpen() const;

    void SetColor(Color c);
    // Requests for the state already asked for are ignored, callback and all.
    void Open(float time, std::function<void()> callback);
    void Close(float time, std::function<void()> callback);
    void Open() { Open(DefaultTime, nullptr); }
    void Close() { Close(DefaultTime, nullptr); }

    void OnCreate() override;
    void OnStart() override;
    static void Describe(TypeBuilder<Curtain>& t);

private:
    Coroutine Change(float time, bool opening, std::function<void()> callback);
    void SetCastBlock(bool active);
    void PlaceAll(const std::vector<Vector3>& positions);

    bool opened = false;
};

}  // namespace bf
