# Applied to our own targets only; third-party headers come in as SYSTEM includes.
function(crisp_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Wconversion)
  if(CRISP_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
