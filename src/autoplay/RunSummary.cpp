/*
 * Writes a run's record as JSON text by plain string appending, with the keys in a fixed order and
 * fractions at a fixed number of decimals, so equal values give equal text. ToJson builds the
 * summary object on one line from the small formatting helpers, and ReportJson wraps it together
 * with the timeline. Percentile stands apart from the writing and works on any list of numbers.
 */
#include "autoplay/RunSummary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace marimo {

namespace {

std::string Quoted(const std::string& text) {
    std::string out = "\"";
    // Read as unsigned, so bytes from 0x80 up, as in UTF-8 text, are not taken for negative values
    // below 0x20 and pass through unchanged.
    for (unsigned char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

std::string Fixed(double value, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    return buf;
}

std::string Bool(bool b) { return b ? "true" : "false"; }

// `item` turns one value into finished JSON text, so strings must come through Quoted. An empty
// vector gives "[]".
template <class T, class F>
std::string List(const std::vector<T>& values, F&& item) {
    std::string out = "[";
    for (size_t i = 0; i < values.size(); ++i) {
        if (i) out += ", ";
        out += item(values[i]);
    }
    return out + "]";
}

// An unrounded time reads as "-1" when it never happened.
std::string When(double seconds) { return seconds < 0.0 ? "-1" : Fixed(seconds, 3); }

}  // namespace

// Takes the values by copy, so sorting them leaves the caller's order as it was.
double Percentile(std::vector<double> values, double percent) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const double rank = std::ceil(percent / 100.0 * static_cast<double>(values.size()));
    // For 10 values, 50 percent gives rank 5 and index 4, and 99 percent gives 9.9, rounded up to
    // rank 10 and index 9. Percent 0 gives rank 0, which the clamp lifts to 1; without it the
    // unsigned index would wrap round.
    const size_t index = static_cast<size_t>(std::clamp(rank, 1.0, static_cast<double>(values.size()))) - 1;
    return values[index];
}

std::string RunSummary::ToJson(bool timing) const {
    // The first key of each object is written without a comma and every later one brings its own
    // in front, so a new field goes after the first.
    std::string j = "{";
    j += "\"seed\": " + std::to_string(seed);
    j += ", \"bot\": " + Quoted(bot);
    j += ", \"result\": " + Quoted(result);
    j += ", \"gameTime\": " + Fixed(gameTime, 3);
    j += ", \"score\": " + std::to_string(score);
    j += ", \"level\": " + std::to_string(level);
    j += ", \"totems\": " + std::to_string(totems);
    j += ", \"squad\": " + List(squad, [](int n) { return std::to_string(n); });
    j += ", \"kills\": " + std::to_string(kills);
    j += ", \"goldPicked\": " + std::to_string(goldPicked);
    j += ", \"goldSpent\": " + std::to_string(goldSpent);
    j += ", \"abilities\": " + List(abilities, Quoted);
    j += ", \"blessings\": " + List(blessings, Quoted);
    j += ", \"firstLevelUp\": " + When(firstLevelUp);
    j += ", \"firstTotem\": " + When(firstTotem);
    j += ", \"itemsOnGroundPeak\": " + std::to_string(itemsOnGroundPeak);
    j += ", \"levelUpTimes\": " + List(levelUpTimes, [](double t) { return Fixed(t, 2); });
    j += ", \"longestQuiet\": " + Fixed(longestQuiet, 2);
    j += ", \"frames\": " + std::to_string(frames);
    j += ", \"checks\": {";
    j += "\"exceptions\": " + std::to_string(checks.exceptions);
    j += ", \"errors\": " + std::to_string(checks.errors);
    j += ", \"firstProblem\": " + Quoted(checks.firstProblem);
    j += ", \"scoreNeverFell\": " + Bool(checks.scoreNeverFell);
    j += ", \"goldNeverNegative\": " + Bool(checks.goldNeverNegative);
    j += ", \"energyNeverNegative\": " + Bool(checks.energyNeverNegative);
    j += ", \"maxEnemiesEnabled\": " + std::to_string(checks.maxEnemiesEnabled);
    j += ", \"levelUps\": " + std::to_string(checks.levelUps);
    j += ", \"offersOpened\": " + std::to_string(checks.offersOpened);
    j += ", \"levelUpsUnanswered\": " + std::to_string(checks.levelUpsUnanswered);
    j += ", \"stalled\": " + Bool(checks.stalled);
    j += "}";
    // Comes last, so the text before it is the same with or without timing.
    if (timing) {
        j += ", \"timing\": {";
        j += "\"frameMs\": {\"p50\": " + Fixed(frameP50Ms, 4) + ", \"p99\": " + Fixed(frameP99Ms, 4) +
             ", \"max\": " + Fixed(frameMaxMs, 4) + "}";
        j += ", \"wallSeconds\": " + Fixed(wallSeconds, 3);
        j += ", \"peakMemoryKb\": " + std::to_string(peakMemoryKb);
        j += "}";
    }
    return j + "}";
}

std::string RunSummary::ReportJson() const {
    // ToJson is called with its default, so the report includes the timing object.
    std::string out = "{\"summary\": " + ToJson() + ",\n\"timeline\": [\n";
    for (size_t i = 0; i < timeline.size(); ++i) {
        const TimelinePoint& p = timeline[i];
        // The separator goes before each point but the first, which leaves no trailing comma; an
        // empty timeline still gives a valid empty array.
        out += std::string(i ? ",\n" : "") + "{\"t\": " + std::to_string(p.second) + ", \"level\": " + std::to_string(p.level) +
               ", \"gold\": " + std::to_string(p.gold) + ", \"energy\": " + std::to_string(p.energy) +
               ", \"squad\": " + std::to_string(p.squad) + ", \"enemies\": " + std::to_string(p.enemies) +
               ", \"items\": " + std::to_string(p.items) + ", \"totems\": " + std::to_string(p.totems) +
               ", \"score\": " + std::to_string(p.score) + "}";
    }
    return out + "\n]}\n";
}

}  // namespace marimo
