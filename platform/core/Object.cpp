/*
 * Gives objects their identity and liveness token and routes requests to destroy them. Destroy
 * queues with the engine, or destroys at once when there is none; DestroyImmediate goes straight
 * to the virtual DestroyNow, which each kind of object can override.
 */
#include "platform/core/Object.h"

#include <cxxabi.h>

#include <atomic>
#include <cstdlib>
#include <typeinfo>

#include "platform/core/Engine.h"
#include "platform/log/Debug.h"

namespace crisp::platform {

namespace {
// Starts at 1 because ObjectIdentity uses 0 for no object.
std::atomic<int64_t> nextInstanceId{1};
}

Object::Object() : Object(std::string()) {}

Object::Object(std::string name)
    : name_(std::move(name)), liveness_(std::make_shared<Liveness>(nextInstanceId.fetch_add(1))) {}

// Weak handles share the token and may outlive the object; this covers objects freed without
// DestroyNow.
Object::~Object() { liveness_->alive = false; }

void Object::DestroyNow() {
  MarkDead();
  if (Engine* engine = Engine::Current()) engine->ReleaseAdopted(this);
}

// Only an undelayed request sets destroyPending_. After Destroy(o, 5), a plain Destroy(o) is still
// queued for this frame, while a second plain one is ignored.
void Object::Destroy(Object* object, float delaySeconds) {
  if (!object || !object->alive() || (object->destroyPending_ && delaySeconds <= 0)) return;
  Engine* engine = Engine::Current();
  if (!engine) {
    DestroyImmediate(object);
    return;
  }
  if (delaySeconds <= 0) object->destroyPending_ = true;
  engine->QueueDestroy(object, delaySeconds);
}

void Object::DestroyImmediate(Object* object) {
  if (!object || !object->alive()) return;
  object->DestroyNow();
}

void Object::AdoptObject(std::unique_ptr<Object> object) {
  Engine* engine = Engine::Current();
  if (!engine) {
    Debug::LogError("Object::Adopt needs a running engine; the object is dropped");
    return;
  }
  engine->Adopt(std::move(object));
}

std::string Object::TypeName() const {
  const char* mangled = typeid(*this).name();
  int status = 0;
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string result = status == 0 && demangled ? demangled : mangled;
  std::free(demangled);
  // Engine and framework types read better without their namespaces.
  const auto colon = result.rfind("::");
  // Template names stay whole, because the last "::" may lie inside the arguments:
  // "a::Box<b::Item>" would be cut to "Item>".
  if (colon != std::string::npos && result.find('<') == std::string::npos) result.erase(0, colon + 2);
  return result;
}

std::string Object::Describe() const { return name() + " (" + TypeName() + ")"; }

}  // namespace crisp::platform
