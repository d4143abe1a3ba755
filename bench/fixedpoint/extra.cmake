# libfixmath (Q16.16), the peer of the fixed-point comparisons: Debian's source package, fetched
# into the build tree when the benchmarks are configured (nothing of it enters the repository) and
# compiled here at -O2 with the configuration Debian builds it with (no options defined). Debian's
# binary package is built without optimisation, so it would flatter us.
set(LIBFIXMATH_FETCH_DIR ${PROJECT_BINARY_DIR}/_deps/libfixmath-source)
execute_process(COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/fetch-libfixmath.sh ${LIBFIXMATH_FETCH_DIR}
                RESULT_VARIABLE libfixmath_fetch_result)
file(GLOB libfixmath_sources ${LIBFIXMATH_FETCH_DIR}/libfixmath-*/libfixmath/*.c)
if(libfixmath_fetch_result EQUAL 0 AND libfixmath_sources)
  list(GET libfixmath_sources 0 libfixmath_first)
  get_filename_component(libfixmath_include ${libfixmath_first} DIRECTORY)
  add_library(libfixmath_peer STATIC ${libfixmath_sources})
  target_compile_options(libfixmath_peer PRIVATE -O2 -w)
  target_include_directories(libfixmath_peer SYSTEM PUBLIC ${libfixmath_include})
  target_link_libraries(${BENCH_TARGET} PRIVATE libfixmath_peer)
  target_compile_definitions(${BENCH_TARGET} PRIVATE CRISP_BENCH_HAVE_LIBFIXMATH)
else()
  message(WARNING "libfixmath's source package could not be fetched: the *_vs_libfixmath comparisons "
                  "will print n/a (see bench/fixedpoint/fetch-libfixmath.sh)")
endif()
