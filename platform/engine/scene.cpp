/*
 * Answers questions about a scene from a bare id, looking its record up anew on each call. A
 * handle that outlives its scene therefore gets the empty answer.
 */
#include "platform/engine/scene.h"

#include "platform/engine/engine.h"

namespace Platform {
// Id 0 belongs to the default handle and names no scene. Don't keep the pointer: unloading frees
// the record.
const Internal::SceneRecord* Scene::Record(std::uint64_t id)
{
    Engine* engine = Engine::TryCurrent();
    return engine && id != 0 ? engine->Scenes().Find(id) : nullptr;
}

bool Scene::IsValid() const { return Record(id) != nullptr; }

bool Scene::IsLoaded() const
{
    const auto* r = Record(id);
    return r && r->loaded;
}

std::string Scene::Name() const
{
    const auto* r = Record(id);
    return r ? r->name : std::string();
}

int Scene::BuildIndex() const
{
    const auto* r = Record(id);
    return r ? r->buildIndex : -1;
}

std::vector<GameObject*> Scene::GetRootGameObjects() const
{
    const auto* r = Record(id);
    return r ? r->roots : std::vector<GameObject*>();
}

int Scene::RootCount() const
{
    const auto* r = Record(id);
    return r ? static_cast<int>(r->roots.size()) : 0;
}

} // namespace Platform
