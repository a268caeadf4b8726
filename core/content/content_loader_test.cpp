/*
 * Exercises the loader from JSON text to live engine objects, using small component types made for
 * the purpose. Each test writes its files under the data path, loads them through the fixture's
 * loader or through InstallContent, and then checks either the built objects or the errors carried
 * by ContentLoadError. The fixture registers the engine's types and the test types before it makes
 * the loader, and each test gets a new loader, so no template stays cached from one test to the
 * next.
 */
#include "core/content/content_loader.h"

#include <gtest/gtest.h>

#include "core/content/content_scene_source.h"
#include "core/content/content_types.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigidbody.h"
#include "platform/resources/application.h"
#include "testing/framework/clean_framework.h"

namespace {

using namespace Mirvalen;
using Content::ContentLoadError;

enum class Mode { Idle, Spin };

// `rate` is registered as required, so a file without it fails even though the member has a
// default; `steps` may be left out.
struct Tuning {
    float rate = 1.0f;
    std::vector<int> steps;
};

// Has one field for each kind of value the loader is tested with: number, enumeration, text,
// object reference, list of references, template, struct held by shared pointer, and vector.
// `awakened` is not registered, so files cannot set it; it counts the Awake calls.
class Spinner : public Platform::Component {
public:
    float speed = 0.0f;
    Mode mode = Mode::Idle;
    std::string label;
    Platform::Ref<Platform::Transform> pivot;
    std::vector<Platform::Ref<Platform::Transform>> points;
    std::shared_ptr<Platform::Template> spawn;
    std::shared_ptr<Tuning> tuning;
    Platform::Vector3 offset;
    int awakened = 0;

protected:
    void Awake() override { ++awakened; }
};

// Holds an object reference next to a plain number, so the component can only be configured
// properly once the file's references have been resolved.
struct AimSettings {
    Platform::Ref<Platform::Transform> target;
    float range = 1.0f;
};

// A configured component whose settings name an object of the file.
class Aimer : public Platform::Component {
public:
    void Configure(const AimSettings& value) { settings = value; }
    AimSettings settings;
};

class ContentLoaderTest : public Testing::FrameworkTest {
protected:
    void SetUp() override
    {
        auto& registry = Registry();
        // Comes first because the test types below have fields of the engine types registered
        // here, such as Vector3, Transform and Template.
        Content::RegisterContentTypes(registry);
        registry.Enum<Mode>("Tests.Mode", "Tests").Member("Idle", Mode::Idle).Member("Spin", Mode::Spin);
        // The name given to Field is the key a file must use, and RequiredAttribute makes its
        // absence an error.
        registry.Struct<Tuning>("Tests.Tuning", "Tests")
            .Field<&Tuning::rate>("rate", Content::RequiredAttribute{})
            .Field<&Tuning::steps>("steps");
        Content::RegisterComponent<Spinner>(registry, "Tests.Spinner", "Tests")
            .Field<&Spinner::speed>("speed")
            .Field<&Spinner::mode>("mode")
            .Field<&Spinner::label>("label")
            .Field<&Spinner::pivot>("pivot")
            .Field<&Spinner::points>("points")
            .Field<&Spinner::spawn>("spawn")
            .Field<&Spinner::tuning>("tuning")
            .Field<&Spinner::offset>("offset");
        // The settings are described before the component that is configured from them. Files
        // write "target" and "range" directly in the component's object, beside "type".
        registry.Struct<AimSettings>("Tests.AimSettings", "Tests")
            .Field<&AimSettings::target>("target")
            .Field<&AimSettings::range>("range");
        Content::RegisterConfiguredComponent<Aimer, AimSettings>(registry, "Tests.Aimer", "Tests");
        // Gives the name "Vehicle" a number, so that "layer": "Vehicle" in CarTemplate ends up as
        // layer 8.
        Platform::Layers::SetLayerName(8, "Vehicle");
        loader = std::make_shared<Content::ContentLoader>(Platform::Application::DataPath());
    }
    void Write(const std::string& file, std::string_view text) const
    {
        // The path is joined to the same folder the loader was given as its root, so a test uses
        // one relative path for both writing and loading.
        directory.Write(Platform::Application::DataPath() / file, text);
    }
    // The one error of a failed template load.
    std::vector<Content::ContentError> TemplateErrors(const std::string& file)
    {
        try {
            loader->LoadTemplate(file);
        } catch (const ContentLoadError& e) {
            return e.Errors();
        }
        // An empty list means that the load succeeded, so callers must check for it before they
        // read an error.
        return {};
    }

    std::shared_ptr<Content::ContentLoader> loader;
};

// Uses both struct forms: "position" is an array in field order, "offset" an object with named
// fields. Object paths begin with the root's own name, and "Car/Body/Pivot" is named before the
// children that define it.
constexpr std::string_view CarTemplate = R"({
  "name": "Car", "layer": "Vehicle", "tag": "Player",
  "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0]},
  "components": [
    {"type": "Platform.Rigidbody", "mass": 1200, "centerOfMass": [0, 0.3, 0]},
    {"type": "Tests.Spinner", "speed": 2.5, "mode": "Spin", "label": "fast", "pivot": "Car/Body/Pivot",
     "points": ["Car/Body", "Car/Body/Pivot"], "offset": {"x": 1, "y": 0, "z": -1},
     "tuning": "Data/tuning.json"}
  ],
  "children": [
    {"name": "Body", "active": false, "children": [{"name": "Pivot", "transform": {"scale": [2, 2, 2]}}]}
  ]
})";

TEST_F(ContentLoaderTest, TemplateCarriesObjectsFieldsAndReferencesIntoItsCopies)
{
    Write("Templates/car.json", CarTemplate);
    Write("Data/tuning.json", R"({"rate": 4, "steps": [1, 2, 3]})");
    auto car = loader->LoadTemplate("Templates/car.json");
    // Compares the two shared pointers, so an equal but newly built template would fail.
    EXPECT_EQ(car, loader->LoadTemplate("Templates/car.json")) << "a template file is loaded once";

    Platform::GameObject& copy = Platform::Instantiate(car->Root());
    EXPECT_EQ(copy.Layer(), 8);
    EXPECT_EQ(copy.Tag(), "Player");
    EXPECT_FLOAT_EQ(copy.GetTransform().Position().y, 2.0f);
    // The angle is compared within 0.001 degrees to allow for rounding in the rotation.
    EXPECT_NEAR(copy.GetTransform().EulerAngles().y, 90.0f, 1e-3f);
    ASSERT_NE(copy.GetComponent<Platform::Rigidbody>(), nullptr);
    EXPECT_FLOAT_EQ(copy.GetComponent<Platform::Rigidbody>()->Settings().mass, 1200.0f);

    auto* spinner = copy.GetComponent<Spinner>();
    ASSERT_NE(spinner, nullptr);
    EXPECT_EQ(spinner->awakened, 1);
    EXPECT_FLOAT_EQ(spinner->speed, 2.5f);
    EXPECT_EQ(spinner->mode, Mode::Spin);
    EXPECT_EQ(spinner->label, "fast");
    EXPECT_FLOAT_EQ(spinner->offset.z, -1.0f);
    ASSERT_TRUE(spinner->tuning);
    // The file gives 4 where the member's default is 1, so this shows that "Data/tuning.json" was
    // really read.
    EXPECT_FLOAT_EQ(spinner->tuning->rate, 4.0f);
    EXPECT_EQ(spinner->tuning->steps, (std::vector<int>{1, 2, 3}));

    // Find takes a path below the transform it is called on, so "Car" is left out here although
    // the file's own paths include it.
    Platform::Transform* pivot = copy.GetTransform().Find("Body/Pivot");
    ASSERT_NE(pivot, nullptr);
    // The pivot was found by walking the copy. A reference still aimed at the template's object
    // would be a different pointer.
    EXPECT_EQ(spinner->pivot.Get(), pivot) << "the reference points into the copy";
    ASSERT_EQ(spinner->points.size(), 2u);
    // "points" lists "Car/Body" first, which is the parent of the pivot.
    EXPECT_EQ(spinner->points[0].Get(), pivot->Parent());
    EXPECT_FALSE(pivot->Parent()->GetGameObject().ActiveSelf());
    EXPECT_FLOAT_EQ(pivot->LocalScale().x, 2.0f);
}

TEST_F(ContentLoaderTest, ConfiguredComponentIsConfiguredWithTheObjectsItsSettingsName)
{
    // The target is declared after the component that names it, so it resolves only once the file is read.
    Write("Templates/turret.json", R"({"name": "Turret",
      "components": [{"type": "Tests.Aimer", "target": "Turret/Barrel", "range": 30}],
      "children": [{"name": "Barrel"}]})");
    auto turret = loader->LoadTemplate("Templates/turret.json");
    // Reads the component on the template's own root, without making a copy, so the target has to
    // be resolved by the load itself.
    const auto* aimer = turret->Root().GetComponent<Aimer>();
    ASSERT_NE(aimer, nullptr);
    EXPECT_EQ(aimer->settings.target.Get(), turret->Root().GetTransform().Find("Barrel"));
    EXPECT_FLOAT_EQ(aimer->settings.range, 30.0f);
}

TEST_F(ContentLoaderTest, SceneBuildsItsRootsAndTemplatesByAssetPath)
{
    Write("Scenes/scenes.json", R"({"scenes": ["Boot", "Track"]})");
    // Names layer 9 and then uses that name in the same file, which works because names are
    // applied before the pairs. "Default" is layer 0, as the check of (9, 0) below expects.
    Write("Project/layers.json", R"({"layers": {"9": "Walls"}, "ignoreCollisions": [["Walls", "Default"]]})");
    Write("Templates/coin.json", R"({"name": "Coin", "components": [{"type": "Platform.SphereCollider", "radius": 0.3,
                                     "isTrigger": true}]})");
    Write("Scenes/Boot.scene.json", R"({"roots": []})");
    Write("Scenes/Track.scene.json", R"({"roots": [
      {"name": "Ground", "layer": 9, "components": [{"type": "Platform.BoxCollider", "size": [50, 1, 50]}]},
      {"name": "Spawner", "components": [{"type": "Tests.Spinner", "spawn": "Templates/coin.json", "pivot": "Ground"}]}
    ]})");
    // Must exist before InstallContent: the collision pairs are passed on only when a physics
    // system is current.
    Platform::PhysicsSystem physics(Engine());
    Content::InstallContent(Engine(), loader);
    EXPECT_EQ(Engine().Scenes().GetSceneSource()->SceneNames(), (std::vector<std::string>{"Boot", "Track"}));
    EXPECT_TRUE(physics.GetIgnoreLayerCollision(9, 0));

    ASSERT_TRUE(Engine().Scenes().LoadScene("Track"));
    auto* spinner = Platform::FindObjectOfType<Spinner>();
    ASSERT_NE(spinner, nullptr);
    EXPECT_EQ(spinner->awakened, 1);
    ASSERT_TRUE(spinner->spawn);
    EXPECT_EQ(spinner->spawn->Root().Name(), "Coin");
    ASSERT_TRUE(spinner->pivot);
    // "Ground" gives its layer as the number 9, not by name, and is a separate root, so this also
    // covers a reference from one root to another.
    EXPECT_EQ(spinner->pivot->GetGameObject().Layer(), 9);
    auto* byName = Platform::GameObject::Create("Made").AddComponent("Tests.Spinner");
    EXPECT_NE(dynamic_cast<Spinner*>(byName), nullptr) << "the engine knows the registered component types by name";
}

struct BrokenCase {
    const char* what;
    std::string_view body;     // the "components" of the template's root
    const char* path;          // expected JSON path of the error
    const char* message;       // a part of the expected message
};

// Each case puts one faulty "components" list into an otherwise valid template and checks the
// file, JSON path and message of the last error.
TEST_F(ContentLoaderTest, BrokenTemplateReportsFileAndPathOfEachFault)
{
    // Names itself as a template. The cycle case loads another file that names this one, so the
    // cycle is met one level down and passed back up.
    Write("Templates/self.json", R"({"name": "Self", "components": [{"type": "Tests.Spinner", "spawn": "Templates/self.json"}]})");
    // Leaves out the required "rate", so any file that uses it as a tuning asset must fail.
    Write("Data/partial.json", R"({"steps": [1]})");
    const BrokenCase cases[] = {
        {"broken reference", R"([{"type": "Tests.Spinner", "pivot": "Root/Missing"}])", "$.components[0].pivot",
         "no object 'Root/Missing'"},
        {"unknown type", R"([{"type": "Tests.Nothing"}])", "$.components[0].type", "not a registered component type"},
        {"type not a component", R"([{"type": "Tests.Tuning"}])", "$.components[0].type", "not a registered component"},
        {"bad scalar", R"([{"type": "Tests.Spinner", "speed": "fast"}])", "$.components[0].speed", "expected a Single"},
        {"bad enum", R"([{"type": "Tests.Spinner", "mode": "Fly"}])", "$.components[0].mode", "expected a Mode"},
        {"unknown field", R"([{"type": "Tests.Spinner", "sped": 1}])", "$.components[0].sped", "unknown field"},
        {"list element", R"([{"type": "Tests.Spinner", "points": ["Root", 5]}])", "$.components[0].points[1]",
         "path of an object"},
        {"path outside the root", R"([{"type": "Tests.Spinner", "spawn": "../secret.json"}])",
         "$.components[0].spawn", "could not be loaded"},
        {"reference cycle", R"([{"type": "Tests.Spinner", "spawn": "Templates/self.json"}])",
         "$.components[0].spawn", "could not be loaded"},
        {"required field of an asset", R"([{"type": "Tests.Spinner", "tuning": "Data/partial.json"}])",
         "$.components[0].tuning", "could not be loaded"},
        {"vector of the wrong size", R"([{"type": "Tests.Spinner", "offset": [1, 2]}])", "$.components[0].offset",
         "takes 3 values"},
    };
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The pointer difference is the index of the case, so the first file is
        // "Templates/broken_0.json" and each case has a file of its own.
        const std::string file = "Templates/broken_" + std::to_string(&c - cases) + ".json";
        Write(file, R"({"name": "Root", "components": )" + std::string(c.body) + "}");
        const auto errors = TemplateErrors(file);
        ASSERT_FALSE(errors.empty()) << "the load must fail";
        // When a nested file fails, its errors come first and the outer file's "could not be
        // loaded" comes after them, so the last error is the one that belongs to this template.
        const auto& last = errors.back();
        EXPECT_EQ(last.file, file);
        EXPECT_EQ(last.path, c.path);
        EXPECT_NE(last.message.find(c.message), std::string::npos) << last.ToString();
    }
}

TEST_F(ContentLoaderTest, NestedFileErrorsNameTheirOwnFile)
{
    Write("Data/partial.json", R"({"steps": [1]})");
    Write("Templates/uses.json", R"({"name": "Root", "components": [{"type": "Tests.Spinner", "tuning": "Data/partial.json"}]})");
    const auto errors = TemplateErrors("Templates/uses.json");
    // One error from the asset, "$.rate", and one from the template field that names the asset.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].ToString(), "Data/partial.json: $.rate: required field missing");
}

TEST_F(ContentLoaderTest, BrokenSceneLeavesNothingBehindAndLogsItsReport)
{
    Write("Scenes/scenes.json", R"({"scenes": ["Bad"]})");
    // An empty object is enough for the project settings, since both of its keys are optional.
    Write("Project/layers.json", R"({})");
    Write("Scenes/Bad.scene.json", R"({"roots": [
      {"name": "Good", "components": [{"type": "Tests.Spinner"}]},
      {"name": "Wrong", "layer": "NoSuchLayer"}
    ]})");
    Content::InstallContent(Engine(), loader);
    Engine().Scenes().LoadScene("Bad");
    // "Good" is built before "Wrong" fails on its layer, so finding no Spinner shows that the
    // first root was removed again.
    EXPECT_EQ(Platform::FindObjectOfType<Spinner>(true), nullptr);
    try {
        // Called directly, the loader lets its exception out, so the report can be checked here.
        loader->BuildScene("Scenes/Bad.scene.json");
        FAIL() << "a bad scene must fail";
    } catch (const ContentLoadError& e) {
        ASSERT_EQ(e.Errors().size(), 1u);
        EXPECT_EQ(e.Errors()[0].ToString(), "Scenes/Bad.scene.json: $.roots[1].layer: unknown layer 'NoSuchLayer'");
    }
}

TEST_F(ContentLoaderTest, BuildListRefusesSceneNamesThatLeaveTheSceneFolder)
{
    // "Game" is accepted, and the two bad names are both reported by their index, 1 and 2. No
    // scene files are needed, because the build list is checked without opening them.
    Write("Scenes/scenes.json", R"({"scenes": ["Game", "../etc/passwd", "a/b"]})");
    try {
        Content::ContentSceneSource::FromBuildList(loader);
        FAIL();
    } catch (const ContentLoadError& e) {
        ASSERT_EQ(e.Errors().size(), 2u);
        EXPECT_EQ(e.Errors()[0].path, "$.scenes[1]");
        EXPECT_EQ(e.Errors()[1].path, "$.scenes[2]");
    }
}

} // namespace
