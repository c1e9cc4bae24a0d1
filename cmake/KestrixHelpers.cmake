# Shared compile settings and small helpers for every Kestrix target.

add_library(kestrix_warnings INTERFACE)
target_compile_options(kestrix_warnings INTERFACE -Wall -Wextra -Wpedantic
    $<$<BOOL:${KESTRIX_WERROR}>:-Werror>)

if(KESTRIX_SANITIZE)
    add_compile_options(-fsanitize=${KESTRIX_SANITIZE} -fno-omit-frame-pointer
        -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=${KESTRIX_SANITIZE})
    # GCC's flow analysis sees uninitialized values in sanitized code that are not there (in
    # std::regex, for one); the build without sanitizers keeps the warning.
    target_compile_options(kestrix_warnings INTERFACE
        $<$<CXX_COMPILER_ID:GNU>:-Wno-maybe-uninitialized>)
    # How the tests run under the sanitizers. The web engine's Chromium frees memory with a
    # size other than it asked for, which is not ours to fix; deleting one of our polymorphic
    # objects through the wrong type fails to compile (-Wdelete-non-virtual-dtor).
    set(KESTRIX_SANITIZER_ENVIRONMENT
        "ASAN_OPTIONS=new_delete_type_mismatch=0:detect_stack_use_after_return=1"
        "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/support/lsan-suppressions.txt"
        "UBSAN_OPTIONS=print_stacktrace=1")
endif()

if(KESTRIX_FUZZ)
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# Folders are added while the tree grows; each one owns its own CMakeLists.txt.
function(kestrix_add_subdirectory_if_present dir)
    if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt")
        add_subdirectory(${dir})
    endif()
endfunction()

# kestrix_add_library(name SOURCES files... [PUBLIC deps...] [PRIVATE deps...])
# A static library of one folder under src/. Other targets reach its headers (the .h files
# among its sources) as "<folder>/<file>.h" only when they link it: each library has an
# include root of its own that holds links to just its headers, so a dependency that is not
# declared fails to build instead of hiding behind a shared include path.
function(kestrix_add_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC;PRIVATE" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
    set(root ${CMAKE_BINARY_DIR}/include/${name})
    file(REMOVE_RECURSE ${root})
    file(MAKE_DIRECTORY ${root}/${folder})
    foreach(source IN LISTS ARG_SOURCES)
        if(source MATCHES "\\.h$" AND NOT IS_ABSOLUTE "${source}")
            get_filename_component(header ${source} NAME)
            file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${source} ${root}/${folder}/${header}
                SYMBOLIC)
        endif()
    endforeach()
    target_include_directories(${name} PUBLIC ${root})
    target_link_libraries(${name} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE} kestrix_warnings)
endfunction()

# kestrix_add_test(name [QT_CORE|QT_GUI] SOURCES a.cpp b.cpp LIBRARIES lib... [LABELS l...]
#                  [ENVIRONMENT K=V...] [TIMEOUT seconds])
# QT_CORE runs the tests inside a QCoreApplication, QT_GUI inside a QApplication.
function(kestrix_add_test name)
    cmake_parse_arguments(ARG "QT_CORE;QT_GUI" "TIMEOUT" "SOURCES;LIBRARIES;LABELS;ENVIRONMENT"
        ${ARGN})
    if(ARG_QT_GUI AND NOT KESTRIX_BUILD_GUI)
        message(FATAL_ERROR "${name} needs the GUI: add it inside if(KESTRIX_BUILD_GUI)")
    endif()
    if(ARG_QT_GUI)
        set(test_main kestrix_gui_test_main)
    elseif(ARG_QT_CORE)
        set(test_main kestrix_core_test_main)
    else()
        set(test_main GTest::gtest_main)
    endif()
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} ${test_main} GTest::gtest GTest::gmock
        kestrix_warnings)
    add_test(NAME ${name} COMMAND ${name})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 300)
    endif()
    set(environment QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1 ${ARG_ENVIRONMENT}
        ${KESTRIX_SANITIZER_ENVIRONMENT})
    set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT} ENVIRONMENT "${environment}")
    if(ARG_LABELS)
        set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}")
    endif()
endfunction()

# kestrix_add_bench(name SOURCES a.cpp LIBRARIES lib...)
function(kestrix_add_bench name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} benchmark::benchmark kestrix_warnings)
endfunction()

# kestrix_add_fuzz(name SOURCES a.cpp LIBRARIES lib...): a libFuzzer target, built only with
# KESTRIX_FUZZ (e.g. CXX=clang++ -DKESTRIX_FUZZ=ON -DKESTRIX_SANITIZE=address,undefined).
function(kestrix_add_fuzz name)
    if(NOT KESTRIX_FUZZ)
        return()
    endif()
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    # The harness's own comparisons check results against references; traced, they steer
    # nothing and cost more than the code under test. Its branches still count as coverage.
    target_compile_options(${name} PRIVATE -fno-sanitize-coverage=trace-cmp)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} kestrix_warnings)
endfunction()
