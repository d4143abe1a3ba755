/*
 * Registers a small class hierarchy and a struct of number kinds, then reads, writes, calls,
 * creates and copies through the resulting Type objects. Reflect adds members to a Type,
 * TypeRegistry finds it by name or C++ class, and its BoundField and method entries work on
 * untyped object pointers with values held in Value. Registration happens once for the suite and
 * the registry is shared, so the tests build on the same types. Much of the checking concerns
 * inherited members, whose object pointer has to be shifted to the right base.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/reflect/ObjectRef.h"
#include "platform/reflect/Reflect.h"

namespace crisp::platform {
namespace {

// Serves as an attribute; both Animal and Dog carry one, which lets the lookup order be tested.
struct Tag {
  std::string text;
};

// A second, unrelated base placed first, so that the registered base does not start at offset 0:
// every inherited member access has to adjust the pointer.
struct Padding {
  virtual ~Padding() = default;
  double filler[3] = {1, 2, 3};
};

class Animal {
 public:
  // Needed so that a Dog can be deleted through an Animal pointer and its dynamic class can be
  // found from one.
  virtual ~Animal() = default;
  int legs = 4;
  std::string name = "animal";
  static int created;

  int Legs() const { return legs; }
  void SetLegs(int value) { legs = value; }
  std::string Speak() const { return name + " speaks"; }
  static int Twice(int x) { return 2 * x; }
  static int GetCreated() { return created; }
  virtual std::string Kind() const { return "animal"; }

  // A member function, because only the class itself may name the private Secret.
  static void RegisterType() {
    Reflect<Animal>("Animal")
        .Field<&Animal::legs>("legs")
        .Field<&Animal::name>("name")
        .Field<&Animal::created>("created")
        .Property<&Animal::Legs, &Animal::SetLegs>("Legs")
        .Property<&Animal::GetCreated>("Created")
        .Method<&Animal::Speak>("Speak")
        .Method<&Animal::Twice>("Twice")
        .Method<&Animal::Kind>("Kind")
        .Method<&Animal::Secret>("Secret", Visibility::NonPublic)
        .Attribute(Tag{"animal"});
  }

 private:
  std::string Secret() const { return "hidden " + name; }
};
// One value for the whole process. The static field test leaves 9 in it, so no other test should
// rely on the 0.
int Animal::created = 0;

class Dog : public Padding, public Animal {
 public:
  double weight = 0;
  bool good = true;
  std::string Kind() const override { return "dog"; }
  std::string Bark(int times) const { return "woof x" + std::to_string(times); }
  std::string Bark(const std::string& word, int times) const { return word + " x" + std::to_string(times); }
  void Fail() { throw std::runtime_error("bad dog"); }

  // Bark is overloaded, so a cast picks the signature for each registration. Both entries share
  // one name, and Invoke chooses between them by the arguments.
  static void RegisterType() {
    Reflect<Dog>("Dog")
        .Base<Animal>()
        .Field<&Dog::weight>("weight")
        .Field<&Dog::good>("good")
        .Method<static_cast<std::string (Dog::*)(int) const>(&Dog::Bark)>("Bark")
        .Method<static_cast<std::string (Dog::*)(const std::string&, int) const>(&Dog::Bark)>("Bark")
        .Method<&Dog::Fail>("Fail")
        .Method<&Dog::Wag>("Wag", Visibility::NonPublic)
        .Attribute(Tag{"dog"})
        .Attribute(7);
  }

 private:
  static std::string Wag() { return "wag"; }
};

class Puppy : public Dog {
 public:
  // Adds no members, so whatever is found on Puppy has come through Dog or Animal.
  static void RegisterType() { Reflect<Puppy>("Puppy").Base<Dog>(); }
};

// Registered without a default constructor: no factory.
class Cat : public Animal {
 public:
  explicit Cat(int lives_) : lives(lives_) {}
  int lives;
  static void RegisterType() { Reflect<Cat>("Cat").Base<Animal>().Field<&Cat::lives>("lives"); }
};

// The one-byte underlying type sets the range: 2 can be stored, 300 cannot.
enum class Color : std::uint8_t { Red = 1, Green = 2 };

// Has a field for each kind of conversion that Set is tested with.
struct Numbers {
  int i = 0;
  std::int8_t small = 0;
  std::uint16_t u16 = 0;
  float f = 0;
  double d = 0;
  bool b = false;
  Color color = Color::Red;
  std::string s;
  Animal* animal = nullptr;
  // Registered like the others, but being const it must refuse both Set and CopyValue.
  const int fixed = 5;
  static void RegisterType() {
    Reflect<Numbers>("Numbers")
        .Field<&Numbers::i>("i")
        .Field<&Numbers::small>("small")
        .Field<&Numbers::u16>("u16")
        .Field<&Numbers::f>("f")
        .Field<&Numbers::d>("d")
        .Field<&Numbers::b>("b")
        .Field<&Numbers::color>("color")
        .Field<&Numbers::s>("s")
        .Field<&Numbers::animal>("animal")
        .Field<&Numbers::fixed>("fixed");
  }
};

class ReflectTest : public ::testing::Test {
 protected:
  // Runs once for the suite rather than before each test, since registering a class again replaces
  // its members.
  static void SetUpTestSuite() {
    // Derived classes first: bases registered later are still found.
    Puppy::RegisterType();
    Dog::RegisterType();
    Animal::RegisterType();
    Cat::RegisterType();
    Numbers::RegisterType();
  }
  // Gives the registry's own Type object, so tests may compare types by address.
  const Type& TypeOf(const char* name) {
    const Type* t = TypeRegistry::Instance().FindByName(name);
    EXPECT_NE(t, nullptr) << name;
    return *t;
  }
};

TEST_F(ReflectTest, TypesKnowNameBaseAndDerivation) {
  const Type& animal = TypeOf("Animal");
  const Type& dog = TypeOf("Dog");
  const Type& puppy = TypeOf("Puppy");
  const Type& cat = TypeOf("Cat");
  EXPECT_EQ(dog.BaseType(), &animal);
  EXPECT_EQ(animal.BaseType(), nullptr);
  EXPECT_EQ(TypeRegistry::Instance().Find<Dog>(), &dog);

  EXPECT_TRUE(animal.IsAssignableFrom(puppy));
  EXPECT_TRUE(animal.IsAssignableFrom(animal));
  EXPECT_FALSE(puppy.IsAssignableFrom(animal));
  EXPECT_FALSE(dog.IsAssignableFrom(cat));
  EXPECT_TRUE(puppy.IsSubclassOf(animal));
  // A type is assignable from itself but is no subclass of itself.
  EXPECT_FALSE(animal.IsSubclassOf(animal));

  auto& registry = TypeRegistry::Instance();
  // Pointer types are compared by the classes they point to. Types without a registration, such as
  // int, match only themselves.
  EXPECT_TRUE(registry.IsSameOrDerived(typeid(Puppy*), typeid(Animal*)));
  EXPECT_FALSE(registry.IsSameOrDerived(typeid(Animal*), typeid(Dog*)));
  EXPECT_TRUE(registry.IsSameOrDerived(typeid(int), typeid(int)));
  EXPECT_FALSE(registry.IsSameOrDerived(typeid(int), typeid(std::int64_t)));
}

TEST_F(ReflectTest, FactoriesCreateThroughARegisteredBase) {
  // The caller gets a pointer to the Animal part, which in a Dog lies behind Padding; the virtual
  // call and the cast below would go wrong without that shift.
  std::unique_ptr<Animal> made = TypeOf("Dog").CreateAs<Animal>();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->Kind(), "dog");
  EXPECT_NE(dynamic_cast<Dog*>(made.get()), nullptr);

  EXPECT_FALSE(TypeOf("Cat").CanCreate());
  // Without a factory the result is null, not an exception.
  EXPECT_EQ(TypeOf("Cat").CreateAs<Animal>(), nullptr);
  // Not a base of Animal: no object, nothing leaked (checked by the sanitizer build).
  EXPECT_EQ(TypeOf("Animal").CreateAs<Padding>(), nullptr);

  Type::Instance plain = TypeOf("Numbers").Create();
  ASSERT_NE(plain, nullptr);
  // The cast from the untyped pointer is valid because the object was created as exactly a
  // Numbers.
  EXPECT_EQ(static_cast<Numbers*>(plain.get())->fixed, 5);
}

TEST_F(ReflectTest, MembersEnumerateBaseFirstInDeclarationOrder) {
  std::vector<std::string> names;
  for (const BoundField& f : TypeOf("Dog").Members()) names.push_back(f->Name());
  // Animal's members come before Dog's. Properties are listed along with fields, methods are not.
  EXPECT_EQ(names, (std::vector<std::string>{"legs", "name", "created", "Legs", "Created", "weight", "good"}));
}

TEST_F(ReflectTest, InheritedMembersAdjustThePointer) {
  Puppy puppy;
  puppy.legs = 3;
  puppy.name = "rex";
  const Type& type = TypeOf("Puppy");
  const BoundField* legs = type.FindField("legs");
  ASSERT_NE(legs, nullptr);
  // The member belongs to Animal, yet the pointer passed is that of the whole Puppy. Read without
  // the shift, the bytes would be those of the Padding part.
  EXPECT_EQ(std::any_cast<int>(legs->Get(&puppy)), 3);
  // The value is a 64-bit integer and the field an int; Set converts it because 6 fits.
  EXPECT_TRUE(legs->Set(&puppy, std::int64_t{6}));
  EXPECT_EQ(puppy.legs, 6);
  EXPECT_EQ(std::any_cast<std::string>(type.Invoke(&puppy, "Speak")), "rex speaks");
  // Properties are not fields and fields are not properties.
  EXPECT_EQ(type.FindField("Legs"), nullptr);
  ASSERT_NE(type.FindProperty("Legs"), nullptr);
  // Goes through SetLegs, which writes the same field that "legs" reaches directly.
  EXPECT_TRUE(type.FindProperty("Legs")->Set(&puppy, 2));
  EXPECT_EQ(puppy.legs, 2);
}

TEST_F(ReflectTest, ObjectRefSeesTheDynamicClass) {
  Dog dog;
  Animal* asAnimal = &dog;
  ObjectRef ref(asAnimal);
  ASSERT_TRUE(ref);
  // Built from an Animal pointer, the reference still names Dog. Its object pointer must then be
  // that of the whole Dog, because Dog's Type is what uses it below.
  EXPECT_EQ(ref.type, &TypeOf("Dog"));
  EXPECT_EQ(std::any_cast<std::string>(ref.type->Invoke(ref.object, "Kind")), "dog");
  const Value weight = ref.type->FindField("weight")->Get(ref.object);
  EXPECT_EQ(std::any_cast<double>(weight), 0.0);
  EXPECT_FALSE(ObjectRef(static_cast<Animal*>(nullptr)));
}

TEST_F(ReflectTest, MethodsOfAnyAccessInstanceOrStatic) {
  Dog dog;
  dog.name = "fido";
  const Type& type = TypeOf("Dog");
  EXPECT_NE(type.FindMethod("Secret", kAllMembers), nullptr);
  EXPECT_EQ(type.FindMethod("Secret", kPublicMembers), nullptr);
  // Invoke reaches the non-public method without being given any flags.
  EXPECT_EQ(std::any_cast<std::string>(type.Invoke(&dog, "Secret")), "hidden fido");
  // Static methods: found under 60, not under the instance-only rule 52.
  EXPECT_NE(type.FindMethod("Wag", kAllMembers), nullptr);
  EXPECT_EQ(type.FindMethod("Wag", kAllInstanceMembers), nullptr);
  // A static method takes null in place of an object.
  EXPECT_EQ(std::any_cast<std::string>(type.Invoke(nullptr, "Wag")), "wag");
  const Value twice[] = {21};
  EXPECT_EQ(std::any_cast<int>(type.Invoke(nullptr, "Twice", twice)), 42);
  EXPECT_FALSE(type.HasMethod("Missing"));
}

TEST_F(ReflectTest, OverloadsPickedByCountThenByConversion) {
  Dog dog;
  const Type& type = TypeOf("Dog");
  // One argument leaves only Bark(int), and the 64-bit 3 is converted to fit it; two arguments
  // leave only the other overload.
  const Value one[] = {std::int64_t{3}};
  const Value two[] = {std::string("grr"), 2};
  EXPECT_EQ(std::any_cast<std::string>(type.Invoke(&dog, "Bark", one)), "woof x3");
  EXPECT_EQ(std::any_cast<std::string>(type.Invoke(&dog, "Bark", two)), "grr x2");
  EXPECT_EQ(type.FindMethod("Bark", kAllMembers, 2)->Member().Arity(), 2u);
  const Value three[] = {1, 2, 3};
  // No overload takes three arguments. In the next case the count fits Bark(int), but text does
  // not convert to a number.
  EXPECT_THROW(type.Invoke(&dog, "Bark", three), ReflectionError);
  const Value wrong[] = {std::string("x")};
  EXPECT_THROW(type.Invoke(&dog, "Bark", wrong), ReflectionError);
}

TEST_F(ReflectTest, FailuresOfTheMethodPropagateFromTheRawInvoke) {
  Dog dog;
  // The method's own exception arrives with its type unchanged, while an instance method called
  // without an object fails with reflection's own error.
  EXPECT_THROW(TypeOf("Dog").Invoke(&dog, "Fail"), std::runtime_error);
  EXPECT_THROW(TypeOf("Dog").Invoke(nullptr, "Speak"), ReflectionError);
}

TEST_F(ReflectTest, StaticFieldsAndProperties) {
  const Type& type = TypeOf("Dog");
  // Declared in Animal and found through Dog; being static, it is read and written with a null
  // object.
  const BoundField* created = type.FindField("created");
  ASSERT_NE(created, nullptr);
  EXPECT_TRUE(created->Member().IsStatic());
  EXPECT_TRUE(created->Set(nullptr, 9));
  EXPECT_EQ(Animal::created, 9);
  EXPECT_EQ(std::any_cast<int>(type.FindProperty("Created")->Get(nullptr)), 9);
  // Registered with a getter alone, so it is read-only, and Set answers false instead of throwing.
  EXPECT_FALSE(type.FindProperty("Created")->Member().CanWrite());
  EXPECT_FALSE(type.FindProperty("Created")->Set(nullptr, 1));
  // The flags leave out static members, so the field is not found.
  EXPECT_EQ(type.FindField("created", BindingFlags::Instance | BindingFlags::Public), nullptr);
}

TEST_F(ReflectTest, AttributesIncludeBases) {
  const Type& puppy = TypeOf("Puppy");
  ASSERT_NE(puppy.GetAttribute<Tag>(), nullptr);
  // The nearest class wins: Puppy has no Tag of its own, so Dog's is found before Animal's.
  EXPECT_EQ(puppy.GetAttribute<Tag>()->text, "dog");
  // With false the search stays on Puppy itself.
  EXPECT_EQ(puppy.GetAttribute<Tag>(false), nullptr);
  // Attributes are looked up by their C++ type, so a bare int works as well as a struct.
  EXPECT_EQ(*puppy.GetAttribute<int>(), 7);
  std::vector<std::string> all;
  for (const Tag* t : puppy.GetAttributes<Tag>()) all.push_back(t->text);
  // The most derived class comes first, the reverse of the order of Members.
  EXPECT_EQ(all, (std::vector<std::string>{"dog", "animal"}));
  EXPECT_EQ(TypeOf("Animal").GetAttribute<double>(), nullptr);
}

// One attempt to write a value into a named field, and whether Set must accept it.
struct SetCase {
  const char* field;
  Value value;
  bool stored;
};

TEST_F(ReflectTest, FieldSetConvertsBetweenNumberKindsWithinRange) {
  // Integers must fit the target: -128 fits int8 but 128 does not, and -1 fits no unsigned field.
  // Infinity is accepted for a float because float has an infinity, while 1e300 is finite and too
  // large. Text and numbers do not convert into each other.
  const SetCase cases[] = {
      {"i", std::int64_t{42}, true},
      {"i", 3.9, true},                         // truncated
      {"i", std::int64_t{1} << 40, false},      // out of range: refused, not wrapped
      {"i", std::string("1"), false},
      {"small", std::int64_t{-128}, true},
      {"small", std::int64_t{128}, false},
      {"u16", std::int64_t{-1}, false},
      {"u16", std::uint64_t{65535}, true},
      {"f", std::int64_t{3}, true},
      {"d", 2.5f, true},
      {"f", 1e300, false},                      // beyond float: refused
      {"f", std::numeric_limits<double>::infinity(), true},
      {"b", std::int64_t{1}, true},
      {"b", true, true},
      {"color", std::int64_t{2}, true},
      {"color", std::int64_t{300}, false},
      {"s", "text", true},
      {"s", 5, false},
      {"fixed", 1, false},                      // const: read-only
      {"i", 1e300, false},
  };
  for (const SetCase& c : cases) {
    Numbers n;
    const BoundField* f = TypeOf("Numbers").FindField(c.field);
    ASSERT_NE(f, nullptr) << c.field;
    EXPECT_EQ(f->Set(&n, c.value), c.stored) << c.field << " <- " << HeldTypeName(c.value);
  }
  // The table checks only whether a value is accepted; here the stored results are checked, with
  // 3.9 cut to 3 and 2 turned into Color::Green.
  Numbers n;
  const Type& type = TypeOf("Numbers");
  type.FindField("i")->Set(&n, 3.9);
  type.FindField("color")->Set(&n, std::int64_t{2});
  type.FindField("f")->Set(&n, std::int64_t{3});
  EXPECT_EQ(n.i, 3);
  EXPECT_EQ(n.color, Color::Green);
  EXPECT_EQ(n.f, 3.0f);
}

TEST_F(ReflectTest, FieldsCopyBetweenObjectsOfADerivedType) {
  Puppy from, to;
  from.legs = 1;
  from.name = "copied";
  from.weight = 2.5;
  for (const BoundField& f : TypeOf("Puppy").Members()) {
    // The target comes first, the source second. Only instance fields are copied: a property has
    // no storage of its own, and a static field is shared by both objects.
    EXPECT_EQ(f.CopyValue(&to, &from), !f->IsProperty() && !f->IsStatic()) << f->Name();
  }
  EXPECT_EQ(to.legs, 1);
  EXPECT_EQ(to.name, "copied");
  EXPECT_EQ(to.weight, 2.5);
  // Legs can be written through its setter, but as a property it is still not copied.
  EXPECT_FALSE(TypeOf("Puppy").FindProperty("Legs")->CopyValue(&to, &from));
  Numbers a, b;
  EXPECT_FALSE(TypeOf("Numbers").FindField("fixed")->CopyValue(&b, &a));
}

TEST_F(ReflectTest, PointerFieldsTakeDerivedObjectsAndNone) {
  Numbers n;
  Puppy puppy;
  const BoundField* animal = TypeOf("Numbers").FindField("animal");
  // The Value holds a Puppy pointer; it is accepted for the Animal field because the registry
  // knows the derivation.
  EXPECT_TRUE(animal->Set(&n, &puppy));
  EXPECT_EQ(n.animal, static_cast<Animal*>(&puppy));  // adjusted past the Padding base
  // Both sides are compared as raw addresses, because a comparison of typed pointers would convert
  // them first and hide the shift.
  EXPECT_NE(static_cast<void*>(n.animal), static_cast<void*>(&puppy));
  EXPECT_TRUE(animal->Set(&n, nullptr));
  EXPECT_EQ(n.animal, nullptr);
  Padding unrelated;
  // Dog derives from Padding, but Padding does not derive from Animal, so its pointer is refused.
  EXPECT_FALSE(animal->Set(&n, &unrelated));
  int notAnObject = 0;
  EXPECT_FALSE(animal->Set(&n, &notAnObject));
}

TEST_F(ReflectTest, EntriesSurviveRegistrationsOfOtherTypes) {
  const Type& dog = TypeOf("Dog");
  // This span and the pointer below are taken before another type is registered, and both are used
  // again afterwards.
  std::span<const BoundField> members = dog.Members();
  const BoundField* legs = dog.FindField("legs");
  struct Late {
    int z = 0;
  };
  Reflect<Late>("Late").Field<&Late::z>("z");
  EXPECT_EQ(dog.Members().size(), members.size());  // rebuilt after the registration
  Dog d;
  d.legs = 5;
  // The old pointer must still lead to a working entry, although the member lists were rebuilt in
  // between.
  EXPECT_EQ(std::any_cast<int>(legs->Get(&d)), 5);
  EXPECT_EQ(members[0]->Name(), "legs");
}

TEST_F(ReflectTest, RegisteringAgainReplacesMembersAndKeepsTheType) {
  // Local to this test, so replacing its registration cannot disturb the shared types.
  struct Local {
    int a = 0;
    int b = 0;
  };
  const Type& first = Reflect<Local>("Local").Field<&Local::a>("a");
  const Type& again = Reflect<Local>("LocalRenamed").Field<&Local::b>("b");
  // The C++ class identifies the Type, not the name: the second registration returns the same
  // object with new members, so references held elsewhere stay valid.
  EXPECT_EQ(&first, &again);
  EXPECT_EQ(first.Members().size(), 1u);
  EXPECT_EQ(first.FindField("a"), nullptr);
  EXPECT_NE(first.FindField("b"), nullptr);
  // The old name is given up, so a lookup must use the latest one.
  EXPECT_EQ(TypeRegistry::Instance().FindByName("Local"), nullptr);
  EXPECT_EQ(TypeRegistry::Instance().FindByName("LocalRenamed"), &first);
}

}  // namespace
}  // namespace crisp::platform
