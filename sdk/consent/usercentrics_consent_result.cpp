/*
 * Reads the consent platform's JSON answer in stages, each of which can end the reading with its
 * own error text: completeness, parsing, emptiness, shape, and only then conversion into the
 * result struct. The shape check works on the parsed property tree, where nested objects and
 * arrays are kept apart from plain leaves, so a member of the wrong kind can be found under
 * either. ToConsentViewResult then turns the struct into the form that consent views return.
 */
#include "sdk/consent/usercentrics_consent_result.h"

#include <exception>

#include "core/json/json.h"
#include "core/json/json_property.h"
#include "core/json/serializer/json_deserializer.h"
#include "sdk/services/complete_json.h"

namespace Mirvalen::Consent {

namespace {

using Serialization::Json::JsonObjectType;
using Serialization::Json::JsonProperty;

// Whether the leaf at `key`, when present, is of `kind`.
bool LeafIs(const PropertyTree& tree, const std::string& key, JsonObjectType kind)
{
    // An object or array under the key is never a leaf, so it fails whatever kind is wanted.
    if (tree.ContainsPropertyTreeKey(key)) return false;
    const auto* property = tree.Properties().Find(key);
    // An absent member passes and later keeps its default.
    if (!property) return true;
    const auto* leaf = dynamic_cast<const JsonProperty*>(property->get());
    return leaf && leaf->ObjectType() == kind;
}

// Gives the reason for refusal, or an empty string when the shape is right.
std::string CheckShape(const PropertyTree& root)
{
    if (root.HasSequentialLayout()) return "the answer is not a JSON object";
    if (!LeafIs(root, "shouldCollectConsent", JsonObjectType::Boolean)) return "'shouldCollectConsent' is not a boolean";
    // Found among the leaves, so it is a single value and not an array.
    if (root.ContainsPropertyKey("consents")) return "'consents' is not an array";
    if (!root.ContainsPropertyTreeKey("consents")) return {};
    const auto consents = root.GetPropertyTree("consents");
    // Plain values inside the array show up as properties of its tree, so [{"status":true}, 5] is
    // refused because of the 5.
    if (!consents->HasSequentialLayout() || consents->Properties().begin() != consents->Properties().end()) {
        return "'consents' is not an array of objects";
    }
    for (const auto& entry : consents->PropertyTrees()) {
        if (entry.value->HasSequentialLayout()) return "'consents' is not an array of objects";
        if (!LeafIs(*entry.value, "templateId", JsonObjectType::String)) return "a 'templateId' is not a string";
        if (!LeafIs(*entry.value, "status", JsonObjectType::Boolean)) return "a 'status' is not a boolean";
    }
    return {};
}

} // namespace

ConsentViewResult UsercentricsConsentResult::ToConsentViewResult() const
{
    std::vector<Consent> list;
    for (const UsercentricsConsent& consent : consents) {
        // An entry without a status keeps false and so counts as Denied: {"templateId":"a"} gives
        // a Legal consent for "a", Denied.
        list.emplace_back(ConsentType::Legal, consent.templateId, consent.status ? ConsentStatus::Granted : ConsentStatus::Denied);
    }
    return ConsentViewResult(std::move(list));
}

UsercentricsConsentResult::ReadResult UsercentricsConsentResult::Read(std::string_view json)
{
    if (!IsCompleteJsonDocument(json)) return {nullptr, "the answer is not a complete JSON document"};
    std::shared_ptr<PropertyTree> tree;
    try {
        tree = Serialization::Json::GetPropertyTreeFromJson(json);
    } catch (const std::exception& error) {
        return {nullptr, std::string("the answer is not JSON: ") + error.what()};
    }
    if (!tree || json.find_first_not_of(" \t\r\n") == std::string_view::npos) return {nullptr, "the answer is empty"};
    if (std::string shape = CheckShape(*tree); !shape.empty()) return {nullptr, shape};
    // Must come after CheckShape, which is what keeps members of the wrong kind from reaching the
    // deserializer.
    auto result = Serialization::Json::JsonDeserializer::DeserializeFromPropertyTree<UsercentricsConsentResult>(tree);
    if (!result) return {nullptr, "the answer could not be read"};
    return {std::move(result), {}};
}

} // namespace Mirvalen::Consent
