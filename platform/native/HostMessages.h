#pragma once
// Messages from the native host to a named method of a named scene object ("send a message to an
// object"): the host names a root scene object and a method and passes one text.
//
// The method name comes from outside, so it can reach only methods a class registered as host
// receivers here, never an arbitrary method of the class:
//
//   HostReceivers::Register<JavaBridge>("Response", &JavaBridge::Response);
//
// PostHostMessage may be called from any thread (a JNI thread, a browser callback); the message is
// delivered on the main thread at the next frame through the main-thread dispatcher.
// DeliverHostMessage delivers at once and must run on the main thread.
#include <functional>
#include <string>
#include <string_view>
#include <typeindex>

namespace crisp::platform {

class Component;

class HostReceivers {
 public:
  using Receiver = std::function<void(Component& target, const std::string& text)>;

  template <class T>
  static void Register(std::string_view method, void (T::*receiver)(const std::string&)) {
    Add(typeid(T), method, [receiver](Component& target, const std::string& text) {
      (static_cast<T&>(target).*receiver)(text);
    });
  }

  // The receiver of that exact name on the component's own class; null when none.
  static const Receiver* Find(const Component& component, std::string_view method);

 private:
  static void Add(std::type_index type, std::string_view method, Receiver receiver);
};

// Why a message reached nobody; Delivered when at least one component took it.
enum class HostMessageResult { Delivered, NoSuchObject, NoSuchReceiver };

HostMessageResult DeliverHostMessage(std::string_view objectName, std::string_view method, const std::string& text);
void PostHostMessage(std::string objectName, std::string method, std::string text);

}  // namespace crisp::platform
