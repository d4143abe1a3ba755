# Applied to our own targets only; third-party headers come in as SYSTEM includes.
function(crisp_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Wconversion)
  if(CRISP_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      # GCC 12's optimizer reports impossible sizes inside libstdc++'s own string and vector code at
      # -O3 (bogus -Wrestrict / -Wstringop-overflow / -Warray-bounds); they stay visible as
      # warnings in optimised builds but cannot stop one.
      target_compile_options(${target} PRIVATE
        $<$<CONFIG:Release,MinSizeRel>:-Wno-error=restrict -Wno-error=stringop-overflow
                                       -Wno-error=array-bounds -Wno-error=maybe-uninitialized>)
    endif()
  endif()
endfunction()
