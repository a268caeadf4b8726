// LocalizedTextComponent: a scene component that keeps a LocalizedText current — re-evaluated at start and on every
// language change — and tells its subclass after each evaluation (TextUpdated). LocalizedTextSetter hands the text to
// a string event, for content-bound handlers; its older `localizedStringKey` field is adopted into an empty text.
//
//   // given: Mirvalen::Localization::LocalizedTextSetter& setter; void Show(const std::string& text);
//   setter.Text().SetLocalizedStringKey("REACH_PARKING");
//   setter.TextChanged().Add([](const std::string& text) { Show(text); });
//
// Registered as a language observer from its start until it is destroyed (while a localization service exists).
// Main thread only.
#pragma once

#include <string>

#include "core/services/localization_service_interface.h"
#include "platform/engine/component.h"
#include "platform/engine/runtime_state.h"
#include "platform/event.h"
#include "presentation/localization/localized_text.h"

namespace Mirvalen::Localization {

class LocalizedTextComponent : public Platform::Component, public ILanguageChangeObserver {
public:
    // Content.
    LocalizedText localizedText;

    LocalizedText& Text() { return localizedText; }
    bool RegisteredInLocalizationService() const { return run->registered; }

    void OnRegisteredToLanguageChanges() override { run->registered = true; }
    void OnUnregisteredFromLanguageChanges() override { run->registered = false; }
    void OnLanguageChanged(const LanguagePtr& language) override;
    void OnLanguageChanged(const std::string& language) override;

protected:
    LocalizedTextComponent() = default;
    void Start() override;
    void OnDestroy() override;

    virtual void Initialize();
    virtual void Deinitialize();
    virtual void TextUpdated() = 0;

private:
    struct Running {
        bool registered;
        Platform::ScopedSubscription valueUpdated;
    };
    Platform::RuntimeState<Running> run;
};

class LocalizedTextSetter : public LocalizedTextComponent {
public:
    // Content: the older way of naming the key.
    std::string localizedStringKey;

    // Raised with the text after every evaluation; a copy starts without handlers.
    Platform::Event<const std::string&>& TextChanged() { return handlers->textChanged; }

protected:
    void Initialize() override;
    void TextUpdated() override;

private:
    struct Handlers {
        Platform::Event<const std::string&> textChanged;
    };
    Platform::RuntimeState<Handlers> handlers;
};

// Older name of the setter.
class LocaleTextSetter final : public LocalizedTextSetter {};

} // namespace Mirvalen::Localization
