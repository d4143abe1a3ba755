// Components that fill a text label from a localization table and key, on creation and on every
// language switch. LocalizeText fills a plain label, LocalizeTMP_Text a rich-text label (with an
// optional post-processing of the text). A missing text is logged with the object's path.
// Main thread only.
#pragma once

#include <functional>
#include <string>

#include "Library/Core/Localization.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/core/WeakRef.h"
#include "platform/text/TextField.h"

namespace crisp {

class LocalizeText : public platform::MonoBehaviour {
 public:
  std::string type;
  std::string key;
  platform::WeakRef<platform::TextField> source;

  void Localize();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  Localization::Subscription subscription_ = 0;
};

class LocalizeTMP_Text : public platform::MonoBehaviour {
 public:
  std::string type;
  std::string key;
  platform::WeakRef<platform::RichTextField> source;
  std::function<std::string(const std::string&)> onPostLocalize;

  void Localize();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  Localization::Subscription subscription_ = 0;
};

// The message logged for a label left empty.
std::string LocalizeMissingMessage(const std::string& type, const std::string& key, const platform::Component* component);

void RegisterLocalizationTypes();

}  // namespace crisp
