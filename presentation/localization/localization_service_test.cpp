// The localization service started as the application starts it: the start language, lookups, notifications, the
// font scan and right-to-left text.
#include <gtest/gtest.h>

#include <vector>

#include "core/format_exception.h"
#include "platform/text/table_font.h"
#include "presentation/localization/internal/bidi_reorderer.h"
#include "presentation/localization/localization_test_fixture.h"
#include "presentation/localization/localized_text.h"

namespace Mirvalen::Localization::Testing {
namespace {

using Platform::LogType;
using Platform::Text::SystemLanguage;

// Writes each callback into a journal held by reference, so several recorders can share one and
// the order between observers shows. The journal has to outlive them.
class Recorder final : public ILanguageChangeObserver {
public:
    explicit Recorder(std::vector<std::string>& journal, std::string name) : journal(journal), name(std::move(name)) {}
    void OnRegisteredToLanguageChanges() override { journal.push_back(name + " registered"); }
    void OnUnregisteredFromLanguageChanges() override { journal.push_back(name + " unregistered"); }
    // Both overloads write the same text, so a journal shows that an observer heard a change but
    // not through which overload.
    void OnLanguageChanged(const LanguagePtr& language) override { journal.push_back(name + " " + language->Name()); }
    void OnLanguageChanged(const std::string& language) override { journal.push_back(name + " " + language); }

private:
    std::vector<std::string>& journal;
    std::string name;
};

// Each row starts the framework afresh without the data service, so no stored language can take
// part in the choice.
TEST_F(LocalizationTest, StartLanguageComesFromTheDeviceUnlessForcedOrStoredBefore)
{
    struct Case {
        const char* what;
        SystemLanguage device;
        std::string extra;
        const char* expected;
    };
    // The forced "german" is matched ignoring case and comes back in its configured spelling. In
    // the last two rows English is both the first language and a name holding "english", so they
    // don't tell those two fallbacks apart; the next test does.
    const std::vector<Case> cases{
        {"device language", SystemLanguage::Turkish, "", "Turkish"},
        {"device language right to left", SystemLanguage::Hebrew, "", "Hebrew"},
        {"forced default", SystemLanguage::Turkish, R"("forceDefaultLanguage": true, "defaultLanguage": "german")",
         "German"},
        {"unknown device language", SystemLanguage::Unknown, R"("defaultLanguage": "Arabic")", "Arabic"},
        {"device language not configured", SystemLanguage::Japanese, "", "English"},
        {"device language configured but unsupported", SystemLanguage::French, "", "English"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        framework.Reset();
        hooks = std::make_unique<Vantle::FrameworkFrameHooks>(Engine());
        // The device language has to be set before Start, because the start language is resolved
        // while the service starts.
        Platform::Text::SetDeviceLanguage(c.device);
        Start(StandardNode(c.extra), false);
        ASSERT_TRUE(Core::IsInitialized());
        EXPECT_EQ(Active(), c.expected);
    }
}

TEST_F(LocalizationTest, StoredChoiceWinsAndARemovedOneFallsBackAndIsOverwritten)
{
    Platform::Text::SetDeviceLanguage(SystemLanguage::German);
    Start(StandardNode());
    ASSERT_EQ(Active(), "German");
    // The name is given in lower case, but what gets stored is the configured name "Hebrew".
    Service()->SetActiveLanguage("hebrew");
    EXPECT_EQ(Core::Data()->GetProperty<std::string>("localeLang", Core::Data()->DefaultLocalContainerKey())->Value(),
              "Hebrew");

    // A second run on a Turkish device: the player's choice wins over the device.
    Platform::Text::SetDeviceLanguage(SystemLanguage::Turkish);
    // Restart waits for the data service to finish saving and then starts over the same folder;
    // without that wait the choice could be lost before the second run reads it.
    Restart(StandardNode());
    EXPECT_EQ(Active(), "Hebrew");
    EXPECT_TRUE(log.Contains(LogType::Info, "Language identifier after save: 'Hebrew'."));

    // Hebrew removed from the configuration: the default, then a name holding "english", then the first language.
    const std::string withoutHebrew = Node(R"("defaultLanguage": "Klingon", "languages": [
        {"name": "German"}, {"name": "British English"}], )" + std::string(Tables));
    // The tables still hold "hebrew", so it is the languages list that decides. Neither the
    // device's Turkish nor "Klingon" is listed, and "British English" is taken although German
    // comes before it.
    Restart(withoutHebrew);
    EXPECT_EQ(Active(), "British English");
    EXPECT_TRUE(log.Contains(LogType::Info, "Language identifier after fallback: 'British English'."));
    EXPECT_EQ(Core::Data()->GetProperty<std::string>("localeLang", Core::Data()->DefaultLocalContainerKey())->Value(),
              "British English");
    // The stored "British English" is now missing too and no name holds "english", which leaves
    // the first language, German.
    Restart(Node(R"("defaultLanguage": "Klingon", "languages": [{"name": "German"}, {"name": "Dutch"}])"));
    EXPECT_EQ(Active(), "German");
}

TEST_F(LocalizationTest, WithoutLanguagesTheServiceStartsWithNoActiveLanguageAndLookupsGiveTheKey)
{
    Start(Node(R"("languages": [])"), false);
    ASSERT_TRUE(Core::IsInitialized());
    // "none" is the fixture's word for a null active language. The warning checked below shows
    // that GetString goes through TryGetString and turns its failure into the key.
    EXPECT_EQ(Active(), "none");
    EXPECT_EQ(Service()->GetString("NEXT"), "NEXT");
    EXPECT_TRUE(log.Contains(LogType::Warning, "Language passed to 'TryGetString' is null."));
}

TEST_F(LocalizationTest, LookupsMatchLanguagesIgnoringCaseAndKeysExactly)
{
    Start(StandardNode(), false);
    const auto service = Service();
    std::string text;
    EXPECT_TRUE(service->TryGetString("NEXT", "GERMAN", text));
    EXPECT_EQ(text, "WEITER");
    EXPECT_EQ(service->GetString("NEXT", service->GetLanguage("turkish")), "İLERİ");
    // Keys are case-sensitive, unlike language names. A failed lookup still writes to the output:
    // text held "WEITER" and now holds the key "next".
    EXPECT_FALSE(service->TryGetString("next", text));
    EXPECT_EQ(text, "next");
    EXPECT_TRUE(log.Contains(LogType::Warning, "Key 'next' not found in localization data for 'English'"));
    EXPECT_EQ(service->GetString(""), "");
    const std::vector<std::string> three{"3"};
    EXPECT_EQ(service->GetStringFormat("GOAL", three), "Score 3 Goals");
    // "Score {0 Goals" never closes its placeholder. The format error reaches the caller even
    // though the fixture sets "throwExceptions" to false.
    EXPECT_THROW(service->GetStringFormat("BRACES", three), Utility::FormatException);
    EXPECT_EQ(service->GetLanguage("French"), nullptr);
    EXPECT_TRUE(log.Contains(LogType::Warning, "Language `French` is in config, but is unsupported."));
    // Names come in configuration order, with the unsupported French left out.
    EXPECT_EQ(service->GetAllLanguageNames(),
              (std::vector<std::string>{"English", "German", "Turkish", "Arabic", "Hebrew"}));
    // Despite the name, this gives the table's texts and not its keys, with placeholders unfilled.
    EXPECT_EQ(service->GetAllLocales("german"), (std::vector<std::string>{"WEITER", "Schieß {0} Tore"}));
    EXPECT_EQ(service->GetLanguage("Turkish")->CultureInfo().Name(), "tr-TR") << "an empty identifier: the table's";
    EXPECT_EQ(service->GetLanguage("Hebrew")->CultureInfo().Name(), "he-IL");
}

TEST_F(LocalizationTest, DebugModeNamesWhatFailed)
{
    Start(StandardNode(R"("returnDebugInfoInLocalizedStrings": true)"), false);
    const auto service = Service();
    EXPECT_EQ(service->GetString("MISSING"), "key not found in lang English / MISSING");
    EXPECT_EQ(service->GetString(""), "key is empty");
    // The typed empty pointer selects the LanguagePtr overload; a bare {} would fit the
    // string_view one as well.
    EXPECT_EQ(service->GetString("NEXT", LanguagePtr{}), "language is null / NEXT");
}

TEST_F(LocalizationTest, ObserversHearAChangeInOrderBeforeLanguageChangedAndNotForTheActiveLanguage)
{
    Start(StandardNode(), false);
    const auto service = Service();
    std::vector<std::string> journal;
    Recorder first(journal, "first");
    Recorder second(journal, "second");
    service->RegisterILanguageChangeObserver(&first);
    service->RegisterILanguageChangeObserver(&second);
    // A repeated registration calls the observer back again but does not add it twice: "first
    // Arabic" appears once in the journal, and a single unregistration silences it.
    service->RegisterILanguageChangeObserver(&first);
    service->LanguageChanged().Add(
        [&](const LanguagePtr& language) { journal.push_back("event " + language->Name()); });

    service->SetActiveLanguage(SystemLanguage::Arabic);
    // Arabic is already active, so this call leaves no entry, whatever the case of the name.
    service->SetActiveLanguage("ARABIC");
    service->UnregisterILanguageChangeObserver(&first);
    service->SetActiveLanguage("German");
    // An unknown name logs an error, notifies nobody and leaves German active.
    service->SetActiveLanguage("Klingon");
    EXPECT_EQ(journal, (std::vector<std::string>{"first registered", "second registered", "first registered",
                                                 "first Arabic", "second Arabic", "event Arabic",
                                                 "first unregistered", "second German", "event German"}));
    EXPECT_EQ(Active(), "German");
    EXPECT_TRUE(log.Contains(LogType::Error, "Exception has not been thrown! "));
    // The service keeps raw pointers, so the observer must be removed before it goes out of scope.
    // This comes after the comparison because it adds one more journal entry.
    service->UnregisterILanguageChangeObserver(&second);
}

TEST_F(LocalizationTest, LocalizedTextEvaluatesOnceInABatchAndFallsBackOnFormatErrors)
{
    Start(StandardNode(), false);
    LocalizedText text("GOAL");
    EXPECT_EQ(text.Value(), "Score {0} Goals") << "without parameters the stored text, placeholder included";
    int updates = 0;
    int dirty = 0;
    text.ValueUpdated().Add([&] { ++updates; });
    text.BecameDirty().Add([&] { ++dirty; });
    // Inside the batch the two edits hold back ValueUpdated, which then comes once at the end.
    // BecameDirty is not merged: it counts two, although the second edit sets the key the text
    // already had.
    text.BeginBatchEdit();
    text.SetRawStringParameter(0, "3");
    text.SetLocalizedStringKey("GOAL");
    EXPECT_EQ(updates, 0);
    text.EndBatchEdit();
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(dirty, 2);
    EXPECT_EQ(text.Value(), "Score 3 Goals");
    Service()->SetActiveLanguage("Turkish");
    // Forces a new evaluation, so the check does not rest on the text following a language change
    // by itself. The parameter "3" is kept and fills the Turkish "{0} Gol At".
    text.MarkDirty();
    EXPECT_EQ(text.Value(), "3 Gol At");

    // Only parameter 0 exists, so {1} cannot be filled. The whole text is then shown unformatted,
    // without even {0} replaced, and the error names the count of 1.
    text.SetRawString("{0} of {1}");
    EXPECT_EQ(text.Value(), "{0} of {1}");
    EXPECT_TRUE(log.Contains(LogType::Error, "Incorrect parameters count (1) in LocalizedText"));
    // Setting index 2 with one parameter present grows the list to three; the gap at index 1 is
    // filled with a default entry, a key that is empty.
    text.SetRawStringParameter(2, "x");
    ASSERT_EQ(text.localizedTextParams.size(), 3u);
    EXPECT_TRUE(text.localizedTextParams[1].isValueLocalizedStringKey);
    EXPECT_EQ(text.localizedTextParams[1].localizedStringKey, "");
}

TEST_F(LocalizationTest, FontScanSkipsPlaceholdersChecksEscapedBracesAndIsRemembered)
{
    Start(StandardNode(R"("fontsConfiguration": [{"fontName": "NoHebrew", "unsupportedLanguages": ["Hebrew"]}])"),
          false);
    const auto service = Service();
    auto latin = std::make_shared<Platform::Text::TableFont>("Latin", 16, 18);
    // Both braces are removed, yet English passes, including its unclosed "Score {0 Goals".
    // Turkish fails on U+0130, which is the 304 in the warning.
    latin->RemoveCharacters(u"{}\u0130\u00DF\t\u2019");
    EXPECT_TRUE(service->ValidateFont(latin, "English")) << "\"{0}\" is a placeholder, not characters";
    EXPECT_FALSE(service->ValidateFont(latin, "Turkish"));
    EXPECT_TRUE(log.Contains(LogType::Warning, "Unsupported character 'İ' (304) in text \"İLERİ\""));

    auto braces = std::make_shared<Platform::Text::TableFont>("Braces", 16, 18);
    braces->RemoveCharacters(u"{");
    // A table edited after the first scan does not change the remembered answer.
    EXPECT_TRUE(service->FontSupportsLanguage(braces, service->GetLanguage("German")));
    // This text would need the missing brace, but German was already scanned for this font, so the
    // answer stays true. The English edit below does reach its first scan, which shows that the
    // German answer is remembered and not just blind to edits.
    Core::Config()->GetProperty("localization/languageTranslationsCollection/german/NEXT")->SetValue("{{WEITER}}");
    EXPECT_TRUE(service->FontSupportsLanguage(braces, service->GetLanguage("German")));
    Core::Config()->GetProperty("localization/languageTranslationsCollection/english/NEXT")->SetValue("{{NEXT}}");
    EXPECT_FALSE(service->FontSupportsLanguage(braces, service->GetLanguage("English"))) << "\"{{\" draws a brace";
    Core::Config()->GetProperty("localization/languageTranslationsCollection/arabic/NEXT")->SetValue("a}b");
    auto arabic = std::make_shared<Platform::Text::TableFont>("Arabic", 16, 18);
    arabic->RemoveCharacters(u"}");
    EXPECT_TRUE(service->ValidateFont(arabic, "Arabic")) << "a lone closing brace is not checked";
    EXPECT_TRUE(log.Contains(LogType::Warning, "Incorrect curly brackets sequence in phrase 'a}b'"));

    // No character is removed here, so only the configured font name can refuse Hebrew. The
    // refusal is per language: Arabic still passes.
    auto complete = std::make_shared<Platform::Text::TableFont>("NoHebrew", 16, 18);
    EXPECT_FALSE(service->ValidateFont(complete, "Hebrew")) << "configured as unsupported: refused unscanned";
    EXPECT_TRUE(service->ValidateFont(complete, "Arabic"));
}

TEST_F(LocalizationTest, ApplyBiDiPutsRightToLeftLinesIntoDisplayOrder)
{
    // The active language is English, so the reordering below follows from the text itself and not
    // from the language's direction.
    Start(StandardNode(), false);
    const auto service = Service();
    using Internal::ToUtf8;
    struct Case {
        const char* what;
        std::u16string text;
        std::u16string shown;
    };
    // Expected texts are in drawing order, left to right. In the bracket row, alef ( bet )
    // reverses to ) bet ( alef, and mirroring then gives ( bet ) alef. The digits stay 12, not 21.
    // In the Arabic row lam and alef become the single U+FEFB, and the two U+0628 take their
    // initial and final forms before being reversed, so the final form U+FE90 comes first. The
    // leading mark is added once per text, not once per line.
    const std::vector<Case> cases{
        {"Hebrew reversed with a leading mark", u"\u05D0\u05D1 \u05D2", u"\u200F\u05D2 \u05D1\u05D0"},
        {"brackets mirrored in a right-to-left run", u"\u05D0(\u05D1)", u"\u200F(\u05D1)\u05D0"},
        {"digits keep their order", u"\u05D0 12", u"\u200F12 \u05D0"},
        {"each line on its own", u"\u05D0\u05D1\n\u05D2\u05D3", u"\u200F\u05D1\u05D0\n\u05D3\u05D2"},
        {"a leading mark on a later line makes it right to left", u"ab\n\u200F\u05D0 c",
         u"ab\n\u200Fc \u05D0"},
        {"Arabic shaped, lam-alef joined", u"\u0644\u0627 \u0628\u0628", u"\u200F\uFE90\uFE91 \uFEFB"},
        {"Latin first: no mark", u"ab \u05D0\u05D1", u"ab \u05D1\u05D0"},
        {"a digit first: no mark, the line still right to left", u"1 \u05D0", u"\u05D0 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(service->ApplyBiDi(ToUtf8(c.text)), ToUtf8(c.shown));
    }
}

} // namespace
} // namespace Mirvalen::Localization::Testing
