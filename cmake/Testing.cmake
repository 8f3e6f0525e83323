# palimo_add_test(<name> SOURCES <files...> LIBS <targets...> [QT] [LONG] [TIMEOUT <s>]
#                 [SHARDS <n>])
#
# One test program per module. It runs through cmake/run-test.sh, which gives it a fresh
# HOME and XDG_RUNTIME_DIR and the headless Qt settings, so no test touches the user's files.
# QT links the shared main that creates a QApplication; without it gtest_main is used.
# SHARDS runs a long program as <n> ctest entries (<name>_1of<n> ...), each a share of its
# tests by GoogleTest's own sharding, so one program does not hold up the parallel run.
# LONG marks a program that takes ten seconds or more and cannot be sharded usefully (its long
# tests would share a shard): it starts first on a fresh build, before ctest has timed anything,
# ahead of the shards, so it does not end the run alone.

# The test programs' own sources compile with light optimisation whatever the build type: the code
# they test is in the libraries, built as configured, and a test source at -O3 takes twice as long
# to compile for no gain in what it checks. Debug builds keep their -O0.
set(PALIMO_TEST_COMPILE_OPTIONS $<$<NOT:$<CONFIG:Debug>>:-Og>)

function(palimo_add_test name)
  if(NOT PALIMO_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "QT;LONG" "TIMEOUT;SHARDS" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  if(T_QT)
    target_link_libraries(${name} PRIVATE ${T_LIBS} testsupport_qtmain GTest::gtest GTest::gmock)
  else()
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest_main GTest::gmock)
  endif()
  target_compile_options(${name} PRIVATE ${PALIMO_TEST_COMPILE_OPTIONS})
  target_compile_definitions(${name} PRIVATE
    PALIMO_SOURCE_DIR="${PROJECT_SOURCE_DIR}" PALIMO_BINARY_DIR="${PROJECT_BINARY_DIR}")
  # Programs over palimo_core with QtTest share the precompiled header made in palimo/.
  if(TARGET palimo_qttest_pch AND "palimo_core" IN_LIST T_LIBS AND "Qt5::Test" IN_LIST T_LIBS)
    target_precompile_headers(${name} REUSE_FROM palimo_qttest_pch)
  else()
    # The others precompile GoogleTest when they have many sources: parsing it is most of a short
    # test source's compile, and making the header costs as much as three such sources.
    set(test_cpp_sources ${T_SOURCES})
    list(FILTER test_cpp_sources INCLUDE REGEX "\\.cpp$")
    list(LENGTH test_cpp_sources test_cpp_count)
    if(test_cpp_count GREATER_EQUAL 10)
      target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <memory> <string> <vector>)
    endif()
  endif()
  # The limit is for a two-core machine busy with other work as well: there the longest entries
  # take some 80 s (on eight idle cores about 30 s), and a test waits up to two minutes for an
  # event before it fails. A limit only ends a run that has hung.
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 600)
  endif()
  if(T_SHARDS AND T_SHARDS GREATER 1)
    math(EXPR last_shard "${T_SHARDS} - 1")
    foreach(shard RANGE ${last_shard})
      math(EXPR shard_number "${shard} + 1")
      set(shard_name ${name}_${shard_number}of${T_SHARDS})
      add_test(NAME ${shard_name}
               COMMAND ${PROJECT_SOURCE_DIR}/cmake/run-test.sh $<TARGET_FILE:${name}>)
      # Started first on a fresh build, before ctest has timed anything.
      set_tests_properties(${shard_name} PROPERTIES TIMEOUT ${T_TIMEOUT} COST 100
        ENVIRONMENT "GTEST_TOTAL_SHARDS=${T_SHARDS};GTEST_SHARD_INDEX=${shard}")
    endforeach()
  else()
    add_test(NAME ${name} COMMAND ${PROJECT_SOURCE_DIR}/cmake/run-test.sh $<TARGET_FILE:${name}>)
    set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT})
    if(T_LONG)
      set_tests_properties(${name} PROPERTIES COST 200)
    endif()
  endif()
endfunction()
