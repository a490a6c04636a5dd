#pragma once
// What the host (app/main.cpp) sets up for the game flow, from its command-line options:
//
//   marimo::FlowHostOptions flow;          // --dev, --analytics-url URL, --report-url URL
//   marimo::Platform::Install(world);
//   marimo::FlowHost::Start(world, flow, content->flow);   // flow.json, read by GameContent::Load
//   world.LoadScene(<boot scene>);
//
// Start registers the start-up reset (run before the first scene), installs the social
// platform and, outside a development run, the analytics client with the given endpoint, and
// switches the exception reporter on when a report URL is given. Call it once, before the
// first scene load. A URL that is not http or https raises std::invalid_argument naming it
// (cut to scheme, host and path).

#include <string>

namespace marimo {

class World;
struct FlowData;

struct FlowHostOptions {
    bool dev = false;          // --dev: events only go to the debug log (a debug build is one too)
    std::string analyticsUrl;  // --analytics-url: OTLP/HTTP base URL; empty keeps events in the outbox
    std::string reportUrl;     // --report-url: crash report endpoint; empty sends no reports
};

class FlowHost {
public:
    static void Start(World& world, const FlowHostOptions& options, const FlowData& data);
};

}  // namespace marimo
