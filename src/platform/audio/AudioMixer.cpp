/*
 * Builds a mixer from named groups, starting with the master, and a map from exposed parameter
 * names to groups. FromData walks the listed groups in order and adds them through AddGroup and
 * ExposeParameter, checking first so that mistakes carry their data path. SetFloat and GetFloat go
 * through the map to a group's volume in decibels. Comparing a group's audioMixer() with this
 * keeps groups of another mixer out.
 */
#include "platform/audio/AudioMixer.h"

#include <stdexcept>

#include "platform/assets/DataNode.h"

namespace marimo {

std::shared_ptr<AudioMixer> AudioMixer::Create(std::string name) {
    auto mixer = std::shared_ptr<AudioMixer>(new AudioMixer(std::move(name)));
    // Added after construction because the master group needs a pointer to the finished mixer.
    mixer->groups_.push_back(
        std::shared_ptr<AudioMixerGroup>(new AudioMixerGroup(MASTER_GROUP, mixer, nullptr)));
    return mixer;
}

std::shared_ptr<AudioMixer> AudioMixer::FromData(const DataNode& node) {
    node.CheckFields({"name", "groups"});
    auto mixer = Create(node.Get<std::string>("name"));
    if (!node.Has("groups")) return mixer;
    for (const DataNode& g : node.Child("groups").Elements()) {
        g.CheckFields({"name", "parent", "volume", "mute", "exposed"});
        std::string name = g.Get<std::string>("name");
        if (name.empty()) g.Child("name").Fail("a group needs a name");
        std::string parentName = g.GetOr<std::string>("parent", MASTER_GROUP);
        // Finds only groups added so far, so a parent must be listed before its children and no
        // cycle can form. The default master is already there, so the failure below is reached
        // only when the parent field exists.
        auto parent = mixer->FindGroup(parentName);
        if (!parent) g.Child("parent").Fail("no group \"" + parentName + "\" is listed before this one");
        std::shared_ptr<AudioMixerGroup> group;
        // An entry with the master's name adjusts the existing group instead of adding one.
        if (name == MASTER_GROUP) {
            group = mixer->Master();
        } else {
            // AddGroup refuses duplicates too, but with an invalid_argument that cannot say where
            // in the data the name stands.
            if (mixer->FindGroup(name)) g.Child("name").Fail("the group \"" + name + "\" is listed twice");
            group = mixer->AddGroup(name, parent);
        }
        group->SetVolumeDecibels(g.GetOr<float>("volume", 0.0f));
        group->SetMute(g.GetOr<bool>("mute", false));
        if (g.Has("exposed")) {
            std::string parameter = g.Get<std::string>("exposed");
            if (parameter.empty()) g.Child("exposed").Fail("an exposed parameter needs a name");
            // Caught here because ExposeParameter would quietly rebind the name to the later
            // group.
            if (mixer->HasParameter(parameter))
                g.Child("exposed").Fail("the parameter \"" + parameter + "\" is exposed twice");
            mixer->ExposeParameter(parameter, group);
        }
    }
    return mixer;
}

std::shared_ptr<AudioMixerGroup> AudioMixer::AddGroup(const std::string& name,
                                                      std::shared_ptr<AudioMixerGroup> parent) {
    if (name.empty()) throw std::invalid_argument("AudioMixer '" + name_ + "': a group needs a name");
    if (FindGroup(name)) throw std::invalid_argument("AudioMixer '" + name_ + "': group '" + name + "' exists");
    if (!parent) parent = Master();
    if (parent->audioMixer().get() != this)
        throw std::invalid_argument("AudioMixer '" + name_ + "': the parent of '" + name + "' is not one of its groups");
    // The weak pointer avoids an ownership cycle, as the mixer already owns its groups. It works
    // because Create puts the mixer in a shared_ptr before any group is added.
    auto group = std::shared_ptr<AudioMixerGroup>(new AudioMixerGroup(name, weak_from_this(), std::move(parent)));
    groups_.push_back(group);
    return group;
}

std::shared_ptr<AudioMixerGroup> AudioMixer::FindGroup(const std::string& name) const {
    for (auto& g : groups_)
        if (g->name() == name) return g;
    return nullptr;
}

void AudioMixer::ExposeParameter(const std::string& parameter, std::shared_ptr<AudioMixerGroup> group) {
    if (parameter.empty()) throw std::invalid_argument("AudioMixer '" + name_ + "': a parameter needs a name");
    if (!group || group->audioMixer().get() != this)
        throw std::invalid_argument("AudioMixer '" + name_ + "': parameter '" + parameter +
                                    "' must be bound to one of its groups");
    // Exposing a name again replaces its earlier binding.
    exposed_[parameter] = std::move(group);
}

// An unknown parameter changes nothing and returns false.
bool AudioMixer::SetFloat(const std::string& parameter, float decibels) {
    auto it = exposed_.find(parameter);
    if (it == exposed_.end()) return false;
    it->second->SetVolumeDecibels(decibels);
    return true;
}

// On false, value is left untouched, so the caller's initial value survives.
bool AudioMixer::GetFloat(const std::string& parameter, float& value) const {
    auto it = exposed_.find(parameter);
    if (it == exposed_.end()) return false;
    value = it->second->VolumeDecibels();
    return true;
}

}  // namespace marimo
