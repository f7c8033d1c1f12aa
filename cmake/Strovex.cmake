# strovex_add_test(NAME SOURCES file... LIBS lib...)
# One GoogleTest program per call, registered with CTest. Test programs live outside the program folder;
# the shared test main gives every process its own registry store and the offscreen Qt platform.
function(strovex_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} strovex_testmain GTest::gtest GTest::gmock)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name})
  set(environment "QT_QPA_PLATFORM=offscreen;STROVEX_BIN_DIR=${STROVEX_BIN_DIR};STROVEX_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
  if(STROVEX_TSAN)
    # Races among Qt's own threads, which ThreadSanitizer cannot follow, are left out (see the file); any in
    # our code fails the test. A test that starts a program forks the test program, which has threads, and
    # the child only executes the program: ThreadSanitizer is told not to end such a child.
    list(APPEND environment
         "TSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tools/tsan-suppressions.txt:die_after_fork=0")
  endif()
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}" TIMEOUT 300)
endfunction()

# strovex_add_benchmark(NAME SOURCES file... LIBS lib...): built with the project, never run as a test.
function(strovex_add_benchmark name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# strovex_add_plugin(NAME SOURCES file... LIBS lib... [OUTPUT_DIRECTORY dir] [RELEASE_ITEMS] [NO_EXPORT_CHECK])
# An import plug-in: NAME.so (no "lib" prefix) in the program folder's PlugIns/ unless OUTPUT_DIRECTORY
# names another folder. Hidden visibility and the plug-in version script leave the five functions of the
# plug-in interface, and ReleaseItems for a plug-in made with RELEASE_ITEMS, as its only exports, and a
# test reads the file's symbol table to check that. Once loaded it stays in memory (-z nodelete): its
# dialogs create Qt objects.
set(STROVEX_PLUGIN_EXPORTS_MAP ${PROJECT_SOURCE_DIR}/plugins/common/PlugInExports.map)
function(strovex_add_plugin name)
  cmake_parse_arguments(P "NO_EXPORT_CHECK;RELEASE_ITEMS" "OUTPUT_DIRECTORY" "SOURCES;LIBS" ${ARGN})
  if(NOT P_OUTPUT_DIRECTORY)
    set(P_OUTPUT_DIRECTORY ${STROVEX_BIN_DIR}/PlugIns)
  endif()
  add_library(${name} MODULE ${P_SOURCES})
  target_compile_definitions(${name} PRIVATE STROVEX_BUILDING_PLUGIN)
  target_link_libraries(${name} PRIVATE ${P_LIBS})
  set_target_properties(${name} PROPERTIES
    PREFIX ""
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    LIBRARY_OUTPUT_DIRECTORY ${P_OUTPUT_DIRECTORY}
    LINK_DEPENDS ${STROVEX_PLUGIN_EXPORTS_MAP})
  target_link_options(${name} PRIVATE -Wl,--version-script=${STROVEX_PLUGIN_EXPORTS_MAP}
    -Wl,-z,nodelete -Wl,--no-undefined)
  if(NOT P_NO_EXPORT_CHECK)
    set(release_items)
    if(P_RELEASE_ITEMS)
      set(release_items --release-items)
    endif()
    add_test(NAME ${name}_exports COMMAND plugin_export_check $<TARGET_FILE:${name}> ${release_items})
  endif()
endfunction()
