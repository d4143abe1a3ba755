// Display-only widget views: they expose their component as `source` and raise nothing.
#pragma once

#include <string>

#include "Library/View/ViewTemplate.h"
#include "platform/core/RectTransform.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"

namespace crisp {

// Ties widget types to the view hierarchy: each class passes its component type to ViewTemplate
// and overrides one naming hook, either the view name or the name prefix, and adds no state or
// event wiring.
class ViewImage : public ViewTemplate<platform::ui::Image> {
 public:
  std::string GetViewName() const override { return "Image"; }
};

// Shares the text "Image" with ViewImage, but as a prefix instead of a view name.
class ViewRawImage : public ViewTemplate<platform::ui::RawImage> {
 public:
  std::string GetNamePrefix() const override { return "Image"; }
};

class ViewRectTransform : public ViewTemplate<platform::RectTransform> {
 public:
  std::string GetNamePrefix() const override { return "Rt"; }
};

class ViewText : public ViewTemplate<platform::ui::Text> {
 public:
  std::string GetViewName() const override { return "Text"; }
};

class ViewTextPro : public ViewTemplate<platform::ui::TextPro> {
 public:
  std::string GetNamePrefix() const override { return "Text"; }
};

}  // namespace crisp
