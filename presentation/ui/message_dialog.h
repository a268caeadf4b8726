// The message dialog's contracts: MessageDialogContent (title, text and button texts as localized texts, and the
// button a hide presses) and the window that shows it. No window kind of the framework is a message dialog: a
// window template that carries one is found by the predefined-windows accessor.
//
//   Mirvalen::UI::MessageDialogContent content;
//   content.titleContent = Mirvalen::Localization::LocalizedText("quit_title");
//   content.buttons = {"yes", "no"};   // the legacy form: Validate turns it into buttonsContent
//   content.Validate();
//
// Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/services/ui_service_interface.h"
#include "platform/event.h"
#include "presentation/localization/localized_text.h"

namespace Mirvalen::UI {

struct MessageDialogContent {
    Localization::LocalizedText titleContent;
    Localization::LocalizedText textContent;
    std::vector<Localization::LocalizedText> buttonsContent;
    int buttonToPressWhenHiding = 0;

    // Legacy fields, emptied by Validate.
    std::string title;
    std::vector<std::string> titleParams;
    std::string text;
    std::vector<std::string> textParams;
    std::vector<std::string> buttons;
    std::vector<std::vector<std::string>> buttonParams;

    // Moves the legacy fields into the localized texts: a non-empty key becomes the text's entry (a localized-string
    // key), non-empty parameters its raw-string parameters; each legacy button becomes one new text.
    void Validate();
};

class IMessageDialogWindow : public virtual IWindow {
public:
    using PressCallback = std::function<void(int buttonIndex)>;
    virtual std::string Show(const MessageDialogContent& content, PressCallback callback) = 0;
    virtual void Show(const std::string& titleText, const std::string& messageText,
                      const std::vector<std::string>& buttonsText) = 0;
    virtual void Show(const std::string& titleText, const std::string& messageText,
                      const std::vector<std::string>& buttonsText, PressCallback dialogPressCallback) = 0;
    virtual void Show(const MessageDialogContent& content) = 0;
    virtual Platform::Event<int>& ButtonPressed() = 0;
};

class IMessageDialog : public virtual IMessageDialogWindow {};

} // namespace Mirvalen::UI
