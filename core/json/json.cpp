#include "core/json/json.h"

#include "core/json/internal/json_escape.h"
#include "core/json/json_parser.h"
#include "core/json/json_utility.h"

namespace Mirvalen::Serialization::Json {

std::shared_ptr<PropertyTree> GetPropertyTreeFromJson(std::string_view input)
{
    // A byte-order mark belongs to the file's encoding, not to its text; editors write one in front of documents.
    if (input.starts_with("\xEF\xBB\xBF")) input.remove_prefix(3);
    std::size_t end = 0;
    return JsonParser::ParseJsonToPropertyTree(input, 0, end);
}

std::string GetJsonFromPropertyTree(const PropertyTree& tree, bool prettyPrint)
{
    std::string text = JsonParser::GetJsonFromPropertyTree(tree);
    return prettyPrint ? JsonUtility::PrettyPrintJson(text) : text;
}

std::string Enquote(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + 2);
    out.push_back('"');
    out.append(text);
    out.push_back('"');
    return out;
}

std::string Escape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    Internal::AppendEscaped(out, text);
    return out;
}

} // namespace Mirvalen::Serialization::Json
