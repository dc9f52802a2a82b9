# The generator of the UI texts, run on small tables.
lumivo_add_gtest(tools_textgen_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/TextGenTest.cpp DEPENDS lumivo_textgen)
lumivo_test_definitions(tools_textgen_tests LUMIVO_TEXTGEN="$<TARGET_FILE:lumivo_textgen>")
