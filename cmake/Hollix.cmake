# Build helpers shared by every folder's CMakeLists.txt.
#
#   hx_library(name SOURCES a.cpp ... [LIBS other ...])
#   hx_program(name SOURCES ... [LIBS ...] [RC res/x.rc])      Windows GUI program into bin/
#   hx_test(name SOURCES ... [LIBS ...] [RC ...] [GUI] [SCRIPT tests/x/run.sh] [TIMEOUT s] [LABELS ...])
#
# Every test is a console program run under Wine in a fresh prefix and a fresh program folder
# (tools/wine-run.sh), on an Xvfb display of its own (tools/own-display.sh), on every build that the
# machine can run (tools/run-tests.sh decides); GUI tests (windows) carry the label gui.
# A SCRIPT test runs the named bash script with the test program's path as its first argument and
# HX_WINE_RUN in its environment, for tests that need a Linux peer beside the Windows program.

set(HX_WARNINGS -Wall -Wextra)
# Narrow texts are code page 949 in the programs whatever the source encoding (sources are UTF-8).
set(HX_CHARSET -finput-charset=UTF-8 -fexec-charset=CP949)
set(HX_DEFINES WIN32 _WINDOWS STRICT NOMINMAX WINVER=0x0601 _WIN32_WINNT=0x0601 _WIN32_IE=0x0700)
set(HX_WINE_RUN ${CMAKE_SOURCE_DIR}/tools/wine-run.sh)
set(HX_OWN_DISPLAY ${CMAKE_SOURCE_DIR}/tools/own-display.sh)

function(hx_apply_options target)
  target_compile_options(${target} PRIVATE
      $<$<COMPILE_LANGUAGE:CXX,C>:${HX_WARNINGS}>
      $<$<COMPILE_LANGUAGE:CXX,C>:${HX_CHARSET}>)
  target_compile_definitions(${target} PRIVATE ${HX_DEFINES})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
endfunction()

function(hx_link_static target)
  target_link_options(${target} PRIVATE -static -static-libgcc -static-libstdc++)
endfunction()

# A UTF-8 .rc file becomes code page 949 bytes before windres reads it, so the Korean texts of
# menus and dialogs are what the programs show under the Korean code page.
function(hx_add_resources target rcfile)
  get_filename_component(rcname ${rcfile} NAME)
  get_filename_component(rcdir ${CMAKE_SOURCE_DIR}/${rcfile} DIRECTORY)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_${rcname})
  file(GLOB_RECURSE rcdeps ${rcdir}/*)
  add_custom_command(OUTPUT ${out}
      COMMAND iconv -f UTF-8 -t CP949 ${CMAKE_SOURCE_DIR}/${rcfile} -o ${out}
      DEPENDS ${CMAKE_SOURCE_DIR}/${rcfile} ${rcdeps}
      COMMENT "Resources ${rcfile} (code page 949)")
  target_sources(${target} PRIVATE ${out})
  set_source_files_properties(${out} PROPERTIES
      COMPILE_OPTIONS "-c;949;-I${rcdir};-I${CMAKE_SOURCE_DIR}/res;-I${CMAKE_SOURCE_DIR}")
endfunction()

function(hx_library name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  hx_apply_options(${name})
  target_link_libraries(${name} PUBLIC ${A_LIBS})
endfunction()

function(hx_program name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS;RC" ${ARGN})
  add_executable(${name} WIN32 ${A_SOURCES})
  hx_apply_options(${name})
  hx_link_static(${name})
  target_link_libraries(${name} PRIVATE ${A_LIBS})
  foreach(rc ${A_RC})
    hx_add_resources(${name} ${rc})
  endforeach()
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
endfunction()

function(hx_test name)
  cmake_parse_arguments(A "GUI;NO_GTEST_MAIN" "SCRIPT;TIMEOUT" "SOURCES;LIBS;RC;LABELS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  hx_apply_options(${name})
  hx_link_static(${name})
  if(A_NO_GTEST_MAIN)
    target_link_libraries(${name} PRIVATE hx_testkit_nomain ${A_LIBS})
  else()
    target_link_libraries(${name} PRIVATE hx_testkit ${A_LIBS})
  endif()
  foreach(rc ${A_RC})
    hx_add_resources(${name} ${rc})
  endforeach()
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(A_SCRIPT)
    add_test(NAME ${name} COMMAND bash ${HX_OWN_DISPLAY} bash ${CMAKE_SOURCE_DIR}/${A_SCRIPT} $<TARGET_FILE:${name}>)
  else()
    add_test(NAME ${name} COMMAND bash ${HX_OWN_DISPLAY} ${HX_WINE_RUN} $<TARGET_FILE:${name}>)
  endif()
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  set(labels ${A_LABELS})
  if(A_GUI)
    list(APPEND labels gui)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${A_TIMEOUT} LABELS "${labels}"
      ENVIRONMENT "HX_WINE_RUN=${HX_WINE_RUN};HX_BIN_DIR=${CMAKE_BINARY_DIR}/bin;HX_SOURCE_DIR=${CMAKE_SOURCE_DIR};HX_ARCH=${CMAKE_SYSTEM_PROCESSOR}")
endfunction()

# The sources of a folder: every .cpp in it, less the listed file names.
function(hx_folder_sources out)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(skip ${ARGN})
    list(FILTER sources EXCLUDE REGEX "/${skip}$")
  endforeach()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()
