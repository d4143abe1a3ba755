/*
 * Plays sounds by name and reuses their instances. Pop takes an idle instance from the pool or
 * creates one, Start plays it, and AddInstance enters it both in the channel's list and in the
 * list for its name, each in order of starting. DestroyAudio takes it out of both and returns it
 * to the pool, while Discard destroys it for good. Update advances the playing instances and trims
 * the idle ones.
 */
#include "Library/Audio/AudioChannel.h"

#include <algorithm>

#include "Library/Kit/TransformKit.h"
#include "platform/core/Time.h"

namespace crisp {
namespace {

using InstanceList = BetterList<AudioInstance*>;

// The per-path lists of every channel come from here and go back here. Never destroyed: lists are
// handed back by channels that may outlive static destruction order.
BetterList<InstanceList*>& ListPool() {
  static auto* pool = new BetterList<InstanceList*>();
  return *pool;
}

InstanceList* TakeList() {
  if (ListPool().Count() > 0) return ListPool().Pop();
  return new InstanceList();
}

void GiveBackList(InstanceList* list) {
  // Lists are cleared on their return, so TakeList can hand them out as they are and no stale
  // instance pointer stays behind.
  list->Clear();
  ListPool().Add(list);
}

}  // namespace

AudioChannel::~AudioChannel() { DestroyAllAudios(); }

// Reuses the first idle instance of the same name. Once out of the pool it is in none of the
// channel's lists, so each caller has to follow with AddInstance or the channel loses track of it.
AudioInstance* AudioChannel::Pop(const std::string& name, bool spatialBlend) {
  for (int32_t i = 0; i < pool.Count(); ++i) {
    AudioInstance* instance = pool[i];
    if (instance->name() != name) continue;
    pool.RemoveAt(i);
    if (platform::GameObject* object = instance->gameObject()) {
      object->SetActive(true);
      instance->SetSpatialBlend(spatialBlend);
      platform::Transform* t = object->transform();
      // Detaching comes before the local values are set, so they count as world values and the
      // channel's own transform does not shift the sound.
      t->SetParent(nullptr);
      // Placed as a new instance would be, not where its last play left it.
      t->SetLocalPosition(platform::Vector3::zero());
      t->SetLocalRotation(platform::Quaternion::identity());
      t->SetLocalScale(platform::Vector3::one());
    }
    return instance;
  }
  AudioInstance* instance = AudioInstance::Create(this, name);
  instance->SetSpatialBlend(spatialBlend);
  return instance;
}

void AudioChannel::Start(AudioInstance* instance, Load load, bool loop, float fadein, float volume_, float expire) {
  if (load == Load::Now) instance->Play(loop, fadein, volume_, expire);
  else instance->PlayAsync(loop, fadein, volume_, expire);
}

AudioInstance* AudioChannel::Play(const std::string& name, bool loop, float fadein, float volume_, int32_t insCount,
                                  float expire) {
  AudioInstance* instance = Pop(name, false);
  Start(instance, Load::Now, loop, fadein, volume_, expire);
  AddInstance(instance, insCount);
  return instance;
}

AudioInstance* AudioChannel::PlayAsync(const std::string& name, bool loop, float fadein, float volume_,
                                       int32_t insCount, float expire) {
  AudioInstance* instance = Pop(name, false);
  Start(instance, Load::Background, loop, fadein, volume_, expire);
  AddInstance(instance, insCount);
  return instance;
}

// Placement goes before the start, so the first mixed moment is already heard from there.
AudioInstance* AudioChannel::PlayAt(const std::string& name, platform::Vector3 position, bool loop, float fadein,
                                    float volume_, int32_t insCount, float expire) {
  AudioInstance* instance = Pop(name, true);
  if (platform::Transform* t = instance->transform()) t->SetPosition(position);
  Start(instance, Load::Now, loop, fadein, volume_, expire);
  AddInstance(instance, insCount);
  return instance;
}

AudioInstance* AudioChannel::PlayAtAsync(const std::string& name, platform::Vector3 position, bool loop, float fadein,
                                         float volume_, int32_t insCount, float expire) {
  AudioInstance* instance = Pop(name, true);
  if (platform::Transform* t = instance->transform()) t->SetPosition(position);
  Start(instance, Load::Background, loop, fadein, volume_, expire);
  AddInstance(instance, insCount);
  return instance;
}

AudioInstance* AudioChannel::PlayAttach(const std::string& name, platform::Transform* parent, bool loop, float fadein,
                                        float volume_, int32_t insCount, float expire) {
  AudioInstance* instance = Pop(name, true);
  // Without a parent the sound hangs on the channel's own transform.
  if (platform::Transform* t = instance->transform()) TransformKit::SetParent(t, parent ? parent : transform);
  Start(instance, Load::Now, loop, fadein, volume_, expire);
  AddInstance(instance, insCount);
  return instance;
}

AudioInstance* AudioChannel::PlayAttachAsync(const std::string& name, platform::Transform* parent, bool loop,
                                             float fadein, float volume_, int32_t insCount, float expire) {
  AudioInstance* instance = Pop(name, true);
  if (platform::Transform* t = instance->transform()) TransformKit::SetParent(t, parent ? parent : transform);
  Start(instance, Load::Background, loop, fadein, volume_, expire);
  AddInstance(instance, insCount);
  return instance;
}

void AudioChannel::AddInstance(AudioInstance* instance, int32_t insCount) {
  instances.Add(instance);
  // A name not yet playing gets a null slot in the map, filled at once through this reference.
  InstanceList*& list = name2instances[instance->name()];
  if (!list) list = TakeList();
  list->Add(instance);
  // The oldest instance of the name makes room. With insCount 2 and a, b playing, adding c gives
  // three and removes a; the new one is last in the list, so it stays. A limit of 0 or less means
  // no limit.
  if (insCount > 0 && list->Count() > insCount) DestroyAudio((*list)[0]);
  // The channel limit comes second, since the line above may already have made room: with maxCount
  // 8 and 8 playing, a new one makes 9, and a removal above brings it back to 8. Otherwise the
  // oldest of the whole channel goes, whatever its name. A maxCount below 1 means no limit.
  if (maxCount >= 1 && instances.Count() > maxCount) DestroyAudio(instances[0]);
}

AudioChannel* AudioChannel::SetVolume(float value) {
  // Values outside 0 to 1 are clamped, so 1.4 is stored as 1. Only playing instances are told;
  // those in the pool are left alone.
  volume = std::clamp(value, 0.0f, 1.0f);
  for (int32_t i = 0; i < instances.Count(); ++i) instances[i]->SetVolume(volume);
  return this;
}

AudioChannel* AudioChannel::SetMute(bool value) {
  mute = value;
  for (int32_t i = 0; i < instances.Count(); ++i) instances[i]->SetMute(mute);
  return this;
}

void AudioChannel::PauseAllAudios() {
  for (int32_t i = 0; i < instances.Count(); ++i) instances[i]->Pause();
}

void AudioChannel::ResumeAllAudios() {
  for (int32_t i = 0; i < instances.Count(); ++i) instances[i]->Resume();
}

void AudioChannel::DestroyAudio(AudioInstance* instance) {
  const int32_t index = instance ? instances.IndexOf(instance) : -1;
  // Null and instances not playing here are ignored, so a second call cannot put the same instance
  // in the pool twice.
  if (index < 0) return;
  instances.RemoveAt(index);
  auto entry = name2instances.find(instance->name());
  if (entry != name2instances.end()) {
    entry->second->Remove(instance);
    if (entry->second->Count() == 0) {
      // The list is given back before the erase, which makes entry invalid. Dropping the name with
      // its last instance means no empty lists stay in the map.
      GiveBackList(entry->second);
      name2instances.erase(entry);
    }
  }
  PushToPool(instance);
}

void AudioChannel::PushToPool(AudioInstance* instance) {
  platform::GameObject* object = instance->gameObject();
  // An instance that has lost its game object cannot be reused, so it is destroyed instead of
  // pooled.
  if (!object) {
    platform::Object::DestroyImmediate(instance);
    return;
  }
  instance->Mark();
  object->SetActive(false);
  object->transform()->SetParent(transform);
  pool.Add(instance);
}

void AudioChannel::Discard(AudioInstance* instance) {
  if (platform::GameObject* object = instance->gameObject()) platform::Object::DestroyImmediate(object);
  platform::Object::DestroyImmediate(instance);
}

void AudioChannel::DestroyAllAudios() {
  // Instances are discarded directly, because DestroyAudio would move them into the pool and
  // shorten this list during the loop.
  for (int32_t i = 0; i < instances.Count(); ++i) Discard(instances[i]);
  instances.Clear();
  for (auto& [path, list] : name2instances) GiveBackList(list);
  name2instances.clear();
  DestroyAllPools();
}

void AudioChannel::DestroyAllPools() {
  for (int32_t i = 0; i < pool.Count(); ++i) Discard(pool[i]);
  pool.Clear();
  // poll is an index into the pool, so it starts over with the emptied pool.
  poll = 0;
}

void AudioChannel::Update(float deltaTime, float expire) {
  for (int32_t i = 0; i < instances.Count();) {
    AudioInstance* instance = instances[i];
    // The index advances only past an instance that goes on playing. DestroyAudio removes a
    // finished one and the next moves into its place: if b of a, b, c ends, c is then at index 1
    // and is updated next.
    if (instance->Update(deltaTime)) {
      ++i;
    } else {
      DestroyAudio(instance);
    }
  }
  // A negative expire turns the trimming off, and idle instances stay in the pool.
  if (expire < 0) return;
  // Each call looks at one idle instance at most, which spreads the cost of destroying them over
  // many calls. A call that finds poll past the end only sets it back to 0.
  if (poll >= pool.Count()) {
    poll = 0;
    return;
  }
  AudioInstance* pooled = pool[poll];
  // With an unusedTime of 100 and an expire of 30, the instance goes once the clock is past 130.
  // poll then stays, since the next instance has moved to that index.
  if (platform::Time::realtimeSinceStartup() > pooled->unusedTime + expire) {
    pool.RemoveAt(poll);
    Discard(pooled);
  } else {
    ++poll;
  }
}

}  // namespace crisp
