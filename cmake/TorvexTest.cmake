include(GoogleTest)

# torvex_test(NAME src... LIBS lib...): one GoogleTest program, registered with CTest.
# Tests run offscreen with the silent sound backend.
function(torvex_test name)
  cmake_parse_arguments(T "" "" "LIBS" ${ARGN})
  add_executable(${name} ${T_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE TORVEX_TEST_OUTPUT="${CMAKE_BINARY_DIR}/test-output")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TORVEX_SOUND=silent;QT_LOGGING_RULES=*.debug=false"
               TIMEOUT 120)
endfunction()
