#pragma once
// UTF-8 at the level of code points: reading one well-formed sequence, writing one, and replacing
// ill-formed subsequences the way UTF-8 decoders do (Unicode's "maximal subpart" practice).
// Shared by every reader of outside text (files, downloads, labels). Stateless, thread-safe.
#include <cstddef>
#include <string>
#include <string_view>

namespace crisp::platform {

// The length of the well-formed UTF-8 sequence at the start of `s` and its code point; 0 when
// `s` is empty or does not start with one (overlong forms, surrogates and values past U+10FFFF
// are not well-formed).
std::size_t DecodeCodePoint(std::string_view s, char32_t& codePoint);
void AppendUtf8(std::string& out, char32_t codePoint);

// `s` with every ill-formed UTF-8 subsequence (each maximal part of one) replaced by U+FFFD;
// well-formed text comes back unchanged.
std::string ToWellFormedUtf8(std::string_view s);

}  // namespace crisp::platform
