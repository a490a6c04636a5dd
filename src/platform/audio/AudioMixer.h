#pragma once
// A mixer: a tree of groups under "Master", and named exposed parameters, each bound to one
// group's volume in decibels. Sources reach a mixer through their output group.
//
//   auto mixer = AudioMixer::Create("Main");
//   auto music = mixer->AddGroup("Music");
//   mixer->ExposeParameter("MusicVolume", music);
//   mixer->SetFloat("MusicVolume", -6.0f);
//
// Always held by std::shared_ptr (groups point back to it weakly). Main thread only.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioMixerGroup.h"

namespace marimo {

class DataNode;

class AudioMixer : public std::enable_shared_from_this<AudioMixer> {
public:
    static constexpr const char* MASTER_GROUP = "Master";

    // A mixer holding only its "Master" group.
    static std::shared_ptr<AudioMixer> Create(std::string name);
    // A mixer described in a data file:
    //   { "name": "Main", "groups": [ { "name": "Music", "parent": "Master",
    //     "volume": 0, "exposed": "MusicVolume" } ] }
    // Parents must be listed before their children. Errors are DataErrors naming the place.
    static std::shared_ptr<AudioMixer> FromData(const DataNode& node);

    const std::string& name() const { return name_; }
    const std::shared_ptr<AudioMixerGroup>& Master() const { return groups_.front(); }

    // A new group under `parent` (Master when null). A name already in use raises
    // std::invalid_argument naming it, as does a parent from another mixer.
    std::shared_ptr<AudioMixerGroup> AddGroup(const std::string& name,
                                              std::shared_ptr<AudioMixerGroup> parent = nullptr);
    // The group of that name, or null.
    std::shared_ptr<AudioMixerGroup> FindGroup(const std::string& name) const;
    const std::vector<std::shared_ptr<AudioMixerGroup>>& Groups() const { return groups_; }

    // Binds `parameter` to the group's volume. Re-exposing a name rebinds it.
    void ExposeParameter(const std::string& parameter, std::shared_ptr<AudioMixerGroup> group);
    bool HasParameter(const std::string& parameter) const { return exposed_.count(parameter) > 0; }
    // Sets an exposed parameter in decibels (clamped to the group's range). False when no
    // parameter has that name.
    bool SetFloat(const std::string& parameter, float decibels);
    // Reads an exposed parameter in decibels. False (and `value` unchanged) when there is none.
    bool GetFloat(const std::string& parameter, float& value) const;

private:
    explicit AudioMixer(std::string name) : name_(std::move(name)) {}

    std::string name_;
    std::vector<std::shared_ptr<AudioMixerGroup>> groups_;
    std::map<std::string, std::shared_ptr<AudioMixerGroup>, std::less<>> exposed_;
};

}  // namespace marimo
