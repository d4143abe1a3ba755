/*
 * Fills a label from the localization tables when the component awakes and again after a language
 * switch. Awake localizes once and then subscribes a handler that calls Localize; OnDestroy gives
 * the subscription back. Both components follow this path, but the rich-text one can pass the text
 * through a hook first and logs an empty result as a warning instead of an error.
 */
#include "Library/Core/LocalizeText.h"

#include "Library/Kit/TransformKit.h"
#include "platform/log/Debug.h"
#include "platform/reflect/Reflect.h"

namespace crisp {

std::string LocalizeMissingMessage(const std::string& type, const std::string& key, const platform::Component* component) {
  return "Localization [<color=red>" + type + "</color> - <color=red>" + key + "</color>] not found, path: <color=green>" +
         TransformKit::GetPath(nullptr, component->transform()) + "</color>";
}

void LocalizeText::Awake() {
  Localize();
  // Weak, because SetLang runs a copy of the handler list: a component destroyed during that round
  // can still have its handler called.
  platform::WeakRef<LocalizeText> self = this;
  subscription_ = Localization::OnLocalize::Add([self] {
    if (LocalizeText* live = self.get()) live->Localize();
  });
}

void LocalizeText::OnDestroy() { Localization::OnLocalize::Remove(subscription_); }

void LocalizeText::Localize() {
  if (!source) source = GetComponent<platform::TextField>();
  platform::TextField* label = source.get();
  // Without a label or a key the label keeps its text and nothing is logged.
  if (!label || key.empty()) return;
  label->SetText(Localization::Get(type, key));
  if (label->text().empty()) platform::Debug::LogError(LocalizeMissingMessage(type, key, this), this);
}

void LocalizeTMP_Text::Awake() {
  Localize();
  platform::WeakRef<LocalizeTMP_Text> self = this;
  subscription_ = Localization::OnLocalize::Add([self] {
    if (LocalizeTMP_Text* live = self.get()) live->Localize();
  });
}

void LocalizeTMP_Text::OnDestroy() { Localization::OnLocalize::Remove(subscription_); }

void LocalizeTMP_Text::Localize() {
  if (!source) source = GetComponent<platform::RichTextField>();
  platform::RichTextField* label = source.get();
  if (!label || key.empty()) return;
  std::string text = Localization::Get(type, key);
  // The hook also receives an empty text, so it can supply a fallback and avoid the warning below.
  if (onPostLocalize) text = onPostLocalize(text);
  label->SetText(std::move(text));
  if (label->text().empty()) platform::Debug::LogWarning(LocalizeMissingMessage(type, key, this));
}

void RegisterLocalizationTypes() {
  platform::RegisterTextTypes();
  platform::Reflect<LocalizeText>("LocalizeText")
      .Base<platform::MonoBehaviour>()
      .Field<&LocalizeText::type>("type")
      .Field<&LocalizeText::key>("key")
      .Field<&LocalizeText::source>("source")
      .Method<&LocalizeText::Localize>("Localize");
  platform::Reflect<LocalizeTMP_Text>("LocalizeTMP_Text")
      .Base<platform::MonoBehaviour>()
      .Field<&LocalizeTMP_Text::type>("type")
      .Field<&LocalizeTMP_Text::key>("key")
      .Field<&LocalizeTMP_Text::source>("source")
      .Method<&LocalizeTMP_Text::Localize>("Localize");
}

}  // namespace crisp
