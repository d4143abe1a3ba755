#include "Library/Kit/ReflectionKit.h"

#include <exception>

#include "platform/log/Debug.h"

namespace crisp {

using platform::BindingFlags;

namespace {

constexpr BindingFlags kPublicFieldFlags = platform::kPublicMembers;

// Reports a failure of an invoked method: the wrapped failure when there is one.
void ReportFailure(std::exception_ptr failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::nested_exception& wrapper) {
    if (std::exception_ptr inner = wrapper.nested_ptr()) {
      platform::Debug::LogException(inner);
      return;
    }
    platform::Debug::LogException(failure);
  } catch (...) {
    platform::Debug::LogException(failure);
  }
}

void Foreach(const platform::ObjectRef& target, bool properties, const ReflectionKit::FieldCallback& callback) {
  if (target.type == nullptr) return;
  for (const platform::BoundField& f : target.type->Members()) {
    if (f->IsProperty() == properties && platform::Matches(kPublicFieldFlags, f->Access(), f->IsStatic())) callback(f);
  }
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

bool ReflectionKit::Run(const platform::ObjectRef& target, std::string_view name, platform::Args args,
                        BindingFlags flags, platform::Value* result) {
  if (target.type == nullptr) return false;
  const platform::BoundMethod* method = target.type->ResolveMethod(name, flags, args);
  if (method == nullptr) {
    // Present under another argument count: the call is made and fails as a bad call would.
    method = target.type->FindMethod(name, flags);
    if (method == nullptr) return false;
  }
  try {
    platform::Value value = method->Invoke(target.object, args);
    if (result != nullptr) *result = std::move(value);
  } catch (...) {
    ReportFailure(std::current_exception());
  }
  return true;
}

bool ReflectionKit::Invoke(platform::ObjectRef target, std::string_view name, platform::Args args,
                           BindingFlags flags) {
  return Run(target, name, args, flags, nullptr);
}

platform::Value ReflectionKit::Call(platform::ObjectRef target, std::string_view name, platform::Args args,
                                    BindingFlags flags) {
  platform::Value result;
  Run(target, name, args, flags, &result);
  return result;
}

}  // namespace crisp
