/*
 * Routes a text from the host to registered receivers on a scene object's components. Registration
 * fills a table keyed by class and method name, and delivery looks up each component of the named
 * root object in it. Posting wraps the same delivery in a main-thread task, where an undelivered
 * message becomes a warning because the poster has already returned.
 */
#include "platform/native/HostMessages.h"

#include <map>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/log/Debug.h"
#include "platform/thread/MainThreadDispatcher.h"

namespace crisp::platform {

namespace {

using Key = std::pair<std::type_index, std::string>;

std::map<Key, HostReceivers::Receiver, std::less<>>& Table() {
  static std::map<Key, HostReceivers::Receiver, std::less<>> table;
  return table;
}

}  // namespace

void HostReceivers::Add(std::type_index type, std::string_view method, Receiver receiver) {
  // Registering the same class and name again replaces the earlier receiver.
  Table()[Key(type, std::string(method))] = std::move(receiver);
}

const HostReceivers::Receiver* HostReceivers::Find(const Component& component, std::string_view method) {
  // typeid on a reference gives the object's actual class, so a receiver registered for a base
  // class is not found on a derived component.
  const auto it = Table().find(Key(typeid(component), std::string(method)));
  return it == Table().end() ? nullptr : &it->second;
}

HostMessageResult DeliverHostMessage(std::string_view objectName, std::string_view method, const std::string& text) {
  // The host addresses root objects by their exact name, never a path below one.
  GameObject* target = GameObject::FindRoot(objectName);
  if (target == nullptr) return HostMessageResult::NoSuchObject;
  bool delivered = false;
  std::vector<Component*> components;
  target->GetComponents(components);
  for (Component* component : components) {
    const auto* receiver = HostReceivers::Find(*component, method);
    if (receiver == nullptr) continue;
    // Set before the call, so a receiver that throws still counts as reached.
    delivered = true;
    try {
      (*receiver)(*component, text);
    } catch (const std::exception& failure) {
      // Logged per component, so one failing receiver does not keep the message from the
      // components after it.
      Debug::LogException(failure, component);
    }
  }
  return delivered ? HostMessageResult::Delivered : HostMessageResult::NoSuchReceiver;
}

void PostHostMessage(std::string objectName, std::string method, std::string text) {
  MainThreadDispatcher::Shared().Post(
      [objectName = std::move(objectName), method = std::move(method), text = std::move(text)] {
        if (DeliverHostMessage(objectName, method, text) != HostMessageResult::Delivered) {
          Debug::LogWarning("host message " + method + " for " + objectName + " reached no receiver");
        }
      });
}

}  // namespace crisp::platform
