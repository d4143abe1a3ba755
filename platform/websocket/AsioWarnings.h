// Include first in a source file that uses Asio. GCC refuses Asio's atomic fences under the
// thread sanitizer (-Wtsan, an error with -Werror); the fences are correct, the sanitizer simply
// cannot model them, so that one warning is switched off for the rest of the file. The pragma must
// come before the standard atomic header is first read, hence "first".
#pragma once

#if defined(__GNUC__) && !defined(__clang__) && defined(__SANITIZE_THREAD__)
#pragma GCC diagnostic ignored "-Wtsan"
#endif
