// A small game-logic module: one behaviour and one plain record.
#include "platform/core/MonoBehaviour.h"
#include "platform/module/ModuleEntry.h"
#include "platform/reflect/Reflect.h"

namespace {

class ModuleGreeter : public crisp::platform::MonoBehaviour {
 public:
  // Static, so the test can read the count through Awakened without holding an object.
  static inline int awakened = 0;
  int greetings = 3;
  void Awake() override { ++awakened; }
  static int Awakened() { return awakened; }
};

struct ModuleScore {
  int points = 0;
};

}  // namespace

// The loader finds this function by its name, so renaming it makes the module refused. Types not
// registered here stay unknown to the framework.
CRISP_MODULE_EXPORT void CrispModuleRegisterTypes() {
  crisp::platform::Reflect<ModuleGreeter>("ModuleGreeter")
      .Base<crisp::platform::MonoBehaviour>()
      .Field<&ModuleGreeter::greetings>("greetings")
      .Method<&ModuleGreeter::Awakened>("Awakened");
  crisp::platform::Reflect<ModuleScore>("ModuleScore").Field<&ModuleScore::points>("points");
}
