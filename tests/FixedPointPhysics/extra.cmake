# Determinism across compilers, optimisation levels, arithmetic paths and processors: each test
# builds the driver in scripts/determinism for one group of targets and compares every build's
# digests with scripts/determinism/expected-digests.txt. A group whose toolchain is missing is
# reported as skipped. Not run in sanitizer builds, which only slow them down.
if(NOT CRISP_SANITIZE)
  foreach(group host aarch64 armhf wasm32)
    add_test(NAME FixedPointDeterminism.${group}
             COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/determinism/run-variants.sh ${group}
                     ${PROJECT_BINARY_DIR}/fixedpoint-determinism)
    set_tests_properties(FixedPointDeterminism.${group} PROPERTIES
                         TIMEOUT 900 LABELS determinism SKIP_RETURN_CODE 77)
  endforeach()
endif()
