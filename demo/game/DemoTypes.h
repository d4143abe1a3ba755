#pragma once
// Registers the demo's types (the game behaviour, its window and the window's event handlers)
// with the framework's registries; the module's entry calls it once when the module is loaded.
namespace demo {
void RegisterDemoTypes();
}
