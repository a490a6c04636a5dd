// What the browser test and benchmark read of the running game in a page: the scene, the
// screens that are up and where to tap them (output pixels, as a finger lands), every button and
// slider a finger can press with its touch area, the cursor, the time scale, the level, the music (streamed
// clips: playing, and sounding once their file has landed) and the frame-work percentiles.
// Read through the same view the autoplay bot plays by; it only reads. Web builds only: the
// page calls marimo_probe().

#ifdef __EMSCRIPTEN__

#include <emscripten/emscripten.h>

#include <cstdio>
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "autoplay/GameView.h"
#include "combat/EnemyFinder.h"
#include "economy/LevelManager.h"
#include "content/PauseMenuScreen.h"
#include "flow/GameoverController.h"
#include "flow/PauseMenu.h"
#include "flow/TitleScreen.h"
#include "flow/TutorialManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/backend/FrameStats.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"
#include "squad/PlayerCursor.h"
#include "upgrades/abilities/AbilityButton.h"
#include "upgrades/abilities/AbilitySelector.h"

namespace {

using marimo::GameObject;

bool Shown(const GameObject* object) { return object && object->ActiveInHierarchy() && !object->IsPendingDestroy(); }

std::optional<glm::vec2> CentreOf(const GameObject* object) {
    if (!Shown(object)) return std::nullopt;
    const auto* rect = object->GetComponent<marimo::RectTransform>();
    if (!rect) return std::nullopt;
    const auto corners = rect->ScreenCorners();
    return (corners[0] + corners[2]) * 0.5f;
}

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

std::string Point(std::optional<glm::vec2> p) {
    return p ? "[" + Number(p->x) + "," + Number(p->y) + "]" : "null";
}

std::string Quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

const char* Bool(bool b) { return b ? "true" : "false"; }

// The button of the tutorial page on show, as the bot finds it.
const GameObject* TutorialNext(const marimo::TutorialManager& tutorial) {
    const auto& pages = tutorial.tutorialScreens;
    const int page = tutorial.currentPage;
    const marimo::Button* next = nullptr;
    if (page >= 0 && page < static_cast<int>(pages.size()))
        if (GameObject* shown = pages[static_cast<size_t>(page)].Get(); Shown(shown))
            next = shown->GetComponentInChildren<marimo::Button>();
    if (!next || !Shown(&next->gameObject())) next = tutorial.gameObject().GetComponentInChildren<marimo::Button>();
    return next && Shown(&next->gameObject()) ? &next->gameObject() : nullptr;
}

// Whether a press at `at` lands on `object` (or something inside it), as the UI routes it.
bool Reaches(const marimo::UISystem& ui, glm::vec2 at, const GameObject& object) {
    const GameObject* hit = ui.Raycast(at);
    for (const marimo::Transform* t = hit ? &hit->transform() : nullptr; t; t = t->Parent())
        if (&t->gameObject() == &object) return true;
    return false;
}

// The screen box a press on `object` lands in: its own rectangle and every press-taking
// graphic inside it.
void GrowByTouchArea(const GameObject& object, glm::vec2& low, glm::vec2& high) {
    if (const auto* rect = object.GetComponent<marimo::RectTransform>()) {
        const auto* graphic = object.GetComponent<marimo::Graphic>();
        if (!graphic || graphic->RaycastTarget() || object.GetComponent<marimo::Button>() ||
            object.GetComponent<marimo::Slider>()) {
            for (const glm::vec2& c : rect->ScreenCorners()) {
                low = glm::min(low, c);
                high = glm::max(high, c);
            }
        }
    }
    for (const marimo::Transform* child : object.transform().Children())
        if (Shown(&child->gameObject()) && child->gameObject().GetComponent<marimo::Graphic>())
            GrowByTouchArea(child->gameObject(), low, high);
}

// One control a finger can press now (a press at its centre reaches it: not under a menu): its
// label (or object name), centre and touch area; "" when it cannot be pressed.
std::string Control(const marimo::UISystem& ui, const GameObject& object) {
    if (!Shown(&object) || !object.GetComponent<marimo::RectTransform>()) return "";
    glm::vec2 low(1e9f), high(-1e9f);
    GrowByTouchArea(object, low, high);
    const glm::vec2 centre = (low + high) * 0.5f;
    if (!Reaches(ui, centre, object)) return "";
    const marimo::Text* label = object.GetComponentInChildren<marimo::Text>();
    const std::string text = label && !label->GetText().empty() ? label->GetText() : object.Name();
    return std::string("{\"label\":") + Quoted(text) + ",\"at\":" + Point(centre) + ",\"size\":" + Point(high - low) + "}";
}

// Every button and slider a finger can press now.
std::string Buttons(marimo::World& world) {
    std::string out = "[";
    const marimo::UISystem* ui = marimo::UISystem::Find(world);
    if (!ui) return out + "]";
    const auto add = [&](const std::string& control) {
        if (!control.empty()) out += (out.size() > 1 ? "," : "") + control;
    };
    for (const marimo::Button* button : world.FindObjectsOfType<marimo::Button>())
        if (button->IsInteractable()) add(Control(*ui, button->gameObject()));
    for (const marimo::Slider* slider : world.FindObjectsOfType<marimo::Slider>())
        if (slider->IsInteractable()) add(Control(*ui, slider->gameObject()));
    return out + "]";
}

// The streamed clips' sources: the music.
std::string Music(marimo::World& world) {
    std::string out = "[";
    for (const marimo::AudioSource* source : world.FindObjectsOfType<marimo::AudioSource>()) {
        const auto& clip = source->clip();
        if (!clip || !clip->streamed()) continue;
        out += (out.size() > 1 ? "," : "") + std::string("{\"clip\":") + Quoted(clip->name()) +
               ",\"late\":" + Bool(clip->late()) + ",\"arrived\":" + Bool(clip->Arrived()) +
               ",\"playing\":" + Bool(source->isPlaying()) + ",\"sounding\":" + Bool(source->StreamHeldBytes() > 0) +
               ",\"volume\":" + Number(source->EffectiveGain()) + "}";
    }
    return out + "]";
}

std::string Probe(marimo::World& world) {
    static marimo::GameView view;
    const uint64_t frame = world.GetTime().FrameCount();
    view.Refresh(world, frame);

    const marimo::TitleScreen* title = view.title.Get();
    const marimo::TutorialManager* tutorial = view.tutorial.Get();
    const bool tutorialShown = tutorial && Shown(&tutorial->gameObject());
    const marimo::AbilitySelector* selector = view.selector.Get();
    const bool offer = view.OfferOpen();
    const marimo::CanvasGroup* group = selector ? selector->cg.Get() : nullptr;
    const marimo::Joystick* joystick = view.joystick.Get();
    const marimo::PauseMenu* pause = marimo::PauseMenu::Current();
    const marimo::PlayerCursor* cursor = marimo::PlayerCursor::Current();
    const marimo::EnemyFinder* finder = cursor ? cursor->EnemyFinder() : nullptr;
    const marimo::LevelManager* level = marimo::LevelManager::Current();

    std::string cards = "[";
    if (offer && selector) {
        if (const GameObject* layout = selector->buttonLayout.Get()) {
            for (marimo::Transform* child : layout->transform().Children()) {
                const GameObject& b = child->gameObject();
                if (!b.GetComponent<marimo::AbilityButton>()) continue;
                if (auto at = CentreOf(&b)) cards += (cards.size() > 1 ? "," : "") + Point(at);
            }
        }
    }
    cards += "]";

    std::optional<glm::vec2> joystickAt;
    if (joystick && joystick->IsHeld())
        if (const marimo::RectTransform* base = joystick->BaseRect()) joystickAt = CentreOf(&base->gameObject());

    const marimo::PixelRect viewport = marimo::Screen::Viewport();
    std::string out = "{";
    out += "\"scene\":" + Quoted(world.ActiveSceneName());
    out += ",\"frame\":" + std::to_string(frame);
    out += ",\"timeScale\":" + Number(world.GetTime().TimeScale());
    out += std::string(",\"title\":") + Bool(title != nullptr);
    out += std::string(",\"tutorial\":") + Bool(tutorialShown);
    out += ",\"tutorialPage\":" + std::to_string(tutorialShown ? tutorial->currentPage : -1);
    out += std::string(",\"offer\":") + Bool(offer);
    out += std::string(",\"offerReady\":") + Bool(offer && (!group || group->Interactable()));
    out += std::string(",\"pause\":") + Bool(pause && pause->IsOpen());
    out += std::string(",\"inPlay\":") + Bool(view.InPlay());
    out += std::string(",\"gameOver\":") + Bool(view.GameOver());
    out += ",\"level\":" + std::to_string(level ? level->Level0() + 1 : 0);
    out += ",\"cursor\":" + Point(cursor ? std::optional<glm::vec2>(glm::vec2(cursor->transform().Position())) : std::nullopt);
    out += std::string(",\"finder\":") + (finder ? Bool(finder->ActiveFind()) : "null");
    out += std::string(",\"joystick\":") + Bool(joystick && joystick->IsHeld());
    out += ",\"joystickAt\":" + Point(joystickAt);
    out += ",\"squad\":" + std::to_string(view.Squad().count);
    out += ",\"screen\":{\"output\":[" + std::to_string(marimo::Screen::OutputWidth()) + "," +
           std::to_string(marimo::Screen::OutputHeight()) + "],\"viewport\":[" + std::to_string(viewport.x) + "," +
           std::to_string(viewport.y) + "," + std::to_string(viewport.w) + "," + std::to_string(viewport.h) + "]}";
    out += ",\"taps\":{\"start\":" + Point(title ? CentreOf(title->startButton.Get()) : std::nullopt);
    const marimo::PauseMenuScreen* pauseScreen = pause ? pause->GetComponent<marimo::PauseMenuScreen>() : nullptr;
    const marimo::Button* pauseButton = pauseScreen ? pauseScreen->PauseButton() : nullptr;
    out += ",\"pause\":" + Point(pauseButton ? CentreOf(&pauseButton->gameObject()) : std::nullopt);
    out += ",\"next\":" + Point(tutorialShown ? CentreOf(TutorialNext(*tutorial)) : std::nullopt);
    out += ",\"cards\":" + cards + "}";

    if (const marimo::FrameStats* stats = marimo::FrameStats::Find(world)) {
        const marimo::FrameStats::Summary work = stats->Work(), period = stats->Period();
        out += ",\"frameMs\":{\"frames\":" + std::to_string(work.frames) + ",\"p50\":" + Number(work.p50Ms) +
               ",\"p99\":" + Number(work.p99Ms) + ",\"max\":" + Number(work.maxMs) + "}";
        out += ",\"periodMs\":{\"p50\":" + Number(period.p50Ms) + ",\"p99\":" + Number(period.p99Ms) +
               ",\"max\":" + Number(period.maxMs) + "}";
    } else {
        out += ",\"frameMs\":null,\"periodMs\":null";
    }
    return out + "}";
}

}  // namespace

// Each answer's JSON stays valid until the next call of the same function; null before the
// game's world exists. The screen's walks every component: for a test's look at a screen, not
// for every poll.
extern "C" EMSCRIPTEN_KEEPALIVE const char* marimo_probe_screen() {
    static std::string json;
    if (!marimo::World::Exists()) return nullptr;
    marimo::World& world = marimo::World::Current();
    json = "{\"buttons\":" + Buttons(world) + ",\"music\":" + Music(world) + "}";
    return json.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* marimo_probe() {
    static std::string json;
    if (!marimo::World::Exists()) return nullptr;
    json = Probe(marimo::World::Current());
    return json.c_str();
}

#endif  // __EMSCRIPTEN__
