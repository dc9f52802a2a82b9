include(${CMAKE_CURRENT_LIST_DIR}/ChromaTables.cmake)

# The spectrum graph's colour bar, made at build time from the CIE 1931 2° table and compiled in as
# ":/images/spectrum_color_bar_2976@2x.png".
add_executable(lumivo_colorbar ${CMAKE_SOURCE_DIR}/tools/colorbar/ColorBarGen.cpp)
lumivo_build_tool(lumivo_colorbar)
target_link_libraries(lumivo_colorbar PRIVATE Qt6::Gui)
set_target_properties(lumivo_colorbar PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
set(lumivo_colorbar_png ${CMAKE_BINARY_DIR}/generated/images/spectrum_color_bar_2976@2x.png)
add_custom_command(
  OUTPUT ${lumivo_colorbar_png}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated/images
  COMMAND lumivo_colorbar ${CMAKE_SOURCE_DIR}/chromalyx/data/cie1931_2deg.csv ${lumivo_colorbar_png}
  DEPENDS lumivo_colorbar ${CMAKE_SOURCE_DIR}/chromalyx/data/cie1931_2deg.csv
  COMMENT "Generating the spectrum colour bar"
  VERBATIM)
add_custom_target(lumivo_colorbar_image DEPENDS ${lumivo_colorbar_png})
qt_add_resources(LumivoCore lumivo_colorbar
  PREFIX /images
  BASE ${CMAKE_BINARY_DIR}/generated/images
  FILES ${lumivo_colorbar_png}
  OPTIONS ${LUMIVO_RCC_OPTIONS}
  OUTPUT_TARGETS lumivo_colorbar_targets)
add_dependencies(LumivoCore lumivo_colorbar_image)
foreach(resource_target ${lumivo_colorbar_targets})
  add_dependencies(${resource_target} lumivo_colorbar_image)
endforeach()
