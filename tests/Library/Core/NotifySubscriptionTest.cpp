// Scoped subscriptions: the entry goes with the subscription, also when its observer dies in the
// middle of a delivery. Under the address sanitizer a call into a dead observer fails the run.
#include "Library/Core/NotifySubscription.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Library/Core/SysNotify.h"
#include "common/EngineFixture.h"

namespace crisp {
namespace {

// An observer that owns its subscriptions, records what it receives and runs an optional reaction.
class Member : public IObserver {
 public:
  Member(std::string tag, std::vector<std::string>* journal) : tag_(std::move(tag)), journal_(journal) {}
  void OnNotify(NotifyMessage* message) override {
    journal_->push_back(tag_ + ":" + message->name());
    if (react) react(message);
  }
  std::function<void(NotifyMessage*)> react;
  std::vector<NotifySubscription> subscriptions;

 private:
  std::string tag_;
  std::vector<std::string>* journal_;
};

class NotifySubscriptionTest : public testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    bus = platform::GameObject::CreateWith<SysNotify>("SysNotify");
  }
  std::unique_ptr<Member> Join(std::string tag, int64_t id = 5, int entries = 1) {
    auto member = std::make_unique<Member>(std::move(tag), &journal);
    for (int i = 0; i < entries; ++i) member->subscriptions.emplace_back(*bus, id, member.get());
    return member;
  }

  SysNotify* bus = nullptr;
  std::vector<std::string> journal;
};

TEST_F(NotifySubscriptionTest, SubscribesOnCreationAndUnsubscribesOnDestructionResetAndMove) {
  auto a = Join("A");
  EXPECT_EQ(bus->ObserverCount(5), 1);
  EXPECT_TRUE(a->subscriptions[0].active());

  NotifySubscription moved = std::move(a->subscriptions[0]);  // the entry moves, it is not doubled
  EXPECT_FALSE(a->subscriptions[0].active());
  EXPECT_TRUE(moved.active());
  a->subscriptions.clear();
  EXPECT_EQ(bus->ObserverCount(5), 1);

  NotifySubscription other(*bus, 5, a.get());
  EXPECT_EQ(bus->ObserverCount(5), 2);
  other = std::move(moved);  // the entry `other` held goes, the moved one stays
  EXPECT_EQ(bus->ObserverCount(5), 1);
  bus->Notify(5, "M1");
  EXPECT_EQ(journal, (std::vector<std::string>{"A:M1"}));

  other.Reset();
  other.Reset();  // a second reset removes nothing more
  EXPECT_EQ(bus->ObserverCount(5), 0);
  EXPECT_FALSE(other.active());

  {
    NotifySubscription scoped(*bus, 5, a.get());
    EXPECT_EQ(bus->ObserverCount(5), 1);
  }
  EXPECT_EQ(bus->ObserverCount(5), 0);

  NotifySubscription none(*bus, 5, nullptr);
  EXPECT_FALSE(none.active());
  EXPECT_EQ(bus->ObserverCount(5), 0);
}

TEST_F(NotifySubscriptionTest, ReachesTheServiceByDefault) {
  std::vector<std::string> seen;
  Member m("M", &seen);
  {
    NotifySubscription subscription(SysNotify::NotifyIdSystem, &m);
    SysNotify::Instance()->Notify(SysNotify::NotifyIdSystem, "MsgOnStartLoading");
  }
  SysNotify::Instance()->Notify(SysNotify::NotifyIdSystem, "MsgOnStopLoading");
  EXPECT_EQ(seen, (std::vector<std::string>{"M:MsgOnStartLoading"}));
}

TEST_F(NotifySubscriptionTest, ObserversDestroyedDuringADeliveryOfTheirOwnChannel) {
  std::unique_ptr<Member> a = Join("A"), b = Join("B"), c = Join("C"), d = Join("D");
  // B dies inside its own call; C, subscribed twice, dies inside its call too; A destroys D
  // before D's turn. The others still receive the message, the dead ones are never called again.
  a->react = [&](NotifyMessage* m) {
    if (m->name() == "M1") d.reset();
  };
  b->react = [&](NotifyMessage*) { b.reset(); };
  c->subscriptions.emplace_back(*bus, 5, c.get());
  c->react = [&](NotifyMessage*) { c.reset(); };
  auto e = Join("E");

  bus->Notify(5, "M1");
  EXPECT_EQ(journal, (std::vector<std::string>{"A:M1", "B:M1", "C:M1", "E:M1"}));
  EXPECT_EQ(bus->ObserverCount(5), 2);

  journal.clear();
  bus->Notify(5, "M2");
  EXPECT_EQ(journal, (std::vector<std::string>{"A:M2", "E:M2"}));
}

TEST_F(NotifySubscriptionTest, AnObserverDyingWhileAQueuedMessageWaitsMissesIt) {
  auto a = Join("A");
  auto b = Join("B");
  a->react = [&](NotifyMessage* m) {
    if (m->name() != "M1") return;
    bus->Notify(5, "M2");  // queued behind M1
    b.reset();
  };
  bus->Notify(5, "M1");
  EXPECT_EQ(journal, (std::vector<std::string>{"A:M1", "A:M2"}));
}

TEST_F(NotifySubscriptionTest, OutlivingTheBusIsHarmless) {
  auto a = Join("A");
  platform::Object::DestroyImmediate(bus->gameObject());
  EXPECT_FALSE(a->subscriptions[0].active());
  a.reset();  // nothing to unsubscribe from
}

}  // namespace
}  // namespace crisp
