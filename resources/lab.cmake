# The a*b* chart images of the chromaticity graph, drawn at build time by lumivo_abchartgen and
# attached under ":/images/lab/" as a big resource (an object file, not a C++ array).
add_executable(lumivo_abchartgen ${CMAKE_SOURCE_DIR}/tools/abchart/AbChartGen.cpp)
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
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen $<TARGET_FILE:lumivo_abchartgen> ${lumivo_lab_dir}
  DEPENDS lumivo_abchartgen
  COMMENT "Drawing the a*b* chart images"
  VERBATIM)
add_custom_target(lumivo_lab_images DEPENDS ${lumivo_lab_images})
qt_add_resources(LumivoCore lumivo_lab
  PREFIX /images/lab
  BASE ${lumivo_lab_dir}
  BIG_RESOURCES
  FILES ${lumivo_lab_images}
  OUTPUT_TARGETS lumivo_lab_targets)
add_dependencies(LumivoCore lumivo_lab_images)
foreach(resource_target ${lumivo_lab_targets})
  add_dependencies(${resource_target} lumivo_lab_images)
endforeach()
