# Sanitizer builds. ASan+UBSan is what the suite normally runs under; TSan is a
# separate build for the threaded tests (the two cannot be combined).
if(CPL_SANITIZE AND CPL_TSAN)
  message(FATAL_ERROR "CPL_SANITIZE and CPL_TSAN cannot be combined")
endif()

if(CPL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(CPL_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# libFuzzer targets: cpl_add_fuzzer(name source... LIBS lib...). The target
# `fuzzers` builds them all (scripts/fuzz.sh runs them).
if(CPL_BUILD_FUZZERS)
  add_custom_target(fuzzers)
endif()
function(cpl_add_fuzzer name)
  cmake_parse_arguments(FZ "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT CPL_BUILD_FUZZERS)
    return()
  endif()
  add_executable(${name} ${FZ_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${name} PRIVATE ${FZ_LIBS})
  add_dependencies(fuzzers ${name})
endfunction()
