/*
 * Keeps the profiles as immutable shared objects in configured order and answers lookups by a
 * linear search over them. Until Initialize has run the list does not exist, and lookups give null
 * or an empty result instead of failing.
 */
#include "data/profiles.h"

namespace Mirvalen::Data {

class Profiles::Profile : public IProfile {
public:
    explicit Profile(ProfileDefinition definition) : definition(std::move(definition)) {}
    const std::string& Key() const override { return definition.key; }
    const std::string& UniqueIdentifier() const override { return definition.uniqueIdentifier; }

private:
    ProfileDefinition definition;
};

void Profiles::Initialize(const std::vector<ProfileDefinition>& configuredProfiles)
{
    // Starts a new list, so a second call replaces the earlier profiles instead of adding to them.
    profilesDefinitions.emplace();
    if (configuredProfiles.empty()) {
        profilesDefinitions->push_back(std::make_shared<const Profile>(
            ProfileDefinition{std::string(DefaultProfileKey), std::string(FirstProfileUniqueId)}));
        return;
    }
    for (const ProfileDefinition& definition : configuredProfiles) {
        // Each profile holds its own copy of the definition, so the configuration may change or go
        // away afterwards. Duplicates are not filtered: lookups return the first, while
        // GetProfiles and GetProfilesKeys list both.
        profilesDefinitions->push_back(std::make_shared<const Profile>(definition));
    }
}

ProfilePtr Profiles::GetProfile(std::string_view profileKey) const
{
    if (!profilesDefinitions) return nullptr;
    for (const auto& profile : *profilesDefinitions) {
        if (profile->Key() == profileKey) return profile;
    }
    return nullptr;
}

ProfilePtr Profiles::GetProfileByIdentifier(std::string_view profileIdentifier) const
{
    if (!profilesDefinitions) return nullptr;
    for (const auto& profile : *profilesDefinitions) {
        if (profile->UniqueIdentifier() == profileIdentifier) return profile;
    }
    return nullptr;
}

std::vector<ProfilePtr> Profiles::GetProfiles() const
{
    if (!profilesDefinitions) return {};
    return {profilesDefinitions->begin(), profilesDefinitions->end()};
}

std::vector<std::string> Profiles::GetProfilesKeys() const
{
    std::vector<std::string> keys;
    if (!profilesDefinitions) return keys;
    for (const auto& profile : *profilesDefinitions) keys.push_back(profile->Key());
    return keys;
}

} // namespace Mirvalen::Data
