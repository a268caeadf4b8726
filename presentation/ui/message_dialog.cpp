#include "presentation/ui/message_dialog.h"

#include <utility>

namespace Mirvalen::UI {

namespace {

// A legacy key and its parameters into `text`: the key as a localized-string key, the parameters as raw strings.
void Fill(Localization::LocalizedText& text, std::string& key, std::vector<std::string>& parameters)
{
    if (!key.empty()) {
        text.localizedEntry = Localization::LocalizedEntry(std::exchange(key, {}));
    }
    if (!parameters.empty()) {
        text.localizedTextParams.clear();
        for (std::string& parameter : parameters) text.localizedTextParams.emplace_back(std::move(parameter), false);
        parameters.clear();
    }
}

} // namespace

void MessageDialogContent::Validate()
{
    Fill(titleContent, title, titleParams);
    Fill(textContent, text, textParams);
    if (!buttons.empty()) {
        buttonsContent.clear();
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            std::vector<std::string> none;
            Localization::LocalizedText button;
            Fill(button, buttons[i], i < buttonParams.size() ? buttonParams[i] : none);
            buttonsContent.push_back(std::move(button));
        }
    }
    buttons.clear();
    buttonParams.clear();
}

} // namespace Mirvalen::UI
