/*
 * Turns the cue data into a map from name to cue, and stops at the first mistake by failing on the
 * node that holds it. Read collects the named components in a Builder and builds them, then walks
 * the cues, whose chain entries resolve either to one of those shared components or to a fresh
 * one. The Builder lives for a single Read and caches components and clips, so several cues can
 * point at the same object. After that the map is only searched, directly or through the copy that
 * ProvideTo hands to a context.
 */
#include "audio/SoundCueLibrary.h"

#include <optional>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <system_error>

#include "audio/AudioBGM.h"
#include "audio/AudioPitch.h"
#include "audio/AudioVolume.h"
#include "audio/ComponentTemplate.h"
#include "audio/LayeredMusicData.h"
#include "audio/PitchRandomizer.h"
#include "audio/PitchVariator.h"
#include "audio/PlayUnique.h"
#include "audio/VolumeRandomizer.h"
#include "platform/assets/DataFile.h"
#include "platform/assets/DataNode.h"
#include "platform/assets/DataValues.h"
#include "platform/assets/LoadContext.h"

namespace marimo {

namespace {

// Optional numbers: the cue's default when the field is absent.
float Number(const DataNode& node, std::string_view key, float fallback) {
    // Only an absent field gives the fallback. One that is present goes through Get, so a wrong
    // type is reported instead of being replaced by the default.
    return node.Has(key) ? node.Get<float>(key) : fallback;
}

// The minimum applies to a value from the file; the fallback is returned unchecked, so a
// component's own default has to respect the range by itself.
float AtLeast(const DataNode& node, std::string_view key, float fallback, float min) {
    return node.Has(key) ? ReadAtLeast(node, key, min) : fallback;
}

// The match is case-sensitive. Fail has to leave by throwing, since no value is returned after it;
// Entry, Inline and Clip rely on the same.
MusicTransition ParseTransition(const DataNode& node) {
    std::string name = node.As<std::string>();
    if (name == "EaseSwift") return MusicTransition::EaseSwift;
    if (name == "EaseLinearFade") return MusicTransition::EaseLinearFade;
    if (name == "EaseCrossFade") return MusicTransition::EaseCrossFade;
    node.Fail("unknown transition \"" + name + "\" (EaseSwift, EaseLinearFade or EaseCrossFade)");
}

// Builds the components and clips of one Read. Named, Inline, Chain and Entry call each other, so
// nested templates are plain recursion; built_ keeps a named component single and building_ stops
// a cycle.
class Builder {
public:
    // Only records the definitions. Nothing is built yet, so a component may name another that
    // stands later in the file.
    Builder(const DataNode& root, std::string assetRoot) : root_(root), assetRoot_(std::move(assetRoot)) {
        if (root_.Has("components"))
            for (auto& [name, node] : root_.Child("components").Members()) named_.emplace(name, node);
    }

    // Builds a named component on first use and returns the same object afterwards. `where` is the
    // node that used the name, so errors point at the use. If a holds b and b holds a, Named(a)
    // marks a, builds b, and meets a again: not in built_ yet, but in building_, so it fails at
    // the entry inside b.
    std::shared_ptr<AudioObjectComponent> Named(const std::string& name, const DataNode& where) {
        if (auto it = built_.find(name); it != built_.end()) return it->second;
        auto def = named_.find(name);
        if (def == named_.end()) where.Fail("no component named \"" + name + "\" in $.components");
        if (building_.count(name)) where.Fail("the component \"" + name + "\" contains itself");
        // The mark covers only the time Inline runs: it stands for components still open on the
        // recursion, not for those seen before, so a chain may name one component twice. If Inline
        // throws, the mark stays, which does no harm because the Builder ends with the failed
        // Read.
        building_.insert(name);
        auto component = Inline(def->second);
        building_.erase(name);
        built_[name] = component;
        return component;
    }

    // A chain entry: a name or a component written in place.
    std::shared_ptr<AudioObjectComponent> Entry(const DataNode& node) {
        if (node.IsString()) return Named(node.As<std::string>(), node);
        if (node.IsObject()) return Inline(node);
        node.Fail("expected a component name or a component, got " + node.TypeName());
    }

    std::vector<std::shared_ptr<AudioObjectComponent>> Chain(const DataNode& list) {
        std::vector<std::shared_ptr<AudioObjectComponent>> chain;
        for (const DataNode& e : list.Elements()) chain.push_back(Entry(e));
        return chain;
    }

    // Makes a new object on each call, so a component written in place is not shared. Each kind
    // checks its own field list before reading values, which makes a misspelt field an error
    // rather than a silent default.
    std::shared_ptr<AudioObjectComponent> Inline(const DataNode& node) {
        std::string kind = node.Get<std::string>("kind");
        if (kind == "AudioVolume") {
            node.CheckFields({"kind", "volume"});
            auto c = std::make_shared<AudioVolume>();
            c->volume = AtLeast(node, "volume", c->volume, 0.0f);
            return c;
        }
        if (kind == "AudioPitch") {
            node.CheckFields({"kind", "pitch"});
            auto c = std::make_shared<AudioPitch>();
            c->pitch = Number(node, "pitch", c->pitch);
            return c;
        }
        if (kind == "VolumeRandomizer") {
            node.CheckFields({"kind", "valueA", "valueB"});
            auto c = std::make_shared<VolumeRandomizer>();
            // The two values need no order between them, as the draw sorts them; only negative
            // factors are refused.
            c->valueA = AtLeast(node, "valueA", c->valueA, 0.0f);
            c->valueB = AtLeast(node, "valueB", c->valueB, 0.0f);
            return c;
        }
        if (kind == "PitchRandomizer") {
            node.CheckFields({"kind", "valueA", "valueB"});
            auto c = std::make_shared<PitchRandomizer>();
            c->valueA = Number(node, "valueA", c->valueA);
            c->valueB = Number(node, "valueB", c->valueB);
            return c;
        }
        if (kind == "PitchVariator") {
            node.CheckFields({"kind", "pitchIncrease", "maxTimes", "expireTimeSeconds"});
            auto c = std::make_shared<PitchVariator>();
            c->pitchIncrease = Number(node, "pitchIncrease", c->pitchIncrease);
            if (node.Has("maxTimes")) c->maxTimes = ReadAtLeast(node, "maxTimes", 0);
            c->expireTimeSeconds = AtLeast(node, "expireTimeSeconds", c->expireTimeSeconds, 0.0f);
            return c;
        }
        if (kind == "PlayUnique") {
            node.CheckFields({"kind"});
            return std::make_shared<PlayUnique>();
        }
        if (kind == "AudioBGM") {
            node.CheckFields({"kind", "transition", "transitionDuration"});
            auto c = std::make_shared<AudioBGM>();
            if (node.Has("transition")) c->transition = ParseTransition(node.Child("transition"));
            c->transitionDuration = AtLeast(node, "transitionDuration", c->transitionDuration, 0.0f);
            return c;
        }
        if (kind == "ComponentTemplate") {
            node.CheckFields({"kind", "components"});
            auto c = std::make_shared<ComponentTemplate>();
            // Nested entries go back through Entry and Named, which is how a template that holds
            // itself by way of other templates is caught.
            c->components = Chain(node.Child("components"));
            return c;
        }
        node.Child("kind").Fail("unknown component kind \"" + kind + "\"");
    }

    // Resolves, checks and loads one clip file, or returns the one already loaded. Every failure
    // is reported on `node`, the place in the data that names the file.
    std::shared_ptr<AudioClip> Clip(const DataNode& node, bool streamed = false) {
        std::string rel = node.As<std::string>();
        if (rel.empty()) node.Fail("a cue needs a clip file");
        const std::filesystem::path relPath(rel);
        // The path is checked part by part, so "a/../b.ogg" is refused while a file called
        // "a..b.ogg" passes. An absolute path must be refused before the join below, because
        // joining one replaces the asset root altogether.
        if (relPath.is_absolute() ||
            std::any_of(relPath.begin(), relPath.end(), [](const std::filesystem::path& p) { return p == ".."; }))
            node.Fail("clip \"" + rel + "\" must be a path inside the asset folder");
        std::string path = (std::filesystem::path(assetRoot_) / relPath).string();
        // A streamed and a fully loaded clip of the same file are different objects, so the prefix
        // keeps them apart in the cache.
        const std::string key = (streamed ? "stream:" : "") + path;
        if (auto it = clips_.find(key); it != clips_.end()) return it->second;
        // The non-throwing form: a name the file system refuses (too long, say) is bad data,
        // not a fault of the program.
        std::error_code ec;
        const auto status = std::filesystem::status(path, ec);
        // A missing file is let through here; the loader then throws, and the catch below turns
        // that into the data error.
        if (ec && ec != std::errc::no_such_file_or_directory)
            node.Fail("cannot load sound clip " + path + ": " + ec.message());
        if (!ec && !std::filesystem::is_regular_file(status))
            node.Fail("cannot load sound clip " + path + ": not a regular file");
        try {
            auto clip = streamed ? AudioClip::LoadStreamed(path) : AudioClip::Load(path);
            // Stored only after a successful load, so the cache holds no entry for a clip that
            // failed.
            clips_[key] = clip;
            return clip;
        } catch (const std::exception& e) {
            node.Fail(e.what());
        }
    }

    // Named components are built even when no cue uses them, so their mistakes surface too.
    void BuildAllNamed() {
        for (auto& [name, node] : named_) Named(name, node);
    }

private:
    DataNode root_;
    std::string assetRoot_;
    // Sorted by name, so BuildAllNamed meets mistakes in alphabetical order rather than in the
    // order of the file.
    std::map<std::string, DataNode> named_;
    // Finished components only; one still being built is in building_ instead.
    std::map<std::string, std::shared_ptr<AudioObjectComponent>> built_;
    std::set<std::string> building_;
    std::map<std::string, std::shared_ptr<AudioClip>> clips_;
};

}  // namespace

// The lookup owns its copy, so the context may outlive this library. It uses Find, so an unknown
// name gives null and the caller decides what that means.
void SoundCueLibrary::ProvideTo(LoadContext& context) const {
    auto library = std::make_shared<const SoundCueLibrary>(*this);
    context.Provide<AudioObject>([library](const std::string& name) { return library->Find(name); });
}

// Builds the whole library or throws; a partly filled one is never returned.
SoundCueLibrary SoundCueLibrary::Read(const DataNode& root, const LoadContext& context) {
    const std::string& assetRoot = context.assetRoot;
    root.CheckFields({"components", "cues"});
    Builder builder(root, assetRoot);
    builder.BuildAllNamed();
    SoundCueLibrary library;
    for (auto& [name, node] : root.Child("cues").Members()) {
        node.CheckFields({"clip", "components", "stream", "layers", "variants", "maxVoices"});
        auto cue = std::make_shared<AudioObject>();
        cue->name = name;
        // Only the main clip follows "stream"; the variants below are loaded whole even for a
        // streamed cue.
        cue->clip = builder.Clip(node.Child("clip"), node.GetOr<bool>("stream", false));
        if (node.Has("variants")) {
            const DataNode variants = node.Child("variants");
            if (!variants.IsArray()) variants.Fail("variants must be a list of clip files");
            for (const DataNode& v : variants.Elements()) cue->variants.push_back(builder.Clip(v));
        }
        if (node.Has("maxVoices")) {
            cue->maxVoices = ReadAtLeast(node, "maxVoices", 0);  // 0: no limit
        }
        if (node.Has("layers")) {
            const DataNode layers = node.Child("layers");
            // Read before the context is asked, so a "layers" value of the wrong type is an error
            // even when no pieces are known.
            const std::string piece = layers.As<std::string>();
            // The pieces come from music.json, read before; cues read on their own have none.
            if (context.Knows<const LayeredMusicData>()) {
                cue->layers = context.Find<const LayeredMusicData>(piece);
                if (!cue->layers)
                    layers.Fail("no piece \"" + piece + "\" in " + std::string(LayeredMusicData::FILE_NAME));
            }
        }
        if (node.Has("components")) cue->components = builder.Chain(node.Child("components"));
        library.cues_[name] = std::move(cue);
    }
    return library;
}

std::shared_ptr<AudioObject> SoundCueLibrary::Find(const std::string& name) const {
    auto it = cues_.find(name);
    return it == cues_.end() ? nullptr : it->second;
}

// For callers that can't go on without the cue; Find is the choice where a missing one is
// acceptable.
std::shared_ptr<AudioObject> SoundCueLibrary::Get(const std::string& name) const {
    if (auto cue = Find(name)) return cue;
    throw std::out_of_range("no sound cue named '" + name + "'");
}

// Alphabetical, as the map is sorted by key.
std::vector<std::string> SoundCueLibrary::Names() const {
    std::vector<std::string> names;
    for (auto& [name, cue] : cues_) names.push_back(name);
    return names;
}

}  // namespace marimo
