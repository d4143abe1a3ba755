#pragma once
// Included by a game-logic module's one source file that defines its entry:
//
//   CRISP_MODULE_EXPORT void CrispModuleRegisterTypes() {
//     crisp::platform::Reflect<MyGame>("MyGame").Base<crisp::platform::MonoBehaviour>();
//   }
//
// The framework calls it once, right after the module is opened, on the main thread.
#define CRISP_MODULE_EXPORT extern "C" __attribute__((visibility("default")))
