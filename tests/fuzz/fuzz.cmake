# Readers of outside input under libFuzzer (configure with LUMIVO_FUZZ=ON and clang; tools/fuzz.sh),
# and the replay of every corpus input as an ordinary test.
set(fuzz_dir ${CMAKE_CURRENT_LIST_DIR})
set(fuzz_protocol_sources ${fuzz_dir}/ProtocolFuzz.cpp ${fuzz_dir}/CommandFuzz.cpp)
set(fuzz_core_sources ${fuzz_dir}/SettingsFuzz.cpp ${fuzz_dir}/DataFileFuzz.cpp ${fuzz_dir}/DataProfileFuzz.cpp)

# The readers of outside data and what they use, as one library. The replay test links it in every
# build and the fuzz targets link it in the fuzz build, both from the one list below: a reader that
# starts to use more of the program fails to link the replay test of the ordinary build first.
file(GLOB fuzz_config_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/config/*.cpp ${CMAKE_SOURCE_DIR}/config/*.h)
set(fuzz_reader_sources ${fuzz_config_sources}
  ${CMAKE_SOURCE_DIR}/device/DataProfileUtil.cpp ${CMAKE_SOURCE_DIR}/device/DataProfileUtil.h
  ${CMAKE_SOURCE_DIR}/app/DebugLogger.cpp ${CMAKE_SOURCE_DIR}/app/DebugLogger.h
  ${CMAKE_SOURCE_DIR}/app/Constants.cpp ${CMAKE_SOURCE_DIR}/app/records/ListItemCatalog.cpp
  ${CMAKE_SOURCE_DIR}/common/FormatUtil.cpp ${CMAKE_SOURCE_DIR}/common/NumberText.cpp ${CMAKE_SOURCE_DIR}/common/CommonUtilPaths.cpp
  ${CMAKE_SOURCE_DIR}/common/CommonUtilLanguage.cpp ${CMAKE_SOURCE_DIR}/common/LocalizationUtil.cpp
  ${CMAKE_BINARY_DIR}/generated/common/UiTexts.cpp)
add_library(fuzz_readers STATIC EXCLUDE_FROM_ALL ${fuzz_reader_sources})
# In unity batches as in the program library, whose batches these sources share.
set_target_properties(fuzz_readers PROPERTIES AUTOMOC ON UNITY_BUILD ${LUMIVO_UNITY}
                      UNITY_BUILD_BATCH_SIZE ${LUMIVO_CORE_UNITY_BATCH})
target_include_directories(fuzz_readers PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
add_dependencies(fuzz_readers lumivo_ui_texts)
target_link_libraries(fuzz_readers PUBLIC Qt6::Core Qt6::Gui Qt6::Widgets lumivo_version)
set(fuzz_libs fuzz_readers VQ5500Core PluginCommon)

# Not a QT test: the program's library would bring a second copy of the readers.
lumivo_add_gtest(fuzz_corpus_tests
  SOURCES ${fuzz_dir}/CorpusReplayTest.cpp ${fuzz_protocol_sources} ${fuzz_core_sources}
  LIBS ${fuzz_libs})

if(LUMIVO_FUZZ)
  # name, entry function, whether it needs the program's Qt code
  set(fuzz_targets
    protocol_reply:ProtocolReply:0 command_reply:CommandReply:0
    settings_json:SettingsJson:1 data_files:DataFiles:1 data_profile:DataProfile:1)
  add_custom_target(fuzz_all)
  foreach(target_entry ${fuzz_targets})
    string(REPLACE ":" ";" entry ${target_entry})
    list(GET entry 0 name)
    list(GET entry 1 function)
    list(GET entry 2 qt)
    if(qt)
      add_executable(fuzz_${name} ${fuzz_dir}/FuzzMain.cpp ${fuzz_core_sources})
      target_compile_definitions(fuzz_${name} PRIVATE LUMIVO_FUZZ_QT)
    else()
      add_executable(fuzz_${name} ${fuzz_dir}/FuzzMain.cpp ${fuzz_protocol_sources})
    endif()
    target_include_directories(fuzz_${name} PRIVATE ${fuzz_dir} ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
    target_compile_definitions(fuzz_${name} PRIVATE LUMIVO_FUZZ_ENTRY=${function})
    target_link_libraries(fuzz_${name} PRIVATE ${fuzz_libs})
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    set_target_properties(fuzz_${name} PROPERTIES BUILD_RPATH "$ORIGIN")
    add_dependencies(fuzz_all fuzz_${name})
  endforeach()
endif()
