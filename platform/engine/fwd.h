// Forward declarations of the engine runtime's types, for headers that only name them.
#pragma once

namespace Platform {

class Object;
class GameObject;
class Component;
class Transform;
class Engine;
class Scene;
class SceneManager;
class SceneSource;
class AsyncOperation;
class Routine;
class RoutineHandle;
class ObjectRemap;
class Template;
template <typename T>
class Ref;

// Defined by the physics facility; the engine only passes them on to Component's contact callbacks.
class Collider;
class Collision;

} // namespace Platform
