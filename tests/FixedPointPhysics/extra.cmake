# Determinism across compilers, optimisation levels and processors: builds the driver in
# scripts/determinism with g++ and clang++ (-O0, -O3) and for aarch64 (run under qemu-user) and
# compares the digests. Skipped in sanitizer builds, which only slow it down.
if(NOT CRISP_SANITIZE)
  add_test(NAME FixedPointDeterminism
           COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/determinism/run-variants.sh
                   ${PROJECT_BINARY_DIR}/fixedpoint-determinism)
  set_tests_properties(FixedPointDeterminism PROPERTIES TIMEOUT 900 LABELS determinism)
endif()
