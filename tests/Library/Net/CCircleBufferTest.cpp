/*
 * Checks a fixed-size byte ring that is filled with Write and emptied with Read, or packet by
 * packet with Peek. A packet is a four-byte little-endian payload length followed by the payload.
 * Peek removes and returns a complete packet, and returns nothing while bytes are still to come.
 * The tests follow the data over the end of the array, through a completely full ring and into
 * calls that fail, which must leave the stored bytes alone. The helpers build numbered bytes, so a
 * lost or swapped byte shows up in a comparison.
 */
#include "Library/Net/CCircleBuffer.h"

#include "common/AllocationCounter.h"
#include "common/LogCapture.h"

#include <gtest/gtest.h>

#include <numeric>
#include <stdexcept>
#include <string>

namespace crisp {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Sequence(int count, std::uint8_t first) {
  Bytes bytes(static_cast<std::size_t>(count));
  std::iota(bytes.begin(), bytes.end(), first);
  return bytes;
}

// The length is separate from the payload so that a test can announce more or less than it sends.
// It counts the payload without the four header bytes. Going through an unsigned value turns -1
// into four bytes of 0xFF, and 300 becomes 0x2C, 1, 0, 0.
Bytes Packet(std::int32_t length, const Bytes& payload) {
  auto u = static_cast<std::uint32_t>(length);
  Bytes out{static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8), static_cast<std::uint8_t>(u >> 16),
            static_cast<std::uint8_t>(u >> 24)};
  for (std::uint8_t b : payload) out.push_back(b);
  return out;
}

void Write(CCircleBuffer& ring, const Bytes& bytes) { ring.Write(bytes.data(), static_cast<int>(bytes.size())); }

Bytes Read(CCircleBuffer& ring, int count) {
  Bytes out(static_cast<std::size_t>(count));
  ring.Read(out.data(), count);
  return out;
}

// Returns the message of a runtime_error, or an empty string if nothing was thrown, so a missing
// failure also fails the comparison. The ring's out_of_range and invalid_argument are logic errors
// and would pass through, which is why those are checked with EXPECT_THROW.
std::string FailureOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::runtime_error& failure) {
    return failure.what();
  }
  return "";
}

TEST(CCircleBuffer, WriteThatWrapsIsReadBackInOrder) {
  CCircleBuffer ring(16);
  Write(ring, Sequence(10, 0));
  EXPECT_EQ(Read(ring, 8), Sequence(8, 0));
  Write(ring, Sequence(12, 10));  // 6 bytes at the end of the array, 6 at its start
  Bytes expected = Sequence(2, 8);
  Bytes rest = Sequence(12, 10);
  expected.insert(expected.end(), rest.begin(), rest.end());
  Bytes copy(14);
  // Copy leaves the bytes in the ring, so the Read of the same 14 bytes must give the same result:
  // the 2 left from the first write, then the 12 new ones.
  EXPECT_TRUE(ring.Copy(copy.data(), 14));
  EXPECT_EQ(copy, expected);
  EXPECT_EQ(Read(ring, 14), expected);
  EXPECT_EQ(ring.Count(), 0);
  EXPECT_EQ(ring.Remain(), 16);
}

// Equal start and end positions fit an empty ring as well as a full one, so the positions alone
// cannot tell which it is. The second fill starts at 5 again: reading 3 stops exactly at the
// array's end, and the next 5 come from its start.
TEST(CCircleBuffer, ExactlyFullWrappedRingReadsInWriteOrder) {
  CCircleBuffer ring(8);
  Write(ring, Sequence(5, 0));
  Read(ring, 5);
  Write(ring, Sequence(8, 100));  // start = end = 5, nothing free
  EXPECT_EQ(ring.Remain(), 0);
  EXPECT_EQ(FailureOf([&] { Write(ring, {1}); }), "Buffer not enough to write");
  EXPECT_EQ(Read(ring, 8), Sequence(8, 100));
  Write(ring, Sequence(8, 50));
  EXPECT_EQ(Read(ring, 3), Sequence(3, 50));
  EXPECT_EQ(Read(ring, 5), Sequence(5, 53));
}

// Six of the eight bytes are used, so 3 more do not fit and 7 cannot be read. The 0xEE filling
// shows that a refused Copy does not write even part of its target.
TEST(CCircleBuffer, FailedCallsChangeNothing) {
  CCircleBuffer ring(8);
  Write(ring, Sequence(6, 0));
  EXPECT_EQ(FailureOf([&] { Write(ring, Sequence(3, 9)); }), "Buffer not enough to write");
  EXPECT_EQ(FailureOf([&] { Read(ring, 7); }), "Buff not enough to read");
  Bytes copy(7, 0xEE);
  EXPECT_FALSE(ring.Copy(copy.data(), 7));
  EXPECT_EQ(copy, Bytes(7, 0xEE));
  EXPECT_THROW(ring.Write(Bytes{1}, 2), std::out_of_range);  // never reads past the caller's bytes
  EXPECT_EQ(Read(ring, 6), Sequence(6, 0));
}

TEST(CCircleBuffer, EmptyCallsAndBadSizes) {
  CCircleBuffer ring(4);
  ring.Write(Bytes{}, 0);  // an empty vector hands over a null pointer
  ring.Write(nullptr, 0);
  ring.Read(nullptr, 0);
  EXPECT_TRUE(ring.Copy(nullptr, 0));
  EXPECT_EQ(ring.Count(), 0);
  // The smallest int is written as a subtraction because 2147483648 does not fit an int. The
  // braces matter too: with parentheses the statement would declare a variable called size.
  for (int size : {0, -1, -2147483647 - 1}) EXPECT_THROW(CCircleBuffer{size}, std::invalid_argument) << size;
}

// FE FF FF FF is 0xFFFFFFFE, which is -2 as a signed int, and 34 12 is 0x1234. Those six bytes
// empty the ring, so one more short must fail.
TEST(CCircleBuffer, IntegersAreLittleEndianAndSigned) {
  CCircleBuffer ring(8);
  Write(ring, {0xFE, 0xFF, 0xFF, 0xFF, 0x34, 0x12});
  EXPECT_EQ(ring.ReadInt(), -2);
  EXPECT_EQ(ring.ReadShort(), 0x1234);
  EXPECT_EQ(FailureOf([&] { ring.ReadShort(); }), "Buff not enough to read");
}

// Three bytes do not even complete the length, and eight are the header plus 4 of 5 payload bytes.
// In both states Peek leaves the count as it was; the ninth byte completes the packet.
TEST(CCircleBuffer, PeekWaitsForTheWholePacket) {
  CCircleBuffer ring(32);
  Write(ring, {5, 0, 0});
  EXPECT_FALSE(ring.Peek());
  EXPECT_EQ(ring.Count(), 3);
  Write(ring, {0, 1, 2, 3, 4});  // length and 4 of 5 payload bytes
  EXPECT_FALSE(ring.Peek());
  EXPECT_EQ(ring.Count(), 8);
  Write(ring, {5});
  EXPECT_EQ(ring.Peek(), (Bytes{1, 2, 3, 4, 5}));
  EXPECT_EQ(ring.Count(), 0);
  EXPECT_FALSE(ring.Peek());
}

TEST(CCircleBuffer, PeekDrainsPacketsAcrossTheWrap) {
  CCircleBuffer ring(20);
  Write(ring, Sequence(13, 0));
  Read(ring, 13);
  Write(ring, Packet(3, {7, 8, 9}));
  Write(ring, Packet(6, Sequence(6, 40)));  // header and payload run over the array end
  EXPECT_EQ(ring.Peek(), (Bytes{7, 8, 9}));
  EXPECT_EQ(ring.Peek(), Sequence(6, 40));
  EXPECT_FALSE(ring.Peek());
}

// A round writes 7 whole packets of 100 bytes and half of another, then the other half, so it
// yields 8, and 50 rounds yield 400. The counter is created after the ring and the packet, so
// their own storage is not counted.
TEST(CCircleBuffer, OnlyTheReturnedPayloadsAllocate) {
  CCircleBuffer ring(1000);
  const Bytes packet = Packet(96, Sequence(96, 3));
  std::size_t payloads = 0;
  crisp::testing::AllocationCounter counter;
  for (int round = 0; round < 50; ++round) {  // the writes wrap many times
    for (int i = 0; i < 7; ++i) ring.Write(packet.data(), static_cast<int>(packet.size()));
    ring.Write(packet.data(), 50);  // half a packet stays behind for the next round
    while (auto payload = ring.Peek()) ++payloads;
    ring.Write(packet.data() + 50, static_cast<int>(packet.size()) - 50);
    while (auto payload = ring.Peek()) ++payloads;
  }
  EXPECT_EQ(payloads, 400u);
  EXPECT_EQ(counter.Allocations(), payloads);
}

// A zero length uses up its header and makes Peek return nothing, although a whole packet follows;
// the 6 bytes left are that packet. A loop that runs until Peek is empty therefore stops here and
// gets the rest on a later call.
TEST(CCircleBuffer, ZeroLengthIsSkippedWithAnError) {
  crisp::testing::LogCapture log;
  CCircleBuffer ring(16);
  Write(ring, Packet(0, {}));
  Write(ring, Packet(2, {1, 2}));
  EXPECT_FALSE(ring.Peek());
  EXPECT_EQ(ring.Count(), 6);
  EXPECT_EQ(log.Texts(platform::LogType::Error), std::vector<std::string>{"Zero buffer dectect "});
  EXPECT_EQ(ring.Peek(), (Bytes{1, 2}));
}

// A ring of 16 holds at most 12 payload bytes beside the header. 17 exceeds the whole ring and is
// reported against 16, while 13 and 16 are reported against 12. The bad header is not consumed, so
// the same failure comes back until Clear.
TEST(CCircleBuffer, LengthsThatCanNeverCompleteFailUntilCleared) {
  struct Case {
    std::int32_t length;
    const char* failure;
  };
  for (Case c : {Case{17, "NetPack greater than[16]"}, Case{13, "NetPack greater than[12]"},
                 Case{16, "NetPack greater than[12]"}, Case{-1, "NetPack length negative[-1]"}}) {
    SCOPED_TRACE(c.length);
    CCircleBuffer ring(16);
    Write(ring, Packet(c.length, {1, 2}));
    EXPECT_EQ(FailureOf([&] { ring.Peek(); }), c.failure);
    EXPECT_EQ(FailureOf([&] { ring.Peek(); }), c.failure);
    EXPECT_EQ(ring.Count(), 6);
    ring.Clear();
    Write(ring, Packet(12, Sequence(12, 0)));  // the largest packet that fits
    EXPECT_EQ(ring.Peek(), Sequence(12, 0));
  }
}

}  // namespace
}  // namespace crisp
