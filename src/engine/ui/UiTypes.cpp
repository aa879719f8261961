/*
 * Ties the UI components to the type registry and teaches the asset system to load sprites and
 * fonts. Each Describe lists the names under which a component's members can be reached, and
 * RegisterUiTypes then registers the enum spellings, the components and two file loaders. Loaders
 * report failure by returning null. A sprite also takes its nine-slice border from an index file
 * in its own folder, and any problem with that index costs only the border, not the sprite.
 */
#include "engine/ui/UiTypes.h"

#include <fstream>

#include "engine/data/Assets.h"
#include "engine/data/TypeRegistry.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/Outline.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIClip.h"
#include "engine/ui/UIRect.h"

namespace bf {
namespace {

// The nine-slice border of `fileName` as listed in an index.json beside it; zero when none is.
Vector4 BorderFromIndex(const std::filesystem::path& folder, const std::string& fileName) {
    // The index is opened and parsed again for each sprite loaded. A folder without one is an
    // ordinary case, so that returns a zero border without a warning.
    std::ifstream in(folder / "index.json");
    if (!in) return Vector4(0);
    // With exceptions turned off, malformed JSON comes back as a discarded value, which the next
    // test catches.
    const nlohmann::json index = nlohmann::json::parse(in, nullptr, false);
    // The order of these tests matters: the const operator[] must not be asked for a key that is
    // absent, so contains comes first. It also returns false when the root is not an object.
    if (index.is_discarded() || !index.contains("sprites") || !index["sprites"].is_array()) {
        LogWarning("{}: unreadable sprite index; sprites there have no borders", (folder / "index.json").string());
        return Vector4(0);
    }
    for (const auto& entry : index["sprites"]) {
        // The first entry whose file name matches exactly, case included, decides the result;
        // later duplicates are never reached.
        if (!entry.is_object() || entry.value("file", std::string()) != fileName) continue;
        const auto border = entry.find("border");
        if (border == entry.end() || !border->is_object()) return Vector4(0);
        // A side that is missing or not a number counts as 0, and a negative one is raised to 0,
        // so one bad side leaves the other three usable.
        auto side = [&](const char* key) {
            const auto v = border->find(key);
            return v != border->end() && v->is_number() ? std::max(0.0f, v->get<float>()) : 0.0f;
        };
        // The order is x left, y bottom, z right, w top, so x + z is the width taken by the border
        // and y + w the height. LoadSprite relies on this.
        return {side("left"), side("bottom"), side("right"), side("top")};
    }
    return Vector4(0);
}

// Returns null when the texture cannot be loaded. The sprite made by FromTexture is copied into a
// new object, because the caller receives sole ownership; the name and border are then set on that
// copy alone.
std::unique_ptr<Sprite> LoadSprite(const AssetFile& f) {
    std::shared_ptr<Texture> texture = Texture::Load(f.path.string());
    if (!texture) return nullptr;
    // The name has to be set before the move below, which leaves this pointer empty.
    texture->name = f.name;
    auto sprite = std::make_unique<Sprite>(*Sprite::FromTexture(std::move(texture)));
    sprite->name = f.name;
    // rect.z and rect.w are the sprite's width and height. On an image 64 wide, left 40 and right
    // 30 add up to 70, so the whole border is dropped, top and bottom included, while left 20 and
    // right 20 are kept.
    const Vector4 border = BorderFromIndex(f.path.parent_path(), f.path.filename().string());
    // A border that leaves no middle is a broken index entry: draw the sprite whole instead.
    if (border.x + border.z <= sprite->rect.z && border.y + border.w <= sprite->rect.w) sprite->border = border;
    else LogWarning("{}: nine-slice border larger than the image; ignored", f.relative);
    return sprite;
}

// Moves the contents out of the shared font into one the caller owns alone, so the object
// Font::Load returned must not be used afterwards. A failed load gives null.
std::unique_ptr<Font> LoadFont(const AssetFile& f) {
    std::shared_ptr<Font> font = Font::Load(f.path.string());
    return font ? std::make_unique<Font>(std::move(*font)) : nullptr;
}

}  // namespace

// Registered as getter and setter pairs, not as fields, so a value set by name goes through the
// same setters that code calls.
void UIRect::Describe(TypeBuilder<UIRect>& t) {
    t.Property("anchorMin", &UIRect::AnchorMin, &UIRect::SetAnchorMin)
        .Property("anchorMax", &UIRect::AnchorMax, &UIRect::SetAnchorMax)
        .Property("pivot", &UIRect::Pivot, &UIRect::SetPivot)
        .Property("sizeDelta", &UIRect::SizeDelta, &UIRect::SetSizeDelta)
        .Property("anchoredPosition", &UIRect::AnchoredPosition, &UIRect::SetAnchoredPosition);
}

void Canvas::Describe(TypeBuilder<Canvas>& t) { t.Field("sortOrder", &Canvas::sortOrder); }

// The spellings for scaleMode are the ones RegisterUiTypes gives to CanvasScaler::Mode.
void CanvasScaler::Describe(TypeBuilder<CanvasScaler>& t) {
    t.Field("scaleMode", &CanvasScaler::scaleMode)
        .Field("constantScale", &CanvasScaler::constantScale)
        .Field("referenceResolution", &CanvasScaler::referenceResolution)
        .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
}

void CanvasGroup::Describe(TypeBuilder<CanvasGroup>& t) {
    t.Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Field("ignoreGroupsAbove", &CanvasGroup::ignoreGroupsAbove);
}

// A clip has no settings to name, but the component is still registered below so that data can add
// it.
void UIClip::Describe(TypeBuilder<UIClip>&) {}

// Image and Text are registered with Graphic as their base, which is why their own lists leave out
// these three names.
void Graphic::Describe(TypeBuilder<Graphic>& t) {
    t.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget).Field("material", &Graphic::material);
}

void Image::Describe(TypeBuilder<Image>& t) {
    t.Field("sprite", &Image::sprite)
        .Field("imageType", &Image::type)  // "type" names the component itself
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("fillClockwise", &Image::fillClockwise)
        .Field("fillAmount", &Image::fillAmount)
        .Field("preserveAspect", &Image::preserveAspect)
        .Field("drawCenter", &Image::drawCenter)
        .Field("borderScale", &Image::borderScale)
        .Method("SizeToSprite", &Image::SizeToSprite);
}

void Text::Describe(TypeBuilder<Text>& t) {
    t.Field("text", &Text::text)
        .Field("font", &Text::font)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment)
        .Field("lineSpacing", &Text::lineSpacing)
        .Field("wrap", &Text::wrap)
        .Field("overflow", &Text::overflow)
        .Field("bestFit", &Text::bestFit)
        .Field("bestFitMinSize", &Text::bestFitMinSize)
        .Field("bestFitMaxSize", &Text::bestFitMaxSize)
        .Field("kerning", &Text::kerning);
}

// Outline is registered with Shadow as its base, so a change to these names concerns both
// components.
void Shadow::Describe(TypeBuilder<Shadow>& t) {
    t.Field("effectColor", &Shadow::effectColor)
        .Field("effectDistance", &Shadow::effectDistance)
        .Field("fadeWithGraphic", &Shadow::fadeWithGraphic);
}

// The range, the whole-number switch and the value go through setters, while the rest are plain
// fields. SetValue is listed twice on purpose: as the setter behind "value" and as a method that
// can be called by name.
void Slider::Describe(TypeBuilder<Slider>& t) {
    t.Field("fillRect", &Slider::fillRect)
        .Field("handleRect", &Slider::handleRect)
        .Field("direction", &Slider::direction)
        .Field("interactable", &Slider::interactable)
        .Property("minValue", &Slider::MinValue, &Slider::SetMinValue)
        .Property("maxValue", &Slider::MaxValue, &Slider::SetMaxValue)
        .Property("wholeNumbers", &Slider::WholeNumbers, &Slider::SetWholeNumbers)
        .Property("value", &Slider::Value, &Slider::SetValue)
        .Method("SetValue", &Slider::SetValue);
}

void Button::Describe(TypeBuilder<Button>& t) {
    t.Field("interactable", &Button::interactable)
        .Field("targetGraphic", &Button::targetGraphic)
        .Field("normalColor", &Button::normalColor)
        .Field("pressedColor", &Button::pressedColor)
        .Field("disabledColor", &Button::disabledColor)
        .Field("onClick", &Button::onClick);
}

// Enum strings are given separately from the C++ enumerators. Renaming an enumerator leaves data
// files valid, but changing a string breaks those that use it, and a new enumerator has no name
// until it is added here.
void RegisterUiTypes(TypeRegistry& r) {
    r.Enum<CanvasScaler::Mode>("CanvasScaler.Mode",
                                    {{"ConstantPixelSize", CanvasScaler::Mode::ConstantPixelSize},
                                     {"ScaleWithScreenSize", CanvasScaler::Mode::ScaleWithScreenSize}});
    r.Enum<Image::Type>("Image.Type", {{"Simple", Image::Type::Simple}, {"Sliced", Image::Type::Sliced}, {"Filled", Image::Type::Filled}});
    r.Enum<Image::FillMethod>("Image.FillMethod", {{"Horizontal", Image::FillMethod::Horizontal},
                                                    {"Vertical", Image::FillMethod::Vertical},
                                                    {"Radial360", Image::FillMethod::Radial360}});
    r.Enum<TextAlignment>("TextAlignment", {{"TopLeft", TextAlignment::TopLeft},
                                      {"Top", TextAlignment::Top},
                                      {"TopRight", TextAlignment::TopRight},
                                      {"Left", TextAlignment::Left},
                                      {"Center", TextAlignment::Center},
                                      {"Right", TextAlignment::Right},
                                      {"BottomLeft", TextAlignment::BottomLeft},
                                      {"Bottom", TextAlignment::Bottom},
                                      {"BottomRight", TextAlignment::BottomRight}});
    r.Enum<TextWrap>("TextWrap", {{"Wrap", TextWrap::Wrap}, {"None", TextWrap::None}});
    r.Enum<TextOverflow>("TextOverflow", {{"Truncate", TextOverflow::Truncate}, {"Overflow", TextOverflow::Overflow}});
    r.Enum<Slider::Direction>("Slider.Direction", {{"LeftToRight", Slider::Direction::LeftToRight},
                                                   {"RightToLeft", Slider::Direction::RightToLeft},
                                                   {"BottomToTop", Slider::Direction::BottomToTop},
                                                   {"TopToBottom", Slider::Direction::TopToBottom}});

    // The second template argument names the base component. Each base is registered before the
    // types built on it: Graphic before Image and Text, Shadow before Outline.
    r.Component<UIRect>("UIRect");
    r.Component<Canvas>("Canvas");
    r.Component<CanvasScaler>("CanvasScaler");
    r.Component<CanvasGroup>("CanvasGroup");
    r.Component<UIClip>("UIClip");
    r.Component<Graphic>("Graphic");
    r.Component<Image, Graphic>("Image");
    r.Component<Text, Graphic>("Text");
    r.Component<Shadow>("Shadow");
    r.Component<Outline, Shadow>("Outline");
    r.Component<Slider>("Slider");
    r.Component<Button>("Button");

    // The kind pairs a folder name with the file extensions accepted there, so the index.json
    // beside the sprites is not itself taken for one.
    Assets::RegisterLoader<Sprite>(AssetKind{"sprites", {".png"}}, LoadSprite);
    Assets::RegisterLoader<Font>(AssetKind{"fonts", {".ttf", ".otf"}}, LoadFont);
}

}  // namespace bf
