// Collision: what OnCollisionEnter / Stay / Exit tell the receiving component about the other side of a contact.
//
//   // given: int ignored; void Crash();
//   struct Bumper : Platform::Component {
//       void OnCollisionEnter(const Platform::Collision& hit) override {
//           if (hit.GetGameObject().Layer() != ignored && hit.RelativeVelocity().Magnitude() > 2) Crash();
//       }
//   };
//
// Valid only during the callback: keep Refs, not the Collision, to remember the other side.
#pragma once

#include "platform/math/vector3.h"

namespace Platform {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint {
    Vector3 point{};  // world, m
    Vector3 normal{}; // unit, pointing from the other collider towards the receiver
};

class Collision {
public:
    Collision(Collider& other, Vector3 relativeVelocity, int contactCount, ContactPoint contact)
        : other(&other), relativeVelocity(relativeVelocity), contactCount(contactCount), contact(contact)
    {
    }

    // The other collider, its body (nullptr when static), and the object that carries it: the body's object when
    // there is one, else the collider's.
    Collider& GetCollider() const { return *other; }
    Rigidbody* GetRigidbody() const;
    GameObject& GetGameObject() const;
    Transform& GetTransform() const;
    // m/s: the receiver's velocity relative to the other's at the contact, as the step began (so at impact).
    Vector3 RelativeVelocity() const { return relativeVelocity; }
    // One contact point on Enter and Stay, none on Exit.
    int ContactCount() const { return contactCount; }
    ContactPoint GetContact(int index) const { return index == 0 && contactCount > 0 ? contact : ContactPoint{}; }

private:
    Collider* other;
    Vector3 relativeVelocity;
    int contactCount;
    ContactPoint contact;
};

} // namespace Platform
