/*
 * Builds and runs one full-screen promotion at a time over the active scene. Open takes the
 * content, stores the callbacks, builds the canvas and claims the shared showing pointer; the
 * owner must then call Tick, which counts down, gives the reward, waits out the hold and finishes.
 * The close button leads to the same Finish, which takes the card down and then reports how it
 * ended, while Dismiss does so silently. The widgets live in the scene, so the card reaches them
 * through Refs that it checks before use.
 */
#include "engine/platform/ads/SponsoredCard.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Assets.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"

namespace bf {
namespace {

constexpr int kSortOrder = 32000;  // above every canvas of the game
const Vector2 kReference{1280, 720};

SponsoredCard::Source& ContentSource() {
    static SponsoredCard::Source source;
    return source;
}

// Shared by all cards whichever network owns them, so a second Open fails until this one is
// finished or dismissed.
SponsoredCard* showing = nullptr;

// The shared_ptr is built on an empty owner, so it points at the sprite without ever deleting it;
// a sprite that cannot be loaded gives null.
std::shared_ptr<Sprite> SpriteNamed(const char* name) {
    std::string error;
    Sprite* s = Assets::TryLoad<Sprite>(name, error);
    return s ? std::shared_ptr<Sprite>(std::shared_ptr<void>(), s) : nullptr;
}

UIRect& Place(SceneObject& o, Vector2 anchorMin, Vector2 anchorMax, Vector2 position, Vector2 size) {
    auto* rect = dynamic_cast<UIRect*>(&o.GetTransform());
    if (!rect) rect = &o.AddComponent<UIRect>();
    rect->SetAnchors(anchorMin, anchorMax);
    rect->SetPivot(Vector2(0.5f));
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(position);
    return *rect;
}

SceneObject& Child(SceneObject& parent, const char* name, Vector2 position, Vector2 size) {
    SceneObject& o = parent.GetScene().CreateObject(name, &parent.GetTransform());
    Place(o, Vector2(0.5f), Vector2(0.5f), position, size);
    return o;
}

Image& AddImage(SceneObject& o, std::shared_ptr<Sprite> sprite, Color color, Image::Type type = Image::Type::Simple) {
    auto& image = o.AddComponent<Image>();
    image.sprite = std::move(sprite);
    image.color = color;
    // Sliced needs a border to cut along, so a missing sprite or one with no border is drawn
    // Simple whatever type was asked for.
    image.type = image.sprite && image.sprite->border != Vector4(0) ? type : Image::Type::Simple;
    return image;
}

Text& AddText(SceneObject& o, const std::string& s, float size, Color color, TextAlignment alignment) {
    auto& text = o.AddComponent<Text>();
    text.text = s;
    text.fontSize = size;
    text.color = color;
    text.alignment = alignment;
    text.raycastTarget = false;
    text.bestFit = true;
    // The text may shrink to half its size but not under 10: 60 goes down to 30.
    text.bestFitMinSize = std::max(10.0f, size * 0.5f);
    text.bestFitMaxSize = size;
    return text;
}

Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Only the first {} is replaced: "Reward in {}" with 5 gives "Reward in 5", and a format without
// one comes back unchanged.
std::string WithSeconds(const std::string& format, int seconds) {
    std::string out = format;
    const std::size_t at = out.find("{}");
    if (at != std::string::npos) out.replace(at, 2, std::to_string(seconds));
    return out;
}

SponsoredCardContent PlainContent() {
    SponsoredCardContent c;
    c.title = "Bowfront";
    c.tagline = "Hold the line.";
    return c;
}

}  // namespace

void SponsoredCard::SetContentSource(Source source) { ContentSource() = std::move(source); }

SponsoredCard* SponsoredCard::Showing() { return showing; }

SponsoredCard::~SponsoredCard() { Dismiss(); }

bool SponsoredCard::Open(float watchSeconds, float holdSeconds, bool testMode, std::function<void()> earned,
                         std::function<void(End)> ended) {
    if (open || showing || !Scene::Active()) return false;
    SponsoredCardContent content = ContentSource() ? ContentSource()() : PlainContent();
    // The floor of 0.1 keeps watch above zero, since ShowCountdown divides by it.
    watch = remaining = std::max(0.1f, watchSeconds);
    hold = std::max(0.0f, holdSeconds);
    rewarded = false;
    // Neither a number of seconds nor the -1 of a rewarded card, so the first ShowCountdown writes
    // the texts.
    shownSeconds = -2;
    countdownText = content.countdown;
    earnedText = content.earned;
    onEarned = std::move(earned);
    onEnded = std::move(ended);
    Build(content, testMode);
    open = true;
    showing = this;
    ShowCountdown();
    return true;
}

void SponsoredCard::Build(const SponsoredCardContent& content, bool testMode) {
    Scene& scene = *Scene::Active();
    SceneObject& top = scene.CreateObject("SponsoredCard");
    auto& canvas = top.AddComponent<Canvas>();
    canvas.sortOrder = kSortOrder;
    auto& scaler = top.AddComponent<CanvasScaler>();
    scaler.referenceResolution = kReference;
    scaler.matchWidthOrHeight = 1;
    root.Reset(&top);

    const Color ink{0.07f, 0.08f, 0.12f, 1};
    const Color accent = content.accent;
    const auto white = SpriteNamed("@sprites/white");
    const auto panel = SpriteNamed("@sprites/panel");
    const auto frame = SpriteNamed("@sprites/panel_frame");
    const auto circle = SpriteNamed("@sprites/circle");
    const auto ringSprite = SpriteNamed("@sprites/ring");

    // The whole screen goes dark and takes every touch: nothing of the game is pressed through.
    SceneObject& shade = scene.CreateObject("Shade", &top.GetTransform());
    // Anchors from corner to corner with no extra size make the shade as large as the canvas.
    Place(shade, Vector2(0), Vector2(1), Vector2(0), Vector2(0));
    AddImage(shade, white, Color{0.02f, 0.02f, 0.04f, 0.93f});

    SceneObject& card = Child(shade, "Card", Vector2(0, 10), Vector2(980, 560));
    AddImage(card, panel, Mix(ink, accent, 0.12f), Image::Type::Sliced);
    SceneObject& rim = Child(card, "Frame", Vector2(0), Vector2(980, 560));
    AddImage(rim, frame, accent, Image::Type::Sliced).raycastTarget = false;

    SceneObject& band = Child(card, "Band", Vector2(0, 240), Vector2(940, 56));
    AddImage(band, white, Mix(accent, ink, 0.35f)).raycastTarget = false;
    std::string badge = content.badge;
    if (testMode) badge += "  ·  TEST";
    AddText(Child(band, "Badge", Vector2(-180, 0), Vector2(540, 44)), badge, 26, Color{1, 0.94f, 0.82f, 1},
            TextAlignment::Left);

    AddText(Child(card, "Title", Vector2(0, 160), Vector2(880, 80)), content.title, 60, Color::white,
            TextAlignment::Center);
    AddText(Child(card, "Tagline", Vector2(0, 95), Vector2(860, 44)), content.tagline, 30,
            Color{0.86f, 0.88f, 0.93f, 1}, TextAlignment::Center);

    const std::size_t count = std::min<std::size_t>(3, content.tiles.size());
    for (std::size_t i = 0; i < count; ++i) {
        // Centres the row with 270 between tile middles: three tiles sit at -270, 0 and 270, two
        // at -135 and 135, one at 0.
        const float x = (static_cast<float>(i) - (static_cast<float>(count) - 1) * 0.5f) * 270;
        SceneObject& tile = Child(card, "Tile", Vector2(x, -40), Vector2(190, 190));
        AddImage(tile, circle, Mix(ink, accent, 0.3f)).raycastTarget = false;
        SceneObject& picture = Child(tile, "Picture", Vector2(0), Vector2(150, 150));
        auto& image = AddImage(picture, content.tiles[i].picture, Color::white);
        image.preserveAspect = true;
        image.raycastTarget = false;
        AddText(Child(tile, "Caption", Vector2(0, -125), Vector2(250, 40)), content.tiles[i].caption, 26,
                Color{1, 0.86f, 0.55f, 1}, TextAlignment::Center);
    }

    SceneObject& timer = Child(card, "Timer", Vector2(-380, -225), Vector2(84, 84));
    AddImage(timer, circle, Mix(ink, accent, 0.2f)).raycastTarget = false;
    SceneObject& ringObject = Child(timer, "Ring", Vector2(0), Vector2(84, 84));
    auto& ringImage = AddImage(ringObject, ringSprite, accent);
    // Set here and not through AddImage, which would turn it into Simple for a sprite without a
    // border.
    ringImage.type = Image::Type::Filled;
    ringImage.fillMethod = Image::FillMethod::Radial360;
    ringImage.fillOrigin = Image::RadialTop;
    ringImage.raycastTarget = false;
    ring.Reset(&ringImage);
    digits.Reset(&AddText(Child(timer, "Seconds", Vector2(0), Vector2(70, 50)), "", 36, Color::white,
                          TextAlignment::Center));
    countdown.Reset(&AddText(Child(card, "Countdown", Vector2(-40, -225), Vector2(560, 50)), "", 30,
                             Color{0.86f, 0.88f, 0.93f, 1}, TextAlignment::Left));

    // The close button is there from the start: closing early forfeits the reward.
    SceneObject& close = Child(card, "Close", Vector2(455, 245), Vector2(76, 76));
    AddImage(close, circle, Mix(ink, Color::white, 0.15f));
    AddText(Child(close, "Cross", Vector2(0, 2), Vector2(60, 60)), "\xE2\x9C\x95", 40, Color::white,
            TextAlignment::Center);
    auto& button = close.AddComponent<Button>();
    // The listener holds this card's address, which does not change because a card cannot be
    // copied or moved; its destructor takes the button down.
    button.AddListener([this] { Close(); });
    closeButton.Reset(&close);
}

void SponsoredCard::ShowCountdown() {
    if (Image* r = ring.Get()) r->fillAmount = rewarded ? 1 : remaining / watch;
    // The texts change once a second (-1 once rewarded), not every frame.
    const int seconds = rewarded ? -1 : static_cast<int>(std::ceil(remaining));
    if (seconds == shownSeconds) return;
    shownSeconds = seconds;
    if (Text* d = digits.Get()) d->text = rewarded ? "\xE2\x9C\x93" : std::to_string(seconds);
    if (Text* c = countdown.Get()) c->text = rewarded ? earnedText : WithSeconds(countdownText, seconds);
}

void SponsoredCard::Tick(float dt) {
    if (!open) return;
    if (!root) {  // the scene went away under the card
        Finish(End::Interrupted);
        return;
    }
    // A negative step must not add time back to the countdown.
    dt = std::max(0.0f, dt);
    if (!rewarded) {
        remaining = std::max(0.0f, remaining - dt);
        if (remaining <= 0) {
            // The flag keeps this branch from running twice and turns a later Close into Watched.
            rewarded = true;
            if (onEarned) onEarned();
            // The reward notice may have dismissed the card.
            if (!open) return;
        }
    } else {
        // The hold starts on the tick after the reward, so even a hold of 0 leaves the earned text
        // up until then.
        hold -= dt;
        if (hold <= 0) {
            Finish(End::Watched);
            return;
        }
    }
    ShowCountdown();
}

void SponsoredCard::Close() {
    if (open) Finish(rewarded ? End::Watched : End::ClosedEarly);
}

// May be called again, or on a card that was not opened. Both callbacks are dropped before the
// canvas goes, and the shared pointer is cleared only if it is this card's own.
void SponsoredCard::Dismiss() {
    open = false;
    if (showing == this) showing = nullptr;
    onEarned = nullptr;
    onEnded = nullptr;
    if (SceneObject* r = root.Get()) {
        r->SetActive(false);  // no press reaches it before it is gone
        Destroy(r);
    }
    root.Reset();
}

void SponsoredCard::Finish(End how) {
    // Taken out first because Dismiss clears it. The callback then finds the card closed and the
    // screen free, so it can open another.
    auto ended = std::move(onEnded);
    Dismiss();
    if (ended) ended(how);
}

SceneObject* SponsoredCard::CloseButton() const { return closeButton.Get(); }

}  // namespace bf
