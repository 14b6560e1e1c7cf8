# Shared compile settings for every target of the project.
add_library(tr_options INTERFACE)
target_compile_options(tr_options INTERFACE -Wall -Wextra -Wpedantic -Werror -Wno-missing-field-initializers)
# GCC 12 at -O3 reports overlapping memcpy inside std::string's operator+
# (a known false positive of -Wrestrict in libstdc++'s inlined code).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(tr_options INTERFACE -Wno-restrict)
endif()
target_include_directories(tr_options INTERFACE ${PROJECT_SOURCE_DIR})
target_link_libraries(tr_options INTERFACE glm::glm fmt::fmt)
target_compile_definitions(tr_options INTERFACE GLM_ENABLE_EXPERIMENTAL)
if(TR_SANITIZE)
  target_compile_options(tr_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(tr_options INTERFACE -fsanitize=address,undefined)
endif()
# Fuzzing: every library under the sanitizers; the readers the fuzz targets
# drive also get libFuzzer's coverage hooks (fuzz/CMakeLists.txt).
if(TR_FUZZ)
  target_compile_options(tr_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined)
  target_link_options(tr_options INTERFACE -fsanitize=address,undefined)
endif()

# tr_module(NAME DIR [DEPS ...]): a static library of every .cpp in DIR.
function(tr_module name dir)
  cmake_parse_arguments(M "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_link_libraries(${name} PUBLIC tr_options ${M_DEPS})
  else()
    # A module whose sources have not been written yet still links.
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE tr_options ${M_DEPS})
  endif()
endfunction()

# tr_test(NAME DIR [DRIVER_LEAKS] [DEPS ...]): one GoogleTest executable of
# every .cpp in DIR. DRIVER_LEAKS: the tests open an OpenGL driver, whose
# unloaded modules leave allocations the leak checker cannot attribute, so
# leak checking is off for them (address checks stay on).
function(tr_test name dir)
  cmake_parse_arguments(T "DRIVER_LEAKS" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE tr_options ${T_DEPS} GTest::gtest_main GTest::gmock)
  if(T_DRIVER_LEAKS)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 60
      ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0:alloc_dealloc_mismatch=0:abort_on_error=1")
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 60)
  endif()
endfunction()
