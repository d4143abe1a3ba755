// The packet ring buffer as a stream connection feeds it: the input is a script of writes, reads,
// peeks and clears, run against the ring and against a plain queue of bytes that frames packets
// the documented way. Both must agree on every result and every failure text.
#include <cstring>
#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "Library/Net/CCircleBuffer.h"
#include "fuzz/support/Fuzz.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The same contract on a deque: what the ring must do, written without any of its index work.
class Model {
 public:
  explicit Model(int capacity) : capacity_(capacity) {}

  std::string Write(const Bytes& bytes) {
    if (static_cast<int>(bytes.size()) > capacity_ - Count()) return "Buffer not enough to write";
    stored_.insert(stored_.end(), bytes.begin(), bytes.end());
    return "";
  }
  std::string Read(int count, Bytes& out) {
    if (count > Count()) return "Buff not enough to read";
    out.assign(stored_.begin(), stored_.begin() + count);
    stored_.erase(stored_.begin(), stored_.begin() + count);
    return "";
  }
  // Failure text, or "" with the payload in `out` (or `complete` false).
  std::string Peek(bool& complete, Bytes& out) {
    complete = false;
    if (Count() < 4) return "";
    std::uint32_t u = 0;
    for (int i = 3; i >= 0; --i) u = u << 8 | stored_[static_cast<std::size_t>(i)];
    const auto length = static_cast<std::int32_t>(u);
    if (length > capacity_) return "NetPack greater than[" + std::to_string(capacity_) + "]";
    if (length > capacity_ - 4) return "NetPack greater than[" + std::to_string(capacity_ - 4) + "]";
    if (length < 0) return "NetPack length negative[" + std::to_string(length) + "]";
    if (length == 0) {
      stored_.erase(stored_.begin(), stored_.begin() + 4);
      return "";
    }
    if (Count() < length + 4) return "";
    out.assign(stored_.begin() + 4, stored_.begin() + 4 + length);
    stored_.erase(stored_.begin(), stored_.begin() + 4 + length);
    complete = true;
    return "";
  }
  void Clear() { stored_.clear(); }
  int Count() const { return static_cast<int>(stored_.size()); }

 private:
  int capacity_;
  std::deque<std::uint8_t> stored_;
};

template <class Action>
std::string FailureOf(Action&& action) {
  try {
    action();
  } catch (const std::runtime_error& failure) {
    return failure.what();
  }
  return "";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  crisp::fuzz::QuietLog();  // zero lengths are logged as errors
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  crisp::fuzz::Input input(data, size);
  const int capacity = 1 + static_cast<int>(input.Below(96));
  crisp::CCircleBuffer ring(capacity);
  Model model(capacity);
  while (!input.Empty()) {
    const std::uint8_t op = input.Byte() % 5;
    if (op == 0) {
      auto span = input.Bytes(input.Below(capacity + 8));
      Bytes bytes(span.begin(), span.end());
      const std::string expected = model.Write(bytes);
      FUZZ_CHECK(FailureOf([&] { ring.Write(bytes, static_cast<int>(bytes.size())); }) == expected, "write: " + expected);
    } else if (op == 1) {
      const int count = static_cast<int>(input.Below(capacity + 8));
      Bytes expected, got(static_cast<std::size_t>(count));
      Bytes copied(static_cast<std::size_t>(count));
      const bool copyable = ring.Copy(copied.data(), count);
      const std::string failure = model.Read(count, expected);
      FUZZ_CHECK(copyable == failure.empty(), "copy and read disagree");
      FUZZ_CHECK(FailureOf([&] { ring.Read(got.data(), count); }) == failure, "read: " + failure);
      if (failure.empty()) FUZZ_CHECK(got == expected && copied == expected, "read other bytes");
    } else if (op == 2 || op == 3) {
      bool complete = false;
      Bytes expected;
      const std::string failure = model.Peek(complete, expected);
      std::optional<Bytes> payload;
      FUZZ_CHECK(FailureOf([&] { payload = ring.Peek(); }) == failure, "peek: " + failure);
      FUZZ_CHECK(payload.has_value() == complete, "peek found another packet");
      if (payload) FUZZ_CHECK(*payload == expected, "peek gave other bytes");
      if (!failure.empty()) {  // the stream is dead; its owner clears it
        ring.Clear();
        model.Clear();
      }
    } else {
      ring.Clear();
      model.Clear();
    }
    FUZZ_CHECK(ring.Count() == model.Count() && ring.Remain() == capacity - model.Count(), "counts differ");
  }
  return 0;
}
