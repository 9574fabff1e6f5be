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

# kh_allow_only_links(<target> <allowed>...): the target may link only the
# listed targets. Checked once the whole project is configured, so a link
# added later in another folder is caught too; anything else stops CMake.
function(kh_allow_only_links target)
  set_property(TARGET ${target} PROPERTY KH_ALLOWED_LINKS ${ARGN})
  cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY \"${CMAKE_SOURCE_DIR}\" CALL kh_check_links_ ${target})")
endfunction()

function(kh_check_links_ target)
  get_target_property(allowed ${target} KH_ALLOWED_LINKS)
  get_target_property(links ${target} LINK_LIBRARIES)
  get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
  foreach(link IN LISTS links interface)
    if(link AND NOT link IN_LIST allowed)
      message(FATAL_ERROR "${target} may link only ${allowed}, not ${link}")
    endif()
  endforeach()
endfunction()

# kh_include_rule_test(<name> DIRS <dir>... ALLOW <prefix>...): a test that
# fails when a source file of the folders includes a header of this project
# outside the allowed folders ("#include \"charts/...\"" in the platform).
function(kh_include_rule_test name)
  cmake_parse_arguments(KR "" "" "DIRS;ALLOW" ${ARGN})
  add_test(NAME ${name} COMMAND ${CMAKE_COMMAND}
    "-DKH_DIRS=${KR_DIRS}" "-DKH_ALLOW=${KR_ALLOW}"
    -P ${CMAKE_SOURCE_DIR}/cmake/CheckIncludes.cmake)
  set_tests_properties(${name} PROPERTIES LABELS "lib")
endfunction()
