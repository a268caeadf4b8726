/*
 * Ties a text's evaluation to the component's life and to language changes. Start runs the virtual
 * Initialize, which subscribes to the text and registers with the service, then marks the text
 * dirty; a language change marks it dirty again, and the results reach the subclass through
 * TextUpdated. The `registered` flag is set by the service's callbacks, not here, and decides
 * whether Deinitialize unregisters.
 */
#include "presentation/localization/localized_text_component.h"

#include "core/logging/log.h"
#include "core/services/core.h"

namespace Mirvalen::Localization {

void LocalizedTextComponent::Start()
{
    Initialize();
    localizedText.MarkDirty();
    TextUpdated();
}

void LocalizedTextComponent::Initialize()
{
    run->valueUpdated = Platform::ScopedSubscription(localizedText.ValueUpdated(), [this] { TextUpdated(); });
    const auto service = Core::GetService<ILocalizationService>();
    if (!run->registered && service) service->RegisterILanguageChangeObserver(this);
    // A language that is already active is handled as a change; while there is none, this step is
    // skipped.
    if (service && service->ActiveLanguage()) OnLanguageChanged(service->ActiveLanguage());
}

void LocalizedTextComponent::Deinitialize()
{
    if (run->registered) {
        if (const auto service = Core::GetService<ILocalizationService>())
            service->UnregisterILanguageChangeObserver(this);
    }
    run->valueUpdated.Reset();
}

void LocalizedTextComponent::OnDestroy() { Deinitialize(); }

void LocalizedTextComponent::OnLanguageChanged(const LanguagePtr&)
{
    localizedText.MarkDirty();
    TextUpdated();
}

void LocalizedTextComponent::OnLanguageChanged(const std::string&)
{
    localizedText.MarkDirty();
    TextUpdated();
}

void LocalizedTextSetter::Initialize()
{
    // The older key is adopted only into an empty text, and before the base Initialize, so that
    // the subscription and the first evaluation work on the adopted text. Clearing the key keeps a
    // second Initialize from adopting it again. When the text is already filled, it wins and the
    // older key stays in its field.
    if (!localizedStringKey.empty()) {
        if (localizedText.localizedEntry.Value().empty()) {
            localizedText = LocalizedText(localizedStringKey);
            localizedStringKey.clear();
        } else {
            Log::ErrorFormat(FilteredLogger::LogContext(&GetGameObject()),
                             "LocalizedTextSetter contains legacy localization key ({0}), but it cannot be restored "
                             "to already filled localizedText ({1}).",
                             localizedStringKey, localizedText.localizedEntry.localizedStringKey);
        }
    }
    LocalizedTextComponent::Initialize();
}

void LocalizedTextSetter::TextUpdated() { handlers->textChanged.Invoke(localizedText.Value()); }

} // namespace Mirvalen::Localization
