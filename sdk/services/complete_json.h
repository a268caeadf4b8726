// IsCompleteJsonDocument: whether JSON text from outside ends where its top-level value closes. The framework's
// reader is lenient with text that stops early (it keeps the members completed so far), which suits documents in
// the field but would turn a cut-off answer of a vendor into a plausible-looking one; readers of such answers ask
// this first.
//
//   if (!Mirvalen::IsCompleteJsonDocument(R"({"consents":[)")) Use("refused");   // false: cut off
//
// Only the brackets and strings are checked (every "{" and "[" outside a string is closed, in order, by the end of
// the text, and nothing but white space follows); the reader checks the rest.
#pragma once

#include <string_view>

namespace Mirvalen {

bool IsCompleteJsonDocument(std::string_view text);

} // namespace Mirvalen
