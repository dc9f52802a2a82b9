# The pictures in docs/ show the windows of this tree (see tools/doc-pictures.sh).
add_test(NAME docs.pictures_show_the_current_windows
  COMMAND ${CMAKE_COMMAND} -DMODE=check -DROOT=${CMAKE_SOURCE_DIR} -P ${CMAKE_SOURCE_DIR}/tools/doc-pictures.cmake)
set_tests_properties(docs.pictures_show_the_current_windows PROPERTIES LABELS "unit;docs")

# Each built manual reads as its language, names the program's texts as the program shows them in it,
# and runs to several numbered pages with its fonts embedded.
if(TARGET lumivo_manual)
  set(manual_src ${CMAKE_SOURCE_DIR}/docs/manual)
  foreach(entry "eng;en;Contents;en_US" "jpn;ja;目次;ja_JP" "chi;zh;目录;zh_CN")
    list(GET entry 0 code)
    list(GET entry 1 tag)
    list(GET entry 2 contents)
    list(GET entry 3 column)
    set(others)
    foreach(other en ja zh)
      if(NOT other STREQUAL tag)
        list(APPEND others ${manual_src}/manual_${other}.md)
      endif()
    endforeach()
    add_test(NAME docs.manual_pdf_${code}
      COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/check_manual_pdf.sh ${LUMIVO_MANUAL_DIR}/lumivo_v10_instruction_${code}.pdf
              ${manual_src}/manual_${tag}.md ${contents} 8 ${CMAKE_SOURCE_DIR}/resources/lang/texts.tsv ${column}
              ${CMAKE_CURRENT_LIST_DIR}/manual_texts.txt ${others})
    set_tests_properties(docs.manual_pdf_${code} PROPERTIES LABELS "unit;docs")
  endforeach()
  # Faulty sources are refused with their reason, and the PDF made before is kept.
  add_test(NAME docs.manual_tool_refuses_faulty_sources
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/manualpdf_faults.sh $<TARGET_FILE:lumivo_manualpdf> ${LUMIVO_CJK_FONT_DIR}
            ${LUMIVO_MANUAL_FALLBACK_FONT} ${CMAKE_BINARY_DIR}/testhome/docs_manual_tool)
  set_tests_properties(docs.manual_tool_refuses_faulty_sources PROPERTIES LABELS "unit;docs")
  # A heading stays on the page of its text.
  add_test(NAME docs.manual_keeps_headings_with_their_text
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/manualpdf_layout.sh $<TARGET_FILE:lumivo_manualpdf> ${LUMIVO_CJK_FONT_DIR}
            ${LUMIVO_MANUAL_FALLBACK_FONT} ${CMAKE_BINARY_DIR}/testhome/docs_manual_layout)
  # The check of the program's texts names a text the program does not show.
  add_test(NAME docs.manual_check_names_texts_the_program_does_not_show
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/manual_check_faults.sh $<TARGET_FILE:lumivo_manualpdf> ${LUMIVO_CJK_FONT_DIR}
            ${LUMIVO_MANUAL_FALLBACK_FONT} ${CMAKE_CURRENT_LIST_DIR}/check_manual_pdf.sh ${CMAKE_SOURCE_DIR}/resources/lang/texts.tsv
            ${CMAKE_BINARY_DIR}/testhome/docs_manual_check)
  set_tests_properties(docs.manual_keeps_headings_with_their_text docs.manual_check_names_texts_the_program_does_not_show
    PROPERTIES LABELS "unit;docs")
endif()

# Every path the architecture guide names is in the tree; the check itself refuses missing paths.
add_test(NAME docs.architecture_paths_exist
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/check_doc_paths.sh ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/docs/ARCHITECTURE.md)
add_test(NAME docs.path_check_refuses_missing_paths
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/doc_paths_faults.sh ${CMAKE_CURRENT_LIST_DIR}/check_doc_paths.sh
          ${CMAKE_BINARY_DIR}/testhome/docs_path_check)
set_tests_properties(docs.architecture_paths_exist docs.path_check_refuses_missing_paths PROPERTIES LABELS "unit;docs")

# The folders keep to the include rules the guide gives (common/ stays below windows and graphs).
add_test(NAME docs.layering_include_rules
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/check_layering.sh ${CMAKE_SOURCE_DIR})
set_tests_properties(docs.layering_include_rules PROPERTIES LABELS "unit;docs")
