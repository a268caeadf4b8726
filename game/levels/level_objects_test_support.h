// LevelObjectsTest: the level objects on the real framework, frame loop and physics. The vehicle is a body on the
// layer "PlayerVehicle" tagged "Player", with two colliders (so that both enter a volume in the same step), driven
// into and out of volumes by being moved there; remote values come from the scripted remote-configuration service.
#pragma once

#include <gtest/gtest.h>

#include "core/config/config_tools.h"
#include "core/services/core.h"
#include "core/services/register_service_types.h"
#include "game/input/remote_values_test_support.h"
#include "game/levels/level_loader.h"
#include "platform/engine/layers.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigidbody.h"
#include "platform/resources/application.h"
#include "testing/framework/clean_framework.h"

namespace Rovanta::Testing {

class LevelObjectsTest : public ::Testing::FrameworkTest {
protected:
    static constexpr int VehicleLayer = 8;

    LevelObjectsTest()
    {
        Platform::Layers::SetLayerName(VehicleLayer, "PlayerVehicle");
        Mirvalen::RegisterServiceTypes(Registry());
        RegisterScriptedRemote(Registry());
        directory.Write(Platform::Application::ResourcesPath() / Mirvalen::ConfigTools::RelativeConfigPath, "{}");
        Mirvalen::Core::Initialize();
    }
    ~LevelObjectsTest() override { Mirvalen::Core::Reset(); }

    // The vehicle, far from everything; a second collider on a child of the body.
    Platform::Rigidbody& Vehicle()
    {
        auto& car = Make("Vehicle");
        car.SetLayer(VehicleLayer);
        car.SetTag("Player");
        car.GetTransform().SetPosition(Away);
        auto& body = car.AddComponent<Platform::Rigidbody>();
        body.Configure({.useGravity = false});
        car.AddComponent<Platform::BoxCollider>().Configure({.size = {1.8f, 1, 4}});
        auto& bumper = Make("Bumper", &car.GetTransform());
        bumper.SetLayer(VehicleLayer);
        bumper.GetTransform().SetLocalPosition({0, 0, 1.5f});
        bumper.AddComponent<Platform::BoxCollider>().Configure({.size = {1.8f, 1, 1}});
        vehicle = &body;
        return body;
    }

    // A trigger volume of 4 m at `at`.
    Platform::GameObject& Volume(const char* name, Platform::Vector3 at = {})
    {
        auto& volume = Make(name);
        volume.GetTransform().SetPosition(at);
        volume.AddComponent<Platform::BoxCollider>().Configure({.size = {4, 4, 4}, .isTrigger = true});
        return volume;
    }

    void DriveInto(const Platform::GameObject& volume)
    {
        vehicle->SetPosition(volume.GetTransform().Position());
        Frames(2);
    }
    void DriveAway()
    {
        vehicle->SetPosition(Away);
        Frames(2);
    }

    LevelLoader& Loader() { return Make("Loader").AddComponent<LevelLoader>(); }

    static constexpr Platform::Vector3 Away{0, 0, -100};
    Platform::PhysicsSystem physics{Engine()};
    Platform::Ref<Platform::Rigidbody> vehicle;
};

} // namespace Rovanta::Testing
