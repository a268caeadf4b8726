/*
 * Describes the localization types to the registry in dependency order: plain records, the
 * configuration node, the service, then content structs, components and event methods. Two lookups
 * in the registry decide how far the function goes, so what was registered before the call changes
 * the result. Fields are bound by member pointer but named by a separate string, so renaming a
 * member in C++ leaves its registered name as it was until the string is changed too.
 */
#include "presentation/localization/register_localization_types.h"

#include "core/config/config_node.h"
#include "core/content/content_types.h"
#include "core/events/event_method.h"
#include "core/json/serializer/json_interfaces.h"
#include "core/services/service_attributes.h"
#include "presentation/localization/label.h"
#include "presentation/localization/localization_commands.h"
#include "presentation/localization/localization_config_node.h"
#include "presentation/localization/localization_service.h"
#include "presentation/localization/localized_text_component.h"

namespace Mirvalen::Localization {

namespace {
constexpr const char* Module = "Localization";
}

// Registration only adds descriptions; no service or component is created here. A new type belongs
// after its bases and after the types of its fields, and a new content type also belongs below the
// component lookup.
void RegisterLocalizationTypes(Reflection::TypeRegistry& registry)
{
    // Records before the records that hold them.
    registry.Class<Language>("Mirvalen.Localization.Language", Module)
        .Field<&Language::name>("name")
        .Field<&Language::isSupported>("isSupported")
        .Field<&Language::translatedName>("translatedName")
        .Field<&Language::rightToLeft>("rightToLeft")
        .Field<&Language::cultureInfoName>("cultureInfoName");
    registry.Class<FontConfiguration>("Mirvalen.Localization.FontConfiguration", Module)
        .Field<&FontConfiguration::fontName>("fontName")
        .Field<&FontConfiguration::lineHeightOffset>("lineHeightOffset")
        .Field<&FontConfiguration::unsupportedLanguages>("unsupportedLanguages");
    // Comes before LocaleRecord, which names it as its base and adds no fields of its own.
    registry.Class<TranslationKeyValue>("Mirvalen.Localization.TranslationKeyValue", Module)
        .Field<&TranslationKeyValue::key>("key")
        .Field<&TranslationKeyValue::value>("value");
    registry.Class<LocaleRecord>("Mirvalen.Localization.LocaleRecord", Module).Base<TranslationKeyValue>();
    // Holds key and value records under a language name, so it follows TranslationKeyValue.
    // LocaleLanguageData below repeats the pattern of a derived name without fields.
    registry.Class<LanguageTranslations>("Mirvalen.Localization.LanguageTranslations", Module)
        .Field<&LanguageTranslations::languageName>("languageName")
        .Field<&LanguageTranslations::translationKeyValues>("translationKeyValues");
    registry.Class<LocaleLanguageData>("Mirvalen.Localization.LocaleLanguageData", Module)
        .Base<LanguageTranslations>();
    // No fields are listed because the type implements the custom JSON interface and so takes part
    // in its own serialization. A member added to it is therefore not picked up by adding a Field
    // line alone; its own serialization code has to handle it.
    registry.Class<LanguageTranslationsCollection>("Mirvalen.Localization.LanguageTranslationsCollection", Module)
        .Implements<Serialization::Json::ICustomJsonSerialization>();
    registry.Class<TranslationsGoogleSheetCache>("Mirvalen.Localization.TranslationsGoogleSheetCache", Module)
        .Field<&TranslationsGoogleSheetCache::translationsSheetUrl>("translationsSheetUrl")
        .Field<&TranslationsGoogleSheetCache::translationsSheetName>("translationsSheetName")
        .Field<&TranslationsGoogleSheetCache::languages>("languages");
    // The node gathers the types registered above, so it comes after them. A setting that has no
    // Field line here is unknown to the registry, even if the C++ class has the member.
    registry.Class<LocalizationConfigNode>("Mirvalen.Localization.LocalizationConfigNode", Module)
        .Base<ConfigNode>()
        .Field<&LocalizationConfigNode::useSystemLanguageDetectionInEditor>("useSystemLanguageDetectionInEditor")
        .Field<&LocalizationConfigNode::languagesSheetUrl>("languagesSheetUrl")
        .Field<&LocalizationConfigNode::languagesDocSheetName>("languagesDocSheetName")
        .Field<&LocalizationConfigNode::translationsGoogleSheetCache>("translationsGoogleSheetCache")
        .Field<&LocalizationConfigNode::forceEditorLanguage>("forceEditorLanguage")
        .Field<&LocalizationConfigNode::activeEditorLanguage>("activeEditorLanguage")
        .Field<&LocalizationConfigNode::forceDefaultLanguage>("forceDefaultLanguage")
        .Field<&LocalizationConfigNode::defaultLanguage>("defaultLanguage")
        .Field<&LocalizationConfigNode::returnDebugInfoInLocalizedStrings>("returnDebugInfoInLocalizedStrings")
        .Field<&LocalizationConfigNode::languages>("languages")
        .Field<&LocalizationConfigNode::languageTranslationsCollection>("languageTranslationsCollection")
        .Field<&LocalizationConfigNode::fontsConfiguration>("fontsConfiguration");
    // An older type name that still resolves: it derives from the current node, adds no fields and
    // carries the obsolete mark. Fields added to the node reach it through the base.
    registry.Class<LocaleConfigNode>("Mirvalen.Localization.LocaleConfigNode", Module)
        .Base<LocalizationConfigNode>()
        .Attribute(ObsoleteAttribute{"Use LocalizationConfigNode"});

    // The older name of the facade, then the service (the catalogue's "after": the logger and the data service).
    registry.Interface<ILocaleService>("Mirvalen.Localization.ILocaleService", Module)
        .Implements<ILocalizationService>()
        .Attribute(ObsoleteAttribute{"Use ILocalizationService"});
    // The two services to start after are named by strings, so the compiler does not notice when
    // one of them is renamed. The list of required services is empty; the order is given by the
    // second attribute alone.
    registry.Class<LocalizationService>("Mirvalen.Localization.LocalizationService", Module)
        .Base<AsyncCoreService>()
        .Implements<ILocalizationService>()
        .Attribute(RequiredServicesAttribute{{}})
        .Attribute(InitializeAfterServicesAttribute{
            {"Mirvalen.Logging.ILoggerConfiguratorService", "Mirvalen.Data.IDataService"}});

    // Components and their content, when the content types are there.
    if (!registry.Find(typeid(Platform::Component))) return;
    // Reached only when the platform component type is already registered. If the content types
    // are registered later than this call, the function has ended by now without an error, and the
    // enums, structs, components and commands from here on are absent.
    registry.Enum<WrapMode>("Mirvalen.Localization.WrapMode", Module)
        .Member("NotAllowed", WrapMode::NotAllowed)
        .Member("Allowed", WrapMode::Allowed);
    // These two enums belong to other namespaces and are registered under names outside the
    // localization prefix, yet with this module's name. Members are listed one by one, so a value
    // added to the C++ enum stays unknown here until it gets its own line.
    registry.Enum<Utility::TextCaseFormat>("Mirvalen.TextCaseFormat", Module)
        .Member("Raw", Utility::TextCaseFormat::Raw)
        .Member("UpperCase", Utility::TextCaseFormat::UpperCase)
        .Member("LowerCase", Utility::TextCaseFormat::LowerCase)
        .Member("SentenceCase", Utility::TextCaseFormat::SentenceCase)
        .Member("TitleCase", Utility::TextCaseFormat::TitleCase);
    registry.Enum<Platform::Text::FontStyle>("Platform.FontStyle", Module)
        .Member("Normal", Platform::Text::FontStyle::Normal)
        .Member("Bold", Platform::Text::FontStyle::Bold)
        .Member("Italic", Platform::Text::FontStyle::Italic)
        .Member("BoldAndItalic", Platform::Text::FontStyle::BoldAndItalic);
    registry.Struct<LocalizedLabelController>("Mirvalen.Localization.LocalizedLabelController", Module)
        .Field<&LocalizedLabelController::wrapMode>("wrapMode")
        .Field<&LocalizedLabelController::useNonLocalizedTextInput>("useNonLocalizedTextInput")
        .Field<&LocalizedLabelController::nonLocalizedText>("nonLocalizedText")
        .Field<&LocalizedLabelController::useLanguageFontForNonLocalized>("useLanguageFontForNonLocalized")
        .Field<&LocalizedLabelController::localizedStringKey>("localizedStringKey")
        .Field<&LocalizedLabelController::parameters>("parameters")
        .Field<&LocalizedLabelController::maxWrapLines>("maxWrapLines")
        .Field<&LocalizedLabelController::caseFormat>("caseFormat")
        .Field<&LocalizedLabelController::alwaysApplyBiDi>("alwaysApplyBiDi");
    // Registered before LocalizedText, which holds one entry as its text and a vector of them as
    // parameters. The flag is listed with both strings because it selects which of the two is
    // used.
    registry.Struct<LocalizedEntry>("Mirvalen.Localization.LocalizedEntry", Module)
        .Field<&LocalizedEntry::isValueLocalizedStringKey>("isValueLocalizedStringKey")
        .Field<&LocalizedEntry::localizedStringKey>("localizedStringKey")
        .Field<&LocalizedEntry::rawString>("rawString");
    // Only the content is described. The cached value, the dirty flag, the batch lock and the
    // events are left out, so they are not treated as content and the value is evaluated anew at
    // run time.
    registry.Struct<LocalizedText>("Mirvalen.Localization.LocalizedText", Module)
        .Field<&LocalizedText::localizedEntry>("localizedEntry")
        .Field<&LocalizedText::localizedTextParams>("localizedTextParams");

    Content::RegisterComponent<Label>(registry, "Mirvalen.Localization.Label", Module)
        .Field<&Label::labelController>("labelController")
        .Field<&Label::fitToTransform>("fitToTransform")
        .Field<&Label::defaultFontSize>("defaultFontSize")
        .Field<&Label::lineSpacing>("lineSpacing")
        .Field<&Label::supportRichText>("supportRichText")
        .Field<&Label::fontStyle>("fontStyle");
    Content::RegisterObjectReference<Label>(registry);
    // Marked abstract because TextUpdated is pure virtual, so the type cannot be created by
    // itself. It is registered as a plain class, ahead of the setter that names it as base, and
    // carries the shared `localizedText` field.
    registry.Class<LocalizedTextComponent>("Mirvalen.Localization.LocalizedTextComponent", Module)
        .Base<Platform::Component>()
        .Abstract()
        .Field<&LocalizedTextComponent::localizedText>("localizedText");
    // Adds only the older key field; `localizedText` comes with the base. The event handlers are
    // run-time state and are not listed.
    Content::RegisterComponent<LocalizedTextSetter>(registry, "Mirvalen.Localization.LocalizedTextSetter", Module)
        .Base<LocalizedTextComponent>()
        .Field<&LocalizedTextSetter::localizedStringKey>("localizedStringKey");
    // Keeps the older component name usable. The C++ class is empty, so its fields come from the
    // setter and, through it, from the component base.
    Content::RegisterComponent<LocaleTextSetter>(registry, "Mirvalen.Localization.LocaleTextSetter", Module)
        .Base<LocalizedTextSetter>();

    // A second lookup, since the event types can be absent even when components are present. In
    // that case the labels and text components above are still registered, and only the language
    // parameter and the two command sets are left out.
    if (registry.Find(typeid(Events::EventParameterComponent))) {
        Content::RegisterComponent<LanguageParam>(registry, "Mirvalen.Localization.LanguageParam", Module)
            .Base<Events::EventParameterComponent>()
            .Field<&LanguageParam::language>("language");
        Events::RegisterEventMethods<LocalizationCommands>(registry, "Mirvalen.Localization.LocalizationCommands",
                                                           Module)
            .Method<&LocalizationCommands::SetActiveLanguage>("SetActiveLanguage");
        // The older command set offers the same method name as the one above, under its own type
        // name.
        Events::RegisterEventMethods<LocaleCommands>(registry, "Mirvalen.Localization.LocaleCommands", Module)
            .Method<&LocaleCommands::SetActiveLanguage>("SetActiveLanguage");
    }
}

} // namespace Mirvalen::Localization
