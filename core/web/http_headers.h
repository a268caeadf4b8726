// HttpHeaders: an ordered list of HTTP header fields whose names compare without letter case.
//
//   HttpHeaders headers;
//   headers.Set("Content-Type", "application/json");
//   auto type = headers.Find("content-type");  // "application/json"
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Mirvalen::Web {

bool HeaderNamesEqual(std::string_view a, std::string_view b);

class HttpHeaders {
public:
    using Field = std::pair<std::string, std::string>;

    // Replaces the first field of that name, or appends one.
    void Set(std::string name, std::string value);
    void Add(std::string name, std::string value) { fields.emplace_back(std::move(name), std::move(value)); }
    // The value of the first field of that name.
    std::optional<std::string> Find(std::string_view name) const;
    void Clear() { fields.clear(); }

    const std::vector<Field>& Fields() const { return fields; }
    bool Empty() const { return fields.empty(); }

private:
    std::vector<Field> fields;
};

} // namespace Mirvalen::Web
