/*
 * Tests how a calling method is turned into dotted categories, from two sides. The probe types
 * call CallerCategories::Of from inside their own methods, so the first test depends on the
 * signatures the compiler in use really produces. The second test hands fixed signature strings to
 * Parse, which covers spellings independently of that compiler. Both compare plain name lists
 * obtained through NamesOf.
 */
#include "core/logging/caller_categories.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace LogProbe::Assets {
struct AssetsService {
    // The location is taken inside the body, so it names this method and not the test that calls
    // it.
    static Mirvalen::FilteredLogger::CategoryList LoadResource(const std::string&)
    {
        return Mirvalen::FilteredLogger::CallerCategories::Of(std::source_location::current());
    }
    static Mirvalen::FilteredLogger::CategoryList FromLambda()
    {
        // The location belongs to the lambda here, yet the category expected is that of the
        // enclosing method.
        return [] { return Mirvalen::FilteredLogger::CallerCategories::Of(std::source_location::current()); }();
    }
};
template <typename T>
struct Pool {
    Mirvalen::FilteredLogger::CategoryList Take() const
    {
        return Mirvalen::FilteredLogger::CallerCategories::Of(std::source_location::current());
    }
};
} // namespace LogProbe::Assets

struct LogProbeWithoutNamespace {
    static Mirvalen::FilteredLogger::CategoryList Run()
    {
        return Mirvalen::FilteredLogger::CallerCategories::Of(std::source_location::current());
    }
};

namespace Mirvalen::FilteredLogger {
namespace {

using Names = std::vector<std::string>;

// Maps a null list to a visible marker, so that "no categories" can be compared like other results
// and stays distinct from an empty list.
Names NamesOf(const CategoryList& list) { return list ? *list : Names{"<none>"}; }

TEST(CallerCategoriesTest, CategoriesAreTheDottedPrefixesOfTheCallingMethod)
{
    // The expected list is in parentheses because the preprocessor would otherwise split the macro
    // arguments at the commas between the braces.
    EXPECT_EQ(NamesOf(LogProbe::Assets::AssetsService::LoadResource("x")),
              (Names{"LogProbe", "LogProbe.Assets", "LogProbe.Assets.AssetsService",
                     "LogProbe.Assets.AssetsService.LoadResource"}));
    EXPECT_EQ(NamesOf(LogProbe::Assets::AssetsService::FromLambda()).back(),
              "LogProbe.Assets.AssetsService.FromLambda");
    EXPECT_EQ(NamesOf(LogProbe::Assets::Pool<std::pair<int, int>>{}.Take()).back(), "LogProbe.Assets.Pool.Take");
    // A type outside any namespace yields its own name alone, without a category for the method.
    EXPECT_EQ(NamesOf(LogProbeWithoutNamespace::Run()), (Names{"LogProbeWithoutNamespace"}));
}

TEST(CallerCategoriesTest, SignaturesOfEveryShapeParse)
{
    struct Case {
        const char* signature;
        Names expected;
    };
    // The operator cases matter because their symbols look like syntax: the '<' of "operator<"
    // would count as an open template bracket, and the first '(' of "operator()" would pass for
    // the parameter list, if the keyword were not recognised first.
    const std::vector<Case> cases = {
        {"void Mirvalen::Assets::AssetsService::LoadResource(const std::string&)",
         {"Mirvalen", "Mirvalen.Assets", "Mirvalen.Assets.AssetsService",
          "Mirvalen.Assets.AssetsService.LoadResource"}},
        {"static std::vector<int> Mirvalen::UI::Window::Keys()",
         {"Mirvalen", "Mirvalen.UI", "Mirvalen.UI.Window", "Mirvalen.UI.Window.Keys"}},
        {"std::map<int, U> Mirvalen::Json::Reader::Read(U) [with U = std::map<int, int>]",
         {"Mirvalen", "Mirvalen.Json", "Mirvalen.Json.Reader", "Mirvalen.Json.Reader.Read"}},
        {"void Mirvalen::List<T>::Add(T) [with T = std::pair<int, int>]",
         {"Mirvalen", "Mirvalen.List", "Mirvalen.List.Add"}},
        {"Mirvalen::UI::Window::Show(int)::<lambda(int)>",
         {"Mirvalen", "Mirvalen.UI", "Mirvalen.UI.Window", "Mirvalen.UI.Window.Show"}},
        {"bool Mirvalen::A::operator()(int) const", {"Mirvalen", "Mirvalen.A", "Mirvalen.A.operator()"}},
        {"bool Mirvalen::A::operator<(const Mirvalen::A&) const", {"Mirvalen", "Mirvalen.A", "Mirvalen.A.operator<"}},
        {"Mirvalen::A::operator std::string() const", {"Mirvalen", "Mirvalen.A", "Mirvalen.A.operator std::string"}},
        {"virtual Mirvalen::A::~A()", {"Mirvalen", "Mirvalen.A", "Mirvalen.A.~A"}},
        {"void NoNs::Do()", {"NoNs"}},
        {"void {anonymous}::Anon::A()", {"Anon"}},
        {"int main()", {"<none>"}},
        {"Mirvalen::Assets::<lambda()>", {"<none>"}},
        {"void (* GetFn())(int)", {"<none>"}},
        {"void Mirvalen::Log::Info(LogMessage)", {"<none>"}},
        {"void Mirvalen::FilteredLogger::Logger::AddConfig()", {"<none>"}},
        {"", {"<none>"}},
    };
    // All cases share this one line, so the signature is streamed to show which one failed; EXPECT
    // lets the remaining cases run.
    for (const auto& c : cases) EXPECT_EQ(NamesOf(CallerCategories::Parse(c.signature)), c.expected) << c.signature;
}

} // namespace
} // namespace Mirvalen::FilteredLogger
