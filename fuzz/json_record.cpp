// JSON texts read into records (update lists, host records, settings). Reading takes what fits and
// never throws; what a record writes reads back into the same record.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/support/Fuzz.h"
#include "platform/reflect/Reflect.h"
#include "platform/serialize/JsonRecord.h"

namespace {

enum class Kind : std::int16_t { None = 0, Some = 3 };

// Narrow types on purpose of range: a JSON number such as 200 fits unsignedShort but not small,
// which ends at 127.
struct Leaf {
  std::int8_t small = 0;
  std::uint16_t unsignedShort = 0;
  float ratio = 0;
};

// Covers scalars, an enum, text, a growing list, a fixed array and nested records. `children`
// holds the type itself, so the input decides how deep a record nests.
struct Fields {
  std::int32_t count = 0;
  std::int64_t id = 0;
  std::uint64_t big = 0;
  double exact = 0;
  bool on = false;
  Kind kind = Kind::None;
  std::string name;
  std::vector<int> list;
  std::array<std::int16_t, 3> triple{};
  Leaf leaf;
  std::vector<Leaf> leaves;
  std::vector<Fields> children;
};

// Ties each JSON key to its member. It runs once from LLVMFuzzerInitialize, before the first input
// is read into these types.
void Register() {
  using crisp::platform::Reflect;
  Reflect<Leaf>("Fuzz.Leaf").Field<&Leaf::small>("small").Field<&Leaf::unsignedShort>("unsignedShort").Field<&Leaf::ratio>("ratio");
  Reflect<Fields>("Fuzz.Fields")
      .Field<&Fields::count>("count")
      .Field<&Fields::id>("id")
      .Field<&Fields::big>("big")
      .Field<&Fields::exact>("exact")
      .Field<&Fields::on>("on")
      .Field<&Fields::kind>("kind")
      .Field<&Fields::name>("name")
      .Field<&Fields::list>("list")
      .Field<&Fields::triple>("triple")
      .Field<&Fields::leaf>("leaf")
      .Field<&Fields::leaves>("leaves")
      .Field<&Fields::children>("children");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  crisp::fuzz::QuietLog();
  Register();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  std::optional<Fields> record = crisp::platform::FromJson<Fields>(crisp::fuzz::AsText(data, size), &error);
  if (!record) {
    FUZZ_CHECK(!error.empty(), "a refused text without a reason");
    return 0;
  }
  const std::string written = crisp::platform::ToJson(*record);
  std::optional<Fields> again = crisp::platform::FromJson<Fields>(written, &error);
  FUZZ_CHECK(again.has_value(), "a written record does not read back: " + error);
  // Compares the two written texts, not the input, since reading may drop what does not fit.
  // Comparing text also avoids needing equality operators on the records, which have none.
  FUZZ_CHECK(crisp::platform::ToJson(*again) == written, "a record changed on its way through JSON");
  return 0;
}
