/*
 * Looks up members by name in a target's registered type and reads, lists or calls them. Field and
 * property access is limited to public members, while method calls take their flags from the
 * caller. Invoke and Call share one path: Resolve picks the method, the call runs on the borrowed
 * object, and whatever it throws ends in the log instead of reaching the caller. A target without
 * a type counts as having no members.
 */
#include "Library/Kit/ReflectionKit.h"

#include <exception>

#include "platform/log/Debug.h"

namespace crisp {

using platform::BindingFlags;

namespace {

// Shared by the listing and the lookup by name, so both see the same members.
constexpr BindingFlags kPublicFieldFlags = platform::kPublicMembers;

// Reports a failure of an invoked method: the wrapped failure when there is one.
void ReportFailure(std::exception_ptr failure) {
  // Rethrowing is the way to inspect the type behind an exception_ptr. The first handler matches
  // just those exceptions that derive from std::nested_exception, as std::throw_with_nested makes
  // them.
  try {
    std::rethrow_exception(failure);
  } catch (const std::nested_exception& wrapper) {
    if (std::exception_ptr inner = wrapper.nested_ptr()) {
      platform::Debug::LogException(inner);
      return;
    }
    // The wrapper was built while no exception was being handled, so it holds nothing and is
    // logged itself.
    platform::Debug::LogException(failure);
  } catch (...) {
    platform::Debug::LogException(failure);
  }
}

void Foreach(const platform::ObjectRef& target, bool properties, const ReflectionKit::FieldCallback& callback) {
  if (target.type == nullptr) return;
  for (const platform::BoundField& f : target.type->Members()) {
    if (f->IsProperty() == properties && f.Matches(kPublicFieldFlags)) callback(f);
  }
}

// The method a call by name reaches; none when the class has no method of that name. A method
// of that name under another argument count is still called, and fails as a bad call does.
const platform::BoundMethod* Resolve(const platform::ObjectRef& target, std::string_view name, platform::Args args,
                                     BindingFlags flags) {
  if (target.type == nullptr) return nullptr;
  // The lookup that knows the arguments goes first, so that among overloads the fitting one wins
  // over the one FindMethod would give by name alone.
  if (const platform::BoundMethod* method = target.type->ResolveMethod(name, flags, args)) return method;
  return target.type->FindMethod(name, flags);
}

}  // namespace

const platform::BoundField* ReflectionKit::Find(const platform::ObjectRef& target, std::string_view name,
                                                bool property) {
  if (target.type == nullptr) return nullptr;
  return property ? target.type->FindProperty(name, kPublicFieldFlags) : target.type->FindField(name, kPublicFieldFlags);
}

void ReflectionKit::ForeachField(platform::ObjectRef target, const FieldCallback& callback) {
  Foreach(target, false, callback);
}

void ReflectionKit::ForeachProperty(platform::ObjectRef target, const FieldCallback& callback) {
  Foreach(target, true, callback);
}

bool ReflectionKit::HasMethod(platform::ObjectRef target, std::string_view name, BindingFlags flags) {
  return target.type != nullptr && target.type->FindMethod(name, flags) != nullptr;
}

bool ReflectionKit::Invoke(platform::ObjectRef target, std::string_view name, platform::Args args,
                           BindingFlags flags) {
  const platform::BoundMethod* method = Resolve(target, name, args, flags);
  if (method == nullptr) return false;
  try {
    method->Invoke(target.object, args);
  } catch (...) {
    ReportFailure(std::current_exception());
  }
  return true;
}

platform::Value ReflectionKit::Call(platform::ObjectRef target, std::string_view name, platform::Args args,
                                    BindingFlags flags) {
  const platform::BoundMethod* method = Resolve(target, name, args, flags);
  // An empty value also stands for a failed or void call; HasMethod tells a missing method apart.
  if (method == nullptr) return {};
  try {
    return method->Invoke(target.object, args);
  } catch (...) {
    ReportFailure(std::current_exception());
  }
  return {};
}

}  // namespace crisp
