#include "core/services/core_initializer.h"

#include <gtest/gtest.h>

#include "core/services/core_test_fixture.h"

namespace Mirvalen::Testing {

std::string RegisteredName(const ICoreServiceBase& service)
{
    const auto* type = Reflection::TypeRegistry::Current().Find(std::type_index(typeid(service)));
    return type ? type->FullName() : "?";
}

namespace {

TEST_F(CoreTest, EmptyCatalogueStartsAndSucceeds)
{
    bool result = false;
    Core::Initialize([&](bool ok) { result = ok; });
    EXPECT_TRUE(result);
    EXPECT_TRUE(Core::IsInitialized());
}

} // namespace
} // namespace Mirvalen::Testing
