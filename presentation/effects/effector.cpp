/*
 * Turns an effect segment's progress into a visible change: Process remaps the progress to the
 * description's span, evaluates a curve and calls the forward or reversed hook of the concrete
 * effector. The hooks fade a renderer, start particles or a sound, or report a pose to the
 * object's TransformationsController under a registered id. A description has to be assigned
 * first, as Process does nothing without one. Renderer, controller and slide origin are looked up
 * or computed at first use and then kept.
 */
#include "presentation/effects/effector.h"

#include <cmath>
#include <string>

#include "core/exception_types.h"
#include "core/exceptions.h"
#include "core/logging/log.h"
#include "core/services/core.h"
#include "platform/graphics/particle_system.h"
#include "platform/math/mathf.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace Mirvalen::Effects {

using Platform::Mathf::Clamp01;
using Platform::Mathf::Epsilon;
using Platform::Quaternion;
using Platform::Vector3;

namespace {

// Remaps `value` from [from0, from1] to [0, 1], clamping the input to the base range; a base range without length
// is widened by 0.001.
float SpanProgress(float value, float from0, float from1)
{
    if (std::abs(from1 - from0) <= Epsilon) from1 = from0 + 0.001f;
    // The span may run downwards, so only the clamp gets sorted bounds: 0.25 in a span from 1 to 0
    // gives (0.25 - 1) / (0 - 1) = 0.75.
    const float lo = std::min(from0, from1);
    const float hi = std::max(from0, from1);
    return (Platform::Mathf::Clamp(value, lo, hi) - from0) / (from1 - from0);
}

} // namespace

// ---- Effector ----

bool Effector::AssignData(std::shared_ptr<EffectorData> given)
{
    if (!given) {
        Log::Error("The assigned data is null. Effector can't work properly w/o it. It won't be created.");
        return false;
    }
    data = std::move(given);
    return true;
}

// Drops the description held before as well, so Process returns early until another is accepted. A
// null argument, in contrast, leaves the earlier description in place.
void Effector::RefuseData(const char* className)
{
    std::string message = "The assigned data can't be cast to ";
    message += className;
    message += ". Assuming defaults.";
    Log::Error(message);
    data.reset();
}

void Effector::Process(const Platform::AnimationCurve& curve, const EffectBehaviour* behaviour, bool transition)
{
    if (!behaviour) {
        Exceptions::Throw(ArgumentNullException("behaviour", "No segment state was given to the effector"));
        return;
    }
    if (!data) return;
    const float x = SpanProgress(behaviour->Progress, data->spanStart, data->spanEnd);
    const float t = (data->overrideAnimationCurve ? data->animationCurve : curve).Evaluate(x);
    // Both hooks get the same curve value, so mirroring it for reverse play is left to each
    // effector. Any other behaviour leaves the target as it is.
    if (behaviour->Data.behaviour == BehaviourType::PlayReverse) {
        ProcessPlayReversed(t, transition);
    } else if (behaviour->Data.behaviour == BehaviourType::Play) {
        ProcessPlayForward(t, transition);
    }
}

// ---- Render information ----

void CanvasGroupRenderInfo::SetColor(Platform::Color c)
{
    std::string message = "Can't set color RGBA(";
    for (float channel : {c.r, c.g, c.b}) {
        message += std::to_string(channel);
        message += ", ";
    }
    message += std::to_string(c.a);
    message += ") for Canvas Group";
    Log::Error(message);
}

void CanvasGroupRenderInfo::SetAlpha(float alpha)
{
    if (group) group->alpha = alpha;
}

// Besides answering false, each query logs an error, so it is not a check to repeat every frame.
bool CanvasGroupRenderInfo::SupportsPropertyBlock() const
{
    Log::Error("CanvasGroup does not support batched rendering with property blocks");
    return false;
}

std::string CanvasGroupRenderInfo::GetRenderingMaterial() const
{
    Log::Error("Canvas Group does not support material sharing!");
    return {};
}

void CanvasGroupRenderInfo::Enable() { Log::Warning("Could not enable renderer of CanvasGroup"); }
void CanvasGroupRenderInfo::Disable() { Log::Warning("Could not disable renderer of CanvasGroup"); }

void GraphicRenderInfo::SetColor(Platform::Color c)
{
    if (graphic) graphic->color = c;
}

void GraphicRenderInfo::SetAlpha(float alpha)
{
    if (graphic) graphic->color.a = alpha;
}

bool GraphicRenderInfo::SupportsPropertyBlock() const
{
    Log::Error("Ui renderers does not support batched rendering with property blocks");
    return false;
}

std::string GraphicRenderInfo::GetRenderingMaterial() const
{
    return graphic ? graphic->MaterialForRendering() : std::string();
}

void GraphicRenderInfo::Enable()
{
    if (graphic) graphic->SetEnabled(true);
}

void GraphicRenderInfo::Disable()
{
    if (graphic) graphic->SetEnabled(false);
}

// ---- Alpha ----

bool AlphaEffector::AssignData(std::shared_ptr<EffectorData> given)
{
    return Accept<AlphaEffectorData>(given, "AlphaEffectorData");
}

RenderInfo* AlphaEffector::Info()
{
    // Only a successful lookup is kept. After a failed one the answer is null and the next call
    // searches again, so a renderer added later is still found.
    if (!run->info) {
        if (auto* group = GetComponent<Platform::CanvasGroup>()) {
            run->info = std::make_shared<CanvasGroupRenderInfo>(*group);
        } else if (auto* graphic = GetComponent<Platform::UI::Graphic>()) {
            run->info = std::make_shared<GraphicRenderInfo>(*graphic);
        } else {
            Log::Error("Can't find matching renderer in this effect's object!");
        }
    }
    return run->info.get();
}

void AlphaEffector::SetAlpha(float t)
{
    const auto* alpha = dynamic_cast<const AlphaEffectorData*>(data.get());
    RenderInfo* info = Info();
    if (!alpha || !info) return;
    // The clamp stops an overshooting curve at the end values. From 0.2 to 1.0, an input of 0.5
    // gives 0.2 + 0.5 * 0.8 = 0.6.
    info->SetAlpha(alpha->StartAlpha() + Clamp01(t) * (alpha->EndAlpha() - alpha->StartAlpha()));
}

void AlphaEffector::ProcessPlayForward(float t, bool) { SetAlpha(t); }
void AlphaEffector::ProcessPlayReversed(float t, bool) { SetAlpha(1.0f - t); }
void AlphaEffector::Reset() { SetAlpha(0.0f); }

// ---- Particles and sound ----

bool PlayParticleEffector::PlayEffect(const PlayParticleEffectorData& description)
{
    Platform::GameObject* object = description.ParticleSystemPropnode();
    // Answering false leaves the pass unplayed, so Trigger tries again at the next input above the
    // epsilon.
    if (!object) {
        Log::Error("Particle system object is null");
        return false;
    }
    auto* system = object->GetComponent<Platform::ParticleSystem>();
    if (!system) {
        Log::Error("Particle system not found in object");
        return false;
    }
    system->Play();
    return true;
}

void PlayParticleEffector::Reset()
{
    const PlayParticleEffectorData* description = Description();
    // The description, the object or the system may be missing; there is nothing to stop then, but
    // the effector is still re-armed.
    Platform::GameObject* object = description ? description->ParticleSystemPropnode() : nullptr;
    if (auto* system = object ? object->GetComponent<Platform::ParticleSystem>() : nullptr) {
        system->Stop();
        system->Clear();
    }
    Rearm();
}

bool PlaySoundEffector::PlayEffect(const PlaySoundEffectorData& description)
{
    const std::string key = description.SoundKey();
    if (key.empty()) {
        Log::Error("Audio key is not filled");
        return false;
    }
    // Without an audio service the sound still counts as played, so this pass does not try again.
    // The source is kept for Reset to stop.
    if (auto audio = Core::Audio()) run->source = audio->Play(key);
    return true;
}

void PlaySoundEffector::Reset()
{
    if (run->source && run->source->IsPlaying()) run->source->Stop();
    run->source.reset();
    Rearm();
}

// ---- Transform effectors ----

TransformationsController& TransformEffector::Controller()
{
    // Runs again whenever the cached reference is empty. A controller found on the object is used
    // as it is; one added here is initialised before the effector registers with it.
    if (!run->controller) {
        auto* controller = GetComponent<TransformationsController>();
        if (!controller) {
            controller = &GetGameObject().AddComponent<TransformationsController>();
            controller->Initialize();
        }
        run->controller = controller;
        // The answer replaces the id handed in, which is why TransformationId calls Controller
        // before reading it.
        run->id = controller->Register(run->id);
    }
    return *run->controller;
}

bool RotateEffector::AssignData(std::shared_ptr<EffectorData> given)
{
    if (!Accept<RotateEffectorData>(given, "RotateEffectorData")) return false;
    Recache();
    return true;
}

// Splits the turn into pieces because a quaternion holds an orientation, not the way to it: 0 and
// 360 degrees are the same one, so interpolating straight between them would show no movement.
void RotateEffector::Recache()
{
    points.clear();
    const auto* rotate = dynamic_cast<const RotateEffectorData*>(data.get());
    if (!rotate) return;
    const Vector3 start = rotate->StartRotation();
    const Vector3 target = rotate->TargetRotation();
    const Vector3 span = target - start;
    const float widest = std::max({std::abs(span.x), std::abs(span.y), std::abs(span.z)});
    // The widest axis sets the number of pieces: 360 degrees give floor(4.5) = 4, so the points
    // lie at 0, 90, 180, 270 and 360. When n is 0 or 1 the loop adds nothing, and start and target
    // form a single piece.
    const int n = static_cast<int>(std::floor(widest / 80.0f));
    points.push_back(Quaternion::Euler(start));
    for (int i = 1; i < n; ++i) points.push_back(Quaternion::Euler(start + span * Clamp01(static_cast<float>(i) / n)));
    points.push_back(Quaternion::Euler(target));
}

Quaternion RotateEffector::RotationAt(float t) const
{
    if (points.empty()) return Quaternion::Identity();
    if (points.size() == 1) return points.front();
    const int last = static_cast<int>(points.size()) - 1;
    // The whole part picks the piece, the rest the place in it. With five points, t = 0.6 gives
    // 2.4, which is 0.4 of the way from point 2 to point 3. At t = 1 the value 4 is held to piece
    // 3, whose fraction of 1 lands on the last point.
    const float at = t * static_cast<float>(last);
    // A curve that overshoots below 0 or above 1 stays on the first or last piece rather than leaving the list.
    const int index = std::isfinite(at) ? Platform::Mathf::Clamp(static_cast<int>(std::floor(at)), 0, last - 1) : 0;
    const auto i = static_cast<std::size_t>(index);
    return Quaternion::Lerp(points[i], points[i + 1], at - static_cast<float>(index));
}

void RotateEffector::ProcessPlayForward(float t, bool)
{
    Controller().UpdateRotation(TransformationId(), RotationAt(t));
}

void RotateEffector::ProcessPlayReversed(float t, bool)
{
    Controller().UpdateRotation(TransformationId(), RotationAt(1.0f - t));
}

bool ScaleEffector::AssignData(std::shared_ptr<EffectorData> given)
{
    return Accept<ScaleEffectorData>(given, "ScaleEffectorData");
}

void ScaleEffector::Apply(float t)
{
    // The cast is to a non-const type because UseRelativeScale may add a missing flag to the
    // description.
    auto* scale = dynamic_cast<ScaleEffectorData*>(data.get());
    if (!scale) return;
    // Not clamped, so an overshooting curve passes the end scale: from 1 to 2, t = 1.1 gives 2.1.
    const Vector3 value = Vector3::LerpUnclamped(scale->ReflectedFrom(), scale->ReflectedTo(), t);
    if (scale->UseRelativeScale()) {
        Controller().UpdateRelativeScale(TransformationId(), value);
    } else {
        Controller().SetAbsoluteScale(TransformationId(), value);
    }
}

void ScaleEffector::Reset() { Apply(0.0f); }

// ---- Shake ----

bool ShakeEffector::AssignData(std::shared_ptr<EffectorData> given)
{
    return Accept<ShakeEffectorData>(given, "ShakeEffectorData");
}

int ShakeEffector::Octaves() const
{
    const auto* shake = dynamic_cast<const ShakeEffectorData*>(data.get());
    return shake ? shake->OctaveCount() : 0;
}

// Enters the next octave: the old target becomes the origin and a new one is drawn. Here p sets
// the fade and, near 0, restarts the octave count.
void ShakeEffector::Recalculate(float p)
{
    const auto* shake = dynamic_cast<const ShakeEffectorData*>(data.get());
    if (!shake) return;
    Platform::Random& source = random ? *random : Platform::Random::Shared();
    octave = p < Epsilon ? 0 : octave + 1;
    for (float* axis : {&lastPosition.x, &lastPosition.y, &lastPosition.z}) {
        const float step = source.Range(0.3f, 0.8f);
        const float sign = source.Range(0, 100) <= 49 ? -1.0f : 1.0f;
        *axis += step * sign;
        // Wrapping by 2 keeps the axis within [-1, 1], and so the offset within the amplitude: 0.9
        // + 0.5 = 1.4 becomes -0.6.
        if (*axis > 1.0f) *axis -= 2.0f;
        if (*axis < -1.0f) *axis += 2.0f;
    }
    originPosition = targetPosition;
    originRotation = targetRotation;
    // Targets shrink as p nears 1: at p = 0.75 a quarter of the amplitude is left. In reverse play
    // p falls, so they grow instead.
    const float fade = 1.0f - Clamp01(p);
    targetPosition = Vector3::Scale(lastPosition, shake->PositionAmplitude()) * fade;
    const Vector3 degrees = Vector3::Scale(rotationSigns, shake->RotationAmplitude()) * fade;
    // The turn alternates; the signs start at 0, so the first target is no turn at all.
    rotationSigns = {degrees.x >= 0 ? -1.0f : 1.0f, degrees.y >= 0 ? -1.0f : 1.0f, degrees.z >= 0 ? -1.0f : 1.0f};
    targetRotation = Quaternion::Euler(degrees);
}

void ShakeEffector::Update(float p, bool backwards)
{
    const int octaves = Octaves();
    // The place inside the current octave. Forward, with 4 octaves, octave 1 and p = 0.3, it is
    // 1.2 - 1 = 0.2. Backwards the octaves are counted from the far end, so p = 0.9 gives 3.6 - (4
    // - 1) = 0.6, and the value falls from 1 to 0.
    float a = backwards ? p * octaves - static_cast<float>(octaves - octave) : p * octaves - static_cast<float>(octave);
    // One call enters at most one octave, so after a jump in p the following calls catch up one by
    // one. The value is then set directly, since the one computed above belongs to the octave just
    // left.
    if (!backwards && a >= 1.0f) {
        Recalculate(p);
        a = 0.0f;
    } else if (backwards && a <= 0.0f) {
        Recalculate(p);
        a = 1.0f;
    }
    const float c = Clamp01(a);
    Controller().UpdatePosition(TransformationId(), Vector3::Lerp(originPosition, targetPosition, c));
    Controller().UpdateRotation(TransformationId(), Quaternion::Lerp(originRotation, targetRotation, c));
}

// Puts the object back in its resting pose, then draws a target at full strength for the next
// pass. This repeats on each call while the input stays at the end.
void ShakeEffector::EndPass()
{
    Controller().UpdatePosition(TransformationId(), {});
    Controller().UpdateRotation(TransformationId(), Quaternion::Identity());
    octave = 0;
    Recalculate(0.0f);
}

void ShakeEffector::ProcessPlayForward(float t, bool)
{
    if (t >= 1.0f) {
        EndPass();
    } else {
        Update(t, false);
    }
}

void ShakeEffector::ProcessPlayReversed(float t, bool)
{
    if (1.0f - t <= 0.0f) {
        EndPass();
    } else {
        Update(1.0f - t, true);
    }
}

// Unlike EndPass, this also forgets the walk and the turn signs and draws no random numbers. A
// source given to SetRandom stays in use.
void ShakeEffector::Reset()
{
    Controller().UpdatePosition(TransformationId(), {});
    Controller().UpdateRotation(TransformationId(), Quaternion::Identity());
    octave = 0;
    lastPosition = rotationSigns = originPosition = targetPosition = {};
    originRotation = targetRotation = Quaternion::Identity();
}

// ---- Slide ----

bool SlideEffector::AssignData(std::shared_ptr<EffectorData> given)
{
    calculated = false;
    return Accept<SlideEffectorData>(given, "SlideEffectorData");
}

bool SlideEffector::Recalculate()
{
    const auto* slide = dynamic_cast<const SlideEffectorData*>(data.get());
    // A false answer leaves the flag unset, so the caller skips this step and tries again at the
    // next one.
    if (!slide || !IsActiveAndEnabled()) return false;
    if (!slide->OffScreen()) {
        origin = slide->Offset();
    } else {
        origin = GetComponent<Platform::RectTransform>() ? OffScreenOrigin(*slide) : Vector3{};
    }
    // Kept until the next assignment, because OffScreenOrigin measures from the object's present
    // position, which a slide under way may have changed.
    calculated = true;
    return true;
}

// Adds a point on the canvas edge to a corner of the object. With centred pivots and no scaling, a
// canvas 1920 wide and an object 200 wide, sliding right gives x = 960 + 100 = 1060, which puts
// the object's left side on the canvas edge. The answer is zero without a canvas that has a rect.
Vector3 SlideEffector::OffScreenOrigin(const SlideEffectorData& slide) const
{
    const auto& own = *GetComponent<Platform::RectTransform>();
    const Platform::Canvas* canvas = GetGameObject().GetComponentInParent<Platform::Canvas>();
    const Platform::RectTransform* canvasRect = canvas ? canvas->GetComponent<Platform::RectTransform>() : nullptr;
    if (!canvasRect) return {};
    const Vector3 d = slide.ReflectedDirection();
    auto pushOut = [](const Platform::RectTransform& rect, int axis) {
        const Platform::Rect r = rect.GetRect();
        const float pivot = axis == 0 ? rect.pivot.x : rect.pivot.y;
        const float size = axis == 0 ? r.width : r.height;
        // Zero for a centred pivot; with a size of 100, a pivot of 1 adds 100 and a pivot of 0
        // subtracts 100.
        return (pivot - 0.5f) * 2.0f * size;
    };
    // The point on the canvas edge the direction points at.
    Vector3 edge;
    // Dividing by the larger component puts that axis on an edge and the other in proportion:
    // direction (0.6, 0.8) gives 0.75 and 1, so x lies (0.75 + 1) / 2 = 0.875 along the width. The
    // epsilon test keeps a zero direction from dividing by zero.
    const float m = std::max(std::abs(d.x), std::abs(d.y));
    const Platform::Rect area = canvasRect->GetRect();
    if (m >= Epsilon) {
        for (int axis = 0; axis < 2; ++axis) {
            const float k = (axis == 0 ? d.x : d.y) / m;
            if (std::abs(k) < Epsilon) continue;
            const float lo = axis == 0 ? area.x : area.y;
            const float hi = lo + (axis == 0 ? area.width : area.height);
            (axis == 0 ? edge.x : edge.y) = lo + Clamp01((k + 1.0f) / 2.0f) * (hi - lo) + pushOut(*canvasRect, axis);
        }
    }
    // The object's corner that leads out of the screen.
    Vector3 corner;
    const Platform::Rect mine = own.GetRect();
    for (int axis = 0; axis < 2; ++axis) {
        const float k = axis == 0 ? d.x : d.y;
        // An axis the direction does not use is skipped here and takes the object's current
        // coordinate in the target below.
        if (std::abs(k) < Epsilon) continue;
        const float lo = axis == 0 ? mine.x : mine.y;
        const float hi = lo + (axis == 0 ? mine.width : mine.height);
        (axis == 0 ? corner.x : corner.y) = (k < 0.0f ? lo : hi) + pushOut(own, axis);
    }
    const Platform::Transform& canvasTransform = canvasRect->GetTransform();
    const Vector3 canvasPosition = canvasRect->Position();
    const Vector3 edgeWorld = canvasTransform.TransformPoint(edge);
    const Vector3 cornerWorld = canvasTransform.TransformPoint(corner);
    const Vector3 current = own.Position();
    // Both transformed points include the canvas position, so one copy is taken off; otherwise it
    // would count twice.
    const Vector3 out = edgeWorld - canvasPosition + cornerWorld;
    const Vector3 target{std::abs(d.x) < Epsilon ? current.x : out.x, std::abs(d.y) < Epsilon ? current.y : out.y, out.z};
    return GetTransform().InverseTransformPoint(target);
}

void SlideEffector::ProcessPlayForward(float t, bool transition)
{
    if (!calculated && !Recalculate()) return;
    const auto* slide = dynamic_cast<const SlideEffectorData*>(data.get());
    // Sliding in runs from the origin to the resting place at zero, otherwise the object leaves
    // towards the origin. With origin x = 100 and t = 0.25, the first gives 75 and the second 25.
    const bool slideIn = transition || (slide && slide->OffScreen());
    Controller().UpdatePosition(TransformationId(), slideIn ? Vector3::LerpUnclamped(origin, {}, t)
                                                            : Vector3::LerpUnclamped({}, origin, t));
}

void SlideEffector::ProcessPlayReversed(float t, bool transition)
{
    if (!calculated && !Recalculate()) return;
    const auto* slide = dynamic_cast<const SlideEffectorData*>(data.get());
    // Reverse play swaps the end points instead of passing 1 - t, which yields the same offsets.
    const bool slideIn = transition || (slide && slide->OffScreen());
    Controller().UpdatePosition(TransformationId(), slideIn ? Vector3::LerpUnclamped({}, origin, t)
                                                            : Vector3::LerpUnclamped(origin, {}, t));
}

void SlideEffector::Reset()
{
    if (!calculated && !Recalculate()) return;
    Controller().UpdatePosition(TransformationId(), origin);
}

} // namespace Mirvalen::Effects
