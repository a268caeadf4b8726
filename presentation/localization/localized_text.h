// LocalizedText: a text bound to a key or raw text with parameters, evaluated when first read and again whenever it
// is marked dirty — at once, or at the end of a batch edit, so several changes cost one evaluation.
//
//   Mirvalen::Localization::LocalizedText goal("SCORE_GOALS");
//   goal.BeginBatchEdit();
//   goal.SetRawStringParameter(0, "3");
//   goal.SetLocalizedStringKey("SCORE_GOALS");
//   goal.EndBatchEdit();                           // one evaluation, then ValueUpdated
//   Use(goal.Value());
//
// Events, on the main thread: BecameDirty on every mark; ValueUpdated after every evaluation. A format error (too
// few parameters, a malformed text) is logged and the unformatted text shown. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "core/semaphore.h"
#include "platform/engine/runtime_state.h"
#include "platform/event.h"
#include "presentation/localization/localized_entry.h"

namespace Mirvalen::Localization {

class LocalizedText {
public:
    LocalizedText() = default;
    explicit LocalizedText(std::string key) : localizedEntry(std::move(key)) {}
    LocalizedText(std::string text, bool isKey) : localizedEntry(std::move(text), isKey) {}
    LocalizedText(std::string key, std::vector<LocalizedEntry> parameters)
        : localizedEntry(std::move(key)), localizedTextParams(std::move(parameters))
    {
    }
    LocalizedText(std::string text, bool isKey, std::vector<LocalizedEntry> parameters)
        : localizedEntry(std::move(text), isKey), localizedTextParams(std::move(parameters))
    {
    }
    explicit LocalizedText(LocalizedEntry entry) : localizedEntry(std::move(entry)) {}
    LocalizedText(LocalizedEntry entry, std::vector<LocalizedEntry> parameters)
        : localizedEntry(std::move(entry)), localizedTextParams(std::move(parameters))
    {
    }

    // Content: the entry and its parameters.
    LocalizedEntry localizedEntry;
    std::vector<LocalizedEntry> localizedTextParams;

    const std::string& Value();
    const std::string& ToString() const { return run->value; }
    std::vector<std::string> Parameters() const;
    bool IsDirty() const { return run->isDirty; }

    void SetLocalizedStringKey(const std::string* key);
    void SetLocalizedStringKey(std::string key) { SetLocalizedStringKey(&key); }
    [[deprecated("Use SetLocalizedStringKey")]] void SetLocaleKey(std::string key) { SetLocalizedStringKey(&key); }
    void SetRawString(const std::string* text);
    void SetRawString(std::string text) { SetRawString(&text); }
    void SetLocalizedStringParameter(int index, std::string key) { SetParameterValue(index, std::move(key), true); }
    [[deprecated("Use SetLocalizedStringParameter")]] void SetLocaleKeyParameter(int index, std::string key)
    {
        SetParameterValue(index, std::move(key), true);
    }
    void SetRawStringParameter(int index, std::string text) { SetParameterValue(index, std::move(text), false); }
    // A negative index is an argument error; past the end, empty key entries fill the gap.
    void SetParameterValue(int index, std::string text, bool isKey);

    void MarkDirty();
    void BeginBatchEdit();
    void EndBatchEdit();

    Platform::Event<>& BecameDirty() { return run->becameDirty; }
    Platform::Event<>& ValueUpdated() { return run->valueUpdated; }

private:
    void UpdateValue();

    // A copy starts dirty, unevaluated and without subscribers.
    struct Running {
        bool isDirty = true;
        std::string value;
        Semaphore batchEditingSemaphore;
        Platform::Event<> becameDirty;
        Platform::Event<> valueUpdated;
    };
    Platform::RuntimeState<Running> run;
};

} // namespace Mirvalen::Localization
