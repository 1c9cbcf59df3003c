# Shared build settings and the helpers every module uses.
#
# tavin_library(NAME [PURE] SOURCES ... [DEPS ...])
#   PURE: free of the Windows API, so it is also built (and tested with
#   sanitizers) by the host build. Without PURE the library exists only in the
#   Windows build.
# tavin_test(NAME [PURE] SOURCES ... [DEPS ...] [RUN_WITH SCRIPT])
#   One GoogleTest executable, registered with ctest. Windows test executables
#   run through wine (the cross-compiling emulator), in parallel, inside one
#   Wine session (scripts/wine-env.sh). What they share is serialised with ctest
#   resource locks: tests that use the real clipboard hold wine_clipboard;
#   tests that need the keyboard focus or read the screen hold wine_desktop.
#   RUN_WITH names a script that runs the executable instead (its first
#   argument), for tests that need a session of their own.

add_library(tavin_options INTERFACE)
target_compile_options(tavin_options INTERFACE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
target_include_directories(tavin_options INTERFACE ${CMAKE_SOURCE_DIR}/src)
# A fault's place in panic.log reads "src/app/startup.cpp", not the path of
# the machine that built the program.
target_compile_options(tavin_options INTERFACE -fmacro-prefix-map=${CMAKE_SOURCE_DIR}/=)

# {fmt} from Debian's headers in both builds, its compiled part built once
# here (cmake/fmt_library.cpp). The cross compiler must not see the host's
# /usr/include, so only the fmt folder is exposed.
set(TAVIN_FMT_INCLUDE ${CMAKE_BINARY_DIR}/fmt-include)
file(MAKE_DIRECTORY ${TAVIN_FMT_INCLUDE})
if(NOT EXISTS ${TAVIN_FMT_INCLUDE}/fmt)
  file(CREATE_LINK /usr/include/fmt ${TAVIN_FMT_INCLUDE}/fmt SYMBOLIC)
endif()
add_library(tavin_fmt STATIC ${CMAKE_SOURCE_DIR}/cmake/fmt_library.cpp)
target_include_directories(tavin_fmt SYSTEM PUBLIC ${TAVIN_FMT_INCLUDE})
target_link_libraries(tavin_options INTERFACE tavin_fmt)

if(WIN32)
  target_compile_definitions(tavin_options INTERFACE UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX
                             _WIN32_WINNT=0x0A00 WINVER=0x0A00)
  target_link_options(tavin_options INTERFACE -static -static-libgcc -static-libstdc++)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/scripts/wine-run.sh CACHE STRING "" FORCE)

  # The codec's archive with its malloc, calloc, realloc and free renamed, so
  # that its large blocks are kept between pictures (src/images/codec_memory.hpp).
  set(TAVIN_WEBP_ARCHIVE ${CMAKE_BINARY_DIR}/libwebp-kept-memory.a)
  add_custom_command(OUTPUT ${TAVIN_WEBP_ARCHIVE}
    COMMAND ${CMAKE_OBJCOPY} --redefine-sym malloc=tavin_codec_malloc --redefine-sym calloc=tavin_codec_calloc
            --redefine-sym realloc=tavin_codec_realloc --redefine-sym free=tavin_codec_free
            ${TAVIN_DEPS_DIR}/libwebp/lib/libwebp.a ${TAVIN_WEBP_ARCHIVE}
    DEPENDS ${TAVIN_DEPS_DIR}/libwebp/lib/libwebp.a
    VERBATIM)
  add_custom_target(tavin_webp_archive DEPENDS ${TAVIN_WEBP_ARCHIVE})
  add_library(tavin_webp INTERFACE)
  add_dependencies(tavin_webp tavin_webp_archive)
  target_include_directories(tavin_webp SYSTEM INTERFACE ${TAVIN_DEPS_DIR}/libwebp/include)
  # The renamed functions come after the archive on the link line.
  target_link_libraries(tavin_webp INTERFACE ${TAVIN_WEBP_ARCHIVE} tavin_codec_memory)
else()
  add_library(tavin_webp INTERFACE)
  target_link_libraries(tavin_webp INTERFACE webp)
  if(TAVIN_SANITIZE)
    set(tavin_sanitize -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_compile_options(tavin_options INTERFACE ${tavin_sanitize})
    target_compile_options(tavin_fmt PRIVATE ${tavin_sanitize})
    target_link_options(tavin_options INTERFACE -fsanitize=address,undefined)
  endif()
endif()

if(WIN32)
  set(TAVIN_TEST_RC ${CMAKE_SOURCE_DIR}/resources/test.rc)
endif()

# windres gives CMake no list of the files a script includes: name them, so
# that a changed dialog template, manifest or icon rebuilds the resources.
# Source properties belong to a folder: call it where a script is compiled.
function(tavin_resource_dependencies)
  file(GLOB parts CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/*)
  set_source_files_properties(${CMAKE_SOURCE_DIR}/resources/tavin.rc ${CMAKE_SOURCE_DIR}/resources/test.rc
                              PROPERTIES OBJECT_DEPENDS "${parts}")
endfunction()

# Unity build: the files of each library and test executable are compiled
# several to a unit, so the heavy headers (the standard library, windows.h,
# GoogleTest) are read once per unit instead of once per file; on a two-core
# machine this halves the build. The files of one target then share a unit, so
# two of them may not define the same name in an anonymous namespace (or as
# a static function): give such helpers names of their own, or share them
# through a header.
option(TAVIN_UNITY "Compile the files of each library and test together, several to a unit" ON)
set(TAVIN_UNITY_BATCH 8 CACHE STRING "Files per unit of a unity build")

function(tavin_fast_build target)
  if(TAVIN_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${TAVIN_UNITY_BATCH})
  endif()
endfunction()

# A module library may depend on libraries of its own folder declared before
# it and on libraries of folders lower on the ladder (src/ladder.txt); a pure
# one only on pure ones. So the libraries form no cycle.
function(tavin_library name)
  cmake_parse_arguments(ARG "PURE" "" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_PURE AND NOT WIN32)
    return()
  endif()
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  if(NOT DEFINED TAVIN_RUNG_${folder})
    message(FATAL_ERROR "src/${folder} is not on the ladder (src/ladder.txt)")
  endif()
  foreach(dep IN LISTS ARG_DEPS)
    if(NOT dep MATCHES "^tavin_")
      continue()
    endif()
    if(NOT TARGET ${dep})
      message(FATAL_ERROR "tavin_${name} (src/${folder}) depends on ${dep}, which is not declared before it"
                          " in this build: a library higher on the ladder, or not pure")
    endif()
    get_target_property(dep_folder ${dep} TAVIN_FOLDER)
    if(dep_folder AND NOT dep_folder STREQUAL folder AND NOT TAVIN_RUNG_${dep_folder} LESS TAVIN_RUNG_${folder})
      message(FATAL_ERROR "tavin_${name} (src/${folder}) depends on ${dep} (src/${dep_folder}), which is not lower"
                          " on the ladder")
    endif()
  endforeach()
  add_library(tavin_${name} STATIC ${ARG_SOURCES})
  tavin_fast_build(tavin_${name})
  set_target_properties(tavin_${name} PROPERTIES TAVIN_FOLDER ${folder})
  target_link_libraries(tavin_${name} PUBLIC tavin_options ${ARG_DEPS})
endfunction()

# A test program with SHARDS n runs as n test entries, NAME.1 to NAME.n, each
# with its part of the tests as GoogleTest shares them out: together they run
# every test once, and no entry comes near the time limit on a busy machine.
# The names of the program's entries are left in NAME_entries, for their
# properties.
function(tavin_test name)
  cmake_parse_arguments(ARG "PURE" "RUN_WITH;SHARDS" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_PURE AND NOT WIN32)
    return()
  endif()
  set(extra)
  if(WIN32)
    set(extra ${TAVIN_TEST_RC})
    tavin_resource_dependencies()
  endif()
  add_executable(${name} ${ARG_SOURCES} ${extra})
  tavin_fast_build(${name})
  target_link_libraries(${name} PRIVATE tavin_options tavin_test_support GTest::gtest_main ${ARG_DEPS})
  if(ARG_RUN_WITH)
    set(command bash ${ARG_RUN_WITH} $<TARGET_FILE:${name}>)
  else()
    set(command ${name})
  endif()
  set(environment "TAVIN_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
  if(NOT ARG_SHARDS OR ARG_SHARDS EQUAL 1)
    add_test(NAME ${name} COMMAND ${command})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}")
    set(${name}_entries ${name} PARENT_SCOPE)
    return()
  endif()
  set(entries)
  foreach(shard RANGE 1 ${ARG_SHARDS})
    math(EXPR index "${shard} - 1")
    add_test(NAME ${name}.${shard} COMMAND ${command})
    set_tests_properties(${name}.${shard} PROPERTIES ENVIRONMENT
                         "${environment};GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${index}")
    list(APPEND entries ${name}.${shard})
  endforeach()
  set(${name}_entries ${entries} PARENT_SCOPE)
endfunction()
