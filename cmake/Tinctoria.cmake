# Common settings for every target of ours.
set(TINCTORIA_QT_PCH <QtCore/QtCore> <QtNetwork/QtNetwork> <nlohmann/json.hpp> <QCoro/QCoroTask>)

function(tinctoria_common target)
    target_compile_features(${target} PUBLIC cxx_std_20)
    target_compile_definitions(${target} PRIVATE
        QT_NO_URL_CAST_FROM_STRING QT_NO_CAST_FROM_BYTEARRAY QT_USE_QSTRINGBUILDER QT_NO_FOREACH
        QT_MESSAGELOGCONTEXT)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Werror=switch -Wno-missing-field-initializers)
    if(TINCTORIA_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
    # In a unity batch each of our files is an included one, which GCC treats as a header: it warns about every class
    # there holding a type of an anonymous namespace, and GCC 12 counts the frame of each coroutine whose locals
    # include a lambda or a logging category as such a class.
    # A build file by file (-DCMAKE_UNITY_BUILD=OFF) keeps the warning for real headers.
    if(CMAKE_UNITY_BUILD)
        target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
    target_include_directories(${target} PRIVATE ${CMAKE_BINARY_DIR}/generated)
endfunction()

# tinctoria_add_module(name STATIC|SHARED|OBJECT SOURCES ... [PCH header...])
function(tinctoria_add_module name kind)
    cmake_parse_arguments(ARG "" "" "SOURCES;PCH" ${ARGN})
    add_library(${name} ${kind} ${ARG_SOURCES})
    tinctoria_common(${name})
    if(ARG_PCH)
        target_precompile_headers(${name} PRIVATE ${ARG_PCH})
    endif()
endfunction()

# tinctoria_add_test(name SOURCES ... LIBS ... [LABELS ...] [WIDGETS])
# Every test program runs offscreen and gets the shared test main from tests/support.
function(tinctoria_add_test name)
    cmake_parse_arguments(ARG "WIDGETS" "" "SOURCES;LIBS;LABELS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    tinctoria_common(${name})
    if(ARG_WIDGETS)
        target_link_libraries(${name} PRIVATE tinctoria_test_main_widgets)
    else()
        target_link_libraries(${name} PRIVATE tinctoria_test_main)
    endif()
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} tinctoria_test_support GTest::gtest GTest::gmock)
    # Every test program uses the one precompiled header of tests/support instead of building its own.
    target_precompile_headers(${name} REUSE_FROM tinctoria_test_pch)
    add_test(NAME ${name} COMMAND ${name})
    set(labels unit)
    if(ARG_LABELS)
        set(labels ${ARG_LABELS})
    endif()
    set_tests_properties(${name} PROPERTIES LABELS "${labels}"
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TINCTORIA_TEST_TMP=${CMAKE_BINARY_DIR}/test-tmp"
        TIMEOUT 600)
endfunction()
