# harrow's exports through the shared library, with tessel loaded in the same process as runnel
# has it. Kept apart from harrow_tests, which links harrow's paragraph objects alone.
if(NOT TARGET harrow_exports_tests)
  file(GLOB HARROW_EXPORTS_TEST_SOURCES CONFIGURE_DEPENDS
       ${PROJECT_SOURCE_DIR}/harrow/tests/exports/*_test.cpp)
  palimo_add_test(harrow_exports_tests SOURCES ${HARROW_EXPORTS_TEST_SOURCES}
    LIBS harrow tessel docora testsupport_pdf testsupport_textline)
endif()
