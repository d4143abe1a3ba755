/*
 * Answers questions about a registered type: its bases, its factory, and its members by name,
 * inherited ones included. Member lookups go through Cache(), which calls BuildCache() when the
 * registry's generation has changed. BuildCache() walks BaseType() to the root and binds each
 * member to the pointer adjustments leading from this type to the declaring one. The Find and
 * Resolve methods then filter the candidates stored under a name and return pointers into that
 * cache.
 */
#include "platform/reflect/Type.h"

#include <fmt/format.h>

#include "platform/reflect/TypeRegistry.h"

namespace crisp::platform {

namespace {

// Guards the walks up the base chain against a registration that made a cycle.
constexpr int kMaxDepth = 256;

// The values are bits: kEither is kField | kProperty (1 | 2 = 3), so OfKind() can test a member
// with one mask.
enum MemberKind { kField = 1, kProperty = 2, kEither = 3 };

bool OfKind(const FieldInfo& f, int kind) { return (kind & (f.IsProperty() ? kProperty : kField)) != 0; }

}  // namespace

// Keeps id_ and the registry links, so references to the Type survive, but destroys the member
// descriptions and all caches, current and retired. Entries and spans handed out earlier must not
// be used afterwards.
void Type::Reset(std::string name) {
  name_ = std::move(name);
  baseId_ = typeid(void);
  toBase_ = nullptr;
  create_ = nullptr;
  destroy_ = nullptr;
  beforeSerialize_ = nullptr;
  afterDeserialize_ = nullptr;
  pointerIn_ = nullptr;
  fields_.clear();
  methods_.clear();
  attributes_.clear();
  cache_.reset();
  retired_.clear();
  cacheGeneration_ = 0;
  baseGeneration_ = 0;
  base_ = nullptr;
}

const Type* Type::BaseType() const {
  if (toBase_ == nullptr) return nullptr;
  // Looking the base up again after each change of generation picks up a base registered later
  // than this type. A base not found is remembered as null until the next change.
  if (baseGeneration_ != registry_->Generation()) {
    base_ = registry_->Find(baseId_);
    baseGeneration_ = registry_->Generation();
  }
  return base_;
}

bool Type::IsSameOrSubclassOf(const Type& ancestor) const {
  int depth = 0;
  for (const Type* t = this; t != nullptr && depth < kMaxDepth; t = t->BaseType(), ++depth) {
    if (t == &ancestor) return true;
  }
  return false;
}

void* Type::UpcastTo(void* object, const Type& ancestor) const { return UpcastTo(object, ancestor.Id()); }

// Applies one step per level: with C deriving from B and B from A, going from C to A runs the step
// of C, then that of B. A null object stays null, so a null result does not prove that the
// ancestor is unrelated.
void* Type::UpcastTo(void* object, std::type_index ancestor) const {
  int depth = 0;
  for (const Type* t = this; t != nullptr && depth < kMaxDepth; ++depth) {
    if (t->id_ == ancestor) return object;
    const Type* base = t->BaseType();
    if (base == nullptr) return nullptr;
    if (object != nullptr) object = t->toBase_(object);
    t = base;
  }
  return nullptr;
}

Type::Instance Type::Create() const {
  if (create_ == nullptr) return Instance(nullptr, Deleter{destroy_});
  return Instance(create_(), Deleter{destroy_});
}


void Type::BuildCache() const {
  auto lookup = std::make_unique<Lookup>();
  // The chain from this type up to its root, with the pointer adjustment to each.
  std::vector<std::pair<const Type*, std::vector<Upcast>>> chain;
  // Grows only after a type is recorded, so each entry holds the steps that reach it. For C, B, A
  // these are none, then C to B, then C to B and B to A.
  std::vector<Upcast> path;
  int depth = 0;
  for (const Type* t = this; t != nullptr && depth < kMaxDepth; t = t->BaseType(), ++depth) {
    chain.emplace_back(t, path);
    if (t->toBase_ != nullptr) path.push_back(t->toBase_);
  }
  // Name lookups prefer the most-derived declaration.
  for (const auto& [t, steps] : chain) {
    for (const auto& f : t->fields_) {
      BoundField bound;
      bound.Bind(f.get(), steps);
      // Hidden base members stay in the list behind the derived ones, so a lookup whose flags or
      // kind rule out the derived member can still find the base's.
      lookup->members[f->Name()].push_back(std::move(bound));
    }
    for (const auto& m : t->methods_) {
      BoundMethod bound;
      bound.Bind(m.get(), steps);
      bound.arity_ = m->Arity();
      bound.invoker_ = m->invoker_;
      MethodSet& set = lookup->methods[m->Name()];
      // A null info_ marks a set that has no method yet.
      if (set.first.info_ == nullptr) {
        set.first = std::move(bound);
      } else {
        set.rest.push_back(std::move(bound));
      }
    }
  }
  // Enumeration lists base members first.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    for (const auto& f : it->first->fields_) {
      // A name declared in both base and derived class appears twice here, once for each.
      BoundField bound;
      bound.Bind(f.get(), it->second);
      lookup->ordered.push_back(std::move(bound));
    }
  }
  if (cache_ != nullptr) retired_.push_back(std::move(cache_));
  cache_ = std::move(lookup);
  cacheGeneration_ = registry_->Generation();
}

std::span<const BoundField> Type::Members() const { return Cache().ordered; }

const BoundField* Type::FindMemberOfKind(std::string_view name, BindingFlags flags, int kind) const {
  const Lookup& lookup = Cache();
  const std::vector<BoundField>* found = lookup.members.Find(name);
  if (found == nullptr) return nullptr;
  for (const BoundField& f : *found) {
    if (OfKind(f.Member(), kind) && f.Matches(flags)) return &f;
  }
  return nullptr;
}

const BoundField* Type::FindField(std::string_view name, BindingFlags flags) const {
  return FindMemberOfKind(name, flags, kField);
}

const BoundField* Type::FindProperty(std::string_view name, BindingFlags flags) const {
  return FindMemberOfKind(name, flags, kProperty);
}

const BoundField* Type::FindMember(std::string_view name, BindingFlags flags) const {
  return FindMemberOfKind(name, flags, kEither);
}

const BoundMethod* Type::FindMethod(std::string_view name, BindingFlags flags, std::size_t arity) const {
  const Lookup& lookup = Cache();
  const MethodSet* found = lookup.methods.Find(name);
  if (found == nullptr) return nullptr;
  auto fits = [&](const BoundMethod& m) { return (arity == kAnyArity || m.Arity() == arity) && m.Matches(flags); };
  const MethodSet& set = *found;
  if (fits(set.first)) return &set.first;
  for (const BoundMethod& m : set.rest) {
    if (fits(m)) return &m;
  }
  return nullptr;
}

const BoundMethod* Type::ResolveMethod(std::string_view name, BindingFlags flags, Args args) const {
  const Lookup& lookup = Cache();
  const MethodSet* found = lookup.methods.Find(name);
  if (found == nullptr) return nullptr;
  const MethodSet& set = *found;
  auto fits = [&](const BoundMethod& m) { return m.Arity() == args.size() && m.Matches(flags); };
  // The common case, a single method of that name, costs no conversion test here: the call
  // tests the arguments anyway.
  if (set.rest.empty()) return fits(set.first) ? &set.first : nullptr;
  // Several of that name: the first candidate that accepts the arguments, else the first one.
  const BoundMethod* first = nullptr;
  auto consider = [&](const BoundMethod& m) {
    if (!fits(m)) return false;
    if (first == nullptr) first = &m;
    return m->Accepts(args);
  };
  if (consider(set.first)) return &set.first;
  for (const BoundMethod& m : set.rest) {
    if (consider(m)) return &m;
  }
  // Reached when no candidate accepts the arguments. Returning the first one lets the call itself
  // throw and say which argument does not convert, while null means that no method had the right
  // count and flags.
  return first;
}

void Type::ThrowNoMethod(std::string_view name, std::size_t argumentCount) const {
  throw ReflectionError(fmt::format("{} has no method {} taking {} argument(s)", name_, name, argumentCount));
}

}  // namespace crisp::platform
