#include "platform/settings/stored_settings_saver.h"

#include "platform/settings/stored_settings.h"

namespace Platform {

void StoredSettingsSaver::OnApplicationPause(bool paused)
{
    // A failed save has logged its error and keeps the changes for the next try.
    if (paused) StoredSettings::Current()->Save();
}

void StoredSettingsSaver::OnApplicationQuit() { StoredSettings::Current()->Save(); }

} // namespace Platform
