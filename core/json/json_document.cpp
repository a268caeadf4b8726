#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/json/internal/json_document.h"
#include "core/json/json_property.h"

namespace Mirvalen::Serialization::Json::Internal {

namespace {

JsonObjectType ObjectTypeOf(RecordKind kind)
{
    switch (kind) {
    case RecordKind::Number:
        return JsonObjectType::Number;
    case RecordKind::Boolean:
        return JsonObjectType::Boolean;
    case RecordKind::Null:
        return JsonObjectType::Null;
    default:
        return JsonObjectType::String;
    }
}

} // namespace

JsonDocument::JsonDocument(std::size_t textSize)
{
    // A document's texts take at most its length unless bytes that are not UTF-8 grow into U+FFFD. Room that is
    // reserved and never written costs address space, not memory.
    texts.Reserve(textSize + 16);
    records.Reserve(textSize / 6 + 16);
}

std::uint32_t JsonDocument::AppendRecords(const Record* first, std::size_t count)
{
    const auto at = static_cast<std::uint32_t>(records.Size());
    // Most nodes hold one or two members: those are copied without a call.
    Record* to = records.Extend(count);
    if (count > 2) {
        std::memcpy(to, first, count * sizeof(Record));
    } else if (count != 0) {
        to[0] = first[0];
        to[count - 1] = first[count - 1];
    }
    return at;
}

void JsonDocument::Fit()
{
    texts.Fit();
    records.Fit();
}

std::shared_ptr<PropertyTree> PendingTree::Make(std::shared_ptr<const JsonDocument> document, const Record& record)
{
    auto tree = std::make_shared<PropertyTree>();
    tree->SetHasSequentialLayout(record.Kind() == RecordKind::Array);
    if (record.Count() != 0) tree->pending = PropertyTree::Pending{std::move(document), record.value, record.Count()};
    return tree;
}

void PendingTree::Fill(const std::shared_ptr<const JsonDocument>& document, const Record* members, std::size_t count,
                       PropertyTree& tree)
{
    std::vector<PropertyTree::PropertyMap::Entry> properties;
    std::vector<PropertyTree::TreeMap::Entry> trees;
    std::size_t nodes = 0;
    for (std::size_t i = 0; i < count; ++i) nodes += members[i].IsNode() ? 1 : 0;
    properties.reserve(count - nodes);
    trees.reserve(nodes);
    for (std::size_t i = 0; i < count; ++i) {
        const Record& member = members[i];
        std::string key = KeyString(*document, member);
        if (member.IsNode()) {
            trees.push_back({std::move(key), Make(document, member)});
        } else {
            properties.push_back({std::move(key), std::make_shared<JsonProperty>(std::string(document->ValueText(member)),
                                                                                 ObjectTypeOf(member.Kind()))});
        }
    }
    // The reader stored a member only where its key was free among its node's members.
    if (!properties.empty()) tree.properties = PropertyTree::PropertyMap::FromDistinctEntries(std::move(properties));
    if (!trees.empty()) tree.propertyTrees = PropertyTree::TreeMap::FromDistinctEntries(std::move(trees));
}

std::string PendingTree::KeyString(const JsonDocument& document, const Record& record)
{
    return record.HasIndexKey() ? std::to_string(record.key) : std::string(document.KeyText(record));
}

} // namespace Mirvalen::Serialization::Json::Internal
