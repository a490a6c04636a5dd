/*
 * Keeps a shared list of renderers that enabling appends to and disabling leaves alone, apart from
 * zeroing the serial. Sweep compacts it in place, either while gathering the active renderers or
 * when enabling reaches a size threshold.
 */
#include "platform/render/Renderer.h"

#include <algorithm>

#include "platform/core/ClassState.h"
#include "platform/core/Transform.h"

namespace marimo {

namespace {
std::vector<Ref<Renderer>>& Registry() {
    static std::vector<Ref<Renderer>> list;
    return list;
}
uint64_t g_serial = 0;
size_t g_sweepAt = 64;
const ClassReset rendererRegistryReset([] {
    Registry().clear();
    g_serial = 0;
    g_sweepAt = 64;
});

}  // namespace

void Renderer::Sweep(std::vector<Renderer*>* active) {
    auto& list = Registry();
    size_t keep = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        Renderer* r = list[i].Get();
        if (!r) continue;
        if (r->enableSerial_ == 0) {
            // Lets the next OnEnable append it again; a renderer re-enabled before any sweep still
            // has its entry and must not get a second.
            r->inList_ = false;
            continue;
        }
        list[keep++] = list[i];
        // Enabled renderers on inactive objects keep their entry but are not handed out.
        if (active && r->IsActiveAndEnabled()) active->push_back(r);
    }
    list.resize(keep);
}

glm::vec3 Renderer::SortPoint() const { return transform().Position(); }

void Renderer::OnEnable() {
    // Pre-increment makes the first serial 1, leaving 0 to mean disabled.
    enableSerial_ = ++g_serial;
    if (!inList_) {
        Registry().emplace_back(this);
        inList_ = true;
        // Frames that draw sweep the list; without drawing (headless play) it would only grow.
        if (Registry().size() >= g_sweepAt) {
            Sweep(nullptr);
            // Doubling the survivors spaces sweeps out: 50 left gives 100, 20 left gives 64.
            g_sweepAt = std::max<size_t>(64, 2 * Registry().size());
        }
    }
}

void Renderer::OnDisable() {
    // Swept lazily: many renderers go at once when a scene unloads.
    enableSerial_ = 0;
}

std::vector<Renderer*> Renderer::ActiveRenderers() {
    std::vector<Renderer*> out;
    ActiveRenderers(out);
    return out;
}

void Renderer::ActiveRenderers(std::vector<Renderer*>& out) {
    out.clear();
    out.reserve(Registry().size());
    Sweep(&out);
}

bool Renderer::MayShow(const glm::mat4&, const glm::vec4&) { return true; }

}  // namespace marimo
