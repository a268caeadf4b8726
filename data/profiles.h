// Profiles: the configured profiles of the stored data — each with a key, by which code names it, and a unique
// identifier, which prefixes the stored keys of profiled containers ("" gives bare keys). Without configured profiles
// there is exactly one, "DefaultProfile" with the empty identifier.
//
//   // given: DataConfigNode node; void Open(const std::string& profile);
//   Profiles profiles;
//   profiles.Initialize(node.profiles);
//   if (auto profile = profiles.GetProfile("player2")) Open(profile->UniqueIdentifier());
//
// Filled once per start of the data service; comparisons are ordinal. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/services/data_service_interface.h"
#include "data/data_config_node.h"

namespace Mirvalen::Data {

class ProfileState : public IProfileState {
public:
    ProfileState() = default;
    ProfileState(std::string key, bool isEmpty) : key(std::move(key)), isEmpty(isEmpty) {}
    const std::string& Key() const override { return key; }
    bool IsEmpty() const override { return isEmpty; }
    void SetKey(std::string value) { key = std::move(value); }
    void SetIsEmpty(bool value) { isEmpty = value; }

private:
    std::string key;
    bool isEmpty = false;
};


class Profiles {
public:
    static constexpr std::string_view FirstProfileUniqueId = "";
    static constexpr std::string_view DefaultProfileKey = "DefaultProfile";

    void Initialize(const std::vector<ProfileDefinition>& configuredProfiles);

    // The first profile with that key (or identifier), in configured order; null when none has it.
    ProfilePtr GetProfile(std::string_view profileKey) const;
    ProfilePtr GetProfileByIdentifier(std::string_view profileIdentifier) const;
    bool ProfileExists(std::string_view profileKey) const { return GetProfile(profileKey) != nullptr; }
    bool ProfileExistsByIdentifier(std::string_view profileIdentifier) const
    {
        return GetProfileByIdentifier(profileIdentifier) != nullptr;
    }
    std::vector<ProfilePtr> GetProfiles() const;
    std::vector<std::string> GetProfilesKeys() const;

private:
    class Profile;
    std::optional<std::vector<std::shared_ptr<const Profile>>> profilesDefinitions;
};

} // namespace Mirvalen::Data
