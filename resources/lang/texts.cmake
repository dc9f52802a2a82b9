# UI texts: texts.tsv is the one source of every key with its English, Japanese and Chinese text.
# lumivo_textgen turns it into the three translation sources and the text globals; lrelease
# compiles the translations, which are attached to LumivoCore under ":/lang/".
add_executable(lumivo_textgen ${CMAKE_SOURCE_DIR}/tools/textgen/TextGen.cpp)
lumivo_build_tool(lumivo_textgen)
set_target_properties(lumivo_textgen PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)

set(lumivo_text_table ${CMAKE_CURRENT_LIST_DIR}/texts.tsv)
set(lumivo_generated ${CMAKE_BINARY_DIR}/generated)
set(lumivo_translations App_en_US App_ja_JP App_zh_CN)
set(lumivo_text_outputs
    ${lumivo_generated}/common/UiTexts.h
    ${lumivo_generated}/common/UiTexts.cpp
    ${lumivo_generated}/common/UiTextTable.inc)
foreach(name ${lumivo_translations})
  list(APPEND lumivo_text_outputs ${lumivo_generated}/lang/${name}.ts)
endforeach()
add_custom_command(
  OUTPUT ${lumivo_text_outputs}
  COMMAND lumivo_textgen ${lumivo_text_table} ${lumivo_generated}
  DEPENDS lumivo_textgen ${lumivo_text_table}
  COMMENT "Generating UI texts from texts.tsv"
  VERBATIM)

set(lumivo_qm_files)
foreach(name ${lumivo_translations})
  set(qm ${lumivo_generated}/lang/${name}.qm)
  add_custom_command(
    OUTPUT ${qm}
    COMMAND Qt6::lrelease -silent -nounfinished ${lumivo_generated}/lang/${name}.ts -qm ${qm}
    DEPENDS ${lumivo_generated}/lang/${name}.ts Qt6::lrelease
    COMMENT "Compiling translation ${name}"
    VERBATIM)
  list(APPEND lumivo_qm_files ${qm})
endforeach()

# One target makes every generated file before any consumer (the core library, its moc step and the
# resource object library) is built, so parallel builds never run the generators twice at once.
add_custom_target(lumivo_ui_texts DEPENDS ${lumivo_text_outputs} ${lumivo_qm_files})

qt_add_resources(LumivoCore lumivo_translations
  PREFIX /lang
  BASE ${lumivo_generated}/lang
  FILES ${lumivo_qm_files}
  OPTIONS ${LUMIVO_RCC_OPTIONS}
  OUTPUT_TARGETS lumivo_translation_targets)
add_dependencies(LumivoCore lumivo_ui_texts)
foreach(resource_target ${lumivo_translation_targets})
  add_dependencies(${resource_target} lumivo_ui_texts)
endforeach()

set_source_files_properties(${lumivo_text_outputs} PROPERTIES SKIP_AUTOGEN ON)
target_sources(LumivoCore PRIVATE
  ${lumivo_generated}/common/UiTexts.h
  ${lumivo_generated}/common/UiTexts.cpp
  ${lumivo_generated}/common/UiTextTable.inc)
target_include_directories(LumivoCore PUBLIC ${lumivo_generated})
