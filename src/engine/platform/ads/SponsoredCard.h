#pragma once
// The full-screen card our house ad networks show: a sponsored promotion drawn as a canvas over
// the game, with a countdown to the reward and a close button. Watched until the countdown ends
// it rewards, holds a moment and closes itself; closed before that it rewards nothing. It lives
// in the active scene: a scene change while it shows interrupts it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Ref.h"

namespace bf {

class Image;
class SceneObject;
class Text;
struct Sprite;

// What the card promotes; the game fills it in (its own items and characters, in its language).
struct SponsoredCardContent {
    std::string badge = "SPONSORED";
    std::string title;
    std::string tagline;
    std::string countdown = "Reward in {}";  // {} becomes the whole seconds left
    std::string earned = "Reward earned!";
    struct Tile {
        std::shared_ptr<Sprite> picture;
        std::string caption;
    };
    std::vector<Tile> tiles;  // up to three are shown
    Color accent{0.92f, 0.55f, 0.18f, 1};
};

class SponsoredCard {
public:
    enum class End { Watched, ClosedEarly, Interrupted };
    using Source = std::function<SponsoredCardContent()>;

    // Where every card takes its content from; without one the card shows a plain promotion.
    static void SetContentSource(Source source);
    // The card on screen, if any (for tests and the screenshot).
    static SponsoredCard* Showing();

    SponsoredCard() = default;
    ~SponsoredCard();
    SponsoredCard(const SponsoredCard&) = delete;
    SponsoredCard& operator=(const SponsoredCard&) = delete;

    // Opens over the active scene. `earned` runs when the countdown ends; `ended` once when the
    // card goes away. False (nothing called) when no scene is active or a card already shows.
    bool Open(float watchSeconds, float holdSeconds, bool testMode, std::function<void()> earned,
              std::function<void(End)> ended);
    // Advances the countdown by real time; notices are called from here and from the close button.
    void Tick(float unscaledDeltaTime);
    // The close button's press: ends the card, early or not.
    void Close();
    // Takes the card down without any notice (its owner goes away).
    void Dismiss();
    bool IsOpen() const { return open; }
    float SecondsLeft() const { return remaining; }
    // The close button's object, for pressing it in tests.
    SceneObject* CloseButton() const;

private:
    void Build(const SponsoredCardContent& content, bool testMode);
    void Finish(End how);
    void ShowCountdown();

    bool open = false;
    bool rewarded = false;
    float remaining = 0, hold = 0, watch = 0;
    int shownSeconds = -2;  // what the texts show
    std::string countdownText, earnedText;
    std::function<void()> onEarned;
    std::function<void(End)> onEnded;
    Ref<SceneObject> root, closeButton;
    Ref<Text> countdown, digits;
    Ref<Image> ring;
};

}  // namespace bf
