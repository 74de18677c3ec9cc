# Shared helpers for Quendal's libraries, tests and benchmarks.
include_guard(GLOBAL)

function(quendal_warnings target)
  if(MSVC)
    target_compile_options(${target} PRIVATE /W4 /utf-8)
  else()
    target_compile_options(${target} PRIVATE -Wall -Wextra)
    if(MINGW AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
      # GCC 12 warns on std::string's own operator+ once inlined (its bug 105651).
      target_compile_options(${target} PRIVATE -Wno-restrict)
    endif()
  endif()
endfunction()

# quendal_library(NAME <name> UNITS <dir>... [EXCLUDE <file>...] [EXTRA_SOURCES <file>...]
#                 [PUBLIC_LIBS <lib>...] [PRIVATE_LIBS <lib>...])
# Builds one layer from the unit folders under src/. Unit folders are globbed so
# that adding a file pair to a unit needs no CMake change.
function(quendal_library)
  cmake_parse_arguments(PARSE_ARGV 0 Q "" "NAME" "UNITS;EXCLUDE;EXTRA_SOURCES;PUBLIC_LIBS;PRIVATE_LIBS")
  if(Q_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "quendal_library: unknown arguments ${Q_UNPARSED_ARGUMENTS}")
  endif()
  set(sources)
  foreach(extra IN LISTS Q_EXTRA_SOURCES)
    if(EXISTS ${extra})
      list(APPEND sources ${extra})
    endif()
  endforeach()
  foreach(unit IN LISTS Q_UNITS)
    file(GLOB unit_sources CONFIGURE_DEPENDS
         ${PROJECT_SOURCE_DIR}/src/${unit}/*.cpp ${PROJECT_SOURCE_DIR}/src/${unit}/*.h)
    list(APPEND sources ${unit_sources})
  endforeach()
  foreach(ex IN LISTS Q_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "/${ex}$")
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_library(${Q_NAME} STATIC ${sources})
  add_library(quendal::${Q_NAME} ALIAS ${Q_NAME})
  # Each layer sees its own unit folders and, through what it links, those of
  # the layers below: an include of a folder the layer may not use fails to
  # compile. The folders are reached through links in a root of its own.
  set(root ${PROJECT_BINARY_DIR}/incluir/${Q_NAME})
  file(MAKE_DIRECTORY ${root})
  foreach(unit IN LISTS Q_UNITS)
    if(NOT EXISTS ${root}/${unit})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${unit} ${root}/${unit} SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${Q_NAME} PUBLIC ${root})
  target_link_libraries(${Q_NAME} PUBLIC ${Q_PUBLIC_LIBS} PRIVATE ${Q_PRIVATE_LIBS})
  quendal_warnings(${Q_NAME})
endfunction()

# quendal_test(DIR <tests subfolder> LABEL <label> LIBS <lib>... [TIMEOUT <s>] [MAIN <source>])
# One GoogleTest executable per test folder; each case becomes a CTest test.
# MAIN replaces GoogleTest's own main (the desktop tests create their QApplication there).
function(quendal_test)
  cmake_parse_arguments(PARSE_ARGV 0 Q "" "DIR;LABEL;TIMEOUT;MAIN" "LIBS")
  if(Q_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "quendal_test: unknown arguments ${Q_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT Q_TIMEOUT)
    set(Q_TIMEOUT 120)
  endif()
  if(QUENDAL_SANITIZE)
    # Sanitized programs run several times slower.
    math(EXPR Q_TIMEOUT "${Q_TIMEOUT} * 4")
  endif()
  file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${Q_DIR}/*.cpp)
  if(NOT test_sources)
    return()
  endif()
  string(REPLACE "/" "_" target "test_${Q_DIR}")
  add_executable(${target} ${test_sources} ${Q_MAIN})
  if(Q_MAIN)
    set(gtest_main)
  else()
    set(gtest_main GTest::gtest_main)
  endif()
  target_link_libraries(${target} PRIVATE ${Q_LIBS} quendal_soporte_tests GTest::gtest GTest::gmock ${gtest_main})
  quendal_warnings(${target})
  if(QUENDAL_DEPENDENCIAS_WINDOWS)
    # Windows programs are run whole under Wine by scripts/probar-windows.sh,
    # which reads their list from pruebas-windows.txt.
    set_property(GLOBAL APPEND PROPERTY QUENDAL_PRUEBAS_WINDOWS
                 "${target}=$<TARGET_FILE:${target}>=${CMAKE_CURRENT_BINARY_DIR}")
    return()
  endif()
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS ${Q_LABEL} TIMEOUT ${Q_TIMEOUT}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endfunction()
