#include "Library/Core/BetterList.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "common/AllocationCounter.h"
#include "common/EngineFixture.h"

namespace crisp {
namespace {

// Every test uses its own element type, so it starts with empty class-wide pools.
template <int N>
struct Item {
  int value = 0;
};

template <int N>
using ItemList = BetterList<Item<N>*>;

template <int N>
std::vector<Item<N>> MakeItems(int count) {
  std::vector<Item<N>> items(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) items[static_cast<size_t>(i)].value = i;
  return items;
}

template <int N>
void AddAll(ItemList<N>& list, std::vector<Item<N>>& items, int count) {
  for (int i = 0; i < count; ++i) list.Add(&items[static_cast<size_t>(i)]);
}

TEST(BetterListTest, GrowthSizes) {
  struct Case {
    int adds;
    int reserve;
    int capacity;
  };
  // Adds first, then Reserve (0: none). The cases share one element type; dropped lists free their
  // arrays, and what growth parks on the way (power-of-two lengths) never beats the expected size.
  const Case cases[] = {
      {0, 0, 0},      {1, 0, 32},    {32, 0, 32},  {33, 0, 64},   {65, 0, 128},
      {0, 100, 192},  {1, 100, 192}, {1, 40, 64},  {1, 20, 32},   {0, 10, 32},
      {129, 0, 256},  {1, 64, 64},   {1, 65, 128}, {0, 300, 576},
  };
  std::vector<Item<1>> items = MakeItems<1>(200);
  for (const Case& c : cases) {
    ItemList<1> list;
    AddAll(list, items, c.adds);
    if (c.reserve > 0) list.Reserve(c.reserve);
    EXPECT_EQ(list.Capacity(), c.capacity) << "adds " << c.adds << ", reserve " << c.reserve;
    EXPECT_EQ(list.Count(), c.adds);
    for (int i = 0; i < c.adds; ++i) ASSERT_EQ(list[i]->value, i);
  }
}

TEST(BetterListTest, ANewListHoldsNoArrayAndAllocatesNothing) {
  testing::AllocationCounter counter;
  ItemList<2> list;
  EXPECT_EQ(list.Buffer(), nullptr);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Pop(), nullptr);
  list.RemoveAt(0);
  EXPECT_FALSE(list.Contains(nullptr));
  EXPECT_EQ(list.IndexOf(nullptr), -1);
  EXPECT_EQ(counter.Allocations(), 0u);
}

TEST(BetterListTest, GrowthTakesAnyLongerParkedArrayWhenNoExactOneIsFree) {
  std::vector<Item<3>> items = MakeItems<3>(1024);
  ItemList<3> big;
  AddAll(big, items, 1000);  // grows 32, 64, ..., 1024 and parks every smaller array
  // Take the parked 32..512 arrays off the pool.
  std::vector<ItemList<3>> holders(5);
  for (int i = 0; i < 5; ++i) holders[static_cast<size_t>(i)].Reserve(32 << i);
  ItemList<3> growing;
  growing.Add(&items[0]);  // nothing parked: a new 32-slot array
  EXPECT_EQ(growing.Capacity(), 32);
  const Item<3>* const* bigArray = big.Buffer();
  big.Release();  // now the only parked array is 1024 slots long
  ASSERT_EQ(BetterListPool<Item<3>*>::ParkedCount(1024), 1);
  ASSERT_EQ(BetterListPool<Item<3>*>::ParkedCount(64), 0);

  for (int i = 1; i < 33; ++i) growing.Add(&items[static_cast<size_t>(i)]);  // the 33rd Add wants 64
  EXPECT_EQ(growing.Capacity(), 1024);
  EXPECT_EQ(growing.Buffer(), bigArray);
  for (int i = 0; i < 33; ++i) ASSERT_EQ(growing[i]->value, i);
}

TEST(BetterListTest, AGrownListsOldArrayGoesToTheNextListOfItsType) {
  std::vector<Item<4>> items = MakeItems<4>(40);
  ItemList<4> a;
  AddAll(a, items, 32);
  const Item<4>* const* old = a.Buffer();
  a.Add(&items[32]);
  EXPECT_EQ(a.Capacity(), 64);
  EXPECT_NE(a.Buffer(), old);

  ItemList<4> b;
  b.Add(&items[0]);
  EXPECT_EQ(b.Buffer(), old);
  EXPECT_EQ(b.Capacity(), 32);
  // Parked arrays are not cleared: slot 1 still holds what list A left there.
  EXPECT_EQ(b.Buffer()[1], &items[1]);
}

TEST(BetterListTest, GrowingFromParkedArraysAllocatesNothing) {
  std::vector<Item<5>> items = MakeItems<5>(200);
  {
    ItemList<5> warm;
    AddAll(warm, items, 129);  // parks 32, 64 and 128
    warm.Release();            // parks 256
  }
  ItemList<5> list;
  testing::AllocationCounter counter;
  AddAll(list, items, 200);
  list.Clear();
  AddAll(list, items, 100);
  list.Release();
  EXPECT_EQ(counter.Allocations(), 0u);
}

TEST(BetterListTest, InsertShiftsOrAppends) {
  std::vector<Item<6>> items = MakeItems<6>(10);
  struct Case {
    int index;
    std::vector<int> expected;
  };
  const Case cases[] = {
      {0, {9, 0, 1, 2}}, {1, {0, 9, 1, 2}}, {2, {0, 1, 9, 2}},
      {3, {0, 1, 2, 9}}, {4, {0, 1, 2, 9}}, {-1, {0, 1, 2, 9}},
  };
  for (const Case& c : cases) {
    ItemList<6> list;
    AddAll(list, items, 3);
    list.Insert(c.index, &items[9]);
    std::vector<int> got;
    for (Item<6>* item : list) got.push_back(item->value);
    EXPECT_EQ(got, c.expected) << "index " << c.index;
  }
  ItemList<6> empty;
  empty.Insert(5, &items[4]);
  ASSERT_EQ(empty.Count(), 1);
  EXPECT_EQ(empty[0], &items[4]);
}

TEST(BetterListTest, RemoveAtRemoveAndPopEmptyTheVacatedSlot) {
  std::vector<Item<7>> items = MakeItems<7>(4);
  ItemList<7> list;
  AddAll(list, items, 4);
  list.RemoveAt(4);
  list.RemoveAt(-1);
  EXPECT_EQ(list.Count(), 4);
  list.RemoveAt(1);  // keeps order
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list[0], &items[0]);
  EXPECT_EQ(list[1], &items[2]);
  EXPECT_EQ(list[2], &items[3]);
  EXPECT_EQ(list.Buffer()[3], nullptr);
  list.RemoveAt(2);  // the last index
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Buffer()[2], nullptr);

  EXPECT_TRUE(list.Remove(&items[0]));
  EXPECT_FALSE(list.Remove(&items[0]));
  EXPECT_EQ(list.IndexOf(&items[2]), 0);
  EXPECT_EQ(list.Pop(), &items[2]);
  EXPECT_EQ(list.Buffer()[0], nullptr);
  EXPECT_EQ(list.Pop(), nullptr);
  EXPECT_EQ(list.Count(), 0);

  // Clear keeps stale elements, Remove only searches [0, Count).
  AddAll(list, items, 2);
  list.Clear();
  EXPECT_EQ(list.Buffer()[1], &items[1]);
  EXPECT_FALSE(list.Contains(&items[1]));
}

TEST(BetterListTest, ToArrayTrimsToTheListsOwnStorage) {
  std::vector<Item<8>> items = MakeItems<8>(5);
  ItemList<8> list;
  AddAll(list, items, 5);
  const Item<8>* const* full = list.Buffer();
  std::span<Item<8>*> array = list.ToArray();
  ASSERT_EQ(array.size(), 5u);
  EXPECT_EQ(array.data(), list.Buffer());
  EXPECT_EQ(list.Capacity(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(array[static_cast<size_t>(i)], &items[static_cast<size_t>(i)]);
  EXPECT_EQ(BetterListPool<Item<8>*>::ParkedCount(32), 1);
  EXPECT_EQ(array.data(), list.ToArray().data());  // already exact: no new array

  list.Add(&items[0]);  // grows from the exact array: the parked 32 comes back
  EXPECT_EQ(list.Buffer(), full);
  EXPECT_EQ(BetterListPool<Item<8>*>::ParkedCount(5), 1);

  list.Clear();
  EXPECT_EQ(list.ToArray().data(), nullptr);
  EXPECT_EQ(list.Buffer(), nullptr);
  EXPECT_EQ(BetterListPool<Item<8>*>::ParkedCount(32), 1);
}

TEST(BetterListTest, InsertRange) {
  std::vector<Item<9>> items = MakeItems<9>(10);
  std::vector<Item<9>*> source;
  for (int i = 5; i < 10; ++i) source.push_back(&items[static_cast<size_t>(i)]);
  struct Case {
    int index;
    int start;
    int count;
    std::vector<int> expected;
  };
  const Case cases[] = {
      {0, 0, 2, {5, 6, 0, 1, 2}},      {3, 0, 5, {0, 1, 2, 5, 6, 7, 8, 9}}, {1, 3, 99, {0, 8, 9, 1, 2}},
      {2, 5, 3, {0, 1, 2}},            {0, 0, 0, {0, 1, 2}},                 {0, 1, -4, {0, 1, 2}},
  };
  for (const Case& c : cases) {
    ItemList<9> list;
    AddAll(list, items, 3);
    list.InsertRange(c.index, c.start, std::span<Item<9>* const>(source), c.count);
    std::vector<int> got;
    for (Item<9>* item : list) got.push_back(item->value);
    EXPECT_EQ(got, c.expected) << c.index << " " << c.start << " " << c.count;
  }

  // Errors leave the list unchanged.
  const std::pair<int, int> bad[] = {{-1, 0}, {4, 0}, {0, -1}, {0, 6}};
  for (auto [index, start] : bad) {
    ItemList<9> list;
    AddAll(list, items, 3);
    EXPECT_THROW(list.InsertRange(index, start, std::span<Item<9>* const>(source), 1), std::out_of_range)
        << index << " " << start;
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list[0], &items[0]);
  }

  // No collection: nothing happens, not even the index check.
  ItemList<9> list;
  list.InsertRange(7, std::span<Item<9>* const>(), 3);
  EXPECT_EQ(list.Count(), 0);
  // Range insertion that needs more than doubling.
  std::vector<Item<9>*> many(100, &items[1]);
  list.AddRange(std::span<Item<9>* const>(many), 100);
  EXPECT_EQ(list.Count(), 100);
  EXPECT_EQ(list.Capacity(), 192);
}

TEST(BetterListTest, SortIsStableAndOrdersByComparer) {
  struct Keyed {
    int key;
    int seq;
  };
  BetterList<Keyed> list;
  const int keys[] = {3, 1, 2, 1, 3, 0, 2, 1};
  for (int i = 0; i < 8; ++i) list.Add(Keyed{keys[i], i});
  list.Sort([](const Keyed& l, const Keyed& r) { return l.key - r.key; });
  std::vector<std::pair<int, int>> got;
  for (const Keyed& k : list) got.emplace_back(k.key, k.seq);
  const std::vector<std::pair<int, int>> expected = {{0, 5}, {1, 1}, {1, 3}, {1, 7}, {2, 2}, {2, 6}, {3, 0}, {3, 4}};
  EXPECT_EQ(got, expected);

  BetterList<int> descending;
  for (int i = 0; i < 50; ++i) descending.Add(i);
  descending.Sort([](const int& l, const int& r) { return r - l; });
  for (int i = 0; i < 50; ++i) ASSERT_EQ(descending[i], 49 - i);
}

TEST(BetterListTest, EnumeratorSeesAdditionsDuringTheWalk) {
  BetterList<int> list;
  list.Add(1);
  list.Add(2);
  std::vector<int> seen;
  for (int value : list) {
    seen.push_back(value);
    if (value < 40) list.Add(value * 2 + 10);  // grows past 32 during the walk
  }
  EXPECT_EQ(seen.size(), static_cast<size_t>(list.Count()));
  EXPECT_EQ(seen.front(), 1);
  EXPECT_EQ(seen.back(), list[list.Count() - 1]);

  auto e = list.GetEnumerator();
  int count = 0;
  while (e.MoveNext()) {
    EXPECT_EQ(e.Current(), list[count]);
    if (count == 0) list.Add(99);
    ++count;
  }
  EXPECT_EQ(count, list.Count());
  EXPECT_FALSE(e.MoveNext());
  EXPECT_THROW(e.Reset(), std::logic_error);
  e.Dispose();

  BetterList<int> none;
  EXPECT_FALSE(none.GetEnumerator().MoveNext());
}

TEST(BetterListTest, IndexerIsBoundedByTheCapacity) {
  BetterList<int> list;
  EXPECT_THROW(list[0], std::out_of_range);
  list.Add(4);
  list[31] = 7;  // beyond Count, inside the array: the caller's business
  EXPECT_EQ(list[31], 7);
  EXPECT_THROW(list[32], std::out_of_range);
  EXPECT_THROW(list[-1], std::out_of_range);
}

TEST(BetterListTest, ListsOfDifferentElementTypesNeverShareArrays) {
  BetterList<Item<10>*> a;
  a.Add(nullptr);
  a.Release();
  BetterList<Item<11>*> b;
  b.Add(nullptr);
  EXPECT_EQ(BetterListPool<Item<10>*>::ParkedCount(32), 1);
  EXPECT_EQ(BetterListPool<Item<11>*>::ParkedCount(32), 0);
}

TEST(BetterListTest, MovingTransfersTheArray) {
  BetterList<int> a;
  a.Add(3);
  const int* array = a.Buffer();
  BetterList<int> b(std::move(a));
  EXPECT_EQ(b.Buffer(), array);
  EXPECT_EQ(b.Count(), 1);
  EXPECT_EQ(a.Count(), 0);  // NOLINT(bugprone-use-after-move): moved-from lists are empty
  a = std::move(b);
  EXPECT_EQ(a.Buffer(), array);
}

}  // namespace
}  // namespace crisp

namespace crisp {
namespace {

class BetterListCleaningTest : public testing::EngineFixture {};

TEST_F(BetterListCleaningTest, UnusedPoolsOfOtherLengthsAreEmptiedOneNodePerFrame) {
  using Pool = BetterListPool<Item<20>*>;
  std::vector<Item<20>> items = MakeItems<20>(100);
  {
    ItemList<20> list;
    AddAll(list, items, 96);  // 32, 64, 128: parks 32 and 64
    list.ToArray();           // exactly 96 slots: parks 128
    list.Release();           // parks 96
  }
  // Nodes: 32, 64, 96, 128, all last used in frame 0.
  ASSERT_EQ(Pool::ParkedCount(96), 1);
  ASSERT_EQ(Pool::ParkedCount(64), 1);
  ASSERT_EQ(Pool::Shared()._bufferMap.Count(), 4);

  // One pool operation per frame walks the cleaning cursor over the nodes; the operation itself
  // only touches the 32-slot node.
  ItemList<20> probe;
  auto touch = [&] {
    probe.Reserve(1);
    probe.Release();
  };
  const int condition = Pool::Shared().collectCondition;
  ASSERT_EQ(condition, 12000);
  StepFrames(condition - 4, 0.0);  // frame counter now condition - 4: nothing is old enough yet
  for (int i = 0; i < 4; ++i) {
    touch();
    StepFrame(0.0);
  }
  EXPECT_EQ(Pool::ParkedCount(96), 1);

  // From frame `condition` on, the cursor reaches the 96 node within one round and drops its array;
  // the power-of-two pools keep theirs.
  for (int i = 0; i < 4; ++i) {
    touch();
    StepFrame(0.0);
  }
  EXPECT_EQ(Pool::ParkedCount(96), 0);
  EXPECT_EQ(Pool::ParkedCount(64), 1);
  EXPECT_EQ(Pool::ParkedCount(128), 1);
  EXPECT_EQ(Pool::Shared()._bufferMap.Count(), 4);  // nodes stay

  // Several pool operations in one frame run the cleaning step once.
  const int cursor = Pool::Shared().collectIndex;
  touch();
  const int after = Pool::Shared().collectIndex;
  EXPECT_EQ(after, cursor >= 4 ? 1 : cursor + 1);
  touch();
  EXPECT_EQ(Pool::Shared().collectIndex, after);
}

}  // namespace
}  // namespace crisp
