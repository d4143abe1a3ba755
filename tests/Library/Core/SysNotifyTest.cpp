/*
 * Tests a message bus that delivers pooled records to observers subscribed on numbered channels.
 * Notify takes over the record it is given, hands it to the channel's observers in turn and
 * disposes it, so the tests detect disposal by checking that the next Create of the same type
 * returns the same pointer. Recorder observers write a shared journal whose order shows who was
 * reached and when, and their reactions re-enter the bus to publish, subscribe, unsubscribe or
 * throw. The final tests look at the record pools themselves and at allocations once these are
 * warm.
 */
#include "Library/Core/SysNotify.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/AllocationCounter.h"
#include "common/EngineFixture.h"
#include "common/LogCapture.h"

namespace crisp {
namespace {

using platform::LogType;
using platform::ValueAs;

// Writes "<tag>:<message name>" into a shared journal (when given one), then runs an optional
// reaction.
class Recorder : public IObserver {
 public:
  // Keeps the journal pointer without owning it, so the journal must outlive the recorder. Null
  // switches journalling off, which the allocation test relies on.
  Recorder(std::string tag, std::vector<std::string>* journal) : tag_(std::move(tag)), journal_(journal) {}
  void OnNotify(NotifyMessage* message) override {
    // Written before the reaction runs, so whatever a reaction publishes or notes down appears
    // after this entry.
    if (journal_ != nullptr) journal_->push_back(tag_ + ":" + message->name());
    if (react) react(message);
  }
  std::function<void(NotifyMessage*)> react;

 private:
  std::string tag_;
  std::vector<std::string>* journal_;
};

// A bus of its own on a fresh scene object (the service itself is one such component).
SysNotify& NewBus() { return *platform::GameObject::CreateWith<SysNotify>("SysNotify"); }

class SysNotifyTest : public testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    bus = &NewBus();
  }
  SysNotify* bus = nullptr;
  // Declared before the recorders that point to it, so it is destroyed after them.
  std::vector<std::string> journal;
  Recorder a{"A", &journal};
  Recorder b{"B", &journal};
  Recorder c{"C", &journal};
};

TEST_F(SysNotifyTest, NotifyWithoutChannelCreatesNoneAndReturnsTheRecordToItsPool) {
  NotifyMessage* record = NotifyMessage::Create("MsgOnStartLoading");
  // Notify owns the record from here on. With nobody to deliver to, it still has to dispose it, or
  // the record would be lost to its pool.
  bus->Notify(42, record);
  EXPECT_FALSE(bus->HasChannel(42));
  // Disposed records keep their name until the next Create of their type overwrites it.
  EXPECT_EQ(record->name(), "MsgOnStartLoading");
  // Getting the same pointer back proves that Notify returned the record to the pool.
  EXPECT_EQ(NotifyMessage::Create("Next"), record);
  EXPECT_EQ(record->name(), "Next");
  record->Dispose();

  auto* untyped = NotifyMessageGenericT1::Create("Untyped", 7);
  bus->Notify(42, untyped);
  EXPECT_EQ(ValueAs<int>(untyped->arg1()), 7);  // kept after disposal
  auto* generic = NotifyMessageGenericT1::Create("Again", 8);
  EXPECT_EQ(generic, untyped);
  EXPECT_EQ(ValueAs<int>(generic->arg1()), 8);
  generic->Dispose();
  EXPECT_FALSE(bus->HasChannel(42));
}

TEST_F(SysNotifyTest, DeliversInSubscriptionOrderOncePerEntry) {
  bus->AddObserver(5, &a);
  bus->AddObserver(5, &b);
  // Subscribing twice is allowed and makes two entries, so a receives each message twice.
  bus->AddObserver(5, &a);
  bus->Notify(5, "M1");
  EXPECT_EQ(journal, (std::vector<std::string>{"A:M1", "B:M1", "A:M1"}));

  journal.clear();
  // The list A, B, A becomes B, A. Taking out the last entry instead would leave A, B and fail the
  // order check below.
  bus->RemoveObserver(5, &a);  // only the first entry
  bus->RemoveObserver(5, &c);  // not subscribed
  bus->RemoveObserver(77, &a);  // no channel
  bus->Notify(5, "M2");
  EXPECT_EQ(journal, (std::vector<std::string>{"B:M2", "A:M2"}));

  journal.clear();
  bus->RemoveObserver(5, &a);
  bus->RemoveObserver(5, &b);
  NotifyMessage* record = NotifyMessage::Create("M3");
  bus->Notify(5, record);
  // A channel outlives its last observer; only a channel that never had one is reported as
  // missing.
  EXPECT_TRUE(bus->HasChannel(5));
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(NotifyMessage::Create("reused"), record);  // disposed after reaching nobody
  record->Dispose();
}

TEST_F(SysNotifyTest, PublishingOnTheSameChannelFromAnObserverIsQueued) {
  bus->AddObserver(5, &a);
  bus->AddObserver(5, &b);
  bus->AddObserver(5, &c);
  // M2 is published while M1 is still on its way to B and C. Notify returns at once, which puts
  // "A:published" right after "A:M1", and M2 goes out only when C has seen M1. Every observer
  // therefore sees the messages in the same order.
  a.react = [&](NotifyMessage* m) {
    // Without this guard A would answer M2 with another M2, and so on until the dead loop cut.
    if (m->name() != "M1") return;
    bus->Notify(5, "M2");
    journal.push_back("A:published");
  };
  bus->Notify(5, "M1");
  EXPECT_EQ(journal, (std::vector<std::string>{"A:M1", "A:published", "B:M1", "C:M1", "A:M2", "B:M2", "C:M2"}));
}

TEST_F(SysNotifyTest, PublishingOnAnotherChannelFromAnObserverIsDeliveredAtOnce) {
  bus->AddObserver(5, &a);
  bus->AddObserver(5, &b);
  bus->AddObserver(6, &c);
  // Queueing applies per channel: channel 6 is idle while 5 is delivering, so "C:Other" is in the
  // journal before Notify returns to A.
  a.react = [&](NotifyMessage*) {
    bus->Notify(6, "Other");
    journal.push_back("A:returned");
  };
  bus->Notify(5, "M1");
  EXPECT_EQ(journal, (std::vector<std::string>{"A:M1", "C:Other", "A:returned", "B:M1"}));
}

class SysNotifyReentrancyTest : public testing::EngineFixture {};

TEST_F(SysNotifyReentrancyTest, ObserversChangingTheSubscriptionsDuringADelivery) {
  // Hands the row's objects to the reactions by reference, since the lambdas in the table are
  // written before those objects exist and capture nothing.
  struct Observers {
    SysNotify& bus;
    Recorder& a;
    Recorder& b;
    Recorder& c;
    Recorder& d;
  };
  struct Case {
    const char* what;
    std::function<void(Observers&)> duringB;  // runs inside B's first OnNotify
    std::vector<std::string> first;           // journal of the first message
    std::vector<std::string> second;          // journal of the next message
  };
  // The rules behind the rows: an observer removed before its turn is not reached, one added
  // during the delivery still gets the current message, and nobody else is skipped or served
  // twice. Take "B removes A": the list A, B, C shrinks to B, C while B is being served, so C
  // moves from the third place to the second and must still come next.
  const Case cases[] = {
      {"B removes itself", [](Observers& o) { o.bus.RemoveObserver(5, &o.b); },
       {"A:M", "B:M", "C:M"}, {"A:M", "C:M"}},
      {"B removes C, behind it", [](Observers& o) { o.bus.RemoveObserver(5, &o.c); },
       {"A:M", "B:M"}, {"A:M", "B:M"}},
      {"B removes A, before it", [](Observers& o) { o.bus.RemoveObserver(5, &o.a); },
       {"A:M", "B:M", "C:M"}, {"B:M", "C:M"}},
      {"B removes A, then itself",
       [](Observers& o) {
         // Two entries vanish at or before the current place, so C moves from third to first and
         // must still be reached by this message.
         o.bus.RemoveObserver(5, &o.a);
         o.bus.RemoveObserver(5, &o.b);
       },
       {"A:M", "B:M", "C:M"}, {"C:M"}},
      {"B removes itself twice", 
       [](Observers& o) {
         // The second call finds no entry for B any more. It must not shift the delivery a second
         // time, or C would be served wrongly.
         o.bus.RemoveObserver(5, &o.b);
         o.bus.RemoveObserver(5, &o.b);
       },
       {"A:M", "B:M", "C:M"}, {"A:M", "C:M"}},
      {"B adds D", [](Observers& o) { o.bus.AddObserver(5, &o.d); },
       {"A:M", "B:M", "C:M", "D:M"}, {"A:M", "B:M", "C:M", "D:M"}},
      {"B adds D and removes C",
       [](Observers& o) {
         // D joins at the end, then C in front of it goes. D moves up one place and must still be
         // served exactly once.
         o.bus.AddObserver(5, &o.d);
         o.bus.RemoveObserver(5, &o.c);
       },
       {"A:M", "B:M", "D:M"}, {"A:M", "B:M", "D:M"}},
  };
  for (const Case& k : cases) {
    // Each row gets a new bus, so subscriptions left by the previous row, whose recorders are gone
    // by then, play no part.
    SysNotify& bus = NewBus();
    std::vector<std::string> journal;
    Recorder a{"A", &journal}, b{"B", &journal}, c{"C", &journal}, d{"D", &journal};
    Observers o{bus, a, b, c, d};
    bus.AddObserver(5, &a);
    bus.AddObserver(5, &b);
    bus.AddObserver(5, &c);
    bool first = true;
    b.react = [&](NotifyMessage*) {
      // The change is made only once. Otherwise "B adds D" would subscribe D again during the
      // second message, and that message would reach D twice.
      if (first) k.duringB(o);
      first = false;
    };
    bus.Notify(5, "M");
    EXPECT_EQ(journal, k.first) << k.what;
    journal.clear();
    bus.Notify(5, "M");
    EXPECT_EQ(journal, k.second) << k.what;
  }
}

TEST_F(SysNotifyTest, RemovingANullObserverOutsideADeliveryChangesNothing) {
  bus->AddObserver(5, &a);
  bus->AddObserver(5, &b);
  bus->AddObserver(5, &c);
  bus->RemoveObserver(5, nullptr);  // idle: there is no current observer for it to match
  bool first = true;
  b.react = [&](NotifyMessage*) {
    // Removing C while B is served depends on the delivery position. This shows that the earlier
    // removal of null left that position intact, both for this message and for the next.
    if (first) bus->RemoveObserver(5, &c);
    first = false;
  };
  bus->Notify(5, "M");
  EXPECT_EQ(journal, (std::vector<std::string>{"A:M", "B:M"}));
  journal.clear();
  bus->Notify(5, "M");
  EXPECT_EQ(journal, (std::vector<std::string>{"A:M", "B:M"}));
}

TEST_F(SysNotifyTest, AFailingObserverIsLoggedAndTheDeliveryGoesOn) {
  testing::LogCapture log;
  bus->AddObserver(5, &a);
  bus->AddObserver(5, &b);
  // The bus catches the exception around each observer, so B is still served. The log gets the
  // exception's text, with the space that follows each logged argument.
  a.react = [](NotifyMessage* m) { throw std::runtime_error("observer broke on " + m->name()); };
  NotifyMessage* record = NotifyMessage::Create("M1");
  bus->Notify(5, record);
  EXPECT_EQ(journal, (std::vector<std::string>{"A:M1", "B:M1"}));
  EXPECT_EQ(log.Texts(LogType::Error), (std::vector<std::string>{"observer broke on M1 "}));
  // The failure must not keep the record from going back to its pool.
  EXPECT_EQ(NotifyMessage::Create("x"), record);  // still disposed
  record->Dispose();

  // An int is not a std::exception and has no text to report, so the fixed wording is logged
  // instead.
  a.react = [](NotifyMessage*) { throw 17; };
  bus->Notify(5, "M2");
  EXPECT_EQ(log.Texts(LogType::Error).back(), "Unknown exception ");
  EXPECT_EQ(journal.back(), "B:M2");
}

TEST_F(SysNotifyTest, AChannelKeptBusyIsCutAsADeadLoop) {
  testing::LogCapture log;
  int seenA = 0;
  int seenB = 0;
  bool answer = true;
  // Both observers answer each message with a new one, so the queue grows faster than it empties
  // and would never run dry.
  a.react = [&](NotifyMessage*) {
    ++seenA;
    if (answer) bus->Notify(5, "Echo");
  };
  b.react = [&](NotifyMessage*) {
    ++seenB;
    // The extra argument makes this a different record type, so the queue that gets cut holds a
    // mixture of types.
    if (answer) bus->Notify(5, "Echo", seenB);
  };
  bus->AddObserver(5, &a);
  bus->AddObserver(5, &b);
  bus->Notify(5, "Start");
  // Equal counts show that the cut falls between two messages: the last one delivered still
  // reached both observers.
  EXPECT_EQ(seenA, SysNotify::DeadLoopLimit);
  EXPECT_EQ(seenB, SysNotify::DeadLoopLimit);
  // One error covers the whole cut, however many queued messages are dropped.
  EXPECT_EQ(log.Texts(LogType::Error), (std::vector<std::string>{"May be in dead loop "}));

  // The channel is idle again: the dropped messages are gone, a new one is delivered normally.
  answer = false;
  journal.clear();
  bus->Notify(5, "After");
  EXPECT_EQ(journal, (std::vector<std::string>{"A:After", "B:After"}));
  // The count is still one, so the ordinary message after the cut neither logged a new error nor
  // inherited the old count.
  EXPECT_EQ(log.Count(), 1u);
}

TEST_F(SysNotifyTest, TheDeadLoopCutCountsEveryMessageOfOneDelivery) {
  // A chains `length` messages in all, each published from inside the one before.
  struct Case {
    int length;
    int delivered;
    bool cut;
  };
  // The first message counts too. A chain of 1001 passes silently. At 1002 everything is
  // delivered, yet the error is logged, although nothing is left to drop. At 1003 the last message
  // is lost.
  const Case cases[] = {{1001, 1001, false}, {1002, 1002, true}, {1003, 1002, true}};
  for (const Case& k : cases) {
    testing::LogCapture log;
    SysNotify& own = NewBus();
    int seen = 0;
    a.react = [&](NotifyMessage*) {
      // With a length of 3, Start raises seen to 1 and publishes, the next message raises it to 2
      // and publishes, and the third stops the chain.
      if (++seen < k.length) own.Notify(5, "Next");
    };
    own.AddObserver(5, &a);
    own.Notify(5, "Start");
    EXPECT_EQ(seen, k.delivered) << k.length;
    EXPECT_EQ(log.Count(), k.cut ? 1u : 0u) << k.length;
    own.RemoveObserver(5, &a);
  }
}

TEST_F(SysNotifyTest, RecordsCarryTheirArguments) {
  std::vector<std::string> seen;
  a.react = [&](NotifyMessage* m) {
    // The untyped record classes hold their arguments as values that are unpacked with ValueAs and
    // the stored type, while the typed ones return arg1 and arg2 directly. Every class is
    // separate, so each cast matches only its own kind.
    if (auto* r = dynamic_cast<NotifyMessageGenericT1T2T3T4T5*>(m)) {
      seen.push_back(std::to_string(*ValueAs<int>(r->arg1())) + *ValueAs<std::string>(r->arg2()) +
                     std::to_string(*ValueAs<double>(r->arg3())) + (*ValueAs<bool>(r->arg4()) ? "T" : "F") +
                     (ValueAs<Recorder*>(r->arg5()).value() == &b ? "b" : "?"));
    } else if (auto* r2 = dynamic_cast<NotifyMessageGenericT1T2*>(m)) {
      seen.push_back(*ValueAs<std::string>(r2->arg1()) + *ValueAs<std::string>(r2->arg2()));
    } else if (auto* t = dynamic_cast<NotifyMessageT1T2<int, std::string>*>(m)) {
      seen.push_back(std::to_string(t->arg1()) + t->arg2());
    } else if (auto* w = dynamic_cast<NotifyMessageT1<Recorder*>*>(m)) {
      seen.push_back(w->arg1() == &c ? "window c" : "?");
    }
  };
  // One channel carries all four record shapes, so an observer has to find out which one it
  // received.
  bus->AddObserver(SysNotify::NotifyIdSystem, &a);
  // The result "1two3.000000Tb" joins the five arguments; std::to_string prints the double with
  // six decimals.
  bus->Notify(SysNotify::NotifyIdSystem, "Five", 1, std::string("two"), 3.0, true, &b);
  bus->Notify(SysNotify::NotifyIdSystem, "Two", std::string("{\"handle\":"), std::string("\"x\"}"));
  bus->Notify(SysNotify::NotifyIdSystem, NotifyMessageT1T2<int, std::string>::Create("Typed", 4, "four"));
  bus->Notify(SysNotify::NotifyIdSystem, NotifyMessageT1<Recorder*>::Create("MsgOnOpenWindow", &c));
  EXPECT_EQ(seen, (std::vector<std::string>{"1two3.000000Tb", "{\"handle\":\"x\"}", "4four", "window c"}));
  // Pins the value of the constant, so a change to it has to be made here as well.
  EXPECT_EQ(SysNotify::NotifyIdReserve, 1000);
}

TEST(NotifyMessageTest, EveryRecordTypeAndInstantiationHasItsOwnPool) {
  auto* untyped = NotifyMessageGenericT1::Create("u", 1);
  auto* typedInt = NotifyMessageT1<int>::Create("i", 2);
  auto* typedLong = NotifyMessageT1<long>::Create("l", 3L);
  // Same argument types as the triple below, apart from their number, yet it comes from a
  // different pool.
  auto* pair = NotifyMessageT1T2<int, int>::Create("p", 4, 5);
  auto* triple = NotifyMessageT1T2T3<int, int, int>::Create("t", 6, 7, 8);
  // A typed record of untyped arguments is still not the untyped record.
  auto* typedValue = NotifyMessageT1<NotifyArg>::Create("v", 10);
  // The order of disposal differs from the order of the Creates below. A pool shared between types
  // would hand out the most recently disposed record and fail the pointer checks.
  typedValue->Dispose();
  untyped->Dispose();
  typedInt->Dispose();
  typedLong->Dispose();
  pair->Dispose();
  triple->Dispose();
  // Each Create takes back the record of its own type, whatever was disposed last.
  using Triple = NotifyMessageT1T2T3<int, int, int>;
  using Pair = NotifyMessageT1T2<int, int>;
  EXPECT_EQ(Triple::Create("t2", 1, 2, 3), triple);
  EXPECT_EQ(NotifyMessageT1<int>::Create("i2", 9), typedInt);
  EXPECT_EQ(typedInt->arg1(), 9);
  EXPECT_EQ(NotifyMessageT1<long>::Create("l2", 1L), typedLong);
  EXPECT_EQ(NotifyMessageGenericT1::Create("u2", 0), untyped);
  EXPECT_EQ(Pair::Create("p2", 0, 0), pair);
  // The only untyped record this test disposed is in use again, so it can't be handed out a second
  // time.
  NotifyMessage* fresh = NotifyMessageGenericT1::Create("u3", 0);
  EXPECT_NE(fresh, untyped);  // pool empty: a new record
  // typedValue is still waiting in its own pool, and the untyped Create must not pick it up.
  EXPECT_NE(fresh, static_cast<NotifyMessage*>(typedValue));
  EXPECT_EQ(NotifyMessageT1<NotifyArg>::Create("v2", 11), typedValue);
  typedValue->Dispose();
  // Gives back what is still held; typedValue has already been disposed above.
  for (NotifyMessage* m : std::initializer_list<NotifyMessage*>{untyped, typedInt, typedLong, pair, triple, fresh})
    m->Dispose();
}

TEST(NotifyMessageTest, CreateOverwritesTheKeptNameWhateverItsLength) {
  // Learns the address of the record on top of the pool. Every later Create in this test takes
  // that record, and every Dispose puts it back.
  NotifyMessage* record = NotifyMessage::Create("");
  record->Dispose();
  // Lengths around every copy width, growing and shrinking, each twice (the second time the
  // record already holds a name of that length).
  const std::string names[] = {"", "a", "abc", "abcd", "abcdefg", "abcdefgh", "0123456789abcde",
                               "0123456789abcdef", "0123456789abcdefg", "MsgOnSetLoadingProgress",
                               std::string(31, 'x'), std::string(32, 'y'), std::string(33, 'z'),
                               std::string(40, 'w'), "abc"};
  for (const std::string& name : names) {
    for (const char* variant : {"first", "again"}) {
      std::string wanted = name;
      // Keeps the length and changes the last character, so a copy that is skipped or stops one
      // character short is noticed. The empty name has no last character and is simply used twice.
      if (std::string(variant) == "again" && !wanted.empty()) wanted.back() = '#';
      NotifyMessage* m = NotifyMessage::Create(wanted);
      EXPECT_EQ(m, record);
      EXPECT_EQ(m->name(), wanted) << name.size() << " " << variant;
      m->Dispose();
    }
  }
  // Renamed to its own kept name.
  NotifyMessage* m = NotifyMessage::Create(std::string_view(record->name()));
  EXPECT_EQ(m->name(), "ab#");
  m->Dispose();
}

class SysNotifyAllocationTest : public testing::EngineFixture {};

TEST_F(SysNotifyAllocationTest, PublishingAndDeliveringAllocateNothingOnceThePoolsAreWarm) {
  // Uses the shared service instead of a bus made by NewBus.
  SysNotify& bus = *SysNotify::Instance();
  // Observers without a journal: the test's own bookkeeping must not allocate either.
  Recorder a{"A", nullptr}, b{"B", nullptr}, c{"C", nullptr}, d{"D", nullptr};
  bus.AddObserver(SysNotify::NotifyIdSystem, &a);
  bus.AddObserver(SysNotify::NotifyIdSystem, &b);
  bus.AddObserver(8, &c);
  int seen = 0;
  a.react = [&](NotifyMessage* m) {
    // Queued on the channel that is being delivered. The name check keeps the tip from triggering
    // another tip.
    if (m->name() == "MsgOnSetLoadingProgress") bus.Notify(SysNotify::NotifyIdSystem, "MsgOnSetLoadingTip");
  };
  // Published on a second channel and thus delivered inside this call, which covers the nested
  // path as well.
  b.react = [&](NotifyMessage*) { bus.Notify(8, "Nested", &d); };
  c.react = [&](NotifyMessage*) { ++seen; };
  Recorder* window = &c;
  auto publish = [&] {
    bus.Notify(SysNotify::NotifyIdSystem, "MsgOnSetLoadingProgress");
    bus.Notify(SysNotify::NotifyIdSystem, "Args", 1, 2.5, window);
    bus.Notify(SysNotify::NotifyIdSystem, NotifyMessageT1<Recorder*>::Create("MsgOnCreateWindow", window));
    // No channel has this number, so the record is taken from its pool and returned without
    // reaching anyone.
    bus.Notify(12345, "NoChannel", 3);
  };
  publish();  // warms the pools, the queues and the record names
  const int before = seen;
  // Counting starts only after the warming run; what the first round allocates is accepted.
  testing::AllocationCounter counter;
  publish();
  EXPECT_EQ(counter.Allocations(), 0u);
  // B sees four messages per round: the progress, the tip that A queues behind it, "Args" and the
  // window record. Each one sends a single nested message to C, and "NoChannel" adds none.
  EXPECT_EQ(seen - before, 4);
}

}  // namespace
}  // namespace crisp
