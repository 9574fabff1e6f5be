# Helpers shared by the folders' CMakeLists. Sources are globbed per folder
# (CONFIGURE_DEPENDS) so that adding a class pair needs no edit here; files
# ending in _test.cpp are the folder's tests and go into one test executable.

# kh_folder_sources(<out-var> <dir>...): the .cpp and .c files of the folders, tests excluded.
function(kh_folder_sources out)
  set(all)
  foreach(dir IN LISTS ARGN)
    file(GLOB found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
    list(APPEND all ${found})
  endforeach()
  list(FILTER all EXCLUDE REGEX "_test\\.cpp$")
  set(${out} ${all} PARENT_SCOPE)
endfunction()

# kh_folder_tests(<name> DIRS <dir>... LIBS <lib>... [LABELS <label>...])
# One GoogleTest executable for the folder's *_test.cpp files, registered with
# ctest test by test. Tests labelled "lib" also run in the sanitizer build.
function(kh_folder_tests name)
  cmake_parse_arguments(KT "" "" "DIRS;LIBS;LABELS" ${ARGN})
  set(tests)
  foreach(dir IN LISTS KT_DIRS)
    file(GLOB found CONFIGURE_DEPENDS ${dir}/*_test.cpp)
    list(APPEND tests ${found})
  endforeach()
  if(NOT tests)
    return()
  endif()
  add_executable(${name} ${tests})
  target_link_libraries(${name} PRIVATE ${KT_LIBS} GTest::gmock GTest::gtest_main)
  add_dependencies(${name} kh_resources)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS "${KT_LABELS}" ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8"
    DISCOVERY_TIMEOUT 60)
endfunction()
