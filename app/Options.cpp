/*
 * Turns argv into an Options by binding each flag to a field of the caller's struct, so a field
 * whose option is absent keeps its default. Validators see the raw text before CLI11 converts it,
 * and return an empty string to accept it or a message to refuse it. How the parse ends then
 * becomes an exit code, or nothing when the game should run.
 */
#include "Options.h"

#include <cstdio>
#include <iostream>

#include <CLI/CLI.hpp>

#include "platform/core/NumberText.h"

namespace marimo {

namespace {

// CLI11 reads "" as 0 and saturates a number too large for its type; a frame count must be
// digits that fit.
const CLI::Validator FRAME_COUNT(
    [](std::string& text) -> std::string {
        // Parsed only for its status: the value is dropped, and CLI11 converts the same text again
        // for the field.
        uint64_t value = 0;
        const auto status = NumberText::Parse(text, value);
        if (status == NumberText::Status::Invalid) return "needs a whole number of frames, got '" + text + "'";
        if (status == NumberText::Status::OutOfRange) return "'" + text + "' is more frames than can be counted";
        return {};
    },
    "");

// A length of play: a number of seconds above zero.
const CLI::Validator PLAY_SECONDS(
    [](std::string& text) -> std::string {
        double value = 0.0;
        // Written as !(value > 0.0) so that a NaN, which fails every comparison, is refused too.
        // The upper bound also stops infinity: 0.5 and 1e9 pass, while 0, -5 and 2e9 do not.
        if (NumberText::Parse(text, value) != NumberText::Status::Ok || !(value > 0.0) || value > 1e9)
            return "needs a number of seconds above 0, got '" + text + "'";
        return {};
    },
    "");

const CLI::Validator BOT_NAME(
    [](std::string& text) -> std::string {
        // The match is exact, so "Fair" is refused. RunAutoplay dereferences the result of
        // BotKindFromName unchecked, so a name accepted here must be one that function knows.
        return text == "fair" || text == "passive" || text == "monkey" ? ""
                                                                        : "is fair, passive or monkey, got '" + text + "'";
    },
    "");

// An empty string in these fields means the option was not given, so an explicit empty argument is
// refused instead of being silently ignored. The lambda holds its own copy of `what` because the
// validator outlives this call.
CLI::Validator NotEmpty(std::string what) {
    return CLI::Validator([what](std::string& text) -> std::string { return text.empty() ? "needs " + what : ""; }, "");
}

// The app keeps references to the fields of `o`, so `o` must live until parsing is done.
void AddOptions(CLI::App& app, Options& o) {
    app.add_flag("--headless", o.headless, "No window: fixed 1/60 s frames, as fast as the machine allows");
    // The field is an optional, which keeps --frames 0 distinct from no --frames at all.
    app.add_option("--frames", o.frames,
                   "Stop after N frames (headless: " + std::to_string(Options::DEFAULT_HEADLESS_FRAMES) +
                       " by default; window: until closed)")
        ->check(FRAME_COUNT)
        ->type_name("N");
    app.add_option("--screenshot", o.screenshot, "Save the last frame as a PNG (with --frames 0: the first)")
        ->check(NotEmpty("a file name"))
        ->type_name("FILE");
    app.add_option("--assets", o.assets,
                   "Asset folder (default: MARIMO_ASSETS, else share/marimo-squad beside the installed game, "
                   "else the build tree's copy)")
        ->check(NotEmpty("a folder"))
        ->type_name("DIR");
    app.add_flag("--dev", o.dev, "Development run: analytics events go to the log only");
    app.add_option("--analytics-url", o.analyticsUrl, "Deliver analytics events to this OTLP/HTTP endpoint")
        ->check(NotEmpty("a URL"))
        ->type_name("URL");
    app.add_option("--report-url", o.reportUrl, "Send crash reports to this endpoint")
        ->check(NotEmpty("a URL"))
        ->type_name("URL");
    app.add_option("--scene", o.scene, "Start in this scene (Title, MainScene) instead of booting")
        ->check(NotEmpty("a scene name"))
        ->type_name("NAME");
    app.add_flag("--autoplay", o.autoplay, "A bot plays one run headless and prints its summary (JSON) on stdout");
    app.add_option("--seed", o.seed, "Autoplay: the run's random seed (same seed, same run)")->type_name("S");
    app.add_option("--seconds", o.seconds, "Autoplay: stop after N seconds of play (game time)")
        ->check(PLAY_SECONDS)
        ->type_name("N");
    app.add_option("--bot", o.bot,
                   "Autoplay: the fair bot plays to win, the passive one only picks offers, the monkey presses "
                   "anything and checks the game's rules every frame")
        ->check(BOT_NAME)
        ->type_name("fair|passive|monkey");
    app.add_option("--report", o.report, "Autoplay: also write the per-second timeline (JSON) to FILE")
        ->check(NotEmpty("a file name"))
        ->type_name("FILE");
    // Rules between options are not checked here: Run refuses --record without --autoplay after
    // the parse.
    app.add_option("--record", o.record, "Autoplay: also write the run's recording to FILE (for --replay)")
        ->check(NotEmpty("a file name"))
        ->type_name("FILE");
    app.add_option("--replay", o.replay,
                   "Watch a recorded run in a window (speed and progress on screen), or with --headless print its "
                   "summary (JSON) as the autoplay does")
        ->check(NotEmpty("a file name"))
        ->type_name("FILE");
}

// The end is trimmed before inner newlines become spaces, so "a\nb\n" gives "a b" with no trailing
// blank.
std::string OneLine(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    for (char& c : text)
        if (c == '\n') c = ' ';
    return text;
}

}  // namespace

std::optional<int> ParseOptions(int argc, const char* const* argv, Options& options) {
    CLI::App app("Marimo Squad: a one-finger squad action game. Runs in a window, or headless without a display.",
                 "marimo-squad");
    AddOptions(app, options);
    try {
        // CallForHelp is itself a ParseError, so its handler has to come first; the other way
        // round, --help would print an error line and return 2.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help();
        return 0;
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "marimo-squad: %s (see --help)\n", OneLine(e.what()).c_str());
        return 2;
    }
    return std::nullopt;
}

}  // namespace marimo
