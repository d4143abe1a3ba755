/*
 * Answers activity and rectangle queries for UI components by forwarding to the behaviour and its
 * transform.
 */
#include "platform/ui/UIBehaviour.h"

#include "platform/core/GameObject.h"
#include "platform/core/RectTransform.h"

namespace crisp::platform::ui {

bool UIBehaviour::IsActive() const { return isActiveAndEnabled(); }

RectTransform* UIBehaviour::rectTransform() const { return transform()->asRect(); }

}  // namespace crisp::platform::ui
