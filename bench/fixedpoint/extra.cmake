# libfixmath (Q16.16) from Debian, the peer of the fixed-point comparisons.
find_path(LIBFIXMATH_INCLUDE_DIR fix16.h PATH_SUFFIXES libfixmath REQUIRED)
find_library(LIBFIXMATH_LIBRARY NAMES liblibfixmath.a libfixmath.a libfixmath REQUIRED)
target_include_directories(${BENCH_TARGET} SYSTEM PRIVATE ${LIBFIXMATH_INCLUDE_DIR})
target_link_libraries(${BENCH_TARGET} PRIVATE ${LIBFIXMATH_LIBRARY})
