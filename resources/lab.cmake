# The a*b* chart images of the chromaticity graph, drawn at build time by lumivo_abchartgen and
# attached under ":/images/lab/" as a big resource (an object file, not a C++ array).
add_executable(lumivo_abchartgen ${CMAKE_SOURCE_DIR}/tools/abchart/AbChartGen.cpp)
lumivo_build_tool(lumivo_abchartgen)
target_include_directories(lumivo_abchartgen PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(lumivo_abchartgen PRIVATE Qt6::Gui)
set_target_properties(lumivo_abchartgen PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)

set(lumivo_lab_dir ${CMAKE_BINARY_DIR}/generated/images/lab)
set(lumivo_lab_images)
foreach(colour black white)
  foreach(range 100 200)
    foreach(mag 100 120 140 160 180 200 250 300 400 500)
      list(APPEND lumivo_lab_images ${lumivo_lab_dir}/ab_${colour}_graph_${range}_${mag}p.png)
    endforeach()
  endforeach()
endforeach()
add_custom_command(
  OUTPUT ${lumivo_lab_images}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${lumivo_lab_dir}
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen $<TARGET_FILE:lumivo_abchartgen> ${lumivo_lab_dir}
  DEPENDS lumivo_abchartgen
  COMMENT "Drawing the a*b* chart images"
  VERBATIM)
add_custom_target(lumivo_lab_images DEPENDS ${lumivo_lab_images})
# rcc writes the images straight into an object file (two passes) instead of a C++ source.
set(lumivo_lab_qrc ${CMAKE_BINARY_DIR}/generated/lumivo_lab.qrc)
set(lumivo_lab_qrc_text "<RCC>\n  <qresource prefix=\"/images/lab\">\n")
foreach(image ${lumivo_lab_images})
  get_filename_component(image_name ${image} NAME)
  string(APPEND lumivo_lab_qrc_text "    <file alias=\"${image_name}\">${image}</file>\n")
endforeach()
string(APPEND lumivo_lab_qrc_text "  </qresource>\n</RCC>\n")
file(CONFIGURE OUTPUT ${lumivo_lab_qrc} CONTENT "${lumivo_lab_qrc_text}")
qt_add_big_resources(lumivo_lab_objects ${lumivo_lab_qrc} OPTIONS --no-compress ${LUMIVO_RCC_OPTIONS})
target_sources(LumivoCore PRIVATE ${lumivo_lab_objects})
add_dependencies(LumivoCore lumivo_lab_images)
# rcc reads the images in a target of its own: with the Makefile generator it must wait for them.
if(TARGET big_resources_lumivo_lab)
  add_dependencies(big_resources_lumivo_lab lumivo_lab_images)
endif()
