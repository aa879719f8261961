/*
 * Covers and uncovers the screen with a row of image pieces that slide one after another. OnCreate
 * works out a closed and an open place for each piece, and these must exist before Open or Close
 * moves anything. Both set `opened` at once, then either place the pieces directly or let the
 * Change coroutine slide them. The cast block is on from the start of a close until an opening has
 * finished.
 */
#include "game/ui/Curtain.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/data/TypeRegistry.h"
#include "engine/input/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIRect.h"
#include "game/core/ExtensionMethods.h"
#include "game/core/Sound.h"

namespace bf {
namespace {

// The canvas at the top of the hierarchy, which the screen sizes.
Canvas* RootCanvasOf(const Transform& t) {
    Canvas* root = nullptr;
    // The walk goes on to the top, so the last canvas found is the outermost one.
    for (const Transform* p = &t; p; p = p->Parent())
        if (Canvas* c = p->Owner().GetComponent<Canvas>()) root = c;
    return root;
}

}  // namespace

void Curtain::OnCreate() {
    source.Reset(GetComponent<AudioSource>());
    for (const Ref<Image>& piece : curtainPieces)
        if (Image* image = piece.Get()) image->SetEnabled(true);
    // A colour already set through SetColor is kept; otherwise the curtain is black.
    SetColor(color.value_or(Color::black));
    Instance.Reset(this);

    // The pieces' places as the screen lays them out, even before the UI's first layout pass.
    if (Canvas* canvas = RootCanvasOf(GetTransform()))
        canvas->Layout(Vector2(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())));
    const float k = canvasScaler ? ExtensionMethods::GetRelative4K(*canvasScaler) : 1.0f;
    // Both lists match the pieces index for index; an empty slot keeps a zero place that is never
    // used.
    closePositions.assign(curtainPieces.size(), Vector3(0));
    openPositions.assign(curtainPieces.size(), Vector3(0));
    for (size_t i = 0; i < curtainPieces.size(); ++i) {
        const Image* image = curtainPieces[i].Get();
        if (!image) continue;
        const Transform& t = image->GetTransform();
        const auto* rect = dynamic_cast<const UIRect*>(&t);
        // A piece without a UIRect gets height 0, so its open and closed places coincide.
        const float height = rect ? rect->Rect().height : 0.0f;
        closePositions[i] = t.Position();
        // The laid-out place is the closed one. Open lies one scaled height against the piece's
        // own up direction, so a rotated piece leaves along its own axis: height 800 at k = 0.5
        // moves it 400 units.
        openPositions[i] = closePositions[i] - t.Up() * height * k;
    }
}

void Curtain::OnStart() { Open(); }

void Curtain::SetColor(Color c) {
    color = c;
    for (const Ref<Image>& piece : curtainPieces)
        if (Image* image = piece.Get()) image->color = c;
}

bool Curtain::FullyOpen() const {
    // `opened` turns true when an opening begins, so the pieces' positions must be checked too.
    // Half a unit of difference is tolerated, and missing pieces count as open.
    if (!opened) return false;
    for (size_t i = 0; i < curtainPieces.size() && i < openPositions.size(); ++i)
        if (const Image* image = curtainPieces[i].Get();
            image && Magnitude(image->GetTransform().Position() - openPositions[i]) > 0.5f)
            return false;
    return true;
}

void Curtain::SetCastBlock(bool active) {
    if (SceneObject* block = curtainCastBlock.Get()) block->SetActive(active);
}

void Curtain::PlaceAll(const std::vector<Vector3>& positions) {
    for (size_t i = 0; i < curtainPieces.size() && i < positions.size(); ++i)
        if (Image* image = curtainPieces[i].Get()) image->GetTransform().SetPosition(positions[i]);
}

void Curtain::Open(float time, std::function<void()> callback) {
    // A repeated call does nothing, and its callback is not run.
    if (opened) return;
    opened = true;
    if (time > 0) {
        StartRoutine(Change(time, true, std::move(callback)));
        return;
    }
    SetCastBlock(false);
    PlaceAll(openPositions);
    if (callback) callback();
}

void Curtain::Close(float time, std::function<void()> callback) {
    if (!opened) return;
    // Goes on before the first piece moves, so it covers the whole closing.
    SetCastBlock(true);
    opened = false;
    if (time > 0) {
        StartRoutine(Change(time, false, std::move(callback)));
        return;
    }
    PlaceAll(closePositions);
    if (callback) callback();
}

Coroutine Curtain::Change(float time, bool opening, std::function<void()> callback) {
    // The pieces share the time: 1 second over 4 pieces is 0.25 each. Callers start this only with
    // a time above zero, which keeps the division by `pieceTime` below valid.
    const float pieceTime = curtainPieces.empty() ? time : time / static_cast<float>(curtainPieces.size());
    // A change of a second or more whooshes lowest, one of 0.4 s or less highest.
    const float pitchValue = InverseLerp(1.0f, 0.4f, time);
    for (size_t index = 0; index < curtainPieces.size() && index < closePositions.size(); ++index) {
        if (!curtainPieces[index]) continue;
        if (AudioSource* s = source.Get(); s && whooshSound) whooshSound->Play(*s, pitchValue);
        const Vector3 start = opening ? closePositions[index] : openPositions[index];
        const Vector3 end = opening ? openPositions[index] : closePositions[index];
        float i = 0;
        co_await NextFrame{};
        for (;;) {
            // Fetched anew each frame because the image can vanish while the routine waits; the
            // next piece then takes its turn.
            Image* image = curtainPieces[index].Get();
            if (!image) break;
            i += Time::deltaTime / pieceTime;
            image->GetTransform().SetPosition(Lerp(start, end, Clamp01(i)));
            if (i >= 1) break;
            co_await NextFrame{};
        }
    }
    if (callback) callback();
    // Only an opening lifts the block; after a closing it stays until the curtain opens again.
    if (opening) SetCastBlock(false);
}

void Curtain::Describe(TypeBuilder<Curtain>& t) {
    t.Field("curtainCastBlock", &Curtain::curtainCastBlock)
        .Field("curtainPieces", &Curtain::curtainPieces)
        .Field("canvasScaler", &Curtain::canvasScaler)
        .Field("whooshSound", &Curtain::whooshSound)
        .Method("Open", static_cast<void (Curtain::*)()>(&Curtain::Open))
        .Method("Close", static_cast<void (Curtain::*)()>(&Curtain::Close));
}

}  // namespace bf
