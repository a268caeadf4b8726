/*
 * Evaluates a text from its entry and parameters and keeps the result until the content changes.
 * The setters alter the content and call MarkDirty, which runs UpdateValue at once or, inside a
 * batch edit, leaves the work to EndBatchEdit or to an earlier Value call. The dirty flag, the
 * cached string, the batch lock and both events live in `run`, apart from the content fields, so
 * code that writes those fields directly must call MarkDirty itself.
 */
#include "presentation/localization/localized_text.h"

#include "core/exception_types.h"
#include "core/exceptions.h"
#include "core/logging/log.h"
#include "core/services/core.h"
#include "core/string_format.h"

namespace Mirvalen::Localization {

// Reading a dirty text evaluates it even while a batch edit is open. EndBatchEdit then finds the
// flag clear and does nothing more, unless another change came in between.
const std::string& LocalizedText::Value()
{
    if (run->isDirty) UpdateValue();
    return run->value;
}

std::vector<std::string> LocalizedText::Parameters() const
{
    std::vector<std::string> values;
    values.reserve(localizedTextParams.size());
    for (const LocalizedEntry& entry : localizedTextParams) values.push_back(entry.Value());
    return values;
}

void LocalizedText::UpdateValue()
{
    const auto service = Core::GetService<ILocalizationService>();
    const LocalizedEntry& entry = localizedEntry;
    if (!service) {
        // With no service to look the key up in, the key itself becomes the value, and the
        // parameters are ignored.
        run->value = entry.isValueLocalizedStringKey ? entry.localizedStringKey : entry.rawString;
    } else {
        const std::vector<std::string> parameters = Parameters();
        try {
            // Without parameters the text is never formatted, so a raw "{0}" stays as written
            // instead of raising a format error.
            if (parameters.empty()) {
                run->value = entry.isValueLocalizedStringKey ? service->GetString(entry.localizedStringKey)
                                                             : entry.rawString;
            } else if (entry.isValueLocalizedStringKey) {
                run->value = service->GetStringFormat(entry.localizedStringKey, parameters);
            } else {
                std::vector<Utility::FormatArg> args(parameters.begin(), parameters.end());
                run->value = Utility::FormatList(entry.rawString, args);
            }
        } catch (const Utility::FormatException& error) {
            run->value = entry.isValueLocalizedStringKey ? service->GetString(entry.localizedStringKey)
                                                         : entry.rawString;
            Log::ErrorFormat("Incorrect parameters count ({0}) in LocalizedText using localized string key \"{1}\". "
                             "FormatException message: {2}",
                             parameters.size(), entry.localizedStringKey, error.what());
        }
    }
    // Cleared before the event, so a handler that calls Value gets the new string rather than
    // starting another evaluation.
    run->isDirty = false;
    run->valueUpdated.Invoke();
}

void LocalizedText::SetLocalizedStringKey(const std::string* key)
{
    if (!key) Log::Warning("Setting null reference as a key. Make sure this was intended!");
    localizedEntry.isValueLocalizedStringKey = true;
    localizedEntry.localizedStringKey = key ? *key : std::string();
    MarkDirty();
}

void LocalizedText::SetRawString(const std::string* text)
{
    if (!text) Log::Warning("Setting null reference as a text. Make sure this was intended!");
    localizedEntry.isValueLocalizedStringKey = false;
    localizedEntry.rawString = text ? *text : std::string();
    MarkDirty();
}

void LocalizedText::SetParameterValue(int index, std::string text, bool isKey)
{
    if (index < 0) {
        Exceptions::Throw(ArgumentException("Index has to be greater than 0", "index"));
        return;
    }
    const auto at = static_cast<std::size_t>(index);
    if (at < localizedTextParams.size()) {
        localizedTextParams[at] = LocalizedEntry(std::move(text), isKey);
    } else {
        // Fills the gap so that the new entry lands exactly at `index`. With one parameter and
        // index 3, the resize gives slots 0 to 2 and the append makes slot 3; with index 1 the
        // resize changes nothing.
        localizedTextParams.resize(at);
        localizedTextParams.emplace_back(std::move(text), isKey);
    }
    MarkDirty();
}

void LocalizedText::MarkDirty()
{
    run->isDirty = true;
    run->becameDirty.Invoke();
    if (run->batchEditingSemaphore.IsUnlocked()) UpdateValue();
}

void LocalizedText::BeginBatchEdit() { run->batchEditingSemaphore.Raise(); }

void LocalizedText::EndBatchEdit()
{
    // Released before the check, so the check sees the lock as this call leaves it. A batch that
    // changed nothing costs no evaluation.
    run->batchEditingSemaphore.Release();
    if (run->isDirty && run->batchEditingSemaphore.IsUnlocked()) UpdateValue();
}

} // namespace Mirvalen::Localization
