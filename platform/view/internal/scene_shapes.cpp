/*
 * Turns the live scene into a ScenePicture: an eye, lighting, world-space triangles and screen
 * texts. DescribeScene reads the main camera and the lights, then builds simple shapes from the
 * colliders and wheels that the camera's culling mask lets through. Shapes are plain triangle
 * lists with a normal and a color on each vertex, written through Emit. ViewProjection makes the
 * matrix that places the texts here, and the renderer uses it for the triangles, so both need the
 * same frame size to line up.
 */
#include "platform/view/internal/scene_shapes.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "platform/engine/engine.h"
#include "platform/graphics/camera.h"
#include "platform/graphics/mesh_renderer.h"
#include "platform/graphics/text_mesh.h"
#include "platform/lights/light.h"
#include "platform/lights/render_settings.h"
#include "platform/math/mathf.h"
#include "platform/physics/collider.h"
#include "platform/physics/wheel_collider.h"

namespace Platform::View::Internal {

namespace {

// Fallback colors for objects without a MeshRenderer: the first for colliders, the second for
// wheels.
constexpr Color Neutral{0.45f, 0.45f, 0.44f, 1.0f};
constexpr Color Tyre{0.08f, 0.08f, 0.08f, 1.0f};

// One object's placement, read once per shape: world = position + rotation * (scale * local).
struct Placement {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;

    Vector3 Point(Vector3 local) const { return position + rotation * Vector3::Scale(scale, local); }
    // Leaves out position and scale, so a unit normal stays a unit normal.
    Vector3 Direction(Vector3 local) const { return rotation * local; }
};

void Emit(std::vector<ShapeVertex>& out, Vector3 p, Vector3 n, const Color& c)
{
    out.push_back({{p.x, p.y, p.z}, {n.x, n.y, n.z}, {c.r, c.g, c.b, c.a}});
}

void AddBox(std::vector<ShapeVertex>& out, const Placement& at, Vector3 center, Vector3 size, const Color& c)
{
    // Half the size, because the corners are reached from the center: size (2, 4, 6) gives h = (1,
    // 2, 3).
    const Vector3 h = size * 0.5f;
    // Each face: its normal and two in-plane axes, so the corners are center + n*h + (±u ±v)*h.
    static constexpr float faces[6][3][3] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}};
    for (const auto& face : faces) {
        const Vector3 n{face[0][0], face[0][1], face[0][2]};
        const Vector3 u{face[1][0], face[1][1], face[1][2]};
        const Vector3 v{face[2][0], face[2][1], face[2][2]};
        auto corner = [&](float su, float sv) {
            // On the +x face with su = -1 and sv = 1 the sum is (1, -1, 1), which a half size of
            // (1, 2, 3) turns into the offset (1, -2, 3).
            return at.Point(center + Vector3::Scale(n + u * su + v * sv, h));
        };
        const Vector3 wn = at.Direction(n);
        const Vector3 a = corner(-1, -1), b = corner(1, -1), d = corner(1, 1), e = corner(-1, 1);
        // Two triangles share the diagonal from a to d. Vertices are repeated rather than indexed,
        // so a box costs 36 of them and each face keeps its own flat normal.
        for (const Vector3& p : {a, b, d, a, d, e}) Emit(out, p, wn, c);
    }
}

// A sphere of `radius` around `center`; with `stretch` > 0 its halves move apart by that much along `axis`, which
// makes a capsule (the normals stay the sphere's).
void AddRound(std::vector<ShapeVertex>& out, const Placement& at, Vector3 center, float radius, float stretch,
              int axis, const Color& c)
{
    // The grid gives 10 * 16 quads, so a sphere or capsule costs 960 vertices.
    constexpr int rings = 10;
    constexpr int segments = 16;
    auto point = [&](int ring, int segment, Vector3& normal) {
        // Ring 0 is the pole at +1 and the last ring the pole at -1; phi runs once around between
        // them.
        const float theta = Mathf::PI * static_cast<float>(ring) / rings;
        const float phi = 2.0f * Mathf::PI * static_cast<float>(segment) / segments;
        // y is the pole axis; permuted onto `axis` below.
        Vector3 n{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
        Vector3 p = n * radius;
        // Upper points move up and lower ones down, so the band of quads at the equator stretches
        // into the side wall. With radius 0.5 and stretch 0.5 the poles land at +1 and -1, a
        // capsule 2 long.
        p.y += n.y > 0.0f ? stretch : n.y < 0.0f ? -stretch : 0.0f;
        // Swaps the pole axis with x or z, in the normal and the point alike, so the shading
        // follows the shape. Other values of axis leave the pole on y.
        if (axis == 0) {
            n = {n.y, n.x, n.z};
            p = {p.y, p.x, p.z};
        } else if (axis == 2) {
            n = {n.x, n.z, n.y};
            p = {p.x, p.z, p.y};
        }
        normal = at.Direction(n);
        return at.Point(center + p);
    };
    for (int ring = 0; ring < rings; ++ring) {
        for (int segment = 0; segment < segments; ++segment) {
            Vector3 n00, n10, n11, n01;
            // At the last segment, segment + 1 is a full turn and meets segment 0, which closes
            // the surface. At the poles one triangle of each quad collapses and shows nothing.
            const Vector3 p00 = point(ring, segment, n00), p10 = point(ring + 1, segment, n10);
            const Vector3 p11 = point(ring + 1, segment + 1, n11), p01 = point(ring, segment + 1, n01);
            Emit(out, p00, n00, c), Emit(out, p10, n10, c), Emit(out, p11, n11, c);
            Emit(out, p00, n00, c), Emit(out, p11, n11, c), Emit(out, p01, n01, c);
        }
    }
}

void AddMesh(std::vector<ShapeVertex>& out, const Placement& at, const Physics::TriangleMesh& mesh, const Color& c)
{
    const std::size_t vertices = mesh.positions.size() / 3;
    auto vertex = [&](std::int32_t i) {
        const auto k = static_cast<std::size_t>(i) * 3;
        return at.Point({mesh.positions[k], mesh.positions[k + 1], mesh.positions[k + 2]});
    };
    // Stops before an incomplete last triple, so one or two leftover indices are ignored.
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const std::int32_t i0 = mesh.indices[t], i1 = mesh.indices[t + 1], i2 = mesh.indices[t + 2];
        const auto bad = [&](std::int32_t i) { return i < 0 || static_cast<std::size_t>(i) >= vertices; };
        // One index out of range drops its triangle, and the rest of the mesh still draws.
        if (bad(i0) || bad(i1) || bad(i2)) continue;
        const Vector3 a = vertex(i0), b = vertex(i1), d = vertex(i2);
        // The normal comes from the world points, so it is right under a non-uniform scale too.
        // All three vertices share it, which gives flat shading, and the winding decides which
        // side it faces.
        const Vector3 n = Vector3::Cross(b - a, d - a).Normalized();
        Emit(out, a, n, c), Emit(out, b, n, c), Emit(out, d, n, c);
    }
}

// A tyre: a cylinder of `radius` across the wheel's local x axis, at the pose the suspension gives it.
void AddWheel(std::vector<ShapeVertex>& out, const WheelCollider& wheel, const Color& c)
{
    constexpr int segments = 16;
    // The scale stays one, so the wheel's radius is used as it is, whatever the object's scale.
    Placement at{{}, {}, Vector3::One()};
    wheel.GetWorldPose(at.position, at.rotation);
    const float r = wheel.Radius();
    // Half the tyre's width: a radius of 0.4 gives 0.14, so the tyre is 0.28 wide.
    const float half = r * 0.35f;
    auto rim = [&](int segment, float x, Vector3& normal) {
        const float a = 2.0f * Mathf::PI * static_cast<float>(segment) / segments;
        const Vector3 n{0.0f, std::cos(a), std::sin(a)};
        normal = at.Direction(n);
        return at.Point(Vector3{x, 0.0f, 0.0f} + n * r);
    };
    const Vector3 left = at.Direction(Vector3::Left()), right = at.Direction(Vector3::Right());
    const Vector3 leftHub = at.Point({-half, 0, 0}), rightHub = at.Point({half, 0, 0});
    for (int segment = 0; segment < segments; ++segment) {
        Vector3 n0, n1, unused;
        // Both rims have the same radial normal at a segment, so the second one is discarded.
        const Vector3 a0 = rim(segment, -half, n0), b0 = rim(segment, half, unused);
        const Vector3 a1 = rim(segment + 1, -half, n1), b1 = rim(segment + 1, half, unused);
        Emit(out, a0, n0, c), Emit(out, b0, n0, c), Emit(out, b1, n1, c);
        Emit(out, a0, n0, c), Emit(out, b1, n1, c), Emit(out, a1, n1, c);
        // The side discs repeat the rim points with a normal along the axle, which keeps the edge
        // between tread and side sharp in the lighting.
        Emit(out, leftHub, left, c), Emit(out, a0, left, c), Emit(out, a1, left, c);
        Emit(out, rightHub, right, c), Emit(out, b1, right, c), Emit(out, b0, right, c);
    }
}

// Takes magnitudes, so a mirrored scale such as (1, -3, 2) still gives a positive factor, here 3.
float MaxAbs(Vector3 v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }

void AddCollider(std::vector<ShapeVertex>& out, const Collider& collider)
{
    const GameObject& object = collider.GetGameObject();
    const MeshRenderer* renderer = object.GetComponent<MeshRenderer>();
    // A disabled renderer hides the shape, while a missing one only changes the color, unless the
    // collider is a trigger.
    if (renderer && !renderer->IsEnabled()) return;
    if (!renderer && collider.IsTrigger()) return; // an invisible volume
    const Color color = renderer ? renderer->color : Neutral;
    const Transform& t = object.GetTransform();
    const Placement at{t.Position(), t.Rotation(), t.LossyScale()};
    // Tries the known shapes in turn; a collider of another type, or a mesh collider without a
    // mesh, adds nothing.
    if (const auto* box = dynamic_cast<const BoxCollider*>(&collider)) {
        AddBox(out, at, box->Center(), box->Size(), color);
    } else if (const auto* sphere = dynamic_cast<const SphereCollider*>(&collider)) {
        // A sphere stays round under a non-uniform scale, as the collider does.
        const Placement round{at.position, at.rotation, Vector3::One() * MaxAbs(at.scale)};
        AddRound(out, round, sphere->Center(), sphere->Radius(), 0.0f, 1, color);
    } else if (const auto* capsule = dynamic_cast<const CapsuleCollider*>(&collider)) {
        const Placement round{at.position, at.rotation, Vector3::One() * MaxAbs(at.scale)};
        // Height spans both round caps: height 2 and radius 0.5 leave 0.5 on each side of the
        // center. A height under twice the radius gives 0, a plain sphere.
        const float stretch = std::max(0.0f, capsule->Height() * 0.5f - capsule->Radius());
        AddRound(out, round, capsule->Center(), capsule->Radius(), stretch, std::clamp(capsule->Direction(), 0, 2),
                 color);
    } else if (const auto* mesh = dynamic_cast<const MeshCollider*>(&collider); mesh && mesh->Mesh()) {
        AddMesh(out, at, *mesh->Mesh(), color);
    }
}

// Where world point `p` lands in a `width` x `height` frame (pixels from the bottom left); none behind the eye or
// outside its depth range.
std::optional<Vector2> OnScreen(const float m[16], Vector3 p, int width, int height)
{
    // Multiplies by a column-major matrix, where the element at a row and column sits at m[column
    // * 4 + row].
    const float x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
    const float y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
    const float z = m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
    const float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    // For a perspective eye w is the distance along its view axis, so this also keeps the division
    // below away from zero; for an orthographic one w is 1. Points off to the sides still pass,
    // and the caller has to sort those out.
    if (w <= 1e-4f || z < -w || z > w) return std::nullopt;
    // From -1..1 to pixels: x / w = 0.5 in a frame 800 wide gives 1.5 * 0.5 * 800 = 600.
    return Vector2{(x / w + 1.0f) * 0.5f * static_cast<float>(width),
                   (y / w + 1.0f) * 0.5f * static_cast<float>(height)};
}

// A text mesh as a screen text facing the eye, a line TextLineHeight m tall, in white; the size is one of a few
// steps so the glyph images stay few.
void AddSceneText(DrawList& out, const std::string& text, Vector3 at, Vector3 up, const float m[16], int width,
                  int height)
{
    constexpr float TextLineHeight = 1.0f; // m
    constexpr int Sizes[] = {10, 12, 14, 16, 20, 24, 28, 32, 40, 48, 56, 64, 80, 96};
    const auto centre = OnScreen(m, at, width, height);
    // Projecting a second point one line height further up measures how many pixels that height
    // takes at this distance.
    const auto above = OnScreen(m, at + up * TextLineHeight, width, height);
    if (!centre || !above) return;
    const float pixels = (*above - *centre).Magnitude();
    // The limit is 7.5 pixels; from there up to 10 the smallest size is used.
    if (pixels < static_cast<float>(Sizes[0]) * 0.75f) return; // too far to read
    int size = Sizes[0];
    // The steps ascend, so the last one that fits wins: 30 pixels give 28, and 200 give the
    // largest, 96.
    for (const int step : Sizes) {
        if (static_cast<float>(step) <= pixels) size = step;
    }
    DrawCommand command;
    command.kind = DrawCommand::Kind::Text;
    command.text = text;
    command.font = "Arial";
    command.fontSize = size;
    command.color = Color::White();
    const float half = static_cast<float>(size);
    // A square of twice the size around the projected point. It serves as an anchor for centring,
    // not as a limit on the text, so the renderer has to draw these with centredTexts set.
    command.bounds = {centre->x - half, centre->y - half, 2.0f * half, 2.0f * half};
    const Rect& b = command.bounds;
    // Judges by the square alone, so a long text vanishes once its middle is far enough outside
    // the frame, even if its ends would still show.
    if (b.Max().x < 0.0f || b.x > static_cast<float>(width) || b.Max().y < 0.0f || b.y > static_cast<float>(height))
        return;
    out.push_back(std::move(command));
}

// Channels may go above 1 for a strong light; alpha stays 1 whatever the factor.
Color Scaled(const Color& c, float s) { return {c.r * s, c.g * s, c.b * s, 1.0f}; }

} // namespace

void DescribeScene(ScenePicture& picture, int width, int height)
{
    // Reset before the early returns, so a picture that is used again shows no shapes, texts or
    // eye from an earlier frame when the engine or camera is gone.
    picture.triangles.clear();
    picture.texts.clear();
    picture.hasEye = false;
    Engine* engine = Engine::TryCurrent();
    if (!engine) return;
    const Camera* camera = Camera::Main();
    if (camera) {
        const Transform& t = camera->GetTransform();
        picture.hasEye = true;
        // A skybox is reduced to one flat color, the ambient sky; flags other than these two clear
        // to black.
        const Color clear = camera->clearFlags == CameraClearFlags::SolidColor ? camera->backgroundColor
                            : camera->clearFlags == CameraClearFlags::Skybox   ? RenderSettings::ambientSkyColor
                                                                               : Color::Black();
        picture.eye = {t.Position(),           t.Rotation(),           camera->orthographic,
                       camera->orthographicSize, camera->fieldOfView,  camera->nearClipPlane,
                       camera->farClipPlane,   clear};
    }
    Lighting& light = picture.lighting;
    light.sky = RenderSettings::ambientSkyColor;
    light.equator = RenderSettings::ambientEquatorColor;
    light.ground = RenderSettings::ambientGroundColor;
    // Without an active sun this stays black. The shader multiplies by it, so whatever towardSun
    // held before has no effect.
    light.sun = Color::Black();
    for (const DirectionalLight* sun : engine->FindObjectsOfType<DirectionalLight>()) {
        if (!sun->IsActiveAndEnabled()) continue;
        light.sun = Scaled(sun->color, std::max(0.0f, sun->intensity));
        // The light shines along its forward axis, while the shader wants the direction back to
        // it, hence the minus.
        light.towardSun = -sun->GetTransform().Forward().Normalized();
        // The shader has room for one sun, so the first active light wins and the others are
        // ignored.
        break;
    }
    if (!picture.hasEye) return;
    // The camera sees the layers of its culling mask.
    const auto seen = [mask = static_cast<unsigned>(camera->cullingMask)](const Component& c) {
        const int layer = c.GetGameObject().Layer();
        // The range check comes first, because shifting a 32-bit value by 32 or more, or by a
        // negative count, is undefined.
        return layer >= 0 && layer < 32 && (mask >> layer & 1U) != 0;
    };
    for (const Collider* collider : engine->FindObjectsOfType<Collider>()) {
        if (collider->IsActiveAndEnabled() && seen(*collider)) AddCollider(picture.triangles, *collider);
    }
    // Wheels take their pose from the suspension instead of the object's transform, so they are
    // built apart from the other shapes.
    for (const WheelCollider* wheel : engine->FindObjectsOfType<WheelCollider>()) {
        if (!wheel->IsActiveAndEnabled() || !seen(*wheel)) continue;
        const auto* renderer = wheel->GetGameObject().GetComponent<MeshRenderer>();
        if (renderer && !renderer->IsEnabled()) continue;
        AddWheel(picture.triangles, *wheel, renderer ? renderer->color : Tyre);
    }
    float matrix[16];
    ViewProjection(picture.eye, height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f, matrix);
    // The eye's own up axis, so the line height is measured across the view and does not shrink
    // when the camera tilts.
    const Vector3 up = picture.eye.rotation * Vector3::Up();
    for (const TextMesh* mesh : engine->FindObjectsOfType<TextMesh>()) {
        if (!mesh->IsActiveAndEnabled() || mesh->text.empty() || !seen(*mesh)) continue;
        AddSceneText(picture.texts, mesh->text, mesh->GetTransform().Position(), up, matrix, width, height);
    }
}

void ViewProjection(const Eye& eye, float aspect, float out[16])
{
    // View: the inverse of the eye's placement, as a rotation matrix and a translation.
    const Quaternion inverse = Quaternion::Inverse(eye.rotation);
    // The images of the three unit axes are the columns of the inverse rotation, which saves
    // converting the quaternion to a matrix.
    const Vector3 x = inverse * Vector3::Right();
    const Vector3 y = inverse * Vector3::Up();
    const Vector3 z = inverse * Vector3::Forward();
    const Vector3 t = inverse * (-eye.position);
    // Rows of the view matrix: view = R^-1 (p - eye); column k of R^-1 is R^-1 applied to unit axis k.
    const float view[4][4] = {{x.x, y.x, z.x, t.x}, {x.y, y.y, z.y, t.y}, {x.z, y.z, z.z, t.z}, {0, 0, 0, 1}};
    const float a = aspect > 0.0f ? aspect : 1.0f;
    float projection[4][4] = {};
    if (eye.orthographic) {
        // A box `orthographicSize` m above and below the axis, from the near to the far plane (either may be
        // negative, as an interface camera's near plane is).
        const float h = eye.orthographicSize != 0.0f ? eye.orthographicSize : 1.0f;
        const float n = eye.nearClip;
        const float fa = eye.farClip != n ? eye.farClip : n + 1.0f;
        // Maps the near plane to -1 and the far one to 1: for -10 and 30, z becomes 0.05 * z -
        // 0.5, which gives -1 and 1.
        const float rows[4][4] = {{1.0f / (h * a), 0, 0, 0}, {0, 1.0f / h, 0, 0},
                                  {0, 0, 2.0f / (fa - n), -(fa + n) / (fa - n)}, {0, 0, 0, 1}};
        std::copy(&rows[0][0], &rows[0][0] + 16, &projection[0][0]);
    } else {
        // The angle is the vertical one, and the width follows from the aspect. The clamp avoids a
        // zero tangent at 0 degrees and an unbounded one at 180; 90 degrees gives f = 1.
        const float fov = std::clamp(eye.fieldOfView, 1.0f, 179.0f) * Mathf::Deg2Rad;
        const float f = 1.0f / std::tan(fov * 0.5f);
        // Dividing by w = z needs a near plane in front of the eye, and the far plane has to lie
        // beyond it. With 1 and 3, depth is (2z - 3) / z, which runs from -1 to 1.
        const float n = std::max(eye.nearClip, 1e-4f);
        const float fa = std::max(eye.farClip, n * 1.001f);
        // The eye looks along +z: depth grows with z, and w is z.
        const float rows[4][4] = {
            {f / a, 0, 0, 0}, {0, f, 0, 0}, {0, 0, (fa + n) / (fa - n), -2.0f * fa * n / (fa - n)}, {0, 0, 1, 0}};
        std::copy(&rows[0][0], &rows[0][0] + 16, &projection[0][0]);
    }
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += projection[row][k] * view[k][column];
            // Stores projection * view by columns, the layout that OnScreen reads and the renderer
            // uploads untransposed.
            out[column * 4 + row] = sum;
        }
    }
}

} // namespace Platform::View::Internal
