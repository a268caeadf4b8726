/*
 * Checks that JsonPayload and JsonHttpContent carry the same compact JSON text for one registered
 * type, and that the payload announces itself as a JSON POST.
 */
#include "core/web/json_payload.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/exceptions.h"
#include "core/json/serializer/register_json_types.h"
#include "core/reflection/type_registry.h"

namespace Mirvalen::Serialization::Json {
namespace {

using Reflection::TypeRegistry;

// Gives the serializer an integer, a string, a float and an optional that stays empty.
struct Small {
    int a = 1;
    std::string b = "x\"y";
    float c = 0.5f;
    std::optional<std::vector<int>> d;
};

class JsonPayloadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Exceptions::Reset();
        // The current registry is shared state, so it is emptied before the types are registered
        // and again in TearDown.
        TypeRegistry::ResetCurrent();
        TypeRegistry& registry = TypeRegistry::Current();
        RegisterJsonTypes(registry);
        registry.Class<Small>("Tests.Small", "Tests")
            .Field<&Small::a>("a")
            .Field<&Small::b>("b")
            .Field<&Small::c>("c")
            .Field<&Small::d>("d");
    }
    void TearDown() override
    {
        TypeRegistry::ResetCurrent();
        Exceptions::Reset();
    }
};

TEST_F(JsonPayloadTest, PayloadsCarryTheCompactTextAsUtf8)
{
    Small small;
    // One character, two UTF-8 bytes. It must come out unescaped, and the empty optional as null.
    small.b = "\xC3\xA9";
    const auto payload = JsonPayload::CreatePostFromObject(small);
    EXPECT_EQ(payload->Payload(), "{\"a\":1,\"b\":\"\xC3\xA9\",\"c\":0.5,\"d\":null}");
    EXPECT_EQ(payload->ContentType(), "application/json");
    EXPECT_EQ(payload->DefaultMethod(), "POST");
    EXPECT_FALSE(payload->AttachToUri());
    EXPECT_EQ(payload->BinaryData()->size(), payload->Payload().size());
    EXPECT_EQ(JsonHttpContent(small).Body(), payload->Payload());
}

} // namespace
} // namespace Mirvalen::Serialization::Json
