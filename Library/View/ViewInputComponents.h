// Views over the system's input components: their events become view events carrying the
// component's 2D vector (Drag, Joystick, PointClick) or page index (Footer), after the view's
// scene object. ViewDrag connects before the first frame update; the others through EnableEvent
// (again: a second connection), DisableEvent disconnects. Every view disconnects when it goes.
#pragma once

#include <cstdint>
#include <string>

#include "Library/View/Input/Drag.h"
#include "Library/View/Input/Footer.h"
#include "Library/View/Input/Joystick.h"
#include "Library/View/Input/PointClick.h"
#include "Library/View/ViewTemplate.h"
#include "Library/View/WidgetConnection.h"

namespace crisp {

// Forwards signals of the input components to named view events. Each view takes its component
// from RequireSource and connects one lambda per signal through its WidgetConnection; the lambda
// passes the scene object and the payload to OnEvent. The lambdas capture the view and read the
// event name when the signal fires, so a name changed after connecting takes effect at the next
// signal. That capture is also why OnDestroy has to disconnect.
class ViewDrag : public ViewTemplate<Drag> {
 public:
  std::string FunOnDragBegin;
  std::string FunOnDrag;
  std::string FunOnDragEnd;
  std::string GetViewName() const override { return "Drag"; }

 protected:
  void Start() override {
    Drag* drag = RequireSource("ViewDrag");
    connection_.Connect(drag, &Drag::onBeginDrag, [this](platform::Vector2 p) { Raise(FunOnDragBegin, p); });
    connection_.Connect(drag, &Drag::onDrag, [this](platform::Vector2 p) { Raise(FunOnDrag, p); });
    connection_.Connect(drag, &Drag::onEndDrag, [this](platform::Vector2 p) { Raise(FunOnDragEnd, p); });
  }
  void OnDestroy() override { connection_.DisconnectAll(); }

 private:
  void Raise(const std::string& name, platform::Vector2 p) {
    OnEvent(name, {platform::Value(gameObject()), platform::Value(p)});
  }
  WidgetConnection connection_;
};

class ViewJoystick : public ViewTemplate<Joystick> {
 public:
  std::string FunOnJoystickBegin = "OnJoystickBegin";
  std::string FunOnJoystickMove = "OnJoystickMove";
  std::string FunOnJoystickEnd = "OnJoystickEnd";
  std::string GetViewName() const override { return "Joystick"; }

  // Start calls this, so callers need it only to reconnect after DisableEvent. Called once more
  // while connected, it makes one onMove raise FunOnJoystickMove twice.
  void EnableEvent() {
    Joystick* stick = RequireSource("ViewJoystick");
    connection_.Connect(stick, &Joystick::onBegin, [this](platform::Vector2 a) { Raise(FunOnJoystickBegin, a); });
    connection_.Connect(stick, &Joystick::onMove, [this](platform::Vector2 a) { Raise(FunOnJoystickMove, a); });
    connection_.Connect(stick, &Joystick::onEnd, [this](platform::Vector2 a) { Raise(FunOnJoystickEnd, a); });
  }
  // Drops all three connections at once; the view stays usable and EnableEvent can connect it
  // again.
  void DisableEvent() { connection_.DisconnectAll(); }

 protected:
  void Start() override { EnableEvent(); }
  void OnDestroy() override { connection_.DisconnectAll(); }

 private:
  // Handlers get two arguments in this order: the view's scene object, then the vector.
  void Raise(const std::string& name, platform::Vector2 a) {
    OnEvent(name, {platform::Value(gameObject()), platform::Value(a)});
  }
  WidgetConnection connection_;
};

class ViewPointClick : public ViewTemplate<PointClick> {
 public:
  std::string FunOnDown;
  std::string FunOnUp;
  std::string GetViewName() const override { return "ViewPointClick"; }

  // Both connections share connection_, so the down and up events are switched on and off
  // together.
  void EnableEvent() {
    PointClick* click = RequireSource("ViewPointClick");
    connection_.Connect(click, &PointClick::onDown, [this](platform::Vector2 p) { Raise(FunOnDown, p); });
    connection_.Connect(click, &PointClick::onUp, [this](platform::Vector2 p) { Raise(FunOnUp, p); });
  }
  void DisableEvent() { connection_.DisconnectAll(); }

 protected:
  void Start() override { EnableEvent(); }
  // Needed even when DisableEvent was never called, as the lambdas hold a pointer to this view.
  void OnDestroy() override { connection_.DisconnectAll(); }

 private:
  void Raise(const std::string& name, platform::Vector2 p) {
    OnEvent(name, {platform::Value(gameObject()), platform::Value(p)});
  }
  WidgetConnection connection_;
};

class ViewFooter : public ViewTemplate<Footer> {
 public:
  std::string FunOnFooterValueChange;
  std::string GetViewName() const override { return "Footer"; }

  void EnableEvent() {
    connection_.Connect(RequireSource("ViewFooter"), &Footer::onValueChanged, [this](int value) {
      // The payload is an int32_t, so a handler for this event takes a page number where the other
      // views' handlers take a Vector2.
      const int32_t page = value;
      OnEvent(FunOnFooterValueChange, {platform::Value(gameObject()), platform::Value(page)});
    });
  }
  void DisableEvent() { connection_.DisconnectAll(); }

 protected:
  // Connecting here means the footer reports page changes without an explicit EnableEvent call.
  void Start() override { EnableEvent(); }
  void OnDestroy() override { connection_.DisconnectAll(); }

 private:
  WidgetConnection connection_;
};

}  // namespace crisp
