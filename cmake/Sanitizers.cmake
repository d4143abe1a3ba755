if(CRISP_SANITIZE)
  add_compile_options(-fsanitize=${CRISP_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=${CRISP_SANITIZE})
endif()
